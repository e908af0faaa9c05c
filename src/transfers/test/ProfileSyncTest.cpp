/*
 * Checks how SyncUserProfile brings the profile of an account and that of a unit together: when it
 * asks the user, which side it writes, and what it keeps of the side that loses. The unit is a
 * fake that holds its profile in memory and counts the profiles sent to it. The fixture stores a
 * full profile in the account and gives the unit only a nearly equal weight; each test then
 * changes one side, scripts the dialogs it expects and compares both sides afterwards.
 */
#include "transfers/ProfileSync.h"

#include "accounts/Database.h"
#include "afx/testing/ModalScript.h"
#include "afx/testing/User.h"
#include "fdb/profile/Defaults.h"
#include "fdb/profile/UserProfileActivity.h"
#include "fdb/profile/UserProfileData.h"
#include "fdi/testing/DatabaseTest.h"
#include "fds/Database.h"
#include "fds/users/NewUser.h"
#include "fdx/Device.h"
#include "zdx/Device.h"
#include "zdx/Exception.h"

#include <QListWidget>

#include <gtest/gtest.h>

namespace ko {
namespace {

/// A unit that keeps a profile, and remembers what it was sent.
class ProfileDevice_t : public zdx::Device_t, public fdx::Device_t {
public:
    explicit ProfileDevice_t(std::set<int> capabilities = {zdx::CapUserProfile})
        : capabilities_(std::move(capabilities))
    {
    }

    std::wstring GetDescription() const override { return L"Unit"; }
    const std::set<int>& GetCapabilities() const override { return capabilities_; }
    // The qualified name is needed, as a plain HasCapability here would call this override again
    // without end.
    bool HasCapability(int capability) const override { return zdx::Device_t::HasCapability(capability); }
    void ReceiveUserProfile(fdb::UserProfileData_t& out, const thr::CancelRequested_t&, fdx::Progress_t*) override
    {
        out = profile;
    }
    void SendUserProfile(const fdb::UserProfileData_t& in, const thr::CancelRequested_t&, fdx::Progress_t*) override
    {
        ++sent;
        // A send replaces the same profile that a receive hands out, so a test that goes on after
        // a send has to set up the unit's side anew.
        profile = in;
    }

    fdb::UserProfileData_t profile;
    // Tells a send from none even when the profile sent equals the one already there.
    int sent = 0;

private:
    std::set<int> capabilities_;
};

/// The settings of a sport whose heart-rate zones came out of order, which this program cannot use.
fdb::UserProfileActivity_t MakeUnusableRunning()
{
    fdb::UserProfileActivity_t running;
    running.sport = ftx::Sport_t::Running;
    running.heartRateZones = fdb::HeartRateZones_t{std::vector<std::uint8_t>{150, 120, 90}};
    return running;
}

// Returns a reference into the profile, so a test can change the bikes in place.
fdb::UserProfileActivity_t& Biking(fdb::UserProfileData_t& profile)
{
    return profile.GetActivities().Get(ftx::Sport_t::Biking);
}

class ProfileSync : public fdi::DatabaseTest_t {
protected:
    ProfileSync()
    {
        fds::Database_t::Instance().CreateUser({.name = L"Ann", .profile = {}});
        Database_t::Instance().Initialize();
        fdb::UserProfileData_t stored = fdb::MakeDefaultUserProfile();
        stored.SetBirthYear(1980);
        stored.SetBirthMonth(5);
        stored.SetBirthDay(17);
        stored.SetWeight(70);
        // The tests that set a time on the unit choose a later one than this, 2,000,000 or
        // 3,000,000.
        stored.SetTimeStamp(glo::Time_t{1'000'000});
        Database_t::Instance().SaveUserProfile(stored);
        // The unit differs from the account by 0.05 and has no birth date. Neither may count as a
        // conflict, or the tests that expect no dialog would meet one.
        device_.profile.SetWeight(70.05F);
    }
    ~ProfileSync() override { Database_t::Instance().CloseUser(); }

