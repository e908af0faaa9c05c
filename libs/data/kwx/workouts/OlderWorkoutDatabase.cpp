/*
 * Reads the workouts of two older formats through one class template, with an overload of
 * ReadSportFolder choosing the conversion for each root type. The constructor makes the workout
 * names distinct once, and both read methods then convert the stored tree anew on each call.
 * Without a root they leave their target empty.
 */
#include "kwx/workouts/OlderWorkoutDatabase.h"

#include "fdb/workout/collection/WorkoutFolder.h"
#include "glo/Assert.h"
#include "kwx/workouts/SportFolders.h"
#include "kwx_common/Names.h"

#include <utility>

namespace kwx {
namespace {

// A folder's own workouts claim their names before those of its subfolders, so on a clash the
// outer one comes first.
void SeparateNames(auto& folder, common::UniqueNames_t& names)
{
    for (auto& workout : folder.workouts)
        workout.name = common::RestrictedToken_t{names.Claim(workout.name.Get())};
    for (auto& subfolder : folder.folders)
        SeparateNames(subfolder, names);
}

fdb::WorkoutFolder_t ReadSportFolder(const ko1::Workouts_t& top, ftx::Sport_t sport, fdb::IncludeSchedule_t& answer)
{
    return fdb::WorkoutFolder_t::CreateFromKwxV1(GetSportFolderName(sport), GetSportFolder(top, sport), answer);
}

fdb::WorkoutFolder_t ReadSportFolder(const wd1::WorkoutDatabase_t& top, ftx::Sport_t sport,
                                     fdb::IncludeSchedule_t& answer)
{
    return fdb::WorkoutFolder_t::CreateFromWorkoutDatabase(GetSportFolderName(sport), GetSportFolder(top, sport),
                                                           answer);
}

} // namespace

template <class Top>
OlderWorkoutDatabase_t<Top>::OlderWorkoutDatabase_t(glo::Optional_t<Top> top) : top_(std::move(top))
{
    if (!top_)
        return;
    // One set serves all the sport folders, because ReadWorkouts puts them into a single
    // collection: a name used under one sport is taken for the others too.
    common::UniqueNames_t names;
    for (const ftx::Sport_t sport : FolderSports)
        SeparateNames(GetSportFolder(*top_, sport), names);
}

template <class Top>
void OlderWorkoutDatabase_t<Top>::ReadWorkoutLibrary(fdb::WorkoutFolder_t& library,
                                                     fdb::IncludeSchedule_t& includeSchedule) const
{
    // Cleared before the check, so a missing root does not leave earlier content behind.
    library.Clear();
    if (!top_)
        return;
    for (const ftx::Sport_t sport : FolderSports)
        library.AddChild(ReadSportFolder(*top_, sport, includeSchedule));
}

template <class Top>
void OlderWorkoutDatabase_t<Top>::ReadWorkouts(fdb::WorkoutData_t& workouts,
                                               fdb::IncludeSchedule_t& includeSchedule) const
{
    workouts.Clear();
    if (!top_)
        return;
    // The sport goes along with the tree, as the top folder is what tells it in these formats.
    for (const ftx::Sport_t sport : FolderSports)
        workouts.AddFolderTree(ReadSportFolder(*top_, sport, includeSchedule), sport);
}

template <class Top>
void OlderWorkoutDatabase_t<Top>::WriteDocument(xml::OStream_t&) const
{
    // These formats are only read; a call to write one is a programming error.
    glo::Assert(false);
}

// The member bodies are in this file, so a further root type needs its own line here and its own
// ReadSportFolder.
template class OlderWorkoutDatabase_t<ko1::Workouts_t>;
template class OlderWorkoutDatabase_t<wd1::WorkoutDatabase_t>;

} // namespace kwx
