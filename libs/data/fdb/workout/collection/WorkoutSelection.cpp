/*
 * Chooses which workouts of a collection go to a unit, either by counting them against its limits
 * or by asking a measure whether they fit. Dated workouts are picked as a set of names with a
 * cutoff date, which `CopySelection` turns into a new collection whose schedules run from today to
 * the cutoff. Workouts without dates then compete for the room that is left. The collection itself
 * stays unchanged, and the methods that use a measure stop by an exception when cancelled.
 */
#include "fdb/files/DataSizeFunctor.h"
#include "fdb/workout/collection/WorkoutData.h"
#include "ftx/Limits.h"
#include "thr/CancelRequested.h"
#include "thr/PhasedProgress.h"

#include <algorithm>
#include <cstdint>

namespace fdb {

namespace {

/// How many of the things that a unit has limited room for some workouts need.
struct WorkoutUsage_t {
    std::uint64_t workouts = 0;
    std::uint64_t unscheduledWorkouts = 0;
    std::uint64_t occurrences = 0;

    // A workout on three dates counts as one workout and three occurrences; one without dates
    // draws on two limits, as a workout and as an unscheduled one.
    void Add(const FitWorkoutData_t& entry)
    {
        ++workouts;
        occurrences += entry.GetSchedule().size();
        if (entry.GetSchedule().empty())
            ++unscheduledWorkouts;
    }

    bool Fits(const ftx::WorkoutLimits_t& limits) const
    {
        return workouts <= limits.GetMaxWorkouts() && unscheduledWorkouts <= limits.GetMaxUnscheduledWorkouts() &&
               occurrences <= limits.GetMaxOccurrences();
    }

    // The fullest of the three budgets decides, since exceeding a single limit makes `Fits` fail.
    double GetPercent(const ftx::WorkoutLimits_t& limits) const
    {
        return std::max({SpaceBudget_t{workouts, limits.GetMaxWorkouts()}.GetPercent(),
                         SpaceBudget_t{unscheduledWorkouts, limits.GetMaxUnscheduledWorkouts()}.GetPercent(),
                         SpaceBudget_t{occurrences, limits.GetMaxOccurrences()}.GetPercent()});
    }
};

/// Reports to a progress that may be absent.
class Preparation_t {
public:
    Preparation_t(WorkoutData_t::Progress_t* progress, std::size_t total) : progress_(progress)
    {
        if (progress_)
            progress_->SetPhase(ftx::Phase_t::PreparingWorkouts, static_cast<std::uint32_t>(total));
    }

