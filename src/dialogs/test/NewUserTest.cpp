/*
 * Runs the dialogs that make accounts, at a first start, on request and for a device that no
 * account knows, and checks the account they leave open. Fakes for the device chooser, the workout
 * library and the legacy accounts are put into factories that outlive a test, and the fixture or
 * the test itself takes them out again. What the user would do is scripted step by step, one step
 * for each window in the order they open.
 */
#include "dialogs/accounts/AccountDialogs.h"
#include "dialogs/accounts/NewUserStartupDialog.h"
#include "dialogs/accounts/UnknownDeviceDialog.h"

#include "afx/testing/ModalScript.h"
#include "afx/testing/User.h"
#include "fdb/profile/Defaults.h"
#include "fdb/workout/step/Step.h"
#include "fdi/Connection.h"
#include "fdi/testing/DatabaseTest.h"
#include "fds/Database.h"
#include "fds/users/BuiltInWorkouts.h"
#include "glo/Encoding.h"

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>

#include <functional>
#include <gmock/gmock.h>

namespace ko {
namespace {

using afx::testing::Click;
using afx::testing::Find;
using afx::testing::ModalScript_t;
using afx::testing::TextOf;
using afx::testing::Type;
using testing::ElementsAre;

// Above 2,147,483,647, so an id that passes through a signed 32-bit number would come out negative
// in a dialog's text.
constexpr std::uint32_t UnitId = 3870123456;

/// A device on the list, which may have lost its connection.
class FakeDevice_t final : public ChoosableDeviceIntf_t {
public:
    std::set<int> capabilities{RegistersWithAccountCapability, KeepsUserProfileCapability};
    bool disconnected = false;
    int profileReads = 0;

    FoundDevice_t GetIdentity() const override { return {.unitId = UnitId, .description = L"Trail unit"}; }
    bool HasCapability(int capability) const override { return capabilities.contains(capability); }
    fdb::UserProfileData_t ReceiveUserProfile() override
    {
        // Counted before the failure, so that an attempt on a lost device shows up as a read.
        ++profileReads;
        if (disconnected)
            throw glo::CommunicationsError_t{};
        fdb::UserProfileData_t profile;
        profile.SetWeight(61.5F);
        profile.SetBirthYear(1984);
        return profile;
    }
};

class FakeChooser_t final : public DeviceChooserIntf_t {
public:
    explicit FakeChooser_t(FakeDevice_t* device) : device_(device) {}

    QWidget& GetWidget() override { return list_; }
    // Reports a selection at once, since no click is made in the list. Hidden ids are ignored, so
    // the device stays selected throughout.
    void SetListener(std::function<void()> changed) override { changed(); }
    void SetHiddenUnitIds(const std::set<std::uint32_t>&) override {}
    ChoosableDeviceIntf_t* GetSelectedDevice() override { return device_; }
    void RememberSelectedDevice() override { ++remembered; }

    // Static, because the dialog owns its chooser and the object is out of reach when the test
    // checks the count. A test that relies on it sets it to 0 first.
    static inline int remembered = 0;

private:
    FakeDevice_t* device_;
    afx::Ctrl_t<QListWidget> list_{"devices"};
};

/// A library of one workout, as the program's start-up supplies its own.
glo::Optional_t<fdb::WorkoutFolder_t> OneWorkoutLibrary()
{
    fdb::StepList_t steps;
    steps.push_back(glo::MakeAuto<fdb::LeafStep_t>(glo::MakeAuto<fdb::DurationOpen_t>(),
                                                   glo::MakeAuto<fdb::TargetOpen_t>(), ftx::Intensity_t::Active));
    fdb::Workout_t workout{std::move(steps), fdb::Creator_t::Unknown(), {}};
    workout.SetName(L"Easy");
    fdb::WorkoutFolder_t running{L"Running"};
    running.AddEntry(fdb::FitWorkoutData_t{std::move(workout), ftx::Sport_t::Running});
    // The workout lies in a folder below a nameless root that has none of its own, so a count of
    // one in a new account shows that subfolders are copied too.
    return fdb::WorkoutFolder_t{L"", {}, {running}};
}

// Puts a library of one workout in place of the program's and keeps the supplier that `Set` hands
// back, to restore it at the end. With one workout known, a new account's workouts can be counted
// exactly.
class NewUserTest : public fdi::DatabaseTest_t {
protected:
    NewUserTest() : programWorkouts_{fds::BuiltInWorkouts().Set(OneWorkoutLibrary)} {}
    ~NewUserTest() override
    {
        // A first start leaves its new account open, which the next test must not find.
        Database_t::Instance().CloseUser();
        // The factory of `Connect` points at a device local to the test, which is gone by now.
        DeviceChooserFactory().Set({});
        fds::BuiltInWorkouts().Set(programWorkouts_);
    }

