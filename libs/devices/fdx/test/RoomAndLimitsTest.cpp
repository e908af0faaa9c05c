#include "fdx/massstorage/VelmorDeviceFile.h"
#include "fdx/massstorage/VelmorMassStorage.h"

#include "devicexml/testing/Samples.h"
#include "fdb/course/CourseData.h"
#include "fdb/workout/collection/WorkoutData.h"
#include "fdx/testing/Descriptions.h"
#include "fdx/transfer/FitnessTransferSettings.h"
#include "fdx/transfer/FitnessXfer.h"
#include "fit/MessageParser.h"
#include "fit/testing/DeviceFiles.h"
#include "glo/Clock.h"
#include "glo/Encoding.h"
#include "glo/Exception.h"
#include "glo/Optional.h"
#include "glo/win/DebugServer.h"
#include "glo/win/Path.h"
#include "glo/win/SafeFile.h"
#include "support/Environment.h"
#include "support/FreshProcess.h"
#include "support/Sandbox.h"
#include "thr/CancelRequested.h"
#include "tui/MessageBox.h"
#include "zdx/Exception.h"

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

namespace fdx {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Shared by all calls that are not to be cancelled; it is const, so no test can request a cancel
// on it.
const thr::CancelRequestedFunctor_t NoCancel;

using testing::CourseLimits;
using testing::DataType;
using testing::Description;
using testing::KwxUnit;
using testing::WorkoutLimits;

/// A unit on a volume with as much free space as the test gives it.
class UnitWithRoom_t : public VelmorMassStorage_t {
public:
    using VelmorMassStorage_t::VelmorMassStorage_t;
    // This is a fixed number: files that a send writes do not lower it, so the device has to keep
    // its own sum of what it has used.
    std::uint64_t GetFreeSpace() const override { return freeSpace; }
    // Large enough for the small files of these tests, so a test that does not set it checks the
    // limits alone.
    std::uint64_t freeSpace = 1'000'000;
};

/// The KWX file of each workout and course takes the bytes that the test sets for its name.
class RoomAndLimits : public ::testing::Test {
protected:
    // The writers are process-wide, not part of the unit, so they are set here and the destructor
    // must take them back.
    RoomAndLimits()
    {
        fdb::WorkoutFileWriter().Set([this](const std::wstring& path, const fdb::FitWorkoutData_t& entry) {
            // The size is looked up when the file is written, not when the entry is made.
            // operator[] gives 0 for a name that was not set, which makes an empty file.
            win::WriteFileSafely(path, std::string(sizes_[entry.GetName()], 'w'));
        });
        fdb::CourseFileWriter().Set([this](const std::wstring& path, const fdb::CourseEntry_t& entry) {
            win::WriteFileSafely(path, std::string(sizes_[entry.GetCourse().GetName()], 'c'));
        });
    }
    ~RoomAndLimits() override
    {
        // The writers hold this fixture's pointer. Left in place they would reach into a destroyed
        // object in the next test that writes KWX.
        fdb::WorkoutFileWriter().Set({});
        fdb::CourseFileWriter().Set({});
    }

    std::wstring Root() const { return win::WithTrailingSlash(win::FromSystemPath(folder_.native())); }

    // Writes the description first, because the device is made from that file. Emplace puts a new
    // unit in the place of the one before, so a reference from an earlier call must not be used
    // any more. Files already in the folder stay.
    UnitWithRoom_t& MakeUnit(const std::string& description)
    {
        devicexml::testing::WriteUnit(Root(), description);
        unit_.Emplace(Root(), L"Unit", Root() + L"Velmor/VelmorDevice.xml", factory_);
        return *unit_;
    }

    fdb::FitWorkoutData_t Workout(const std::string& name, std::size_t bytes = 100)
    {
        // Entering the size here ties it to the name. Making a second workout of the same name
        // also changes the size of the first.
        sizes_[glo::FromUtf8(name)] = bytes;
        return fdb::FitWorkoutData_t{fit::MessageParser_t{fit::testing::MakeFitWorkout(name)}, L"Unit"};
    }

    fdb::CourseEntry_t Course(const std::string& name, std::size_t bytes = 100)
    {
        // Workouts and courses share one map of sizes, so a course named like a workout would take
        // over its size.
        sizes_[glo::FromUtf8(name)] = bytes;
        return fdb::CourseEntry_t{fit::MessageParser_t{fit::testing::MakeFitCourse(name)}, L"Unit"};
    }

