/*
 * Keeps workouts in a set ordered by name, beside an index that groups the names differing only in
 * case. Entries come in through Insert, which fills both, and Remove takes a name out of both, so
 * neither holds a name that the other lacks. FindNoCase relies on this when it goes from the index
 * back to the set.
 */
#include "fdb/workout/collection/WorkoutData.h"

#include "fdb/workout/collection/WorkoutFolder.h"

#include <utility>

namespace fdb {

void WorkoutData_t::Insert(FitWorkoutData_t entry)
{
    // The name is indexed first, because the next line moves the entry away. For a name already
    // present both inserts change nothing.
    spellings_[entry.GetName()].insert(entry.GetName());
    entries_.insert(std::move(entry));
}

void WorkoutData_t::Add(Workout_t workout, ftx::Sport_t sport)
{
    Insert({std::move(workout), sport});
}

void WorkoutData_t::Merge(const WorkoutData_t& other)
{
    for (const FitWorkoutData_t& entry : other)
        Insert(entry);
}

void WorkoutData_t::MoveFrom(WorkoutData_t& other)
{
    // Without this check the reset below would empty the very entries that were to be kept.
    if (&other == this)
        return;
    *this = {};
    std::swap(*this, other);
}

void WorkoutData_t::MergeFolderTree(const WorkoutFolder_t& folder)
{
    // A folder's own workouts go in before those below it, so of two with one name the parent's
    // stays.
    Merge(folder.GetWorkouts());
    for (const WorkoutFolder_t& child : folder.GetChildren())
        MergeFolderTree(child);
}

void WorkoutData_t::AddFolderTree(const WorkoutFolder_t& folder, ftx::Sport_t sport)
{
    for (const FitWorkoutData_t& entry : folder.GetWorkouts()) {
        Workout_t workout = entry.GetWorkout();
        // Changes a copy, as the folder's entry is const. Add then builds a new entry with files
        // of its own, since sport and dates may differ.
        workout.SetSchedule(workout.GetScheduleFromToday());
        Add(std::move(workout), sport);
    }
    for (const WorkoutFolder_t& child : folder.GetChildren())
        AddFolderTree(child, sport);
}

void WorkoutData_t::Remove(std::wstring_view name)
{
    const auto entry = entries_.find(name);
    if (entry == entries_.end())
        return;
    const auto spellings = spellings_.find(name);
    spellings->second.erase(entry->GetName());
    // An emptied group must go, since FindNoCase reads the first name of whatever group it finds.
    if (spellings->second.empty())
        spellings_.erase(spellings);
    // Erased last: `name` may be a view of this entry's own name, which the lookups above still
    // need.
    entries_.erase(entry);
}

const FitWorkoutData_t* WorkoutData_t::Find(std::wstring_view name) const
{
    const auto entry = entries_.find(name);
    return entry == entries_.end() ? nullptr : &*entry;
}

const FitWorkoutData_t* WorkoutData_t::FindNoCase(std::wstring_view name) const
{
    // A name spelled exactly as asked wins over one that differs only in case, even when that one sorts first:
    // the names handed in come from this collection, and "tempo" must not send "Tempo" in its place.
    if (const FitWorkoutData_t* exact = Find(name))
        return exact;
    const auto spellings = spellings_.find(name);
    // With "Tempo" and "tempo" stored, "TEMPO" gives "Tempo", as the capital sorts before the
    // small letter.
    return spellings == spellings_.end() ? nullptr : Find(*spellings->second.begin());
}

std::vector<const FitWorkoutData_t*> WorkoutData_t::FindAll(const WorkoutNames_t& names) const
{
    std::vector<const FitWorkoutData_t*> found;
    for (const std::wstring& name : names) {
        if (const FitWorkoutData_t* entry = FindNoCase(name))
            found.push_back(entry);
    }
    return found;
}

WorkoutNames_t WorkoutData_t::GetNames() const
{
    WorkoutNames_t names;
    for (const FitWorkoutData_t& entry : entries_)
        names.insert(entry.GetName());
    return names;
}

WorkoutNames_t WorkoutData_t::GetUnscheduledNames() const
{
    WorkoutNames_t names;
    for (const FitWorkoutData_t& entry : entries_) {
        if (entry.GetSchedule().empty())
            names.insert(entry.GetName());
    }
    return names;
}

Schedule_t WorkoutData_t::GetAllDates() const
{
    Schedule_t dates;
    for (const FitWorkoutData_t& entry : entries_)
        dates.insert(entry.GetSchedule().begin(), entry.GetSchedule().end());
    return dates;
}

glo::Optional_t<glo::Time_t> WorkoutData_t::GetLastScheduleDate() const
{
    const Schedule_t dates = GetAllDates();
    // An empty set has no last element to read.
    if (dates.empty())
        return {};
    return *dates.rbegin();
}

void WorkoutData_t::SplitBySport(WorkoutFolder_t& parent) const
{
    WorkoutFolder_t running = RunningWorkoutFolder();
    WorkoutFolder_t biking = BikingWorkoutFolder();
    WorkoutFolder_t other = OtherWorkoutFolder();
    for (const FitWorkoutData_t& entry : entries_) {
        if (entry.GetSport() == ftx::Sport_t::Running)
            running.AddEntry(entry);
        else if (entry.GetSport() == ftx::Sport_t::Biking)
            biking.AddEntry(entry);
        else
            other.AddEntry(entry);
    }
    parent.AddChild(std::move(running));
    parent.AddChild(std::move(biking));
    parent.AddChild(std::move(other));
}

} // namespace fdb
