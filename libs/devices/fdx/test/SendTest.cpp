/*
 * Sends workouts, courses and single FIT files to a mass-storage unit that is a plain folder, then
 * checks the result by counting, reading or receiving what lies there. The fixture writes a FIT
 * unit description into its folder before a test body runs; a test that needs more, or a KWX unit,
 * writes that to the same root before it calls MakeDevice. Sends that can't be completed are
 * expected to end in an exception, and the tests then look at which files stayed behind and which
 * names the exception carries.
 */
#include "fdx/massstorage/VelmorDeviceFile.h"
#include "fdx/massstorage/VelmorMassStorage.h"

#include "devicexml/testing/Samples.h"
#include "fdb/course/CourseData.h"
#include "fdb/workout/collection/WorkoutData.h"
#include "fdx/Exception.h"
#include "fdx/testing/FitUnit.h"
#include "fit/MessageParser.h"
#include "fit/testing/DeviceFiles.h"
#include "glo/Clock.h"
#include "glo/Exception.h"
#include "glo/bin/memstream.h"
#include "glo/win/DebugServer.h"
#include "glo/win/Path.h"
#include "kwx/write/SingleItems.h"
#include "support/Environment.h"
#include "support/Sandbox.h"
#include "thr/CancelRequested.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace fdx {
namespace {

// Builds a FIT workout in memory and parses it, so no file on disk is needed as a source. The
// second argument is the same name that MakeDevice gives the unit.
fdb::FitWorkoutData_t MakeWorkout(const std::string& name)
{
    return fdb::FitWorkoutData_t{fit::MessageParser_t{fit::testing::MakeFitWorkout(name)}, L"Unit"};
}

// Counts the direct entries of the folder, subfolders included. A missing folder gives 0, where
// directory_iterator would throw; tests may therefore ask about a folder that a send has yet to
// make.
std::size_t CountFiles(const std::filesystem::path& folder)
{
    if (!std::filesystem::is_directory(folder))
        return 0;
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator{folder}, {}));
}

class Send : public ::testing::Test {
protected:
    // The member initialisers have run before this body, so Root() can already use folder_.
    Send() { devicexml::testing::WriteUnit(Root(), devicexml::testing::FitUnitDescription()); }

    // Ends in a slash, so callers append a relative path directly, as in Root() +
    // L"Velmor/VelmorDevice.xml".
    std::wstring Root() const { return win::WithTrailingSlash(win::FromSystemPath(folder_.native())); }

    // Call this after the unit's files are in place. The factory is a member of the fixture and so
    // outlives each device made in a test body.
    VelmorMassStorage_t MakeDevice() const
    {
        return VelmorMassStorage_t{Root(), L"Unit", Root() + L"Velmor/VelmorDevice.xml", factory_};
    }

    std::filesystem::path folder_ = support::MakeFolder();
    fdx::VelmorDeviceFileFactory_t factory_;
    thr::CancelRequestedFunctor_t cancel_;
};