    void Connect(FakeDevice_t* device)
    {
        DeviceChooserFactory().Set(
            [device](const DeviceChooserOptions_t&) { return std::make_unique<FakeChooser_t>(device); });
    }

    static int CountWorkouts() { return CountRows("Workouts"); }

private:
    std::function<glo::Optional_t<fdb::WorkoutFolder_t>()> programWorkouts_;
};

TEST_F(NewUserTest, AFirstStartWithoutDevicesOrLegacyAccountsMakesTheAccountThatIsNamed)
{
    ModalScript_t script;
    script
        .Then([](QWidget& dialog) {
            afx::testing::SavePicture(dialog, "new-user");
            EXPECT_EQ(TextOf(dialog, "cancel"), L"Exit Application");
            EXPECT_FALSE(Find(dialog, "legacyPanel").isVisible());
            EXPECT_FALSE(Find<QCheckBox>(dialog, "addDevice").isChecked());
            EXPECT_FALSE(Find(dialog, "nickName").isEnabled());
            // The first ok comes with an empty name and is refused with a message; the dialog
            // stays open for the second.
            Click(dialog, "ok");
            Type(dialog, "name", L"Ann");
            Click(dialog, "ok");
        })
        .Answer(QMessageBox::Ok);
    EXPECT_TRUE(StartWithoutUser({}));
    EXPECT_THAT(script.GetMessages(), ElementsAre(L"Please enter a user name."));

    auto& front = Database_t::Instance();
    ASSERT_TRUE(front.IsUserOpen());
    EXPECT_EQ(front.GetCurrentUser().name, L"Ann");
    EXPECT_EQ(front.GetUserProfile().GetActivities(), fdb::MakeDefaultUserProfile().GetActivities());
    EXPECT_EQ(CountWorkouts(), 1);
    EXPECT_TRUE(front.GetCurrentUser().devices.empty());
}

TEST_F(NewUserTest, ExitingTheFirstStartMakesNoAccount)
{
    ModalScript_t script;
    script.ThenClick("cancel");
    EXPECT_FALSE(StartWithoutUser({}));
    // With no account open, the current user reads as one with an empty name.
    EXPECT_EQ(fds::Database_t::Instance().GetCurrentUser().name, L"");
}

TEST_F(NewUserTest, AChosenDeviceIsRegisteredWithItsNickNameAndSeedsTheProfile)
{
    FakeDevice_t device;
    Connect(&device);
    FakeChooser_t::remembered = 0;
    ModalScript_t script;
    script.Then([](QWidget& dialog) {
        // The unit id given to `NewUser` ticks the box from the start.
        EXPECT_TRUE(Find<QCheckBox>(dialog, "addDevice").isChecked());
        EXPECT_EQ(TextOf(dialog, "cancel"), L"Cancel");
        // Two spaces pass as a name: an empty text is refused, but nothing is trimmed.
        Type(dialog, "name", L"  ");
        Type(dialog, "nickName", L"Blue");
        Click(dialog, "ok");
    });
    EXPECT_TRUE(NewUser({.unitId = UnitId}, false));

    auto& front = Database_t::Instance();
    EXPECT_EQ(front.GetCurrentUser().name, L"  ");
    EXPECT_EQ(front.GetUnitIdsOfUser(front.GetCurrentUser().guid), std::set<std::uint32_t>{UnitId});
    ASSERT_EQ(front.GetCurrentUser().devices.size(), 1U);
    EXPECT_EQ(front.GetCurrentUser().devices.begin()->second.name, L"Blue");
    const fdb::UserProfileData_t profile = front.GetUserProfile();
    EXPECT_FLOAT_EQ(profile.GetWeight().GetValue(), 61.5F);
    EXPECT_EQ(profile.GetBirthYear(), glo::Optional_t<std::uint16_t>{1984});
    EXPECT_EQ(FakeChooser_t::remembered, 1);
}

TEST_F(NewUserTest, AnAccountTakesTheDeviceOnlyWhenTickedAndRegistrable)
{
    struct Case_t {
        const char* what;
        std::set<int> capabilities;
        bool disconnected;
        bool untick;
        int profileReads;
        std::size_t devices;
    };
    // In each row the last two numbers are the profile reads and the devices expected. The set
    // without 9 keeps the device out of the account, and the one without 20 leaves its profile
    // unread. The third row loses the connection on the read: the attempt counts, and the device
    // is added all the same.
    const Case_t cases[]{
        {"unticked", {9, 20}, false, true, 0, 0},
        {"not registrable", {20, 18}, false, false, 0, 0},
        {"lost on reading its profile", {9, 20}, true, false, 1, 1},
        {"without a profile of its own", {9}, false, false, 0, 1},
    };
    for (const Case_t& test : cases) {
        SCOPED_TRACE(test.what);
        FakeDevice_t device;
        device.capabilities = test.capabilities;
        device.disconnected = test.disconnected;
        Connect(&device);
        ModalScript_t script;
        script.Then([&](QWidget& dialog) {
            Type(dialog, "name", glo::FromUtf8(test.what));
            if (test.untick)
                Click(dialog, "addDevice");
            // The box starts ticked, so one click unticks it and turns the list off. A device that
            // cannot be registered leaves the list on.
            EXPECT_EQ(Find(dialog, "devices").isEnabled(), !test.untick);
            Click(dialog, "ok");
        });
        EXPECT_TRUE(NewUser({.unitId = UnitId}, false));
        auto& front = Database_t::Instance();
        EXPECT_EQ(front.GetCurrentUser().name, glo::FromUtf8(test.what));
        EXPECT_EQ(front.GetCurrentUser().devices.size(), test.devices);
        EXPECT_EQ(device.profileReads, test.profileReads);
        // No case gets the device's 61.5, so the default weight stands in all four.
        EXPECT_EQ(front.GetUserProfile().GetWeight(), fdb::MakeDefaultUserProfile().GetWeight());
    }
}

/// Legacy accounts that the user can only ask for.
class FakeLegacy_t final : public LegacyAccountsIntf_t {
public:
    int asked = 0;
    int merges = 0;
    // Answers for the migrations to come, taken from the front; once they are used up, the answer
    // is false.
    std::vector<bool> migrations;

