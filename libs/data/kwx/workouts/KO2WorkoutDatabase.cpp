#include "kwx/workouts/KO2WorkoutDatabase.h"

#include "fdb/Exception.h"
#include "fdb/conversion/Tokens.h"
#include "fdb/workout/Workout.h"
#include "fdb/workout/collection/WorkoutFolder.h"
#include "glo/Assert.h"
#include "kwx/workouts/SportFolders.h"
#include "kwx/write/Root.h"
#include "kwx/write/Workouts.h"

#include <array>
#include <span>
#include <vector>

namespace kwx {
namespace {

// The file's own names are kept and its empty sport folders left out, where the older formats give the three sport
// folders in the user's language: our workouts tree has no sport folders, so a folder of it is exported as "Other"
// under its own name beside an empty "Running" and "Biking" (MakeWorkoutFolders), and an import must bring it back
// as that one folder. A whole library goes out as an "Other" without a name, whose children the store then keeps in
// its place.
// The workouts keep their dates whatever the caller's answer, as ReadWorkouts keeps them: an import reads a file
// whose workouts lie in sub-folders through this tree and any other through the collection, and dropping them here
// would lose the schedule of the same workouts only because their file has sub-folders.
void ReadFolderTree(fdb::WorkoutFolder_t& library, const ko2::Workouts_t& top, std::vector<ko2::Workout_t> workouts)
{
    for (const ftx::Sport_t sport : FolderSports) {
        const ko2::WorkoutFolder_t& element = GetSportFolder(top, sport);
        if (!element.workoutNameRefs.empty() || !element.folders.empty())
            library.AddChild(fdb::WorkoutFolder_t::CreateFromKwx(element.name, element, workouts));
    }
}

/// The element's sport; one that the model lacks is Other. A tree that was read without its schema, or built
/// with a token that was never checked, may hold any text there.
ftx::Sport_t GetSport(const ko2::Workout_t& element)
{
    try {
        return fdb::FromToken<ftx::Sport_t>(element.sport);
    } catch (const fdb::UnknownSportType_t&) {
        return ftx::Sport_t::Other;
    }
}

/// The three sport folders, empty ones too; a workout of a sport that has no folder is filed under Other.
void FileBySport(fdb::WorkoutFolder_t& library, const std::vector<ko2::Workout_t>& workouts,
                 const fdb::IncludeSchedule_t& includeSchedule)
{
    std::array<fdb::WorkoutFolder_t, FolderSports.size()> folders;
    for (const ftx::Sport_t sport : FolderSports)
        folders.at(static_cast<std::size_t>(sport)).SetName(GetSportFolderName(sport));
    for (const ko2::Workout_t& element : workouts) {
        const ftx::Sport_t sport = GetSport(element);
        folders.at(static_cast<std::size_t>(sport)).AddWorkout(fdb::Workout_t{element, includeSchedule}, sport);
    }
    for (fdb::WorkoutFolder_t& folder : folders)
        library.AddChild(std::move(folder));
}

} // namespace

// The folder elements and the workout list are made in one pass, each folder appending its workouts to the list as it
// is converted, so the pair needs no type of its own.
glo::AutoPtr_t<KO2WorkoutDatabase_t> KO2WorkoutDatabase_t::FromWorkoutLibrary(const fdb::WorkoutFolder_t& library,
                                                                              fdb::IncludeSchedule_t& includeSchedule)
{
    glo::Assert(library.GetChildren().size() == FolderSports.size());
    const auto root = glo::MakeSmart<ko2::KorrimoDatabase_t>(MakeRoot());
    ko2::Workouts_t& top = root->folders.Emplace().workouts.Emplace();
    ko2::WorkoutList_t& list = root->workouts.Emplace();
    for (const ftx::Sport_t sport : FolderSports) {
        ko2::WorkoutFolder_t& element = GetSportFolder(top, sport);
        const std::size_t first = list.workouts.size();
        element = MakeWorkoutFolder(library.GetChildren()[static_cast<std::size_t>(sport)], includeSchedule, list);
        element.name = GetSportFolderName(sport);
        // The top folder decides: a library from an older format knows the sport of its workouts in no other way.
        for (ko2::Workout_t& workout : std::span{list.workouts}.subspan(first))
            workout.sport = ko2::Sport_t{fdb::ToToken(sport)};
    }
    return glo::MakeAuto<KO2WorkoutDatabase_t>(root);
}

void KO2WorkoutDatabase_t::ReadWorkoutLibrary(fdb::WorkoutFolder_t& library,
                                              fdb::IncludeSchedule_t& includeSchedule) const
{
    library.Clear();
    if (!root_->workouts)
        return;

    if (root_->folders && root_->folders->workouts)
        ReadFolderTree(library, *root_->folders->workouts, root_->workouts->workouts);
    else
        FileBySport(library, root_->workouts->workouts, includeSchedule);
}

void KO2WorkoutDatabase_t::ReadWorkouts(fdb::WorkoutData_t& workouts, fdb::IncludeSchedule_t& includeSchedule) const
{
    workouts.Clear();
    if (!root_->workouts)
        return;
    // Each entry takes the dates that its element has; one of a sport that the model lacks is Other, and keeps its
    // dates only as the caller's answer says.
    for (const ko2::Workout_t& element : root_->workouts->workouts) {
        try {
            workouts.Insert(fdb::FitWorkoutData_t{element});
        } catch (const fdb::UnknownSportType_t&) {
            workouts.Insert(fdb::FitWorkoutData_t{fdb::Workout_t{element, includeSchedule}, ftx::Sport_t::Other});
        }
    }
}

} // namespace kwx
