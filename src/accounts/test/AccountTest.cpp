/*
 * Tests how the account front opens, switches and deletes users and how it registers and chooses
 * devices. The front is driven through its own methods, while the store is changed directly where
 * a test needs a state that the front has not yet noticed. What the front asks of the window is
 * recorded as short texts in views_.calls, so a test can compare both the calls and their order.
 * SQL queries check what reached the database.
 */
#include "accounts/test/FrontTest.h"

#include "accounts/testing/FitFiles.h"
#include "fdi/Connection.h"
#include "fds/nodes/Nodes.h"
#include "glo/Exception.h"
#include "sql/DatabaseIntf.h"

#include <gtest/gtest.h>

namespace ko::testing {
namespace {

using Calls_t = std::vector<std::string>;

// The digits match the values of TreeKind_t. Joined in this order, the two lists demand that all
// three trees are closed before the first one is opened again.
const Calls_t CloseTrees{"close 0", "close 1", "close 2"};
const Calls_t OpenTrees{"open 0", "open 1", "open 2"};

Calls_t Join(std::initializer_list<Calls_t> parts)
{
    Calls_t all;
    for (const Calls_t& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

class Accounts_t : public FrontTest_t {
protected:
    /// A second account, made current in the store only, as the restore or the new-user dialog leaves it.
    std::string MakeBen()
    {
        std::string ben = Store().CreateUser({.name = L"Ben", .profile = {}});
        // Creating an account also makes its database the store's current one, so the first
        // account has to be selected again.
        Store().SelectUserDatabase(guid_);
        return ben;
    }

    static fds::Id_t AddDeviceRow(std::uint32_t unitId, const std::wstring& name)
    {
        return Store().AddDevice(unitId, {}, name, {}, {}, {}, {});
    }

    static std::string Select(const std::string& query)
    {
        // A query without a value gives the text "(null)", which no test expects, so a missing
        // value shows up as a plain mismatch.
        return fdi::GetConnection()->SelectValue<std::string>(query).GetOr("(null)");
    }
};

TEST_F(Accounts_t, OpeningTheOpenNamedUserDoesNothing)
{
    ASSERT_TRUE(Front().IsUserOpen());
    EXPECT_EQ(Front().GetCurrentUser().name, L"Ann");
    Front().OpenUser(guid_);
    EXPECT_TRUE(views_.calls.empty());
}

TEST_F(Accounts_t, OpeningTheOpenUserWithoutANameReloadsTheSameDatabase)
{
    Store().SetUserName(L"");
    // The front keeps its own copy of the user record, so the empty name counts only after this.
    // Without a name the shortcut of the previous test does not apply, and the same guid is loaded
    // again.
    Front().RefreshCurrentUser();
    Front().OpenUser(guid_);
    EXPECT_EQ(views_.calls, Join({CloseTrees, OpenTrees, {"select"}}));
    EXPECT_EQ(Front().GetCurrentUser().guid, guid_);
}

TEST_F(Accounts_t, OpeningAnotherUserRebuildsTheTreesInOrderAndShowsItsLatestActivity)
{
    // Ben's database is current from here, so both activities go into his account. The second
    // starts 86400 seconds, one day, after the first, and is the one to be shown.
    const std::string ben = Store().CreateUser({.name = L"Ben", .profile = {}});
    Front().AddActivities(MakeRun(SampleStart), true);
    Front().AddActivities(MakeRun(SampleStart + glo::TimeSpan_t{86400}), true);
    Store().SelectUserDatabase(guid_);

    Front().OpenUser(ben);
    EXPECT_EQ(views_.calls, Join({CloseTrees, OpenTrees, {"show 0", "select"}}));
    EXPECT_EQ(Front().GetCurrentUser().name, L"Ben");
    ASSERT_TRUE(views_.shown);
    EXPECT_EQ(views_.shown->GetNode()->As<fds::Activity_t>().GetStartTime(), SampleStart + glo::TimeSpan_t{86400});

    Front().CloseUser();
    EXPECT_FALSE(Front().IsUserOpen());
    EXPECT_THROW(Front().GetCurrentUser(), glo::Assert_t);
}

TEST_F(Accounts_t, TheDeviceThatSortsFirstBecomesCurrentWhenNoneWasChosen)
{
    // Zeta is added first and has the lower unit id, so Alpha can win only by its name. The choice
    // is made when the account is opened, hence the closing and opening below.
    const fds::Id_t zeta = AddDeviceRow(111, L"Zeta");
    const fds::Id_t alpha = AddDeviceRow(222, L"Alpha");
    Front().CloseUser();
    Front().OpenUser(guid_);
    EXPECT_EQ(Front().GetCurrentUser().currentDeviceId, alpha);
    EXPECT_EQ(Select("select cast(CurrentDeviceId as text) from Options"), std::to_string(alpha));

    Front().SelectDeviceByUnitId(111);
    EXPECT_EQ(Front().GetCurrentUser().devices.at(*Front().GetCurrentUser().currentDeviceId).name, L"Zeta");

    // A record read again would show the name that the store now has.
    Store().SetUserName(L"Changed");
    // No device of this test has this id, so the request changes nothing: Zeta stays current in
    // the store, and the record is not read again.
    Front().SetCurrentDevice(alpha + 100);
    EXPECT_EQ(Front().GetCurrentUser().name, L"Ann") << "read again";
    EXPECT_EQ(Select("select cast(CurrentDeviceId as text) from Options"), std::to_string(zeta));
    EXPECT_EQ(Front().FindDevice(222)->deviceId, alpha);
    EXPECT_FALSE(Front().FindDevice(333));

    Front().CloseUser();
    // Without an open user these lookups answer that there is no such device, whereas
    // GetCurrentUser asserts.
    EXPECT_FALSE(Front().HasDevice(111));
    EXPECT_FALSE(Front().FindDevice(111));
}

TEST_F(Accounts_t, AnUnusableWeekStartReadsAsSundayAndAChangeReloads)
{
    // The row is written behind the front's back, so Reload is needed before the front sees it.
    fdi::ExecuteInSavepoint("update Options set StartOfWeekAdjustment = -1");
    Front().Reload();
    EXPECT_EQ(Front().GetWeekStartDay(), 6);

    // Drops whatever Reload recorded, so that the list below holds the calls of SetWeekStartDay
    // alone.
    views_.calls.clear();
    Front().SetWeekStartDay(2);
    EXPECT_EQ(views_.calls, Join({CloseTrees, OpenTrees}));
    EXPECT_EQ(Front().GetWeekStartDay(), 2);
}

TEST_F(Accounts_t, DeletingTheOpenUserOpensTheOneThatIsLeft)
{
    const std::string ben = MakeBen();
    EXPECT_EQ(Front().GetUserCount(), 2U);
    EXPECT_THROW(Front().DeleteUser("no such user"), glo::Assert_t);

    // Ann is the open user here. The front has to move to Ben by itself, as no OpenUser follows.
    Front().DeleteUser(guid_);
    EXPECT_EQ(Front().GetCurrentUser().guid, ben);
    EXPECT_EQ(Front().GetCurrentUser().name, L"Ben");
    EXPECT_EQ(Front().GetUserCount(), 1U);
    EXPECT_FALSE(Store().HasUserWithGuid(guid_));
}

TEST_F(Accounts_t, UsersAreFoundByTheUnitIdsOfTheirDevices)
{
    // Ben's database is current after this, so the two devices become his. The search then starts
    // from Ann's account and has to look into the other one.
    const std::string ben = Store().CreateUser({.name = L"Ben", .profile = {}});
    AddDeviceRow(3456789, L"Trail");
    AddDeviceRow(42, L"Wrist");
    Store().SelectUserDatabase(guid_);

    EXPECT_EQ(Front().FindUserByUnitId(42), ben);
    EXPECT_FALSE(Front().FindUserByUnitId(43));
    EXPECT_EQ(Front().GetUnitIdsOfUser(ben), (Database_t::Units_t{42, 3456789}));
    EXPECT_THROW(Front().GetUnitIdsOfUser("no such user"), glo::Assert_t);
    EXPECT_EQ(Front().GetAllUsers().size(), 2U);
    EXPECT_TRUE(Front().HasUsers());
}

TEST_F(Accounts_t, AFoundDeviceIsRegisteredOnceAndBecomesCurrent)
{
    const FoundDevice_t device{
        .unitId = 3999, .description = L"Trail Unit", .partNumber = L"006-B0484-00", .softwareVersion = 305};
    ASSERT_TRUE(Front().AddDevice(device, L""));
    EXPECT_EQ(Select("select FriendlyName || '|' || DeviceName || '|' || ProductId || '|' || ManufacturerId || '|' || "
                     "Version || '|' || SerialNumber from Devices"),
              "Trail Unit|Trail Unit|006-B0484-00|1|3.5.0.0|3999");
    EXPECT_EQ(Front().FindDevice(3999)->deviceId, *Front().GetCurrentUser().currentDeviceId);
    // The unit id decides: another name does not make it another device, and the row count stays
    // at one.
    EXPECT_FALSE(Front().AddDevice(device, L"Another name"));
    EXPECT_EQ(Select("select cast(count(*) as text) from Devices"), "1");
}

TEST_F(Accounts_t, AFoundDeviceForAnotherUserSwitchesToThatUserFirst)
{
    const std::string ben = MakeBen();
    ASSERT_TRUE(Front().AddDevice({.unitId = 7, .description = L"Wrist Unit"}, L"Ben's watch", ben));
    // The switch goes through the window's SelectUser, and has to come before anything else the
    // front asks.
    EXPECT_EQ(views_.calls.front(), "user " + ben);
    EXPECT_EQ(Front().GetCurrentUser().name, L"Ben");
    EXPECT_TRUE(Front().HasDevice(7));
    // In SQL, joining a null to a text gives null, so the two columns left unset are turned into
    // empty texts first.
    EXPECT_EQ(Select("select DeviceName || '|' || ifnull(ProductId, '') || '|' || ifnull(Version, '') from Devices"),
              "Ben's watch||");
}

TEST_F(Accounts_t, ADeviceKnownByItsUnitIdAloneIsNamedByIt)
{
    ASSERT_TRUE(Front().RegisterDevice(3456789, L"", true));
    EXPECT_EQ(Select("select DeviceName || '|' || SerialNumber || '|' || ifnull(FriendlyName, 'none') from Devices"),
              "3456789|3456789|none");
    EXPECT_TRUE(Front().HasDevice(3456789));
    EXPECT_EQ(Front().GetCurrentUser().currentDeviceId, Front().FindDevice(3456789)->deviceId);

    // The last argument says whether the new device becomes current; with false the earlier one
    // stays.
    ASSERT_TRUE(Front().RegisterDevice(12, L"Bike", false));
    EXPECT_NE(Front().GetCurrentUser().currentDeviceId, Front().FindDevice(12)->deviceId);
}

} // namespace
} // namespace ko::testing