    ProfileDevice_t device_;
};

TEST_F(ProfileSync, ProfilesThatMatchNeedNoChoice)
{
    const fdb::UserProfileData_t before = Database_t::Instance().GetUserProfile();
    EXPECT_TRUE(SyncUserProfile(device_, true));
    EXPECT_EQ(device_.sent, 0);
    EXPECT_EQ(Database_t::Instance().GetUserProfile(), before);

    // An empty profile has nothing to set against the account's, so it neither raises a choice nor
    // erases anything.
    device_.profile = {};
    EXPECT_TRUE(SyncUserProfile(device_, false)) << "a unit without a profile";
    EXPECT_EQ(device_.sent, 0);
    EXPECT_EQ(Database_t::Instance().GetUserProfile(), before);
}

TEST_F(ProfileSync, AMatchingUnitThatLacksZonesGetsTheAccountsWhichKeepsAllItHad)
{
    const fdb::UserProfileData_t before = Database_t::Instance().GetUserProfile();
    // The weights still match, so there is no choice to make. The bad zones alone cause the send,
    // and they must not reach the account.
    device_.profile.GetActivities().Add(MakeUnusableRunning());
    EXPECT_TRUE(SyncUserProfile(device_, true));

    const fdb::UserProfileData_t after = Database_t::Instance().GetUserProfile();
    EXPECT_EQ(after.GetBirthYear(), before.GetBirthYear()) << "what the unit lacks stays";
    EXPECT_EQ(after.GetActivities().size(), before.GetActivities().size());
    EXPECT_EQ(after.GetActivities().Get(ftx::Sport_t::Running).heartRateZones,
              before.GetActivities().Get(ftx::Sport_t::Running).heartRateZones);
    ASSERT_EQ(device_.sent, 1);
    EXPECT_TRUE(device_.profile.GetActivities().AreZonesSet()) << "the unit is given usable zones";
    EXPECT_EQ(device_.profile.GetBirthYear(), before.GetBirthYear());
}

TEST_F(ProfileSync, MergedOdometersThatMakeTheProfilesOneAskNothing)
{
    fdb::UserProfileData_t stored = Database_t::Instance().GetUserProfile();
    Biking(stored).bikes = fdb::BikeProfileActivityData_t{{{.name = L"Road", .odometer = 100'000}}};
    stored.GetActivities().Get(ftx::Sport_t::Running).calorieBurn.Emplace();
    Database_t::Instance().SaveUserProfile(stored);
    // The unit starts as an exact copy, which leaves the odometer changed in the next line as the
    // only difference.
    device_.profile = stored;
    Biking(device_.profile).bikes->bikes[0].odometer = 150'000;

    // The script has no steps, so a dialog would find nobody to answer it.
    const afx::testing::ModalScript_t noDialog;
    EXPECT_TRUE(SyncUserProfile(device_, false)) << "no choice, and no word of the New Leaf data either";
    EXPECT_EQ(device_.sent, 0);
    const fdb::UserProfileData_t after = Database_t::Instance().GetUserProfile();
    // The account had 100,000 and the unit 150,000, so the account takes over the higher reading.
    // The unit already has it, which is why nothing is sent.
    EXPECT_DOUBLE_EQ(Biking(const_cast<fdb::UserProfileData_t&>(after)).bikes->bikes[0].odometer, 150'000);
}

TEST_F(ProfileSync, KeepingAUnitsUnusableProfileListsTheCorrectionsAndSendsTheResult)
{
    // 65 against the account's 70 is a real difference, unlike the 0.05 of the fixture, and brings
    // up the choice.
    device_.profile.SetWeight(65);
    device_.profile.SetTimeStamp(glo::Time_t{2'000'000});
    device_.profile.GetActivities().Add(MakeUnusableRunning());
    std::vector<std::wstring> listed;
    QString title;
    afx::testing::ModalScript_t script;
    // Two dialogs come in turn. In the first, OK with nothing picked keeps the unit's profile; the
    // second lists the fields that had to be corrected.
    script.ThenClick("ok").Then([&](QWidget& dialog) {
        afx::testing::SavePicture(dialog, "invalid-profile");
        title = dialog.windowTitle();
        const auto* fields = dialog.findChild<QListWidget*>("fields");
        // If the list is not found, nothing is collected and the comparison below fails, where
        // reading through the null pointer would crash the test.
        for (int row = 0; fields && row < fields->count(); ++row)
            listed.push_back(fields->item(row)->text().toStdWString());
        afx::testing::Click(dialog, "ok");
    });
    EXPECT_TRUE(SyncUserProfile(device_, true));
    EXPECT_EQ(listed, std::vector<std::wstring>{L"Heart rate zones"});
    EXPECT_EQ(title.toStdWString(), L"Dialog");
    const fdb::UserProfileData_t after = Database_t::Instance().GetUserProfile();
    EXPECT_FLOAT_EQ(after.GetWeight().GetValue(), 65);
    // The unit had no birth year, so the account's 1980 stays although the unit's profile was the
    // one kept.
    EXPECT_EQ(after.GetBirthYear(), glo::Optional_t<std::uint16_t>{1980});
    EXPECT_EQ(device_.sent, 1) << "the corrected profile goes back to the unit";
    EXPECT_TRUE(device_.profile.GetActivities().AreZonesSet());
}

TEST_F(ProfileSync, NewLeafDataThatTheUnitCannotTakeIsToldOnlyBeforeASend)
{
    fdb::UserProfileData_t stored = Database_t::Instance().GetUserProfile();
    // This calorie data is what the notice calls New Leaf data.
    stored.GetActivities().Get(ftx::Sport_t::Running).calorieBurn.Emplace();
    Database_t::Instance().SaveUserProfile(stored);
    ProfileDevice_t bare{{}};
    {
        afx::testing::ModalScript_t script;
        script.Answer(QMessageBox::Ok);
        EXPECT_TRUE(SyncUserProfile(bare, false));
        ASSERT_EQ(script.GetMessages().size(), 1u);
        EXPECT_NE(script.GetMessages()[0].find(L"has detected New Leaf user profile data"), std::wstring::npos);
    }
    {
        const afx::testing::ModalScript_t noDialog;
        // The same unit and the same data, but with true, as for a receive, the notice must not
        // appear.
        EXPECT_TRUE(SyncUserProfile(bare, true));
    }
    // This unit can take the data, so no notice comes even before a send.
    ProfileDevice_t newLeaf{{zdx::CapSendNewLeaf}};
    const afx::testing::ModalScript_t noDialog;
    EXPECT_TRUE(SyncUserProfile(newLeaf, false));
    EXPECT_EQ(bare.sent + newLeaf.sent, 0) << "neither keeps a profile";
}

TEST_F(ProfileSync, EachChoiceWritesTheOtherSideAndCancelWritesNone)
{
    device_.profile.SetWeight(65);
    device_.profile.SetTimeStamp(glo::Time_t{2'000'000});
    const fdb::UserProfileData_t before = Database_t::Instance().GetUserProfile();
    {
        afx::testing::ModalScript_t script;
        script.ThenClick("cancel");
        // Cancel is reported by an exception and not by a false result, and the checks that follow
        // show that it leaves both sides untouched.
        EXPECT_THROW(SyncUserProfile(device_, true), zdx::IncompleteTransfer_t);
    }
    EXPECT_EQ(device_.sent, 0);
    EXPECT_EQ(Database_t::Instance().GetUserProfile(), before);
    {
        afx::testing::ModalScript_t script;
        script.Then([](QWidget& dialog) {
            afx::testing::SavePicture(dialog, "sync-profiles");
            // Has to be picked explicitly, because OK alone would keep the unit's profile.
            afx::testing::Click(dialog, "keepProgram");
            afx::testing::Click(dialog, "ok");
        });
        EXPECT_TRUE(SyncUserProfile(device_, true));
    }
    EXPECT_EQ(device_.sent, 1);
    EXPECT_FLOAT_EQ(device_.profile.GetWeight().GetValue(), 70);

    // The send above made both profiles equal, so the unit needs a different weight again before
    // there is another choice to make.
    device_.profile = {};
    device_.profile.SetWeight(65);
    device_.profile.SetTimeStamp(glo::Time_t{3'000'000});
    {
        afx::testing::ModalScript_t script;
        script.ThenClick("ok");
        EXPECT_TRUE(SyncUserProfile(device_, true));
    }
    // The count is still the 1 from the earlier choice, so keeping the unit's profile wrote to the
    // account only.
    EXPECT_EQ(device_.sent, 1) << "a usable profile without New Leaf data is not sent back";
    const fdb::UserProfileData_t after = Database_t::Instance().GetUserProfile();
    EXPECT_FLOAT_EQ(after.GetWeight().GetValue(), 65);
    EXPECT_EQ(after.GetBirthYear(), glo::Optional_t<std::uint16_t>{1980}) << "what the unit lacks stays";
    // The time comes from the unit along with the weight, while the birth year, which the unit
    // does not have, stays as it was.
    EXPECT_EQ(after.GetTimeStamp(), glo::Optional_t<glo::Time_t>{glo::Time_t{3'000'000}});
}

} // namespace
} // namespace ko
