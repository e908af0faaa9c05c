/*
 * Runs the receive and send commands from end to end against a folder of FIT files that plays the
 * unit, while a script answers the modal dialogs. The fixture writes the folder, names it as a
 * drive in the registry and opens an account; a command then moves data between the two, and the
 * tests look at the database rows, the files in the folder and the closing sentence. Settings,
 * registry key and singletons outlive a test, so the destructor resets them.
 */
#include "transfers/DeviceCommands.h"

#include "accounts/Database.h"
#include "accounts/testing/FitFiles.h"
#include "afx/testing/ModalScript.h"
#include "afx/testing/User.h"
#include "fdb/course/CourseData.h"
#include "fdb/workout/collection/WorkoutData.h"
#include "fdi/Connection.h"
#include "fdi/files/DatabaseManager.h"
#include "fdi/testing/DatabaseTest.h"
#include "fds/Database.h"
#include "fds/users/NewUser.h"
#include "fdx/testing/FitUnit.h"
#include "fdx/transfer/FitnessTransferSettings.h"
#include "fit/File.h"
#include "fit/MessageParser.h"
#include "fit/profile/Fields.h"
#include "glo/Clock.h"
#include "glo/bin/fstream.h"
#include "glo/win/Path.h"
#include "glo/win/RegKey.h"
#include "support/Sandbox.h"
#include "tui/ProgressDlgIntf.h"
#include "zdx/Device.h"
#include "zdx/Drives.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

namespace ko {
namespace {

using ko::testing::MakeFitRun;
using ko::testing::SampleStart;

// Places runs on a time line that begins at SampleStart: At(3600) is one hour after it and
// At(7200) two, so the runs of a test start at different times.
glo::Time_t At(std::int64_t secondsAfterStart)
{
    return glo::Time_t{SampleStart.GetSeconds() + secondsAfterStart};
}

/// A FIT unit on a folder that the settings name as a drive, and an account "Ann" open.
class DeviceCommands : public fdi::DatabaseTest_t {
protected:
    DeviceCommands()
    {
        const std::wstring root = fdx::testing::WriteFitUnit(unit_);
        // The drive has to be registered before a command runs, since this value is what leads the
        // command to the folder.
        win::RegKey_t{win::SharedSettingsKey(), L"Drives", win::RegKey_t::Access_t::Create}.WriteString(L"unit", root);
        fds::Database_t::Instance().CreateUser({.name = L"Ann", .profile = {}});
        Database_t::Instance().Initialize();
    }

    ~DeviceCommands() override
    {
        // What a send remembers of its choice would be the next test's starting choice.
        const fdx::FitnessTransferSettings_t& settings = fdx::GetFitnessTransferSettings();
        settings.SetCoursesToSend({});
        settings.SetUnscheduledWorkouts({});
        Database_t::Instance().CloseUser();
        // Without this the next test would still find this test's folder named as a drive.
        win::SharedSettingsKey().DeleteSubKey(L"Drives");
        zdx::Drives_t::Instance().Clear();
    }

    // Activity(2) is the file A2.fit among the unit's activities.
    std::filesystem::path Activity(int number) const
    {
        return unit_ / "Velmor" / "Activities" / ("A" + std::to_string(number) + ".fit");
    }

    /// Plays the user: waits for the final sentence, keeps it and closes the dialog with OK.
    bool Receive() { return Run(ReceiveFromDevice); }

    // The steps are queued before the command starts, because the command does not return until
    // its modal dialog is closed. The cancel button changes its text to OK when the transfer has
    // ended, which is what the script waits for. The heading is read before the click, as the
    // click closes the dialog.
    bool Run(bool (*command)(QWidget*))
    {
        afx::testing::ModalScript_t script;
        script.Then([this](QWidget& dialog) {
            afx::testing::WaitUntil([&] { return afx::testing::TextOf(dialog, "cancel") == L"OK"; });
            message_ = afx::testing::TextOf(dialog, tui::controls::Heading);
            afx::testing::SavePicture(dialog, "fitness-transfer");
            afx::testing::Click(dialog, "cancel");
        });
        return command(nullptr);
    }