    std::filesystem::path folder_ = support::MakeFolder();
    // Declared before unit_, so that it is destroyed after the unit that was given it.
    fdx::VelmorDeviceFileFactory_t factory_;
    glo::Optional_t<UnitWithRoom_t> unit_;
    std::map<std::wstring, std::size_t> sizes_;
};

TEST_F(RoomAndLimits, OldFilesThatASendReplacesCountAsRoomAndANeedEqualToTheRoomDoesNotFit)
{
    UnitWithRoom_t& unit = MakeUnit(KwxUnit());
    std::filesystem::create_directories(folder_ / "Velmor" / "Workouts");
    // 300 bytes that a send would replace, so the room is 1000 + 300 = 1300. 1299 fits, and 1300
    // would fill it to the last byte and is refused.
    win::WriteFileSafely(Root() + L"Velmor/Workouts/Old.kwx", std::string(300, 'o'));
    unit.freeSpace = 1000;
    const auto fits = [&](std::size_t bytes) {
        fdb::WorkoutData_t workouts;
        // The size is part of the name, so each try has its own entry in the map of sizes.
        workouts.Insert(Workout("Tempo " + std::to_string(bytes), bytes));
        return unit.WorkoutFitsLimits(workouts, NoCancel, nullptr);
    };
    EXPECT_TRUE(fits(1299));
    EXPECT_FALSE(fits(1300));
    EXPECT_THAT(unit.DescribeWorkoutLimits({}), HasSubstr(L"of free space for unscheduled workouts"));
}

TEST_F(RoomAndLimits, ASendWritesOnlyWhatFitsPassingOverWhatDoesNotInNameOrder)
{
    UnitWithRoom_t& unit = MakeUnit(KwxUnit());
    unit.freeSpace = 1000;
    fdb::WorkoutData_t workouts;
    fdb::CourseData_t courses;
    // Of 1000 bytes A takes 600 and leaves 400. B needs 600 and is passed over, C needs 300 and
    // goes in.
    for (const auto& [name, bytes] : {std::pair{"A", 600}, {"B", 600}, {"C", 300}}) {
        workouts.Insert(Workout(name, bytes));
        courses.Insert(Course(name + std::string{" course"}, bytes));
    }
    const auto namesIn = [&](const char* folder) {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator{folder_ / "Velmor" / folder})
            names.push_back(entry.path().filename().string());
        // A directory iterator gives its entries in no fixed order.
        std::ranges::sort(names);
        return names;
    };
    unit.SendWorkouts(workouts, NoCancel, nullptr);
    EXPECT_THAT(namesIn("Workouts"), ElementsAre("A.kwx", "C.kwx")) << "B does not fit after A; C still does";
    // The courses are measured against the full 1000 bytes again, as the reported free space did
    // not change with the workouts.
    unit.SendCourses(courses, NoCancel, nullptr);
    EXPECT_THAT(namesIn("Courses"), ElementsAre("A course.kwx", "C course.kwx"));

    // Stated limits hold in the send as well as in the dialog.
    UnitWithRoom_t& limited = MakeUnit(KwxUnit(WorkoutLimits(1, 1, 5), CourseLimits(1)));
    limited.SendWorkouts(workouts, NoCancel, nullptr);
    limited.SendCourses(courses, NoCancel, nullptr);
    // C.kwx from the send before is gone too: a send replaces the files in the folder instead of
    // adding to them.
    EXPECT_THAT(namesIn("Workouts"), ElementsAre("A.kwx"));
    EXPECT_THAT(namesIn("Courses"), ElementsAre("A course.kwx"));
}

TEST_F(RoomAndLimits, AUnitWithoutRoomForItsFilesIsACommunicationError)
{
    // The description offers nothing but history, so there is no folder in which a workout could
    // be put.
    UnitWithRoom_t& unit = MakeUnit(Description(DataType("FitnessHistory", "Velmor/History", "OutputFromUnit")));
    fdb::WorkoutData_t workouts;
    workouts.Insert(Workout("Tempo"));
    // This is an exception and not an answer of false, because fewer workouts would not help.
    EXPECT_THROW(unit.WorkoutFitsLimits(workouts, NoCancel, nullptr), glo::CommunicationsError_t)
        << "the unit names no folder for workouts";
}

