#include "transfers/ProfileSync.h"

#include "accounts/Database.h"
#include "afx/testing/ModalScript.h"
#include "afx/testing/User.h"
#include "fdb/profile/UserProfileData.h"
#include "fdi/testing/DatabaseTest.h"
#include "fds/Database.h"
#include "fds/users/NewUser.h"
#include "fdx/Device.h"
#include "zdx/Device.h"
#include "zdx/Exception.h"

#include <gtest/gtest.h>

namespace ko {
namespace {

/// A unit that keeps a profile, and remembers what it was sent.
class ProfileDevice_t : public zdx::Device_t, public fdx::Device_t {
public:
    std::wstring GetDescription() const override { return L"Unit"; }
    const std::set<int>& GetCapabilities() override { return capabilities_; }
    bool HasCapability(int capability) override { return zdx::Device_t::HasCapability(capability); }
    void ReceiveUserProfile(fdb::UserProfileData_t& out, const thr::CancelRequested_t&, fdx::Progress_t*) override
    {
        out = profile;
    }
    void SendUserProfile(const fdb::UserProfileData_t& in, const thr::CancelRequested_t&, fdx::Progress_t*) override
    {
        ++sent;
        profile = in;
    }

    fdb::UserProfileData_t profile;
    int sent = 0;

private:
    std::set<int> capabilities_{zdx::CapUserProfile};
};

class ProfileSync : public fdi::DatabaseTest_t {
protected:
    ProfileSync()
    {
        fds::Database_t::Instance().CreateUser({.name = L"Ann", .profile = {}});
        Database_t::Instance().Initialize();
        fdb::UserProfileData_t stored = Database_t::Instance().GetUserProfile();
        stored.SetBirthYear(1980);
        stored.SetBirthMonth(5);
        stored.SetBirthDay(17);
        stored.SetWeight(70);
        stored.SetTimeStamp(glo::Time_t{1'000'000});
        Database_t::Instance().SaveUserProfile(stored);
        device_.profile.SetWeight(70.05F);
    }
    ~ProfileSync() override { Database_t::Instance().CloseUser(); }

    ProfileDevice_t device_;
};

TEST_F(ProfileSync, ProfilesThatMatchNeedNoChoice)
{
    const fdb::UserProfileData_t before = Database_t::Instance().GetUserProfile();
    EXPECT_TRUE(SyncUserProfile(device_));
    EXPECT_EQ(device_.sent, 0);
    EXPECT_EQ(Database_t::Instance().GetUserProfile(), before);
}

TEST_F(ProfileSync, EachChoiceWritesTheOtherSideAndCancelWritesNone)
{
    device_.profile.SetWeight(65);
    device_.profile.SetTimeStamp(glo::Time_t{2'000'000});
    const fdb::UserProfileData_t before = Database_t::Instance().GetUserProfile();
    {
        afx::testing::ModalScript_t script;
        script.ThenClick("cancel");
        EXPECT_THROW(SyncUserProfile(device_), zdx::IncompleteTransfer_t);
    }
    EXPECT_EQ(device_.sent, 0);
    EXPECT_EQ(Database_t::Instance().GetUserProfile(), before);
    {
        afx::testing::ModalScript_t script;
        script.Then([](QWidget& dialog) {
            afx::testing::SavePicture(dialog, "sync-profiles");
            afx::testing::Click(dialog, "keepProgram");
            afx::testing::Click(dialog, "ok");
        });
        EXPECT_TRUE(SyncUserProfile(device_));
    }
    EXPECT_EQ(device_.sent, 1);
    EXPECT_FLOAT_EQ(device_.profile.GetWeight().GetValue(), 70);

    device_.profile = {};
    device_.profile.SetWeight(65);
    device_.profile.SetTimeStamp(glo::Time_t{3'000'000});
    {
        afx::testing::ModalScript_t script;
        script.ThenClick("ok");
        EXPECT_TRUE(SyncUserProfile(device_));
    }
    const fdb::UserProfileData_t after = Database_t::Instance().GetUserProfile();
    EXPECT_FLOAT_EQ(after.GetWeight().GetValue(), 65);
    EXPECT_EQ(after.GetBirthYear(), glo::Optional_t<std::uint16_t>{1980}) << "what the unit lacks stays";
    EXPECT_EQ(after.GetTimeStamp(), glo::Optional_t<glo::Time_t>{glo::Time_t{3'000'000}});
}

} // namespace
} // namespace ko
