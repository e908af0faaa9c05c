/*
 * Checks the per-product settings kept in the registry, the reference latitude a product takes
 * from them, the selected product and the language abbreviation. The Settings fixture opens a user
 * key with a shared key beneath it; its tests let the settings object write and read, and also put
 * raw values beside it to see which ones it accepts. The later tests have no such key and work on
 * state of the whole process: the shared settings key, the permission for the null product and the
 * resource module, which the last test sets back when done.
 */
#include "tdb/Product.h"
#include "tdb/ProductDir.h"
#include "tdb/ProductSelection.h"
#include "tdb/ProductSettings.h"
#include "tdb/testing/DescriptionFile.h"

#include "glo/Encoding.h"
#include "glo/bin/memstream.h"
#include "glo/win/Path.h"
#include "glo/win/RegKey.h"
#include "glo/win/ResourceModule.h"
#include "glo/win/VersionInfo.h"
#include "support/Sandbox.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <limits>

namespace tdb {
namespace {

using Access_t = win::RegKey_t::Access_t;

struct Settings : ::testing::Test {
    // GoogleTest makes a new fixture object for each test, so the static count gives each its own
    // key, "Settings1", then "Settings2", and no test reads the values of another. The key must
    // stay declared before the two members that are built from it.
    win::RegKey_t user{win::MakerUserKey(), L"Settings" + std::to_wstring(++count), Access_t::Create};
    win::RegKey_t shared{user, L"Shared", Access_t::Create};
    ProductSettings_t settings{user, shared};

    // Stores the centre as 16 raw bytes with the longitude first, while a Position_t is written
    // latitude first, so the expected positions below have the two swapped. No angle is stored.
    void WriteCenter(std::uint32_t id, double longitude, double latitude, double scale = 2)
    {
        const win::RegKey_t key{user, L"Products\\" + std::to_wstring(id), Access_t::Create};
        key.WriteRaw(L"MRUCenter", win::RegType_t::Binary,
                     std::bit_cast<std::array<std::uint8_t, 16>>(std::array<double, 2>{longitude, latitude}));
        key.WriteRaw(L"MRUScale", win::RegType_t::Binary, std::bit_cast<std::array<std::uint8_t, 8>>(scale));
    }

