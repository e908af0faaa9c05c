/*
 * Checks the queries for devices, data sources, the user, options and sports by storing rows
 * through them or through plain SQL and reading the answers back, with most weight on what they
 * return when a row is missing. Sports 1 to 4 are expected without being inserted here, so the
 * tests depend on the contents the database starts with.
 */
#include "fdi/Connection.h"
#include "fdi/account/DeviceQueries.h"
#include "fdi/account/SportQueries.h"
#include "fdi/account/UserQueries.h"
#include "fdi/files/DatabaseInfo.h"
#include "fdi/files/DatabaseManager.h"
#include "fdi/testing/DatabaseTest.h"
#include "glo/Exception.h"
#include "glo/win/RegKey.h"
#include "glo/win/RegValue.h"

#include <gtest/gtest.h>

namespace fdi {
namespace {

using AccountQueriesTest = DatabaseTest_t;

TEST_F(AccountQueriesTest, CurrentDeviceIsTheChosenOneElseTheFirstByName)
{
    EXPECT_FALSE(GetCurrentDevice());
    DeviceData_t alpha{.deviceName = L"alpha"};
    DeviceData_t beta{.deviceName = L"Beta"};
    SaveDevice(alpha);
    SaveDevice(beta);

    SetCurrentDevice(alpha.id);
    EXPECT_EQ(GetCurrentDevice()->id, alpha.id);
    // No device has id 99, so the choice falls back to the first name. "Beta" comes before "alpha"
    // only when capitals sort first; an order that ignores case, or the order of saving, would
    // give alpha.
    SetCurrentDevice(99);
    EXPECT_EQ(GetCurrentDevice()->id, beta.id);
}

TEST_F(AccountQueriesTest, UnlistedManufacturersAreStoredAsUnknown)
{
    DeviceData_t listed{.productId = L"7", .manufacturerId = 50, .serialNumber = L"123"};
    // Designators must follow the order of declaration, which is why the serial number comes
    // before the product here and after it above.
    DataSourceData_t unlisted{
        .dataSourceType = DataSourceType_t::Device, .serialNumber = L"123", .productId = L"7", .manufacturerId = 51};
    SaveDevice(listed);
    SaveDataSource(unlisted);

    EXPECT_EQ(FindDeviceId(50, L"123", L"7"), listed.id);
    EXPECT_FALSE(FindDeviceId(50, L"124", L"7"));
    // Manufacturer 51 was saved but the row is found under 0, while 50 above kept its number.
    EXPECT_EQ(FindDataSource(DataSourceType_t::Device, 0, L"123", L"7")->id, unlisted.id);
}

TEST_F(AccountQueriesTest, AbsentUserNameIsStoredAsNullAndGivesTheAccountNoName)
{
    SetUserName(L"Şule");
    EXPECT_EQ(DatabaseManager_t::Instance().GetCurrentDatabase()->userName, L"Şule");
    // Removed so that finding it below proves that the second SetUserName wrote it, and not the
    // first.
    win::ApplicationSettingsKey().DeleteValue(L"DbInitializedToken");
    SetUserName({});
    EXPECT_TRUE(win::ConstRegValue_t<std::wstring>(win::ApplicationSettingsKey(), L"DbInitializedToken").Find());
    EXPECT_EQ(CountRows("Users where Name is null"), 1);
    EXPECT_FALSE(GetUserName());
    EXPECT_FALSE(DatabaseManager_t::Instance().GetCurrentDatabase()->userName);
}

TEST_F(AccountQueriesTest, AssessmentFlagIsOffWithoutAnOptionsRow)
{
    SetForceNewLeafProfileXfer(true);
    // Reading true first shows that the later false comes from the missing row.
    EXPECT_TRUE(GetForceNewLeafProfileXfer());

    GetConnection()->Execute("delete from Options");
    EXPECT_FALSE(GetForceNewLeafProfileXfer());
}

TEST_F(AccountQueriesTest, SportFallsBackFromDeviceToCategoryToDefault)
{
    DeviceData_t device;
    SaveDevice(device);
    // The device's own row names sport 5, which differs from the category's default of 2, so the
    // first check below can tell the two apart.
    GetConnection()->ExecuteScript(
        "insert into Sports (SportId, Name, SportCategoryId, IsDefault) values (5, 'Gravel', 1, 1);"
        "insert into DeviceCategorySports values (null, 1, 1, 5)");

    EXPECT_EQ(GetDeviceSportForCategory(1, device.id), 5);
    EXPECT_EQ(GetDeviceSportForCategory(0, device.id), 1);
    EXPECT_EQ(GetCategoryDefaultSportId(1), 2);
    // Category 7 has no sport of its own, so the overall default answers: 5, inserted above with
    // IsDefault set.
    EXPECT_EQ(GetCategoryDefaultSportId(7), 5);
    EXPECT_EQ(GetSportCategoryId(5), 1);
    EXPECT_EQ(GetMultisportSportId(), 4);

    GetConnection()->Execute("delete from Sports where SportId = 5");
    EXPECT_EQ(GetDefaultSportId(), 3);
    // Clears both marks on every sport. The default then falls back to sport 1, but a multisport
    // has no substitute and its query fails an assertion.
    GetConnection()->Execute("update Sports set IsDefault = 0, IsMultisport = 0");
    EXPECT_EQ(GetDefaultSportId(), 1) << "without a default the lowest sport";
    EXPECT_THROW(GetMultisportSportId(), glo::Assert_t);
}

} // namespace
} // namespace fdi
