/*
 * Stores activities, workouts and courses in the database, as single sets or as whole folder
 * trees. Each bulk entry point builds one StoreContext_t, opens one savepoint and lets the loops
 * convert, check and save item by item, testing for a cancel on the way. Activities are told apart
 * by start time, workouts and courses by name and then by content. The id of the last stored item
 * travels back up, with 0 for nothing stored; the tree variants return the parent folder's id
 * instead. The remaining methods make unique names short enough for a device, update one workout
 * and pick out workouts not stored yet.
 */
#include "fds/Database.h"

#include "fdb/course/BinaryCoursesFolder.h"
#include "fdb/course/CourseData.h"
#include "fdb/history/BinaryActivitiesFolder.h"
#include "fdb/workout/collection/WorkoutFolder.h"
#include "fdi/Connection.h"
#include "fdi/course/CourseQueries.h"
#include "fdi/files/DatabaseManager.h"
#include "fdi/folders/Filing.h"
#include "fdi/folders/FolderSubtree.h"
#include "fdi/workout/WorkoutQueries.h"
#include "fds/convert/ConvertFdbToFdi.h"
#include "fds/convert/ConvertFdiToFdb.h"
#include "fds/impl/ActivityRecords.h"
#include "glo/Assert.h"
#include "glo/Char.h"
#include "glo/win/DebugServer.h"
#include "sql/Savepoint.h"
#include "thr/CancelRequested.h"
#include "thr/Progress.h"

#include <functional>
#include <set>
#include <utility>

namespace fds {
namespace {

using OptionalId_t = Database_t::OptionalId_t;

/// The most that a device shows of a name, counted in UTF-16 units.
constexpr std::size_t MaxDeviceNameLength = 15;

/// What the name test found for a workout or a course about to be stored.
enum class NameTest_t { Free, Taken, Stored };

// The id has a meaning only with Stored, where it names the equal item; with Free and Taken it
// stays 0.
struct NameCheck_t {
    NameTest_t result = NameTest_t::Free;
    Id_t storedId = 0;
};

/// Everything that one store operation shares between its items.
struct StoreContext_t {
    // Held by reference, so the object passed in must outlive the context. The entry points that
    // cannot be cancelled therefore declare a local one before the context.
    const thr::CancelRequested_t& cancel;
    thr::Progress_t* progress = nullptr;
    // Read for runs and sessions only. Workouts and courses get their rule for equal items as a
    // separate argument, merge or skipCopies.
    bool allowDuplicates = true;
    /// The start times of the activities in "My Activities" and below, read once for the whole operation.
    glo::Optional_t<std::set<glo::Time_t>> storedStarts{};

