#pragma once

#include "fdb/workout/collection/FitWorkoutData.h"
#include "ftx/Phase.h"
#include "glo/NoCase.h"
#include "glo/Optional.h"
#include "glo/Time.h"

#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace ftx {
class WorkoutLimits_t;
}
namespace thr {
class CancelRequested_t;
template <class Phase>
class PhasedProgress_t;
} // namespace thr

namespace fdb {

class DataSizeFunctor_t;
class WorkoutFolder_t;

using WorkoutNames_t = std::set<std::wstring>;

/// Some of the scheduled workouts, with their dates up to a cutoff.
struct WorkoutSelection_t {
    WorkoutNames_t names{};
    glo::Time_t cutoff{};
};

/// Workouts by name, in the order of their names' characters. Names that differ in case are different names.
class WorkoutData_t {
    struct ByName_t {
        using is_transparent = void;

        static std::wstring_view GetKey(std::wstring_view name) { return name; }
        static std::wstring_view GetKey(const FitWorkoutData_t& entry) { return entry.GetName(); }
        bool operator()(const auto& a, const auto& b) const { return GetKey(a) < GetKey(b); }
    };

public:
    using Progress_t = thr::PhasedProgress_t<ftx::Phase_t>;
    using const_iterator = std::set<FitWorkoutData_t, ByName_t>::const_iterator;

    const_iterator begin() const { return entries_.begin(); }
    const_iterator end() const { return entries_.end(); }
    std::size_t GetCount() const { return entries_.size(); }
    bool IsEmpty() const { return entries_.empty(); }

    /// In all that add workouts, an entry that is there already stays, and the new one of its name is dropped.
    void Insert(FitWorkoutData_t entry);
    void Add(Workout_t workout, ftx::Sport_t sport);
    void Merge(const WorkoutData_t& other);
    /// Drops this collection's entries and takes those of the other, which ends empty. From itself it takes nothing.
    void MoveFrom(WorkoutData_t& other);
    /// The workouts of the folder and of all below it.
    void MergeFolderTree(const WorkoutFolder_t& folder);
    /// The same, all under one sport and without their past dates.
    void AddFolderTree(const WorkoutFolder_t& folder, ftx::Sport_t sport);

    void Remove(std::wstring_view name);
    void Clear() { *this = {}; }

    /// Null when there is none.
    const FitWorkoutData_t* Find(std::wstring_view name) const;
    /// The entry of exactly this name, or else the first whose name differs only in case, or else null.
    const FitWorkoutData_t* FindNoCase(std::wstring_view name) const;
    /// What `FindNoCase` finds for the names.
    std::vector<const FitWorkoutData_t*> FindAll(const WorkoutNames_t& names) const;

    WorkoutNames_t GetNames() const;
    WorkoutNames_t GetUnscheduledNames() const;
    Schedule_t GetAllDates() const;
    glo::Optional_t<glo::Time_t> GetLastScheduleDate() const;

    /// Appends the three sport folders, empty or not, to the parent, and files each workout in one of them.
    void SplitBySport(WorkoutFolder_t& parent) const;

    // Choosing by date.

    /// The workouts of each date from today on.
    std::map<glo::Time_t, WorkoutNames_t> GetDateMap() const;
    WorkoutSelection_t GetScheduledUpTo(glo::Time_t date) const;
    WorkoutSelection_t GetScheduledSelection() const;
    /// The selected workouts that have dates from today up to the cutoff, with only those dates.
    WorkoutData_t CopySelection(const WorkoutSelection_t& selection) const;

    // Choosing for a device that says how many workouts and dates it holds.

    /// In these three, past dates count too.
    bool FitsLimits(const ftx::WorkoutLimits_t& limits) const;
    /// The workouts before the first that would break a limit.
    WorkoutData_t SelectWithinLimits(const ftx::WorkoutLimits_t& limits) const;
    /// How much of the tightest limit the named workouts use; infinite when they need something that has a limit of 0.
    double GetUsagePercent(const ftx::WorkoutLimits_t& limits, const WorkoutNames_t& names) const;

    /// The schedule from today on for as many whole days as fit, then as many of `unscheduled` as fit, without dates.
    WorkoutData_t SelectForDevice(const ftx::WorkoutLimits_t& limits, const WorkoutNames_t& unscheduled) const;

    // Choosing for a device that has only its free space. These throw `glo::Terminate_t` when they are cancelled, and
    // what the conversion of a workout throws. The progress may be null.

    /// Chooses as `SelectForDevice` does.
    WorkoutData_t SelectBySize(const DataSizeFunctor_t& measure, const WorkoutNames_t& unscheduled,
                               const thr::CancelRequested_t& cancel, Progress_t* progress = nullptr) const;
    /// These two add each workout that fits to the measure.
    bool AllFit(DataSizeFunctor_t& measure, const thr::CancelRequested_t& cancel, Progress_t* progress = nullptr) const;
    WorkoutData_t SelectFitting(DataSizeFunctor_t& measure, const thr::CancelRequested_t& cancel,
                                Progress_t* progress = nullptr) const;

private:
    std::set<FitWorkoutData_t, ByName_t> entries_;
    /// The index of `FindNoCase`: the names of each spelling that differs only in case. The selections look up every
    /// name they choose, and a walk of the whole set for each would make choosing for a large library quadratic. It
    /// compares in the user's locale, looked up at each comparison rather than kept from the first: nothing changes
    /// the program's default locale while it runs, so the index keeps one order.
    std::map<std::wstring, WorkoutNames_t, glo::NoCaseLess_t> spellings_;
};

} // namespace fdb