    bool HasLegacyUsers() override
    {
        ++asked;
        return true;
    }
    void MergeUserAccount() override { ++merges; }
    bool MigrateLegacyUsers(const std::wstring&) override
    {
        const bool made = migrations.empty() ? false : migrations.front();
        if (!migrations.empty())
            migrations.erase(migrations.begin());
        return made;
    }
};

TEST_F(NewUserTest, ADeviceThatNoAccountKnowsGetsANewAccountOrJoinsTheOpenOne)
{
    FakeDevice_t device;
    Connect(&device);
    auto& front = Database_t::Instance();
    {
        // Without a named account open, only a new one is offered; it starts with the device ticked.
        ModalScript_t script;
        // The surrounding block ends this script before the next one is set up. It covers two
        // windows of one call: the choice, then the form for the new account.
        script
            .Then([](QWidget& dialog) {
                afx::testing::SavePicture(dialog, "unknown-device");
                EXPECT_THAT(TextOf(dialog, "message"), testing::HasSubstr(L"3870123456"));
                EXPECT_FALSE(Find(dialog, "openAccount").isVisible());
                EXPECT_TRUE(Find<QRadioButton>(dialog, "newAccount").isChecked());
                Click(dialog, "ok");
            })
            .Then([](QWidget& dialog) {
                EXPECT_TRUE(Find<QCheckBox>(dialog, "addDevice").isChecked());
                Type(dialog, "name", L"Bo");
                Click(dialog, "ok");
            });
        EXPECT_TRUE(AddUnknownDevice(UnitId));
    }
    EXPECT_EQ(front.GetCurrentUser().name, L"Bo");
    EXPECT_EQ(front.FindUserByUnitId(UnitId), glo::Optional_t<std::string>{front.GetCurrentUser().guid});

    // With one open, joining it is offered first, under the account's name.
    ModalScript_t script;
    // The unit belongs to Bo by now and the question still comes: `AddUnknownDevice` leaves it to
    // its caller to find out whether an account has the unit.
    script.Then([](QWidget& dialog) {
        EXPECT_TRUE(Find<QRadioButton>(dialog, "openAccount").isChecked());
        EXPECT_THAT(TextOf(dialog, "openAccount"), testing::HasSubstr(L"\"Bo\""));
        Click(dialog, "cancel");
    });
    EXPECT_FALSE(AddUnknownDevice(UnitId));
}

TEST_F(NewUserTest, WithLegacyAccountsTheStartOffersThemUntilAnAccountIsMade)
{
    FakeLegacy_t legacy;
    legacy.migrations = {false};
    // The factory returns a reference to the local `legacy`, so it is cleared before the test
    // ends.
    LegacyAccounts().Set([&legacy]() -> LegacyAccountsIntf_t& { return legacy; });
    ModalScript_t script;
    script
        .Then([](QWidget& dialog) {
            afx::testing::SavePicture(dialog, "new-user-startup");
            EXPECT_EQ(TextOf(dialog, "ok"), L"Continue");
            EXPECT_EQ(TextOf(dialog, "newAccount"), L"Add a new user account");
            EXPECT_EQ(TextOf(dialog, "fromLegacy"), L"Add new user accounts from selected legacy user accounts");
            EXPECT_EQ(TextOf(dialog, "mergeLegacy"), L"Merge existing legacy user accounts into a new user account");
            Click(dialog, "fromLegacy");
            Click(dialog, "ok");
        })
        .Then([](QWidget& dialog) {
            // After the migration that made no account, the choice starts afresh on a new account,
            // not on what was chosen before.
            EXPECT_TRUE(Find<QRadioButton>(dialog, "newAccount").isChecked());
            Click(dialog, "mergeLegacy");
            Click(dialog, "ok");
        })
        .Then([](QWidget& dialog) {
            // Merging goes through the form for a new account with the legacy box ticked.
            // Cancelling it leads back to the choice instead of ending the start.
            EXPECT_TRUE(Find<QCheckBox>(dialog, "legacy").isChecked());
            EXPECT_EQ(TextOf(dialog, "cancel"), L"Cancel");
            Click(dialog, "cancel");
        })
        .ThenClick("ok")
        .Then([](QWidget& dialog) {
            // Reached through the plain new account, the form hides the legacy panel even though
            // legacy accounts exist.
            EXPECT_FALSE(Find(dialog, "legacyPanel").isVisible());
            Type(dialog, "name", L"Bo");
            Click(dialog, "ok");
        });
    EXPECT_TRUE(StartWithoutUser({}));
    LegacyAccounts().Set({});
    // One question serves all the dialogs of the start. The merge was cancelled with its form, so
    // none is run.
    EXPECT_EQ(legacy.asked, 1);
    EXPECT_EQ(legacy.merges, 0);
    EXPECT_EQ(Database_t::Instance().GetCurrentUser().name, L"Bo");
}

TEST_F(NewUserTest, TheLegacyBoxAsksForTheMergeAfterTheAccountIsMade)
{
    FakeLegacy_t legacy;
    LegacyAccounts().Set([&legacy]() -> LegacyAccountsIntf_t& { return legacy; });
    ModalScript_t script;
    script.Then([](QWidget& dialog) {
        afx::testing::SavePicture(dialog, "new-user-legacy");
        // The text beside the box ticks it too.
        Click(dialog, "legacyText");
        // The box was off when the form opened, as one click leaves it ticked.
        EXPECT_TRUE(Find<QCheckBox>(dialog, "legacy").isChecked());
        Type(dialog, "name", L"Cy");
        Click(dialog, "ok");
    });
    EXPECT_TRUE(NewUser({}));
    LegacyAccounts().Set({});
    EXPECT_EQ(legacy.merges, 1);
}

} // namespace
} // namespace ko