    bool IsCancelled() const { return cancel.IsCancelRequested(); }
    void Advance() const
    {
        if (progress != nullptr)
            progress->Advance(1);
    }
};

/// Runs a bulk store in one savepoint, so that it commits once. What was stored before a cancel or a failure stays.
template <class Work>
auto InOneSavepoint(Work work)
{
    // Declared before the savepoint, so the connection is still held when the savepoint is
    // destroyed.
    const auto connection = fdi::GetConnection();
    sql::Savepoint_t savepoint{*connection};
    try {
        // The work has to return a value, as its result is kept here while the savepoint is
        // released. A cancel is no exception: the loops return early and take this normal path,
        // which keeps what they stored.
        auto result = work();
        savepoint.Release();
        return result;
    } catch (...) {
        // What was stored before the failure stays, as one step; the failure goes on to the caller.
        savepoint.Release();
        throw;
    }
}

// Where wchar_t holds a whole code point, one above 0xFFFF needs a surrogate pair in UTF-16 and so
// counts twice. An emoji such as U+1F600 gives 2, a letter gives 1.
std::size_t CountUtf16Units(wchar_t character)
{
    return static_cast<std::uint32_t>(character) > 0xFFFF ? 2 : 1;
}

// Tries the compacted name cut to the device length, then the same name with " 1", " 2" and so on
// until isTaken says no. "Morning Run 10 km" becomes "MorningRun10km" with 14 units; if that is
// taken, 13 units remain beside the suffix and the next try is "MorningRun10k 1", exactly 15.
std::wstring MakeUniqueName(const std::wstring& name, const std::function<bool(const std::wstring&)>& isTaken)
{
    const std::wstring compact = Database_t::CompactName(name);
    std::wstring suffix;
    for (int number = 1;; ++number) {
        // The suffix is paid for first, so the number that makes the name unique is never cut off.
        // The test keeps the unsigned subtraction from wrapping around.
        std::size_t room = MaxDeviceNameLength > suffix.size() ? MaxDeviceNameLength - suffix.size() : 0;
        std::wstring candidate;
        for (const wchar_t character : compact) {
            const std::size_t units = CountUtf16Units(character);
            // A character of two units that meets a room of one is left out whole, and the name
            // ends there: a narrower character further on must not slip into its place.
            if (units > room)
                break;
            candidate.push_back(character);
            room -= units;
        }
        candidate += suffix;
        if (!isTaken(candidate))
            return candidate;
        // Set only after a candidate failed, so the first try carries no number and the second one
        // carries 1.
        suffix = L" " + std::to_wstring(number);
    }
}

// Loads the start times on the first call and answers later calls from memory. The optional is
// filled even if no activity was found, so an empty result is not queried again.
bool IsActivityStored(StoreContext_t& context, glo::Time_t startTime)
{
    if (!context.storedStarts) {
        // The query below reads its folders from ChildFolderIds, so the list must be filled for
        // this subtree first.
        fdi::FillChildFolderIds(fdi::folder_id::MyActivities, fdi::SubtreeSeed_t::Folder);
        const auto starts = fdi::GetConnection()->SelectValues<glo::Time_t>(
            "select a.StartTime from Activities a join FolderActivities f on f.ActivityId = a.ActivityId "
            "where f.FolderId in (select FolderId from ChildFolderIds)");
        context.storedStarts.Emplace(starts.begin(), starts.end());
    }
    return context.storedStarts->contains(startTime);
}

/// An activity that this operation stored counts as stored from then on, whichever folder it went to: one received
/// twice in the same history, or a session and a run of the same start, is kept once also in a folder outside
/// "My Activities".
void Remember(StoreContext_t& context, glo::Time_t startTime)
{
    // Nothing to do if the set was never loaded. With duplicates refused, IsActivityStored runs
    // before every save and has loaded it by now; with duplicates allowed, nobody asks for it.
    if (context.storedStarts)
        context.storedStarts->insert(startTime);
}

std::size_t CountPoints(const glo::Optional_t<fdb::FitnessTrack_t>& track)
{
    return track ? track->GetPointCount() : 0;
}

// Saves the runs sport by sport and returns the id of the last one saved, or 0. After a cancel it
// returns the last id so far, since the runs before it stay stored.
Id_t StoreRuns(const fdb::History_t& history, const OptionalId_t& folderId, StoreContext_t& context)
{
    Id_t lastId = 0;
    for (const auto& [sport, runs] : history.RunsBySport()) {
        for (const fdb::Run_t& run : runs) {
            if (context.IsCancelled())
                return lastId;
            const auto start = run.GetStartTime();
            // The start time is the key to the laps and the track of a run and to the duplicate
            // test, so a run without one cannot be stored. It still counts as progress.
            if (!start) {
                context.Advance();
                continue;
            }
            // With duplicates allowed, the first operand ends the test and the stored start times
            // are never read.
            if (!context.allowDuplicates && IsActivityStored(context, *start))
                continue;
            const fdb::Laps_t& laps = history.GetRunLaps(*start);
            const auto track = history.GetRunTrack(*start);
            glo::Optional_t<fdi::Activity_t> record;
            // A run without laps is converted with one made-up lap that is given just the start of
            // the run, so the conversion gets at least one lap in either branch.
            if (laps.empty()) {
                fdb::Laps_t onlyLap;
                ftx::Lap_t values;
                values.startTime = *start;
                onlyLap.insert(fdb::Lap_t{values, 1});
                record = ConvertFdbToFdi_t::ConvertRun(sport, run, onlyLap, track);
            } else {
                if (track)
                    win::DebugServer_t::Instance() << "Converting an FDB Activity Name: " << run.GetName()
                                                   << ": Trackpoint Count: " << CountPoints(track) << "\n";
                record = ConvertFdbToFdi_t::ConvertRun(sport, run, laps, track);
            }
            SaveActivityRecordInFolder(*record, folderId);
            // Read after the save, not before, because this id is what the caller gets to see.
            lastId = record->row.id;
            Remember(context, *start);
            context.Advance();
        }
    }
    return lastId;
}

// Works as StoreRuns does, but gathers the legs, their laps and the transitions of a session into
// a single activity record before saving it.
Id_t StoreMultisportSessions(const fdb::History_t& history, const OptionalId_t& folderId, StoreContext_t& context)
{
    Id_t lastId = 0;
    for (const fdb::MultisportSession_t& session : history.Sessions()) {
        if (context.IsCancelled())
            return lastId;
        const auto start = session.GetStartTime();
        if (!start) {
            context.Advance();
            continue;
        }
        if (!context.allowDuplicates && IsActivityStored(context, *start))
            continue;
        const fdb::Legs_t& legs = history.GetLegs(*start);
        // Without legs there is nothing to build a session from, so it is left out.
        if (legs.empty())
            continue;
        ConvertFdbToFdi_t::LegLaps_t legLaps;
        for (const fdb::MultisportRun_t& leg : legs) {
            // A cancel in the middle of the legs returns before the save, so a session is stored
            // with all its legs or not at all.
            if (context.IsCancelled())
                return lastId;
            const auto legStart = leg.GetStartTime();
            if (!legStart)
                continue;
            // Only legs that have laps get an entry, keyed by the start of the leg. A leg that is
            // missing from the map therefore means one without laps, or without a start time.
            if (const fdb::Laps_t& laps = history.GetLegLaps(*legStart); !laps.empty())
                legLaps.emplace(*legStart, laps);
        }
        // A session read from a file may bring a track of its own, which is kept as it came; one received as legs
        // and transitions has only theirs, which together make its track.
        const auto track = session.GetTrack() ? session.GetTrack() : history.CombineMultisportTrack(session);
        fdi::Activity_t record =
            ConvertFdbToFdi_t::ConvertMultisportSession(session, legs, history.GetTransitions(*start), legLaps, track);
        SaveActivityRecordInFolder(record, folderId);
        lastId = record.row.id;
        Remember(context, *start);
        context.Advance();
    }
    return lastId;
}

// Runs go first, so with duplicates refused a session that starts at the same time as a run just
// stored is skipped. The result prefers the sessions: if the last run got id 8 and the last
// session id 11 it is 11, and 8 if no session was stored.
Id_t StoreHistory(const fdb::History_t& history, const OptionalId_t& folderId, StoreContext_t& context)
{
    const Id_t lastRun = StoreRuns(history, folderId, context);
    const Id_t lastSession = StoreMultisportSessions(history, folderId, context);
    return lastSession != 0 ? lastSession : lastRun;
}

// No list of candidates means Free. A list means at least Taken, and Stored once a candidate with
// the same steps turns up. A cancel ends the search early and leaves Taken, so callers that save
// should test for the cancel again before they act on the answer.
NameCheck_t CheckWorkoutName(const fdb::FitWorkoutData_t& entry, const thr::CancelRequested_t& cancel)
{
    NameCheck_t check;
    const auto candidates = fdi::FindWorkoutsByNameAndStepCount(entry.GetName(), entry.GetWorkout().CountSteps());
    if (!candidates)
        return check;
    check.result = NameTest_t::Taken;
    // Compared as it would be stored: a time step, for one, keeps whole seconds only.
    fdi::WorkoutData_t unused;
    fdi::Workout_t asStored{unused};
    ConvertFdbToFdi_t::ConvertSteps(entry.GetWorkout().GetSteps(), asStored);
    // Both sides of the comparison have now gone through the same conversion back from the
    // database form, so what that form cannot hold does not make equal workouts differ.
    const fdb::StepList_t steps = ConvertFdiToFdb_t::GetFdbSteps(asStored);
    for (const fdi::Workout_t& candidate : *candidates) {
        if (cancel.IsCancelRequested())
            break;
        const fdb::WorkoutData_t stored = ConvertFdiToFdb_t::GetFdbWorkoutData(candidate);
        // begin() may be dereferenced only if the conversion gave at least one workout.
        if (stored.IsEmpty())
            continue;
        if (stored.begin()->GetWorkout().GetSteps() == steps) {
            check = {NameTest_t::Stored, candidate.row.id};
            break;
        }
    }
    return check;
}

// Compares the points in order, one pair at a time, so the same points in another order count as
// different.
bool ArePointsEqual(const fdb::CoursePoints_t& a, const fdb::CoursePoints_t& b)
{
    return std::ranges::equal(a, b, [](const fdb::CoursePoint_t& left, const fdb::CoursePoint_t& right) {
        return left.GetTime() == right.GetTime() && left.GetName() == right.GetName() &&
               left.GetPosition() == right.GetPosition() && left.GetAltitude() == right.GetAltitude() &&
               left.GetPointType() == right.GetPointType();
    });
}

// The name, the track and the number of points are compared before the points themselves, which
// spares the walk through them for most differences. Laps are not compared here; just their number
// takes part, in the lookup of CheckCourseName.
bool IsSameCourse(const fdb::CourseEntry_t& stored, const fdb::CourseEntry_t& course)
{
    const fdb::Course_t& a = stored.GetCourse();
    const fdb::Course_t& b = course.GetCourse();
    return a.GetName() == b.GetName() && a.GetTrack() == b.GetTrack() &&
           stored.GetPoints().size() == course.GetPoints().size() &&
           ArePointsEqual(stored.GetPoints(), course.GetPoints()) && a.GetCreator() == b.GetCreator();
}

// The same three answers as for workouts, but the lookup narrows the candidates by the counts of
// laps, points, segments and track points as well. A course without a track is looked up with 0
// segments and 0 track points.
NameCheck_t CheckCourseName(const fdb::CourseEntry_t& entry)
{
    NameCheck_t check;
    const fdb::Course_t& course = entry.GetCourse();
    const auto& track = course.GetTrack();
    const auto candidates = fdi::FindMatchingCourses(
        course.GetName(), static_cast<int>(course.GetLaps().size()), static_cast<int>(entry.GetPoints().size()),
        track ? static_cast<int>(track->GetSegments().size()) : 0, static_cast<int>(CountPoints(track)));
    if (!candidates)
        return check;
    check.result = NameTest_t::Taken;
    for (const fdi::Course_t& candidate : *candidates) {
        const fdb::CourseData_t stored = ConvertFdiToFdb_t::GetFdbCourseData(candidate);
        if (!stored.IsEmpty() && IsSameCourse(*stored.begin(), entry)) {
            check = {NameTest_t::Stored, candidate.row.id};
            break;
        }
    }
    return check;
}

void SaveWorkoutRecord(fdi::Workout_t& record, const OptionalId_t& folderId)
{
    if (folderId)
        fdi::SaveWorkoutInFolder(record, *folderId);
    else
        fdi::SaveWorkoutInDefaultFolder(record);
}

/// A stored workout that the new one equals takes only its schedule and notes, where it lacks them.
void CompleteStoredWorkout(Id_t storedId, const fdi::Workout_t& record)
{
    // The whole stored record is loaded and saved again, so that its name, steps and other values
    // stay as they are. If it can no longer be loaded, nothing is done.
    auto stored = fdi::LoadWorkout(storedId);
    if (!stored)
        return;
    if (stored->scheduleDates.empty())
        stored->scheduleDates = record.scheduleDates;
    // Missing notes and empty notes are treated alike: both are filled from the new workout, while
    // existing text is kept.
    if (!stored->row.notes || stored->row.notes->empty())
        stored->row.Set(&fdi::WorkoutData_t::notes, record.row.notes);
    fdi::SaveWorkout(*stored);
}

// With merge, a workout equal to a stored one only completes that one. Without it, the equal
// workout is stored once more under a new name.
Id_t StoreWorkouts(const fdb::WorkoutData_t& workouts, const OptionalId_t& folderId, StoreContext_t& context,
                   bool merge)
{
    auto& database = Database_t::Instance();
    Id_t lastId = 0;
    for (const fdb::FitWorkoutData_t& entry : workouts) {
        if (context.IsCancelled())
            return lastId;
        const NameCheck_t check = CheckWorkoutName(entry, context.cancel);
        fdi::Workout_t record = ConvertFdbToFdi_t::ConvertWorkout(entry);
        // Tested again because a cancel may have cut the name check short, and its answer must not
        // lead to a save then.
        if (context.IsCancelled())
            return lastId;
        if (merge && check.result == NameTest_t::Stored) {
            // Nothing new is stored, so the result still names the last workout that was: a 0 here would tell the
            // caller that none was.
            CompleteStoredWorkout(check.storedId, record);
            context.Advance();
            continue;
        }
        // Reached for Taken, and for Stored without merge. A free name is saved as the conversion
        // gave it; it is not compacted or shortened here.
        if (check.result != NameTest_t::Free)
            record.row.Set(&fdi::WorkoutData_t::name, database.MakeUniqueWorkoutName(entry.GetName()));
        SaveWorkoutRecord(record, folderId);
        lastId = record.row.id;
        context.Advance();
    }
    return lastId;
}

// Returns the new id, or 0 if a cancel came during the conversion. Without a new name the course
// keeps the one from the conversion.
Id_t StoreCourse(const fdb::CourseEntry_t& entry, const glo::Optional_t<std::wstring>& newName,
                 const OptionalId_t& folderId, const StoreContext_t& context)
{
    fdi::Course_t record = ConvertFdbToFdi_t::ConvertCourse(entry);
    if (context.IsCancelled())
        return 0;
    if (newName)
        record.row.Set(&fdi::CourseData_t::name, *newName);
    if (folderId)
        fdi::SaveCourseInFolder(record, *folderId);
    else
        fdi::SaveCourseInDefaultFolder(record);
    return record.row.id;
}

// With skipCopies, a course equal to a stored one is passed over and leaves the result as it was.
// Otherwise each course whose name is not free gets a new one.
Id_t StoreCourses(const fdb::CourseData_t& courses, const OptionalId_t& folderId, StoreContext_t& context,
                  bool skipCopies)
{
    auto& database = Database_t::Instance();
    Id_t lastId = 0;
    for (const fdb::CourseEntry_t& entry : courses) {
        if (context.IsCancelled())
            return lastId;
        const NameCheck_t check = CheckCourseName(entry);
        if (skipCopies && check.result == NameTest_t::Stored)
            continue;
        glo::Optional_t<std::wstring> newName;
        if (check.result != NameTest_t::Free)
            newName = database.MakeUniqueCourseName(entry.GetCourse().GetName());
        // A course that a cancel left unsaved gives 0, which would hide those stored before it.
        if (const Id_t id = StoreCourse(entry, newName, folderId, context); id != 0)
            lastId = id;
        context.Advance();
    }
    return lastId;
}

// Makes the folder first, because its id is the parent for the activities, the week notes and the
// sub-folders that follow. Sub-folders are handled by recursion, depth first.
void AddActivityFolder(const fdb::BinaryActivitiesFolder_t& folder, Id_t parentId, StoreContext_t& context)
{
    // Added without a search for an existing folder of that name here, so the contents go under
    // the id that this call returns.
    const Id_t folderId = AddFolder(folder.GetFolder().GetName(), parentId, folder.GetFolder().GetNotes());
    context.Advance();
    StoreHistory(folder.GetActivities(), folderId, context);
    SaveWeekNotes(folder.GetWeeks(), folderId, context.cancel);
    for (const auto& subfolder : folder.GetSubfolders()) {
        glo::Assert(static_cast<bool>(subfolder));
        AddActivityFolder(*subfolder, folderId, context);
    }
}

// For example, a nameless empty folder below folder 5 that holds a folder "Swim" makes no folder
// of its own, and "Swim" is added directly to 5. A nameless folder that has workouts is made with
// its empty name.
void AddWorkoutFolder(const fdb::WorkoutFolder_t& folder, Id_t parentId, StoreContext_t& context)
{
    // A nameless folder without workouts is not made, but what lies below it is: dropping its sub-folders would lose
    // their workouts, so they go to its parent instead.
    Id_t folderId = parentId;
    if (folder.GetName().empty() && folder.GetWorkouts().IsEmpty()) {
        context.Advance();
    } else {
        folderId = AddFolder(folder.GetName(), parentId, {});
        context.Advance();
        StoreWorkouts(folder.GetWorkouts(), folderId, context, false);
    }
    for (const fdb::WorkoutFolder_t& child : folder.GetChildren())
        AddWorkoutFolder(child, folderId, context);
}

void AddCourseFolder(const fdb::BinaryCoursesFolder_t& folder, Id_t parentId, StoreContext_t& context)
{
    const Id_t folderId = AddFolder(folder.GetFolder().GetName(), parentId, folder.GetFolder().GetNotes());
    context.Advance();
    StoreCourses(folder.GetCourses(), folderId, context, false);
    for (const auto& subfolder : folder.GetSubfolders()) {
        glo::Assert(static_cast<bool>(subfolder));
        AddCourseFolder(*subfolder, folderId, context);
    }
}

// Walks the folder and all below it and gives every workout found the same sport, whichever
// sub-folder it lies in. A workout whose name is taken by one with other steps counts as new.
void CollectNewWorkouts(const fdb::WorkoutFolder_t& folder, ftx::Sport_t sport, const thr::CancelRequested_t& cancel,
                        fdb::WorkoutData_t& result)
{
    for (const fdb::FitWorkoutData_t& entry : folder.GetWorkouts()) {
        if (cancel.IsCancelRequested())
            return;
        if (CheckWorkoutName(entry, cancel).result != NameTest_t::Stored)
            result.Add(entry.GetWorkout(), sport);
    }
    for (const fdb::WorkoutFolder_t& child : folder.GetChildren())
        CollectNewWorkouts(child, sport, cancel, result);
}

} // namespace

// Leaves journaling as it is and cannot be cancelled. The caller decides whether activities with a
// known start time are stored again.
Id_t Database_t::AddActivities(const fdb::History_t& history, bool allowDuplicates, const OptionalId_t& folderId)
{
    const thr::CancelRequestedFunctor_t never;
    StoreContext_t context{never, nullptr, allowDuplicates};
    return InOneSavepoint([&] { return StoreHistory(history, folderId, context); });
}

Id_t Database_t::AddActivitiesUnjournaled(const fdb::History_t& history, const thr::CancelRequested_t& cancel,
                                          const OptionalId_t& folderId)
{
    // Stands outside the savepoint, so journaling remains off until the savepoint has been
    // released. Here duplicates are always refused.
    const fdi::ScopedJournaling_t journalOff{false};
    StoreContext_t context{cancel, nullptr, false};
    return InOneSavepoint([&] { return StoreHistory(history, folderId, context); });
}

Id_t Database_t::AddWorkouts(const fdb::WorkoutData_t& workouts, const OptionalId_t& folderId)
{
    const thr::CancelRequestedFunctor_t never;
    StoreContext_t context{never};
    return InOneSavepoint([&] { return StoreWorkouts(workouts, folderId, context, false); });
}

Id_t Database_t::AddWorkoutsUnjournaled(const fdb::WorkoutData_t& workouts, const thr::CancelRequested_t& cancel,
                                        const OptionalId_t& folderId)
{
    const fdi::ScopedJournaling_t journalOff{false};
    StoreContext_t context{cancel};
    // Merging makes a repeated call with the same workouts complete the stored ones instead of
    // adding renamed copies.
    return InOneSavepoint([&] { return StoreWorkouts(workouts, folderId, context, true); });
}

Id_t Database_t::AddCourses(const fdb::CourseData_t& courses, const OptionalId_t& folderId)
{
    const thr::CancelRequestedFunctor_t never;
    StoreContext_t context{never};
    return InOneSavepoint([&] { return StoreCourses(courses, folderId, context, false); });
}

Id_t Database_t::AddCoursesUnjournaled(const fdb::CourseData_t& courses, const thr::CancelRequested_t& cancel,
                                       const OptionalId_t& folderId)
{
    const fdi::ScopedJournaling_t journalOff{false};
    StoreContext_t context{cancel};
    // Copies are skipped, so the result can be 0 although every course is in the database.
    return InOneSavepoint([&] { return StoreCourses(courses, folderId, context, true); });
}

Id_t Database_t::AddActivityFolderTree(const fdb::BinaryActivitiesFolder_t& tree, const thr::CancelRequested_t& cancel,
                                       Id_t parentId, bool allowDuplicates, thr::Progress_t* progress)
{
    const fdi::ScopedJournaling_t journalOff{false};
    StoreContext_t context{cancel, progress, allowDuplicates};
    // The top folder itself is not made, but its own items go into the parent: a file without a folder tree gives
    // all its items to the top folder, and they would be lost otherwise. The same holds for workouts and courses.
    return InOneSavepoint([&] {
        StoreHistory(tree.GetActivities(), parentId, context);
        SaveWeekNotes(tree.GetWeeks(), parentId, cancel);
        for (const auto& subfolder : tree.GetSubfolders()) {
            glo::Assert(static_cast<bool>(subfolder));
            AddActivityFolder(*subfolder, parentId, context);
        }
        // The work must return something for InOneSavepoint; an id of a last item would say little
        // about a whole tree.
        return parentId;
    });
}

Id_t Database_t::AddWorkoutFolderTree(const fdb::WorkoutFolder_t& tree, const thr::CancelRequested_t& cancel,
                                      Id_t parentId, thr::Progress_t* progress)
{
    const fdi::ScopedJournaling_t journalOff{false};
    StoreContext_t context{cancel, progress};
    return InOneSavepoint([&] {
        // Not merged: a workout that equals a stored one is kept in the tree under a new name, so
        // no folder of the tree loses an item.
        StoreWorkouts(tree.GetWorkouts(), parentId, context, false);
        for (const fdb::WorkoutFolder_t& child : tree.GetChildren())
            AddWorkoutFolder(child, parentId, context);
        return parentId;
    });
}

Id_t Database_t::AddCourseFolderTree(const fdb::BinaryCoursesFolder_t& tree, const thr::CancelRequested_t& cancel,
                                     Id_t parentId, thr::Progress_t* progress)
{
    const fdi::ScopedJournaling_t journalOff{false};
    StoreContext_t context{cancel, progress};
    return InOneSavepoint([&] {
        StoreCourses(tree.GetCourses(), parentId, context, false);
        for (const auto& subfolder : tree.GetSubfolders()) {
            glo::Assert(static_cast<bool>(subfolder));
            AddCourseFolder(*subfolder, parentId, context);
        }
        return parentId;
    });
}

std::wstring Database_t::MakeUniqueWorkoutName(const std::wstring& name)
{
    // Tests workout names only, so a course may bear the same name.
    return MakeUniqueName(name, [this](const std::wstring& candidate) { return WorkoutNameExists(candidate); });
}

// Removes all blanks, but puts an underscore where digits would otherwise run together: "10 20 km"
// becomes "10_20km", as only the first blank stands between two digits. Blanks at either end
// vanish, and a name of blanks alone gives an empty one.
std::wstring Database_t::CompactName(std::wstring_view name)
{
    std::wstring compact;
    bool blanksBefore = false;
    for (const wchar_t character : name) {
        if (glo::IsSpace(character)) {
            // Stays false for leading blanks. This also guards the call of compact.back() below,
            // which needs at least one character.
            blanksBefore = !compact.empty();
            continue;
        }
        if (blanksBefore && glo::IsDigit(character) && glo::IsDigit(compact.back()))
            compact.push_back(L'_');
        compact.push_back(character);
        blanksBefore = false;
    }
    return compact;
}

std::wstring Database_t::MakeUniqueCourseName(const std::wstring& name)
{
    return MakeUniqueName(name, [this](const std::wstring& candidate) { return CourseNameExists(candidate); });
}

// Builds the record from the given workout alone, without loading the stored one. The id has to be
// set before the save, as it ties the record to the existing workout.
void Database_t::UpdateWorkout(Id_t workoutId, const fdb::FitWorkoutData_t& workout)
{
    fdi::Workout_t record = ConvertFdbToFdi_t::ConvertWorkout(workout);
    record.row.id = workoutId;
    record.row.modified = true;
    fdi::SaveWorkout(record);
}

// The position of a folder in the library stands for its sport: the child at index 2 gets the
// sport with value 2. Children from SportCount on are ignored, as are workouts lying directly in
// the top folder. A cancel returns what was collected so far.
fdb::WorkoutData_t Database_t::GetNewWorkouts(const fdb::WorkoutFolder_t& library, const thr::CancelRequested_t& cancel)
{
    fdb::WorkoutData_t result;
    const auto& sportFolders = library.GetChildren();
    for (std::size_t index = 0; index < sportFolders.size() && index < ftx::SportCount; ++index) {
        if (cancel.IsCancelRequested())
            break;
        CollectNewWorkouts(sportFolders[index], static_cast<ftx::Sport_t>(index), cancel, result);
    }
    return result;
}

} // namespace fds