    inline static int count = 0;
};

TEST_F(Settings, TheLastProductIsOneUntilOneIsStored)
{
    EXPECT_EQ(settings.GetMruProduct(), 1u);
    // By now the default is in the registry too, not only returned. The array starts as zeros, so
    // the 1 in its lowest byte can only have been read.
    std::array<std::uint8_t, 4> stored{};
    user.ReadRaw(L"MRUProduct", win::RegType_t::Dword, stored);
    EXPECT_EQ(stored[0], 1);
    settings.SetMruProduct(131073);
    // A second object over the same keys shows that the number went through the registry. 131073
    // is 0x20001, which needs more than 16 bits.
    EXPECT_EQ((ProductSettings_t{user, shared}.GetMruProduct()), 131073u);
}

TEST_F(Settings, AViewIsStoredPerProductAndCheckedWhenRead)
{
    EXPECT_FALSE(settings.GetMapView(131073));
    // An angle of exactly 360 is kept; 360.5 and -0.5, further down, are not.
    settings.SetMapView(131073, geo::Position_t{-1000, 2000}, 1.5, 360);
    const auto view = settings.GetMapView(131073);
    ASSERT_TRUE(view);
    EXPECT_EQ(view->center, (geo::Position_t{-1000, 2000}));
    EXPECT_EQ(view->scale, 1.5);
    EXPECT_EQ(view->angle, 360);
    EXPECT_TRUE(user.HasSubKey(L"Products\\131073"));

    // The longitude is the largest 32-bit value and still counts as inside, the latitude 10.6 is
    // rounded to 11, and a scale that is no number reads as 0 without costing the view its centre.
    WriteCenter(5, 2147483647.0, 10.6, std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(settings.GetMapView(5)->center, (geo::Position_t{11, 2147483647}));
    EXPECT_EQ(settings.GetMapView(5)->scale, 0);
    // A centre outside the world gives a view of (0, 0), which keeps the scale of the map.
    for (const auto& [longitude, latitude] : {std::pair{2147483648.0, 0.0}, std::pair{0.0, -1073741824.5},
                                              std::pair{std::numeric_limits<double>::quiet_NaN(), 0.0}}) {
        // The first two pairs miss the range narrowly: 2147483648 is one above the largest 32-bit
        // value, and -1073741824.5 lies half a unit below -2^30. The scale of 3 is valid by
        // itself, so the 0 read back shows that a bad centre discards it as well.
        WriteCenter(6, longitude, latitude, 3);
        const auto outside = settings.GetMapView(6);
        ASSERT_TRUE(outside) << longitude << " " << latitude;
        EXPECT_EQ(outside->center, geo::Position_t{});
        EXPECT_EQ(outside->scale, 0);
        EXPECT_EQ(outside->angle, 0);
    }
    // An angle outside 0 to 360 costs only the angle: the view is still there and reads 0.
    settings.SetMapView(7, geo::Position_t{}, 1, 360.5);
    EXPECT_EQ(settings.GetMapView(7)->angle, 0);
    settings.SetMapView(7, geo::Position_t{}, 1, -0.5);
    EXPECT_EQ(settings.GetMapView(7)->angle, 0);

    // Values of another type or size are none that the program wrote: the map starts with its own view.
    win::RegKey_t{user, L"Products\\8", Access_t::Create}.WriteString(L"MRUCenter", L"0,0");
    win::RegKey_t{user, L"Products\\8", Access_t::Create}.WriteString(L"MRUScale", L"1");
    EXPECT_FALSE(settings.GetMapView(8));
    WriteCenter(9, 20, 10);
    // Replaces the good 8-byte scale with one of 4 bytes. The centre is still valid, yet there is
    // no view, since it needs both values in their proper size.
    win::RegKey_t{user, L"Products\\9", Access_t::Create}.WriteRaw(L"MRUScale", win::RegType_t::Binary,
                                                                   std::array<std::uint8_t, 4>{});
    EXPECT_FALSE(settings.GetMapView(9));
    settings.SetMapView(10, geo::Position_t{}, 1, 90);
    // Unlike the centre and the scale, an angle of the wrong type does not take the view away; it
    // reads as 0 instead of the 90 just stored.
    win::RegKey_t{user, L"Products\\10", Access_t::Create}.WriteRaw(L"MRUAngle", win::RegType_t::Dword,
                                                                    std::array<std::uint8_t, 4>{});
    EXPECT_EQ(settings.GetMapView(10)->angle, 0);
}

TEST_F(Settings, TheProjectionAngleMustBeBelowNinety)
{
    // Writes the same four bytes under whichever type is given, so product 3 is refused for its
    // type alone: 10 would be allowed as a Dword. Product 4 is never written.
    const auto write = [&](std::uint32_t id, win::RegType_t type, std::uint32_t value) {
        win::RegKey_t{shared, L"Products\\" + std::to_wstring(id), Access_t::Create}.WriteRaw(
            L"ProjectionAngle", type, std::bit_cast<std::array<std::uint8_t, 4>>(value));
    };
    write(1, win::RegType_t::Dword, 89);
    write(2, win::RegType_t::Dword, 90);
    write(3, win::RegType_t::Binary, 10);
    EXPECT_EQ(settings.GetProjectionAngle(1), std::uint8_t{89});
    EXPECT_FALSE(settings.GetProjectionAngle(2));
    EXPECT_FALSE(settings.GetProjectionAngle(3));
    EXPECT_FALSE(settings.GetProjectionAngle(4));
}

TEST_F(Settings, TheUpdateQueryIsFourBytesOfTime)
{
    EXPECT_FALSE(settings.GetUpdateQueryTime(3));
    settings.SetUpdateQueryTime(3);
    std::array<std::uint8_t, 4> raw{};
    win::RegKey_t{user, L"Products\\3"}.ReadRaw(L"UpdateQuery", win::RegType_t::Binary, raw);
    // The two seconds allow for the clock moving on between the storing and this comparison.
    EXPECT_LE(std::abs(settings.GetUpdateQueryTime(3)->GetSeconds() - glo::Time_t{}.GetSeconds()), 2);
    // Puts the very same bytes back under another type, so that only the type can make the time
    // absent.
    win::RegKey_t{user, L"Products\\3", Access_t::Create}.WriteRaw(L"UpdateQuery", win::RegType_t::Dword, raw);
    EXPECT_FALSE(settings.GetUpdateQueryTime(3)) << "another type is as if the notice never asked";
}

TEST(ReferenceLatitude, TheUsersProjectionAngleWins)
{
    const auto write = [](std::uint32_t id, std::uint32_t value) {
        win::RegKey_t{win::SharedSettingsKey(), L"Products\\" + std::to_wstring(id), Access_t::Create}.WriteRaw(
            L"ProjectionAngle", win::RegType_t::Dword, std::bit_cast<std::array<std::uint8_t, 4>>(value));
    };
    write(0x00110001, 89);
    write(0x00110002, 90);
    // 89 is the last angle accepted and becomes the latitude. 90 is refused as a setting, so that
    // product falls back to 35.
    for (const auto& [id, expected] : {std::pair{0x00110001u, 89.0}, std::pair{0x00110002u, 35.0}}) {
        const std::string bytes = test::Header(id, "A");
        bin::imemstream file{bytes.data(), bytes.size()};
        // The product starts with id 0 and takes its real one from the header, which is how the
        // angle stored under that id is found.
        Product_t product{0u};
        product.ReadDescriptionFile(file);
        EXPECT_EQ(product.GetReferenceLatitude(), expected);
    }
}

struct Counter_t : ProductSelectionListener_t {
    int changes = 0;
    void OnProductSelectionChanged() override { ++changes; }
};

TEST(Selection, OnlyAChangeIsTold)
{
    SetNullProductAllowed(true);
    ProductSelection_t selection;
    Counter_t counter;
    selection.AddListener(&counter);
    EXPECT_THROW(selection.GetProduct(), NoProductSelected_t);
    // A selection that fails throws and tells the listeners nothing, so the count is still 0 after
    // it.
    EXPECT_THROW(selection.SelectProduct(99), ProductNotFound_t);
    EXPECT_EQ(counter.changes, 0);
    selection.SelectProduct(0);
    // Selecting the product that is already selected is no change: two calls, one notice.
    selection.SelectProduct(0);
    EXPECT_EQ(counter.changes, 1);
    EXPECT_EQ(selection.GetProduct().GetName(), L"No Map");
    EXPECT_EQ(GetLanguageAbbreviation(), L"ENU");
}

TEST(Language, TheAbbreviationIsThatOfTheLanguageOfTheTexts)
{
    // Taken from the running program, so that the text files below state its own version whatever
    // that is.
    const std::string version = glo::ToUtf8(win::VersionInfo_t::Get().GetFileVersion().ToString());
    // 1034 and 3082 are 0x040A and 0x0C0A, the same primary language 0x0A in two variants, and
    // both must give ESP.
    for (const auto& [language, abbreviation] :
         {std::pair{1031, L"DEU"}, std::pair{1034, L"ESP"}, std::pair{3082, L"ESP"}, std::pair{1055, L"TRK"}}) {
        const auto file =
            support::WriteFile(support::MakeFolder() / "texts",
                               "FileVersion=" + version + "\r\nLanguage=" + std::to_string(language) + "\r\n");
        ASSERT_TRUE(win::SetResourceModule(win::FromFilesystemPath(file)));
        EXPECT_EQ(GetLanguageAbbreviation(), abbreviation) << language;
    }
    // The module is global, so the default is put back for whatever runs next in this process.
    win::SetResourceModule();
    EXPECT_EQ(GetLanguageAbbreviation(), L"ENU");
}

} // namespace
} // namespace tdb
