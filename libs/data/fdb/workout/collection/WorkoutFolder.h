#pragma once

#include "fdb/legacy/ReadResult.h"
#include "fdb/workout/collection/WorkoutData.h"
#include "ftx/Sport.h"

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace ko1 {
struct WorkoutFolder_t;
}
namespace ko2 {
struct WorkoutFolder_t;
}
namespace wd1 {
struct Folder_t;
}

namespace doc {
class VersionedIstream_t;
}
namespace thr {
class CancelRequested_t;
class Progress_t;
} // namespace thr

namespace fdb {

/// A tree of folders with workouts. It is a value: a copy has copies of all below it. The root of a whole library
/// has no name, and the three sport folders as its children.
class WorkoutFolder_t {
public:
    WorkoutFolder_t() = default;
    explicit WorkoutFolder_t(std::wstring name, WorkoutData_t workouts = {},
                             std::vector<WorkoutFolder_t> children = {});

    /// A KWX v2 folder refers to the workouts of the document's list by name. Those that the tree takes are removed
    /// from `workouts`; a reference to one that is not there, or no longer, is skipped. They are removed only once the
    /// whole tree has been read, not as each is taken: when a workout cannot be converted the list stays as it was,
    /// rather than short of the workouts taken before it, which the caller would then lose with the failed tree.
    static WorkoutFolder_t CreateFromKwx(std::wstring name, const ko2::WorkoutFolder_t& element,
                                         std::vector<ko2::Workout_t>& workouts);

    /// The older schemas give a workout no sport, so it is "other". The first with dates asks whether to import them.
    static WorkoutFolder_t CreateFromKwxV1(std::wstring name, const ko1::WorkoutFolder_t& element,
                                           IncludeSchedule_t& includeSchedule);
    static WorkoutFolder_t CreateFromWorkoutDatabase(std::wstring name, const wd1::Folder_t& element,
                                                     IncludeSchedule_t& includeSchedule);

    const std::wstring& GetName() const { return name_; }
    void SetName(std::wstring name) { name_ = std::move(name); }

    /// The folder's own.
    const WorkoutData_t& GetWorkouts() const { return workouts_; }
    void AddWorkout(Workout_t workout, ftx::Sport_t sport = ftx::Sport_t::Other);
    void AddEntry(FitWorkoutData_t entry) { workouts_.Insert(std::move(entry)); }
    void AddWorkouts(const WorkoutData_t& workouts) { workouts_.Merge(workouts); }

    const std::vector<WorkoutFolder_t>& GetChildren() const { return children_; }
    std::vector<WorkoutFolder_t>& GetChildren() { return children_; }
    void AddChild(WorkoutFolder_t child) { children_.push_back(std::move(child)); }

    /// These three cover the whole tree. The items are the workouts and the folders that have a name.
    bool HasWorkouts() const;
    std::size_t CountWorkouts() const;
    std::size_t CountItems() const;

    void Clear() { *this = {}; }

    /// Appends the Running, Biking and Other folders of the old database's workout tree, each workout with the
    /// sport of its top folder; of two of one name in a folder, the first is kept. With `setCreator`, a workout
    /// that names no creator gets this program. Where the file is damaged the sports not read are appended empty, so
    /// that there are always three; after a cancel only those read are. Returns how the read ended, and raises nothing
    /// for damage.
    LegacyReadResult_t ReadDB(doc::VersionedIstream_t& input, bool setCreator, const thr::CancelRequested_t& cancel,
                              thr::Progress_t* progress);

    /// Appends the tree's workouts to the document's list, and returns the folder that refers to them. Names are keys
    /// there, so one that the list has already is given a number. Asks and throws as `Workout_t::ToKwx` does.
    ko2::WorkoutFolder_t ToKwx(IncludeSchedule_t& includeSchedule, std::vector<ko2::Workout_t>& workouts) const;

private:
    std::wstring name_;
    WorkoutData_t workouts_;
    std::vector<WorkoutFolder_t> children_;
};

/// The empty top folders of a library, named in the user's language.
WorkoutFolder_t RunningWorkoutFolder();
WorkoutFolder_t BikingWorkoutFolder();
WorkoutFolder_t OtherWorkoutFolder();

} // namespace fdb