// The dates of a workout go into a file of their own: one workout with one date gives one file in
// "Workouts" and one in "Schedules".
TEST_F(Send, WritesWorkoutsWithTheirScheduleAndCoursesIntoTheFoldersOfTheirTypes)
{
    VelmorMassStorage_t device = MakeDevice();
    fdb::WorkoutData_t workouts;
    // 86'400 seconds are one day, so the date lies ahead of the clock.
    const glo::Time_t tomorrow{glo::GetClockSeconds() + 86'400};
    workouts.Insert(MakeWorkout("Tempo").WithSchedule({tomorrow}));
    device.SendWorkouts(workouts, cancel_, nullptr);
    fdb::CourseData_t courses;
    courses.Insert(fdb::CourseEntry_t{fit::MessageParser_t{fit::testing::MakeFitCourse("Hill")}, L"Unit"});
    device.SendCourses(courses, cancel_, nullptr);

    EXPECT_EQ(CountFiles(folder_ / "Velmor" / "Workouts"), 1u);
    EXPECT_EQ(CountFiles(folder_ / "Velmor" / "Schedules"), 1u);
    EXPECT_EQ(CountFiles(folder_ / "Velmor" / "Courses"), 1u);
    // The whole tree is searched, since a temporary file could be left in a folder other than the
    // three counted above.
    for (const auto& entry : std::filesystem::recursive_directory_iterator{folder_ / "Velmor"})
        EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << "nothing half-written";
}

/// Asks for a cancel once the unit holds a workout file, as a user does who cancels while the files are written.
class CancelOnceWritten_t : public thr::CancelRequestedFunctor_t {
public:
    explicit CancelOnceWritten_t(std::filesystem::path folder) : folder_(std::move(folder)) {}
    // Looks at the disk on each call. Before the first file is written CountFiles gives 0, even
    // without the folder, so the answer turns to true with the first file and stays so while that
    // file exists.
    bool IsCancelRequested() const override { return CountFiles(folder_) > 0; }

private:
    std::filesystem::path folder_;
};

// With two workouts to send, the first file makes the functor ask for a cancel. The send must then
// throw before it raises the progress and before it writes the second file, hence a count of 0
// sent beside 1 file on disk.
TEST_F(Send, ACancelWhileAWorkoutIsWrittenEndsTheSendBeforeItCounts)
{
    VelmorMassStorage_t device = MakeDevice();
    fdb::WorkoutData_t workouts;
    workouts.Insert(MakeWorkout("Hills"));
    workouts.Insert(MakeWorkout("Tempo"));
    // This has to be the folder that workouts are written to; with another one the cancel would
    // never be asked for and nothing would be thrown.
    const CancelOnceWritten_t cancel{folder_ / "Velmor" / "Workouts"};
    Progress_t progress;
    EXPECT_THROW(device.SendWorkouts(workouts, cancel, &progress), glo::Terminate_t);
    EXPECT_EQ(progress.GetPhase(), ftx::Phase_t::SendingWorkouts);
    EXPECT_EQ(progress.GetCurrent(), 0u) << "the workout whose file was written is not counted as sent";
    EXPECT_EQ(CountFiles(folder_ / "Velmor" / "Workouts"), 1u) << "what was written stays";
}

TEST_F(Send, LeavesOutAWorkoutWhoseFileWouldReplaceOneSentBefore)
{
    VelmorMassStorage_t device = MakeDevice();
    // The file names of workouts come from a short checksum of their names, which these two share.
    const fdb::FitWorkoutData_t ride = MakeWorkout("Ride 1");
    const fdb::FitWorkoutData_t tempo = MakeWorkout("Tempo 137");
    // Checks the premise of the test: with different targets both workouts would be written and no
    // clash would be tested.
    ASSERT_EQ(device.GetFitFileTarget(ride.GetMessages().front()),
              device.GetFitFileTarget(tempo.GetMessages().front()));
    fdb::WorkoutData_t workouts;
    workouts.Insert(ride);
    workouts.Insert(tempo);
    try {
        device.SendWorkouts(workouts, cancel_, nullptr);
        // Reached only if nothing was thrown. An exception of another type passes the handler
        // below and fails the test as well.
        ADD_FAILURE() << "both were called sent";
    } catch (const UnsupportedWorkouts_t& refused) {
        // "Ride 1" comes first both by insertion and by alphabet, so the later "Tempo 137" is the
        // one refused, and the single file left is that of "Ride 1".
        EXPECT_EQ(refused.GetNames(), std::set<std::wstring>{L"Tempo 137"});
    }
    EXPECT_EQ(CountFiles(folder_ / "Velmor" / "Workouts"), 1u);
}

// Of three courses two share a target, so one is refused and two files remain. "Hill" shows that a
// clash doesn't keep the other courses from being sent.
TEST_F(Send, ACourseWhoseFileWouldReplaceOneSentBeforeIsNamedAsNotSent)
{
    // Adds the capabilities file before the device is made, as this test also receives courses.
    fdx::testing::WriteFitUnit(folder_);
    VelmorMassStorage_t device = MakeDevice();
    fdb::CourseData_t courses;
    for (const char* name : {"Ride 1", "Tempo 137", "Hill"})
        courses.Insert(fdb::CourseEntry_t{fit::MessageParser_t{fit::testing::MakeFitCourse(name)}, L"Unit"});
    ASSERT_EQ(device.GetFitFileTarget(courses.Find(L"Ride 1")->GetFitFiles().front()),
              device.GetFitFileTarget(courses.Find(L"Tempo 137")->GetFitFiles().front()));
    try {
        device.SendCourses(courses, cancel_, nullptr);
        ADD_FAILURE() << "every course was called sent";
    } catch (const UnsentCourses_t& unsent) {
        EXPECT_EQ(unsent.GetNames(), std::set<std::wstring>{L"Tempo 137"});
    }
    EXPECT_EQ(CountFiles(folder_ / "Velmor" / "Courses"), 2u);
    // The file count can't tell which of the two clashing courses was kept; receiving them back
    // does.
    fdb::CourseData_t received;
    device.ReceiveCourses(received, cancel_, nullptr);
    EXPECT_EQ(received.GetNames(), (CourseNames_t{L"Hill", L"Ride 1"})) << "the first keeps its file";
}

// Shows that the dates come from the "Schedules" folder alone: once it is removed, the same two
// workouts are received without any.
TEST_F(Send, WorkoutsComeBackWithTheDatesOfTheSchedulesFile)
{
    fdx::testing::WriteFitUnit(folder_);
    VelmorMassStorage_t device = MakeDevice();
    const glo::Time_t tomorrow{glo::GetClockSeconds() + 86'400};
    fdb::WorkoutData_t workouts;
    workouts.Insert(MakeWorkout("Tempo").WithSchedule({tomorrow}));
    workouts.Insert(MakeWorkout("Hills"));
    device.SendWorkouts(workouts, cancel_, nullptr);

    fdb::WorkoutData_t received;
    device.ReceiveWorkouts(received, cancel_, nullptr);
    // An ASSERT, because the lines below dereference what Find gives for these names.
    ASSERT_EQ(received.GetNames(), (fdb::WorkoutNames_t{L"Hills", L"Tempo"}));
    EXPECT_EQ(received.Find(L"Tempo")->GetSchedule().size(), 1u);
    EXPECT_TRUE(received.Find(L"Hills")->GetSchedule().empty());

    std::filesystem::remove_all(folder_ / "Velmor" / "Schedules");
    // Emptied so that the count of 2 below can only come from the second receive.
    received.Clear();
    device.ReceiveWorkouts(received, cancel_, nullptr);
    EXPECT_EQ(received.GetCount(), 2u) << "without a schedules file, workouts without dates";
    EXPECT_TRUE(received.Find(L"Tempo")->GetSchedule().empty());
}

TEST_F(Send, FitFilesAreFoundAndWrittenByDevicePathsThatStayBelowTheRoot)
{
    fdx::testing::WriteFitUnit(folder_);
    const VelmorMassStorage_t device = MakeDevice();
    const fit::File_t workout = MakeWorkout("Tempo").GetMessages().front();
    device.SendFitDataToPath(L"Velmor/Extra/Any.dat", workout);
    // One step up from the root is the parent of folder_, which is where the next line looks for a
    // stray file.
    EXPECT_THROW(device.SendFitDataToPath(L"../Outside.fit", workout), glo::CommunicationsError_t);
    EXPECT_FALSE(std::filesystem::exists(folder_.parent_path() / "Outside.fit"));
    // A path without an extension gets one: of the two files found below, the one ending in ".Fit"
    // must be this one, as the other was sent as ".dat".
    device.SendFitDataToPath(L"Velmor/Extra/NoExtension", workout);

    const std::vector<std::wstring> found = device.FindFitFiles(L"Velmor/Extra/*", cancel_);
    // An ASSERT, because the two entries are read by index next.
    ASSERT_EQ(found.size(), 2u);
    EXPECT_TRUE(found[0].ends_with(L".Fit") && found[1].ends_with(L".dat")) << "named after the file";
    // In the second pattern two steps up undo "Velmor/Extra" and the third leaves the root, so
    // checking only the start of a path would miss it.
    EXPECT_EQ(device.FindFitFilesIn({L"../*", L"Velmor/Extra/../../../*"}, cancel_).size(), 0u)
        << "nothing above the root is looked at";

    // The two workouts sent so far lie in "Velmor/Extra" and aren't found by type. SendFitFile
    // picks the place itself, after which the search succeeds.
    EXPECT_FALSE(device.FindFitFileOfType(static_cast<int>(fit::FileType_t::Workout)).HasData()) << "none yet";
    device.SendFitFile(workout, cancel_);
    const fit::File_t first = device.FindFitFileOfType(static_cast<int>(fit::FileType_t::Workout));
    ASSERT_TRUE(first.HasData());
    EXPECT_EQ(first.GetData(), workout.GetData());
    EXPECT_FALSE(device.FindFitFileOfType(20).HasData());
}

// Checks for the folders and not just for files: the empty file has to be noticed before any
// folder is made for it.
TEST_F(Send, AFitFileWithoutDataIsNotWrittenAndMakesNoFolder)
{
    const VelmorMassStorage_t device = MakeDevice();
    // SendFitData takes a full path with the root in it, SendFitDataToPath below one relative to
    // the root.
    device.SendFitData(Root() + L"Velmor/New/*.fit", fit::File_t{}, true);
    EXPECT_FALSE(std::filesystem::exists(folder_ / "Velmor" / "New"));
    device.SendFitDataToPath(L"Velmor/Extra/*.fit", fit::File_t{}, true);
    EXPECT_FALSE(std::filesystem::exists(folder_ / "Velmor" / "Extra"));
}

/// Sends a file without data to no place with the debug log on, which the log reads from the settings once in a
/// process, and ends.
[[noreturn]] void SendNothingWithTheLogOn(const VelmorMassStorage_t& device)
{
    const auto config = support::MakeFolder();
    support::WriteFile(config / "Velmor/settings.conf", "[Software\\Velmor\\Korrimo\\Settings]\nShowDebug=hex:01");
    // Has to be set before anything in this process logs, as the settings are not read a second
    // time.
    const support::ScopedVariable_t home{"XDG_CONFIG_HOME", config};
    device.SendFitData(L"", fit::File_t{}, true);
    // Ends the process without running destructors or exit handlers, so the child cleans nothing
    // up while the parent still has to read the log.
    std::_Exit(0);
}

TEST_F(Send, AnEmptyPlaceIsLoggedAlsoForAFileWithoutData)
{
    // In this style the child runs the test program anew, so it reads the log setting afresh,
    // whatever earlier tests did in the parent.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(SendNothingWithTheLogOn(MakeDevice()), ::testing::ExitedWithCode(0), "");
    // Read in the parent once the child has ended. The text is searched for, so other lines may
    // stand around it.
    EXPECT_NE(support::ReadFile(win::ToFilesystemPath(win::DebugServer_t::MakeFilePath({})))
                  .find("During transfer of fit file: Unknown fdx::VelmorMassStorage_t SendFitData was passed an "
                        "empty location\n"),
              std::string::npos);
}

// Covers three causes that end in the same exception: an empty place, a unit without FIT folders,
// and a folder that can't be written to.
TEST_F(Send, AUnitWithoutFoldersForTheTypeIsACommunicationError)
{
    const VelmorMassStorage_t device = MakeDevice();
    const fit::File_t workout = MakeWorkout("Tempo").GetMessages().front();
    EXPECT_THROW(device.SendFitData(L"", workout), glo::CommunicationsError_t);
    // A unit that names no FIT folders at all.
    const std::filesystem::path kwx = support::MakeFolder();
    const std::wstring kwxRoot = win::WithTrailingSlash(win::FromSystemPath(kwx.native()));
    devicexml::testing::WriteUnit(kwxRoot, devicexml::testing::KwxUnitDescription());
    const VelmorMassStorage_t kwxUnit{kwxRoot, L"Unit", kwxRoot + L"Velmor/VelmorDevice.xml", factory_};
    EXPECT_THROW(kwxUnit.SendFitFile(workout, cancel_), glo::CommunicationsError_t);
    // Takes away only the right to write; reading and entering stay, so the target can still be
    // worked out.
    std::filesystem::permissions(folder_, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    const std::wstring target = device.GetFitFileTarget(workout);
    // Root is not held back by permission bits, so the send wouldn't fail for it.
    if (::geteuid() != 0)
        EXPECT_THROW(device.SendFitData(target, workout), glo::CommunicationsError_t);
    // Gives the rights back, without which nothing directly in the folder could be deleted later.
    std::filesystem::permissions(folder_, std::filesystem::perms::owner_all);
}

TEST_F(Send, AKwxUnitHoldsExactlyTheWorkoutsSentAndKeepsItsHistory)
{
    kwx::InstallFileWriters();
    // Puts a KWX description in the place of the FIT one from the constructor, before MakeDevice
    // is called.
    devicexml::testing::WriteUnit(Root(), devicexml::testing::KwxUnitDescription());
    const std::filesystem::path workoutsFolder = folder_ / "Velmor" / "Workouts";
    const std::filesystem::path history = folder_ / "Velmor" / "History" / "Run.kwx";
    // Three files show how far the clean-up goes: a workout that isn't among those sent goes,
    // while a file of another type beside it and a file in another folder stay.
    support::WriteFile(workoutsFolder / "Gone.kwx", "<old/>");
    support::WriteFile(workoutsFolder / "notes.txt", "mine");
    support::WriteFile(history, "<history/>");

    VelmorMassStorage_t device = MakeDevice();
    ASSERT_TRUE(device.HasCapability(zdx::CapWorkouts));
    fdb::WorkoutData_t workouts;
    workouts.Insert(MakeWorkout("Tempo"));
    workouts.Insert(MakeWorkout("Hills"));
    workouts.Insert(MakeWorkout("Hill?s")); // whose file name, without the "?", is that of "Hills"
    device.SendWorkouts(workouts, cancel_, nullptr);

    EXPECT_TRUE(std::filesystem::exists(workoutsFolder / "Hills.kwx"));
    // "Hill?s" and "Hills" both want "Hills.kwx", so one of them becomes "Hills000.kwx". Which one
    // is left open here.
    EXPECT_TRUE(std::filesystem::exists(workoutsFolder / "Hills000.kwx")) << "the second gets a counter";
    EXPECT_FALSE(std::filesystem::exists(workoutsFolder / "Gone.kwx")) << "a workout deleted here leaves the unit";
    EXPECT_TRUE(std::filesystem::exists(workoutsFolder / "notes.txt"));
    EXPECT_EQ(support::ReadFile(history), "<history/>");
    fdb::WorkoutData_t received;
    device.ReceiveWorkouts(received, cancel_, nullptr);
    // "Hill?s" comes back with its "?", so the name is read from the content of the file and not
    // from the file name.
    EXPECT_EQ(received.GetNames(), (fdb::WorkoutNames_t{L"Hill?s", L"Hills", L"Tempo"}));
}

} // namespace
} // namespace fdx