    void Advance(std::size_t amount = 1) const
    {
        if (progress_)
            progress_->Advance(static_cast<std::uint32_t>(amount));
    }

private:
    WorkoutData_t::Progress_t* progress_;
};

/// The longest stretch of the library's schedule, from today on, that fits.
WorkoutData_t SelectScheduleBySize(const WorkoutData_t& library, const Schedule_t& dates,
                                   const DataSizeFunctor_t& measure, const thr::CancelRequested_t& cancel,
                                   const Preparation_t& preparation)
{
    // Going back from the latest date makes the first selection that fits the longest. Progress
    // adds up to the number of dates either way: if the last two of five fail, two single steps
    // are followed by one of three.
    std::size_t datesLeft = dates.size();
    for (auto date = dates.rbegin(); date != dates.rend(); ++date, --datesLeft) {
        thr::ThrowIfCancelled(cancel);
        WorkoutData_t selected = library.CopySelection(library.GetScheduledUpTo(*date));
        if (measure.WorkoutsFit(selected)) {
            preparation.Advance(datesLeft);
            return selected;
        }
        preparation.Advance();
    }
    // Not even the earliest date's workouts fit: keeping them would send the unit more than it has room for.
    return {};
}

/// The named workout of the library without its dates, unless there is none or it is selected already.
glo::Optional_t<FitWorkoutData_t> FindUnselected(const WorkoutData_t& library, const WorkoutData_t& selected,
                                                 const std::wstring& name)
{
    // A workout that went in with its dates must not be offered again, because `SelectBySize`
    // removes by name what does not fit.
    const FitWorkoutData_t* entry = library.FindNoCase(name);
    if (!entry || selected.FindNoCase(name))
        return {};
    return entry->WithSchedule({});
}

} // namespace

std::map<glo::Time_t, WorkoutNames_t> WorkoutData_t::GetDateMap() const
{
    std::map<glo::Time_t, WorkoutNames_t> namesByDate;
    for (const FitWorkoutData_t& entry : entries_) {
        for (const glo::Time_t& date : entry.GetWorkout().GetScheduleFromToday())
            namesByDate[date].insert(entry.GetName());
    }
    return namesByDate;
}

WorkoutSelection_t WorkoutData_t::GetScheduledUpTo(glo::Time_t date) const
{
    WorkoutSelection_t selection{.cutoff = date};
    for (const FitWorkoutData_t& entry : entries_) {
        // The earliest date is enough to decide: if it lies past the cutoff, the others do too.
        if (!entry.GetSchedule().empty() && *entry.GetSchedule().begin() <= date)
            selection.names.insert(entry.GetName());
    }
    return selection;
}

WorkoutSelection_t WorkoutData_t::GetScheduledSelection() const
{
    WorkoutSelection_t selection;
    for (const FitWorkoutData_t& entry : entries_) {
        if (entry.GetSchedule().empty())
            continue;
        selection.names.insert(entry.GetName());
        selection.cutoff = *entry.GetSchedule().rbegin();
    }
    return selection;
}

WorkoutData_t WorkoutData_t::CopySelection(const WorkoutSelection_t& selection) const
{
    WorkoutData_t selected;
    for (const FitWorkoutData_t* entry : FindAll(selection.names)) {
        Schedule_t dates = entry->GetWorkout().GetScheduleFromToday();
        // The cutoff date itself stays: dates 3, 5 and 8 with a cutoff of 5 leave 3 and 5.
        dates.erase(dates.upper_bound(selection.cutoff), dates.end());
        // Inserted with an empty schedule, a workout with no date left would turn into an
        // unscheduled one.
        if (!dates.empty())
            selected.Insert(entry->WithSchedule(std::move(dates)));
    }
    return selected;
}

bool WorkoutData_t::FitsLimits(const ftx::WorkoutLimits_t& limits) const
{
    return SelectWithinLimits(limits).GetCount() == GetCount();
}

WorkoutData_t WorkoutData_t::SelectWithinLimits(const ftx::WorkoutLimits_t& limits) const
{
    WorkoutData_t selected;
    WorkoutUsage_t usage;
    for (const FitWorkoutData_t& entry : entries_) {
        // The first workout that exceeds a limit ends the selection. With room for five
        // occurrences and workouts of 3, 4 and 1 dates, only the first is taken, although the
        // third would fit beside it.
        usage.Add(entry);
        if (!usage.Fits(limits))
            break;
        selected.Insert(entry);
    }
    return selected;
}

double WorkoutData_t::GetUsagePercent(const ftx::WorkoutLimits_t& limits, const WorkoutNames_t& names) const
{
    WorkoutUsage_t usage;
    for (const FitWorkoutData_t* entry : FindAll(names))
        usage.Add(*entry);
    return usage.GetPercent(limits);
}

WorkoutData_t WorkoutData_t::SelectForDevice(const ftx::WorkoutLimits_t& limits,
                                             const WorkoutNames_t& unscheduled) const
{
    WorkoutSelection_t selection;
    WorkoutUsage_t usage;
    for (auto& [date, names] : GetDateMap()) {
        // Counting on a copy leaves `usage` intact when the date does not fit, as a date is taken
        // whole or not at all. With A and B on one day and B and C on the next, 2 workouts and 2
        // occurrences become 3 and 4, so a limit of 2 workouts keeps the first day alone.
        WorkoutUsage_t withDate = usage;
        withDate.occurrences += names.size();
        withDate.workouts +=
            std::ranges::count_if(names, [&](const auto& name) { return !selection.names.contains(name); });
        if (!withDate.Fits(limits))
            break;
        usage = withDate;
        // This has to follow the count above, which would otherwise find the date's new names
        // selected already.
        selection.names.merge(names);
        selection.cutoff = date;
    }

    // A name that the collection lacks still takes its place, so that what is sent never exceeds what was counted.
    WorkoutData_t selected = CopySelection(selection);
    // This cannot wrap below zero, because `usage` holds only counts that passed `Fits`. With 10
    // workouts allowed and 7 taken, at most 3 names follow.
    std::uint64_t workoutsLeft = limits.GetMaxWorkouts() - usage.workouts;
    std::uint64_t unscheduledLeft = limits.GetMaxUnscheduledWorkouts();
    for (const std::wstring& name : unscheduled) {
        if (workoutsLeft == 0 || unscheduledLeft == 0)
            break;
        // It goes with its dates and was counted then. A workout whose dates all lie beyond the
        // cutoff is not found here and can still go without them.
        if (selected.FindNoCase(name))
            continue;
        if (const FitWorkoutData_t* entry = FindNoCase(name))
            selected.Insert(entry->WithSchedule({}));
        --workoutsLeft;
        --unscheduledLeft;
    }
    return selected;
}

WorkoutData_t WorkoutData_t::SelectBySize(const DataSizeFunctor_t& measure, const WorkoutNames_t& unscheduled,
                                          const thr::CancelRequested_t& cancel, Progress_t* progress) const
{
    const Schedule_t dates = GetAllDates();
    const Preparation_t preparation{progress, dates.size() + unscheduled.size()};
    WorkoutData_t selected = SelectScheduleBySize(*this, dates, measure, cancel, preparation);
    for (const std::wstring& name : unscheduled) {
        thr::ThrowIfCancelled(cancel);
        preparation.Advance();
        if (const auto entry = FindUnselected(*this, selected, name)) {
            // The selection is measured with the newcomer in it. One that is too big comes out
            // again, and the names after it still get their chance.
            selected.Insert(*entry);
            if (!measure.WorkoutsFit(selected))
                selected.Remove(entry->GetName());
        }
    }
    return selected;
}

bool WorkoutData_t::AllFit(DataSizeFunctor_t& measure, const thr::CancelRequested_t& cancel, Progress_t* progress) const
{
    const Preparation_t preparation{progress, GetCount()};
    for (const FitWorkoutData_t& entry : entries_) {
        thr::ThrowIfCancelled(cancel);
        // Testing comes before adding, so the measure takes in only what fitted. After a false
        // result it still holds the entries before the failing one.
        if (!measure.WorkoutFits(entry))
            return false;
        measure.AddWorkout(entry);
        preparation.Advance();
    }
    return true;
}

WorkoutData_t WorkoutData_t::SelectFitting(DataSizeFunctor_t& measure, const thr::CancelRequested_t& cancel,
                                           Progress_t* progress) const
{
    const Preparation_t preparation{progress, GetCount()};
    WorkoutData_t selected;
    for (const FitWorkoutData_t& entry : entries_) {
        thr::ThrowIfCancelled(cancel);
        // Unlike in `SelectWithinLimits`, an entry that does not fit is passed over and later ones
        // are still tried.
        if (measure.WorkoutFits(entry)) {
            preparation.Advance();
            measure.AddWorkout(entry);
            selected.Insert(entry);
        }
    }
    return selected;
}

} // namespace fdb
