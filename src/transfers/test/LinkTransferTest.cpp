/*
 * Runs the same receive and send commands against a simulated unit on USB, including a unit pulled
 * out and a transfer aborted halfway. Run plays the user and keeps the title, closing sentence and
 * messages of the last transfer; the tests compare these with the rows in the database and with
 * the batches that the unit recorded. The unit is a member of the fixture, so it is present before
 * the account opens.
 */
#include "transfers/DeviceCommands.h"

#include "accounts/Database.h"
#include "accounts/testing/FitFiles.h"
#include "afx/testing/ModalScript.h"
#include "afx/testing/User.h"
#include "fdb/course/CourseData.h"
#include "fdb/workout/collection/WorkoutData.h"
#include "fdi/testing/DatabaseTest.h"
#include "fds/Database.h"
#include "fds/users/NewUser.h"
#include "fdx/testing/LinkUnit.h"
#include "fdx/transfer/FitnessTransferSettings.h"
#include "fit/MessageParser.h"
#include "tui/ProgressDlgIntf.h"

#include <gtest/gtest.h>

#include <QProgressBar>

namespace ko {
namespace {

using afx::testing::Click;
using afx::testing::TextOf;
using afx::testing::WaitUntil;

/// Only a simulated unit on USB, and an account "Ann" open.
class LinkTransfer : public fdi::DatabaseTest_t {
protected:
    LinkTransfer()
    {
        fds::Database_t::Instance().CreateUser({.name = L"Ann", .profile = {}});
        Database_t::Instance().Initialize();
    }

    ~LinkTransfer() override
    {
        // A send stores its choice of courses and workouts in these shared settings, which would
        // otherwise carry over into the next test.
        const fdx::FitnessTransferSettings_t& settings = fdx::GetFitnessTransferSettings();
        settings.SetCoursesToSend({});
        settings.SetUnscheduledWorkouts({});
        Database_t::Instance().CloseUser();
    }

    /// Plays the user: `during` acts while the transfer runs; then waits for the end and closes with OK.
    bool Run(bool (*command)(QWidget*), std::function<void(QWidget&)> during = {})
    {
        afx::testing::ModalScript_t script;
        // The step captures locals by reference, which holds because command returns only after
        // the dialog has closed.
        script.Then([&](QWidget& dialog) {
            title_ = dialog.windowTitle().toStdWString();
            if (during)
                during(dialog);
            WaitUntil([&] { return TextOf(dialog, "cancel") == L"OK"; });
            message_ = TextOf(dialog, tui::controls::Heading);
            Click(dialog, "cancel");
        });
        const bool done = command(nullptr);
        // Read after the command has returned, when no more messages can come.
        messages_ = script.GetMessages();
        return done;
    }

    std::uint32_t UnitId() const { return unit_.unit.GetConfig().unitId; }

    fdx::testing::LinkUnit_t unit_{fdx::testing::FitnessUnitConfig()};
    std::wstring title_;
    std::wstring message_;
    std::vector<std::wstring> messages_;
};

TEST_F(LinkTransfer, ReceivesTheUnitsHistoryUnderItsNameWithLapsAndTracksOnce)
{
    unit_.StoreRuns(3, 20);
    unit_.StoreEmptyPlans();
    ASSERT_TRUE(Run(ReceiveFromDevice));
    EXPECT_EQ(message_, L"Your data was successfully received from your device.");
    EXPECT_EQ(CountRows("Activities"), 3);
    // Three runs give six rows, two laps for each.
    EXPECT_EQ(CountRows("ActivityLaps"), 6);
    EXPECT_EQ(CountRows("Tracks"), 3);
    auto& front = Database_t::Instance();
    ASSERT_TRUE(front.HasDevice(UnitId()));
    const fds::UserInfo_t& user = front.GetCurrentUser();
    ASSERT_TRUE(user.currentDeviceId.IsPresent());
    EXPECT_EQ(user.devices.at(*user.currentDeviceId).name, L"Simulated Trail Runner (Unit ID 3456789012)");

    ASSERT_TRUE(Run(ReceiveFromDevice));
    EXPECT_EQ(CountRows("Activities"), 3) << "nothing is stored twice";
    // Holds for the second transfer alone, because Run replaces the messages each time.
    EXPECT_TRUE(messages_.empty());
}

TEST_F(LinkTransfer, SendsTheAccountsWorkoutsAndCoursesWhichTheUnitThenHolds)
{
    auto& front = Database_t::Instance();
    fdb::CourseData_t courses;
    courses.Insert(fdb::CourseEntry_t{fit::MessageParser_t{ko::testing::MakeFitCourse("Hill")}, L"Unit"});
    front.AddCourses(courses);
    unit_.StoreEmptyPlans();

    ASSERT_TRUE(Run(SendToDevice));
    EXPECT_EQ(message_, L"Your workouts and courses were successfully sent to your device.");
    // Adds up the records by the command that closed their batch, so a kind of data sent in
    // several batches is counted as one sum. A command that never came reads as 0.
    std::map<std::uint16_t, std::size_t> held;
    for (const simunit::Batch_t& batch : unit_.unit.GetReceived())
        held[batch.completeCommand] += batch.records.size();
    EXPECT_EQ(held[451], front.GetAllWorkouts().GetCount()) << "a new account's example workouts";
    EXPECT_EQ(held[561], 1u) << "the course";
    EXPECT_GT(held[564], 0u) << "with its track";
}

TEST_F(LinkTransfer, AUnitPulledOutInTheMiddleLeavesTheAccountAsItWasAndSaysSo)
{
    unit_.StoreRuns(6, 60);
    unit_.StoreEmptyPlans();
    Run(ReceiveFromDevice, [this](QWidget& dialog) {
        // Waiting for progress above zero puts the unplugging after the transfer has begun but
        // before it is complete.
        WaitUntil([&] { return afx::testing::Find<QProgressBar>(dialog, "progress").value() > 0; });
        unit_.Unplug();
    });
    // Some data had already arrived, so zero rows mean that a broken transfer stores nothing, not
    // even the part it had received.
    EXPECT_EQ(CountRows("Activities"), 0);
    EXPECT_EQ(CountRows("Tracks"), 0);
    EXPECT_NE(message_, L"Your data was successfully received from your device.");
    EXPECT_FALSE(message_.empty());
    EXPECT_TRUE(unit_.unit.GetReceived().empty()) << "nothing was written to the unit";
}

TEST_F(LinkTransfer, AbortEndsWithoutAMessageOrAHang)
{
    unit_.StoreRuns(6, 60);
    unit_.StoreEmptyPlans();
    // Run is no use here: it waits for the button to read OK, while an aborted transfer closes its
    // dialog without that step.
    afx::testing::ModalScript_t script;
    script.Then([](QWidget& dialog) {
        WaitUntil([&] { return afx::testing::Find<QProgressBar>(dialog, "progress").value() > 0; });
        Click(dialog, "cancel");
    });
    EXPECT_FALSE(ReceiveFromDevice(nullptr));
    EXPECT_TRUE(script.GetMessages().empty());
    EXPECT_EQ(CountRows("Activities"), 0);
}

} // namespace
} // namespace ko