TEST_F(RoomAndLimits, StatedLimitsHoldEvenWhereThereIsRoom)
{
    UnitWithRoom_t& unit = MakeUnit(KwxUnit(WorkoutLimits(1, 1, 5), CourseLimits(2)));
    fdb::WorkoutData_t one;
    one.Insert(Workout("Hills"));
    // A copy with one more, so that the two collections lie on either side of the limit of 1.
    fdb::WorkoutData_t two = one;
    two.Insert(Workout("Tempo"));
    EXPECT_TRUE(unit.WorkoutFitsLimits(one, NoCancel, nullptr));
    Progress_t progress;
    // Starts in another phase with another total, so that the checks below see what the test of
    // the limits sets itself.
    progress.SetPhase(ftx::Phase_t::ReceivingRuns, 7);
    EXPECT_FALSE(unit.WorkoutFitsLimits(two, NoCancel, &progress));
    EXPECT_EQ(progress.GetPhase(), ftx::Phase_t::PreparingWorkouts) << "the refusal is told in the phase of the test";
    EXPECT_EQ(progress.GetTotal(), 2u);
    EXPECT_EQ(unit.DescribeWorkoutLimits(two),
              L"Your device can store 1 unscheduled workouts. Select up to 1 workouts below to send to your device.");

    fdb::WorkoutData_t scheduled;
    // The date is counted from the clock, so the workout lies a day ahead whenever the test runs.
    scheduled.Insert(Workout("Long").WithSchedule({glo::Time_t{glo::GetClockSeconds() + 86'400}}));
    // The scheduled workout does not use up the unscheduled place: the sentence still offers 1.
    const std::wstring sentence = unit.DescribeWorkoutLimits(scheduled);
    EXPECT_THAT(sentence, HasSubstr(L"will be sent to your device. Your device can also store 1 unscheduled workouts. "
                                    L"Select up to 1 workouts below"));

    fdb::CourseData_t courses;
    for (const char* name : {"A", "B", "C"})
        courses.Insert(Course(name));
    // Just the named courses count, not the whole collection: 2 of the 3 meet the limit of 2,
    // which is still allowed. For a stated limit equal is enough, unlike for the free space.
    EXPECT_TRUE(unit.CourseFitsLimits(courses, {L"A", L"B"}, NoCancel, nullptr));
    EXPECT_FALSE(unit.CourseFitsLimits(courses, AsNames(courses.GetNames()), NoCancel, nullptr));
    // A percentage of the limit: 1 course of 2 is 50.
    EXPECT_EQ(unit.CourseLimitValue(courses, {L"A"}), 50);
    EXPECT_THAT(unit.DescribeCourseLimits(courses, {}), HasSubstr(L"Select up to 2 courses below"));
}

TEST_F(RoomAndLimits, TheTraceOfAKwxCourseSendEndsOnlyWhenTheSendIsDone)
{
    support::InFreshProcess([this] {
        // The log reads its setting once in a process.
        const auto config = support::MakeFolder();
        support::WriteFile(config / "Velmor/settings.conf", "[Software\\Velmor\\Korrimo\\Settings]\nShowDebug=hex:01");
        // The settings must be found through this variable before MakeUnit, as the first log line
        // fixes whether this process logs.
        const support::ScopedVariable_t home{"XDG_CONFIG_HOME", config};
        UnitWithRoom_t& unit = MakeUnit(KwxUnit());
        fdb::CourseData_t courses;
        courses.Insert(Course("Hill"));
        thr::CancelRequestedFunctor_t cancelled;
        cancelled.RequestCancel();
        // The cancelled send has begun, so its start is in the log, but it leaves by the exception
        // before its end is told.
        EXPECT_THROW(unit.SendCourses(courses, cancelled, nullptr), glo::Terminate_t);
        // Divides the log: what the cancelled send wrote stands before this line, what the full
        // send wrote after it.
        win::DebugServer_t::Log(L"Cancelled the course send\n");
        unit.SendCourses(courses, NoCancel, nullptr);
    });
    const std::string log = support::ReadFile(win::ToFilesystemPath(win::DebugServer_t::MakeFilePath({})));
    const auto cancelledAt = log.find("Cancelled the course send");
    ASSERT_NE(cancelledAt, std::string::npos) << "the log is on";
    // find gives the first match, so an end told by the cancelled send would lie before the marker
    // and fail the next check.
    const auto ended = log.find("End KWX Courses complete: elapsed time: ");
    EXPECT_GT(ended, cancelledAt) << "only the send that was done is told as complete:\n" << log;
    EXPECT_LT(log.find("Send KWX Courses started"), cancelledAt);
    // npos is the largest value, so a missing end line would pass the comparison above; this check
    // catches it.
    EXPECT_NE(ended, std::string::npos);
}

TEST_F(RoomAndLimits, TheSizeSelectionComesBeforeTheLimits)
{
    UnitWithRoom_t& unit = MakeUnit(KwxUnit({}, CourseLimits(2)));
    // 200 + 40 + 5 = 245 is below 250, so the sizes refuse nothing and the limit keeps the first
    // two names.
    unit.freeSpace = 250;
    fdb::CourseData_t courses;
    courses.Insert(Course("Big", 200));
    courses.Insert(Course("Small", 40));
    courses.Insert(Course("Tiny", 5));
    Names_t selected;
    unit.SelectCoursesWithinLimits(courses, AsNames(courses.GetNames()), selected, NoCancel, nullptr);
    EXPECT_THAT(selected, ElementsAre(L"Big", L"Small")) << "room for all three, the limit for two";
    // Now Big with 200 does not fit, while Small and Tiny need 45. Were the limit applied first,
    // Big and Small would be picked, Big would fall out and Tiny would be lost.
    unit.freeSpace = 100;
    // The same list is passed in again; its old content is replaced, not added to.
    unit.SelectCoursesWithinLimits(courses, AsNames(courses.GetNames()), selected, NoCancel, nullptr);
    EXPECT_THAT(selected, ElementsAre(L"Small", L"Tiny"));
}

TEST_F(RoomAndLimits, AFitCourseFitsInTheRoomOfTheFileThatItReplaces)
{
    UnitWithRoom_t& unit = MakeUnit(devicexml::testing::FitUnitDescription());
    fdb::CourseData_t courses;
    courses.Insert(Course("Hill"));
    const fdb::CourseEntry_t& course = *courses.begin();
    // The path at which a send would put this file, which is where an old file counts as
    // replaceable.
    const std::wstring target = unit.GetFitFileTarget(course.GetFitFiles().front());
    ASSERT_FALSE(target.empty());
    // For a file of S bytes the free space is S - 499: too little by itself, and S + 1 once the
    // old file of 500 counts. That is one byte more than needed, so it fits.
    unit.freeSpace = course.GetFitSize() - 499;
    EXPECT_FALSE(unit.CourseFitsLimits(courses, AsNames(courses.GetNames()), NoCancel, nullptr));
    std::filesystem::create_directories(std::filesystem::path{win::ToSystemPath(target)}.parent_path());
    win::WriteFileSafely(target, std::string(500, 'o'));
    EXPECT_TRUE(unit.CourseFitsLimits(courses, AsNames(courses.GetNames()), NoCancel, nullptr));
    // Now the room is S - 500 + 500 = S, equal to the need, which is refused as for workouts.
    unit.freeSpace = course.GetFitSize() - 500;
    EXPECT_FALSE(unit.CourseFitsLimits(courses, AsNames(courses.GetNames()), NoCancel, nullptr));
}

TEST(FitnessDescription, CountsTheFitTypesFromFitBinaryOnAndMatchesNamesInAnyCase)
{
    const std::string fitBinary = DataType("FITBinary", "Velmor", "InputOutput", {}, "FIT");
    const std::string activities = DataType("FIT_TYPE_4", "Velmor/Activities", "OutputFromUnit", {}, "FIT");
    // The first two cases hold the same data types in a different order: FIT_TYPE_4 gives history
    // just when FITBinary stands before it. The other cases cover a name in small letters, a
    // profile that can be read but is not offered, and workouts that can be sent but not received.
    const struct {
        std::string dataTypes;
        std::set<int> present;
        std::set<int> absent;
    } cases[] = {
        {fitBinary + activities, {zdx::CapFitBinary, zdx::CapFitHistory, zdx::CapReceiveHistory}, {}},
        {activities + fitBinary, {zdx::CapFitBinary}, {zdx::CapFitHistory, zdx::CapReceiveHistory}},
        {DataType("fitnesshistory", "Velmor/History", "OutputFromUnit"), {zdx::CapReceiveHistory}, {}},
        {DataType("FitnessUserProfile", "Velmor/Profile", "OutputFromUnit"),
         {},
         {zdx::CapUserProfile, zdx::CapSendUserProfile}},
        {DataType("FitnessWorkouts", "Velmor/Workouts", "InputToUnit"), {zdx::CapSendWorkouts}, {zdx::CapWorkouts}},
    };
    const std::filesystem::path folder = support::MakeFolder();
    const std::wstring root = win::WithTrailingSlash(win::FromSystemPath(folder.native()));
    for (const auto& each : cases) {
        const std::wstring path = devicexml::testing::WriteUnit(root, Description(each.dataTypes));
        const zdx::VelmorDeviceFilePtr_t description = VelmorDeviceFileFactory_t{}.Read(path);
        // The identifiers that the program knows are passed in; the description answers with the
        // numbers of those it supports.
        const std::set<int> numbers = description->GetCapabilities(zdx::GetKnownFileIdentifiers());
        for (int number : each.present)
            EXPECT_TRUE(numbers.contains(number)) << number << " of " << each.dataTypes;
        for (int number : each.absent)
            EXPECT_FALSE(numbers.contains(number)) << number << " of " << each.dataTypes;
    }
}

/// One model takes its software from elsewhere: its description offers updates, but the fitness side takes none.
TEST(FitnessDescription, OneModelIsNotOfferedSoftwareUpdates)
{
    const std::filesystem::path folder = support::MakeFolder();
    const std::wstring root = win::WithTrailingSlash(win::FromSystemPath(folder.native()));
    const auto numbersOf = [&](const std::string& partNumber) {
        std::string text = Description(DataType("FitnessHistory", "Velmor/History", "OutputFromUnit"));
        // Replaces the part number wherever it occurs; 12 is its length. Moving on by the length
        // of the new text keeps the loop from finding its own replacement, and so it also ends
        // when both numbers are the same.
        for (std::size_t at = 0; (at = text.find("006-B0123-00", at)) != std::string::npos; at += partNumber.size())
            text.replace(at, 12, partNumber);
        const zdx::VelmorDeviceFilePtr_t description =
            VelmorDeviceFileFactory_t{}.Read(devicexml::testing::WriteUnit(root, text));
        return description->GetCapabilities(zdx::GetKnownFileIdentifiers());
    };
    // The control: with the usual part number the same description does offer updates, so the
    // model makes the difference below.
    EXPECT_TRUE(numbersOf("006-B0123-00").contains(zdx::CapSoftwareUpdate));
    const std::set<int> numbers = numbersOf(std::string{glo::ToUtf8(VelmorDeviceFilev2_t::NotUpdatedModel)});
    EXPECT_FALSE(numbers.contains(zdx::CapSoftwareUpdate));
    // The other capabilities of the model are untouched.
    EXPECT_TRUE(numbers.contains(zdx::CapReceiveHistory));
}

TEST(FitnessDescription, LimitsComeFromTheirDataTypeAndVersion3IsRefused)
{
    const std::filesystem::path folder = support::MakeFolder();
    const std::wstring root = win::WithTrailingSlash(win::FromSystemPath(folder.native()));
    const auto read = [&](const std::string& text) {
        return VelmorDeviceFileFactory_t{}.Read(devicexml::testing::WriteUnit(root, text));
    };
    const auto limitsOf = [](const zdx::VelmorDeviceFilePtr_t& description) {
        // The limits belong to the version 2 class, so the base has to be cast. Casting to a
        // reference throws if the description is of another type, instead of giving null.
        return dynamic_cast<const VelmorDeviceFilev2_t&>(*description).GetWorkoutLimits();
    };
    const auto stated = limitsOf(read(KwxUnit(WorkoutLimits(20, 10, 40))));
    ASSERT_TRUE(stated);
    EXPECT_EQ(*stated, (ftx::WorkoutLimits_t{20, 10, 40}));
    // The value is unset, which means that no limit is stated, and not a limit of 0.
    EXPECT_FALSE(limitsOf(read(KwxUnit({}, CourseLimits(3))))) << "those of courses are no workout limits";
    EXPECT_THROW(read(devicexml::testing::Version3Description()), zdx::InvalidVelmorDeviceFile_t);
}

/// Stands in for the user in front of the selection dialogs: confirms with what it holds, or cancels.
class Chooser_t : public DatabaseTransferDlgIntf_t {
public:
    // An unset workouts_ means that the user cancels: the item word is emptied and false returned.
    // Otherwise the selection, the word for the closing sentence and the names to remember are
    // handed back.
    bool SelectWorkouts(WorkoutDatabaseIntf_t&, Device_t&, Names_t& remembered, fdb::WorkoutData_t& workouts,
                        std::wstring& itemWord) override
    {
        ++workoutChoices;
        itemWord.clear();
        if (!workouts_)
            return false;
        workouts = *workouts_;
        itemWord = L"workouts";
        // Just the unscheduled names are remembered for the next selection.
        remembered = workouts.GetUnscheduledNames();
        return true;
    }
    bool SelectCourses(CourseDatabaseIntf_t&, Device_t&, const fdb::CourseData_t&, const Names_t&,
                       fdb::CourseData_t& selected) override
    {
        ++courseChoices;
        // Cancels whatever is asked. The count shows whether the dialog was opened at all.
        selected.Clear();
        return false;
    }

    glo::Optional_t<fdb::WorkoutData_t> workouts_;
    int workoutChoices = 0;
    int courseChoices = 0;
};

// Holds workouts and courses together, but serves the workouts alone; CourseLibrary_t hands out
// the courses.
struct Library_t : WorkoutDatabaseIntf_t {
    TransferItems_t ListItems() override { return {}; }
    void StoreReceived(const fdb::WorkoutData_t&, tui::MessageBoxIntf_t&, const thr::CancelRequested_t&) override {}
    fdb::WorkoutData_t ReadAll() override { return workouts; }
    void FillTree(QTreeWidget&, const TransferItems_t&, const std::set<std::wstring>&) override {}

    fdb::WorkoutData_t workouts;
    fdb::CourseData_t courses;
};

// A second object over the same library, since a transfer takes its sources of workouts and
// courses separately.
struct CourseLibrary_t : CourseDatabaseIntf_t {
    explicit CourseLibrary_t(Library_t& library) : library_(library) {}
    TransferItems_t ListItems() override { return {}; }
    void StoreReceived(const fdb::CourseData_t&, const thr::CancelRequested_t&) override {}
    fdb::CourseData_t ReadAll() override { return library_.courses; }
    void FillTree(QTreeWidget&, const TransferItems_t&, const std::set<std::wstring>&) override {}
    // A reference, so courses added to the library later are seen, and the library has to outlive
    // this object.
    Library_t& library_;
};

struct SilentBox_t : tui::MessageBoxIntf_t {
    // Answers No to any question, so no test waits for a user.
    win::Answer_t Show(const std::wstring&, win::Buttons_t, win::Icon_t) override { return win::Answer_t::No; }
};

TEST_F(RoomAndLimits, LimitsBelowTheLibraryAskTheUserAndCancelSendsOnlyTheCourses)
{
    // Room for one unscheduled workout against two in the library, so the user must choose. No
    // limit is stated for courses.
    UnitWithRoom_t& unit = MakeUnit(KwxUnit(WorkoutLimits(1, 1, 5)));
    Library_t library;
    library.workouts.Insert(Workout("Hills"));
    library.workouts.Insert(Workout("Tempo"));
    library.courses.Insert(Course("Loop"));
    CourseLibrary_t courses{library};
    SilentBox_t box;
    // A choice from an earlier transfer. The settings are shared by the process, and a cancelled
    // dialog must leave this name in them.
    GetFitnessTransferSettings().SetUnscheduledWorkouts({L"Kept"});
    Chooser_t chooser;
    FitnessXfer_t cancelled{unit, Direction_t::ToUnit, nullptr, &library, &courses, box, &chooser};
    // Cancelling the workouts does not stop the transfer: the courses still go, and the sentence
    // names just them.
    EXPECT_EQ(cancelled.Run(NoCancel, nullptr).message, L"Your courses were successfully sent to your device.");
    EXPECT_EQ(chooser.workoutChoices, 1);
    EXPECT_EQ(chooser.courseChoices, 0) << "the course fits";
    // Not even the folder is made when no workouts are sent.
    EXPECT_FALSE(std::filesystem::exists(folder_ / "Velmor" / "Workouts"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator{folder_ / "Velmor" / "Courses"}, {}), 1);
    EXPECT_THAT(GetFitnessTransferSettings().GetUnscheduledWorkouts(), ElementsAre(L"Kept"));

    // From here on the chooser confirms. It has to be filled before the next Run, which reads it
    // when the dialog would open.
    chooser.workouts_.Emplace();
    chooser.workouts_->Insert(*library.workouts.Find(L"Tempo"));
    FitnessXfer_t chosen{unit, Direction_t::ToUnit, nullptr, &library, &courses, box, &chooser};
    EXPECT_EQ(chosen.Run(NoCancel, nullptr).message,
              L"Your workouts and courses were successfully sent to your device.");
    // A confirmed choice replaces the remembered names; Kept is gone and not joined by Tempo.
    EXPECT_THAT(GetFitnessTransferSettings().GetUnscheduledWorkouts(), ElementsAre(L"Tempo"));
    // One file for the one workout chosen; Hills stays behind in the library.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator{folder_ / "Velmor" / "Workouts"}, {}), 1);
}

} // namespace
} // namespace fdx