    // Being a member with an initializer, the path is set before the constructor's body writes the
    // unit into it.
    std::filesystem::path unit_ = support::MakeFolder() / "unit";
    std::wstring message_;
};

TEST_F(DeviceCommands, ReceivesTheGoodActivitiesOnceAndLeavesTheUnitAsItWas)
{
    ko::testing::WriteFitFile(Activity(1), MakeFitRun(SampleStart, 600, 300));
    // Half a file breaks off in the middle of its data. It lies between two good ones, so the
    // count of 2 below shows that a bad file is passed over and does not stop the files around it.
    glo::Bytes_t truncated = MakeFitRun(At(3600), 600, 300);
    truncated.resize(truncated.size() / 2);
    ko::testing::WriteFitFile(Activity(2), truncated);
    ko::testing::WriteFitFile(Activity(3), MakeFitRun(At(7200), 900, 300));
    const std::string before = support::ReadFile(Activity(3));

    // Checked before the transfer as well, so that the later check proves a return to the earlier
    // state.
    ASSERT_TRUE(fdi::DatabaseManager_t::Instance().IsJournalingEnabled());
    ASSERT_TRUE(Receive());
    EXPECT_EQ(message_, L"Your data was successfully received from your device.");
    EXPECT_EQ(CountRows("Activities"), 2);
    EXPECT_GT(CountRows("ActivityLaps"), 0);
    EXPECT_EQ(CountRows("Tracks"), 2);
    EXPECT_TRUE(fdi::DatabaseManager_t::Instance().IsJournalingEnabled()) << "the journal is on again";
    EXPECT_TRUE(Database_t::Instance().HasDevice(3000000001u)) << "the unit joins the account";

    ASSERT_TRUE(Receive());
    EXPECT_EQ(CountRows("Activities"), 2) << "nothing is stored twice";
    EXPECT_EQ(support::ReadFile(Activity(3)), before);
}

TEST_F(DeviceCommands, SendsTheAccountsWorkoutsWithTheirDatesAndCoursesWhichAnEmptyAccountReceivesBack)
{
    auto& front = Database_t::Instance();
    fdb::WorkoutData_t workouts;
    // One day ahead, 86,400 seconds from now, so the planned date is still to come when the
    // workout is sent.
    const glo::Time_t tomorrow{glo::GetClockSeconds() + 86'400};
    workouts.Insert(
        fdb::FitWorkoutData_t{fit::MessageParser_t{ko::testing::MakeFitWorkout("Tempo")}, L"Unit"}.WithSchedule(
            {tomorrow}));
    front.AddWorkouts(workouts);
    fdb::CourseData_t courses;
    courses.Insert(fdb::CourseEntry_t{fit::MessageParser_t{ko::testing::MakeFitCourse("Hill")}, L"Unit"});
    front.AddCourses(courses);

    ASSERT_TRUE(Run(SendToDevice));
    EXPECT_EQ(message_, L"Your workouts and courses were successfully sent to your device.");
    // Reads the type from the file id message of each file in a folder of the unit. This checks
    // the content that was written and not just the file names.
    const auto types = [this](const char* folder) {
        std::vector<int> found;
        for (const auto& entry : std::filesystem::directory_iterator{unit_ / "Velmor" / folder}) {
            bin::ifstream stream{win::FromSystemPath(entry.path().native())};
            fit::File_t file;
            file.SetData(stream);
            found.push_back(static_cast<int>(*file.GetParser().GetFileId()->Get(fit::file_id::Type)));
        }
        return found;
    };
    const std::size_t sent = front.GetAllWorkouts().GetCount();
    // The parentheses matter: they make as many fives as there are workouts, where braces would
    // make a list of two numbers. In the FIT format 5 is a workout, 6 a course and 7 a schedule.
    EXPECT_EQ(types("Workouts"), std::vector<int>(sent, 5)) << "a new account's examples too";
    EXPECT_EQ(types("Courses"), std::vector<int>{6});
    EXPECT_EQ(types("Schedules"), std::vector<int>{7});

    // Another account, which holds the examples but neither the workout nor the course.
    front.CloseUser();
    // Ann's account is closed first, and Initialize then opens Bea's, so what is received below
    // can only have come from the unit.
    fds::Database_t::Instance().CreateUser({.name = L"Bea", .profile = {}});
    front.Initialize();
    ASSERT_FALSE(front.GetAllWorkouts().Find(L"Tempo"));
    afx::testing::ModalScript_t script;
    // The steps run in the order in which the dialogs appear: first the question about new
    // workouts, then the end of the transfer.
    script.Answer(QMessageBox::Yes).Then([this](QWidget& dialog) {
        afx::testing::WaitUntil([&] { return afx::testing::TextOf(dialog, "cancel") == L"OK"; });
        message_ = afx::testing::TextOf(dialog, tui::controls::Heading);
        afx::testing::Click(dialog, "cancel");
    });
    ASSERT_TRUE(ReceiveFromDevice(nullptr));
    // Only Tempo counts as new, since Bea has the same examples as Ann. The list holds this one
    // message, so the course Hill is stored without a question.
    EXPECT_EQ(script.GetMessages(), std::vector<std::wstring>{L"Your device has 1 workout(s) that are not in Korrimo. "
                                                              L"Would you like to save them in Korrimo?"});
    EXPECT_EQ(message_, L"Your data was successfully received from your device.");
    const fdb::WorkoutData_t received = front.GetAllWorkouts();
    ASSERT_TRUE(received.Find(L"Tempo"));
    ASSERT_EQ(received.Find(L"Tempo")->GetSchedule().size(), 1u);
    // The time of day may shift on the way through the unit, so the two times need only lie less
    // than a day apart.
    EXPECT_LT(std::abs(received.Find(L"Tempo")->GetSchedule().begin()->GetSeconds() - tomorrow.GetSeconds()), 86'400)
        << "the planned date came back";
    EXPECT_TRUE(front.GetAllCourses().Find(L"Hill"));
}

TEST_F(DeviceCommands, AnAssessmentWaitsForAUnitThatTakesItAndTheSendGoesOn)
{
    auto& front = Database_t::Instance();
    front.SetForceProfileTransfer(true);
    afx::testing::ModalScript_t script;
    // The notice that the unit cannot take the data comes up first and has to be answered before
    // the transfer reaches its end.
    script.Answer(QMessageBox::Ok).Then([](QWidget& dialog) {
        afx::testing::WaitUntil([&] { return afx::testing::TextOf(dialog, "cancel") == L"OK"; });
        afx::testing::Click(dialog, "cancel");
    });
    ASSERT_TRUE(SendToDevice(nullptr));
    ASSERT_EQ(script.GetMessages().size(), 1u);
    EXPECT_NE(script.GetMessages()[0].find(L"does not support the transfer of this data"), std::wstring::npos);
    // The flag must survive a send that could not deliver the profile; if it were cleared here,
    // the request would be lost.
    EXPECT_TRUE(front.GetForceProfileTransfer()) << "the profile goes with a later send";
}

TEST_F(DeviceCommands, AUnitThatShowsItsOwnersNameIsGivenTheAccounts)
{
    // Records each name it is given, so the test can tell one call from none or from several.
    struct NamedUnit_t : zdx::Device_t {
        explicit NamedUnit_t(std::set<int> capabilities) : capabilities_(std::move(capabilities)) {}
        std::wstring GetDescription() const override { return L"Unit"; }
        const std::set<int>& GetCapabilities() const override { return capabilities_; }
        void SetDisplayName(const std::wstring& name) override { names.push_back(name); }
        std::vector<std::wstring> names;
        std::set<int> capabilities_;
    };
    NamedUnit_t named{{zdx::CapSetDisplayName}};
    // This unit has a capability too, but a different one, so the test shows that the display name
    // capability itself is what counts.
    NamedUnit_t unnamed{{zdx::CapUserProfile}};
    WriteUserName(named);
    WriteUserName(unnamed);
    EXPECT_EQ(named.names, std::vector<std::wstring>{L"Ann"});
    EXPECT_TRUE(unnamed.names.empty());
}

TEST_F(DeviceCommands, AnAccountThatCannotBeWrittenIsToldAndKeepsWhatItHeld)
{
    ko::testing::WriteFitFile(Activity(1), MakeFitRun(SampleStart, 600, 300));
    // The trigger makes each insert into Devices fail, as a full disk might. Being temporary, it
    // belongs to this connection and leaves the stored schema alone.
    fdi::GetConnection()->Execute(
        "create temp trigger Full before insert on Devices begin select raise(abort, 'disk full'); end");
    afx::testing::ModalScript_t script;
    script.Answer(QMessageBox::Ok);
    EXPECT_FALSE(ReceiveFromDevice(nullptr));
    ASSERT_EQ(script.GetMessages().size(), 1u);
    // Only the opening sentence and the blank line are compared, as the reason that follows may
    // vary in its wording.
    EXPECT_THAT(script.GetMessages().front(),
                ::testing::StartsWith(L"The transfer with your device could not be completed.\n\n"));
    // The run on the unit is good, so a count of 0 shows that the failure to store the device
    // takes the activities with it.
    EXPECT_EQ(CountRows("Activities"), 0);
    EXPECT_FALSE(Database_t::Instance().HasDevice(3000000001u));
}

TEST_F(DeviceCommands, AUnitThatIsGoneIsNotFound)
{
    // The registry still names the folder as a drive, so the command meets a drive that is known
    // but no longer there.
    std::filesystem::remove_all(unit_);
    afx::testing::ModalScript_t script;
    script.Answer(QMessageBox::Ok);
    EXPECT_FALSE(ReceiveFromDevice());
    EXPECT_EQ(CountRows("Activities"), 0);
}

} // namespace
} // namespace ko
