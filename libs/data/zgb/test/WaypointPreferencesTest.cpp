/*
 * Puts values into the application's registry key and checks how the waypoint preferences and
 * category names take them up, repair them and write changes back. The instances live as long as
 * the process, so what a test stores must be in place before their first use, and a name changed
 * in one test is still changed in the next.
 */
#include "zgb/WaypointPreferences.h"
#include "glo/win/RegKey.h"
#include "glo/win/RegValue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zgb {
namespace {

// The settings are process-wide and read once, so this one test sets up the stored values before the first use.
TEST(WaypointPreferencesTest, RepairsValuesOutOfRangeAndLengthsNoStoreTakes)
{
    const win::RegKey_t key{win::ApplicationSettingsKey(), L"Waypoint", win::RegKey_t::Access_t::Create};
    // 249 lies just past the built-in symbols 0 to 248 and is replaced by 141, while 563 below,
    // the last custom symbol, is kept.
    win::RegValue_t<std::int32_t>{key, L"Symbol"}.Set(249);
    win::RegValue_t<std::int32_t>{key, L"ViaSymbol"}.Set(563);
    win::RegValue_t<std::int32_t>{key, L"Display"}.Set(5);
    win::RegValue_t<std::int32_t>{key, L"User's Options"}.Set(2);
    win::RegValue_t<win::Dword_t>{key, L"Waypoint Name Length"}.Set(2);

    WaypointPreferences_t& preferences = WaypointPreferences_t::Instance();
    EXPECT_EQ(preferences.Symbol().Get(), 141);
    EXPECT_EQ(preferences.ViaSymbol().Get(), 563);
    EXPECT_EQ(preferences.Display().Get(), 1);
    EXPECT_EQ(preferences.UsersOptions().Get(), 1);
    EXPECT_EQ(preferences.GetMaxNameLength(), 32u);
    EXPECT_EQ(win::RegValue_t<win::Dword_t>(key, L"Waypoint Name Length").Get(), 32u) << "written back";
    EXPECT_TRUE(preferences.GetDefaultNamePrefix().GetText().empty());
}

TEST(WaypointCategoryNamesTest, ALongStoredNameFallsBackToItsDefault)
{
    const win::RegKey_t key{win::ApplicationSettingsKey(), L"WaypointCategoryNames", win::RegKey_t::Access_t::Create};
    // Seventeen characters are one too many, so Category3 reads as its default; the sixteen of
    // Category4 just fit. Stored names count from 1 and the vector from 0, so these are entries 2
    // and 3.
    win::RegValue_t<std::wstring>{key, L"Category3"}.Set(std::wstring(17, L'x'));
    win::RegValue_t<std::wstring>{key, L"Category4"}.Set(std::wstring(16, L'y'));
    WaypointCategoryNames_t& names = WaypointCategoryNames_t::Instance();
    const std::vector<std::wstring> loaded = names.GetNames();
    ASSERT_EQ(loaded.size(), 16u);
    EXPECT_EQ(loaded[0], L"Category 1");
    EXPECT_EQ(loaded[2], L"Category 3");
    EXPECT_EQ(loaded[3], std::wstring(16, L'y'));
    names.SetName(0, L"Huts");
    EXPECT_EQ(names.GetNames()[0], L"Huts");
    EXPECT_EQ(win::RegValue_t<std::wstring>(key, L"Category1").Get(), L"Huts");
}

TEST(WaypointCategoryNamesTest, AListenerMayReadTheNamesAndRemoveItselfWhenTold)
{
    struct Listener_t : WaypointCategoryNamesListener_t {
        void CategoryNameChanged() override
        {
            WaypointCategoryNames_t& names = WaypointCategoryNames_t::Instance();
            // The new name must already be in place when listeners are told, and SetName may hold
            // no lock that these calls would wait for.
            heard.push_back(names.GetNames()[1]);
            // The listener goes while SetName is still telling it. This also leaves no pointer to
            // the local object behind when the test ends.
            names.RemoveListener(this);
        }
        std::vector<std::wstring> heard;
    } listener;
    WaypointCategoryNames_t& names = WaypointCategoryNames_t::Instance();
    names.GetNames();
    names.AddListener(&listener);
    names.SetName(1, L"Springs");
    names.SetName(1, L"Wells");
    EXPECT_EQ(listener.heard, std::vector<std::wstring>{L"Springs"}) << "told once, with the new name, then gone";
    EXPECT_EQ(names.GetNames()[1], L"Wells");
}

} // namespace
} // namespace zgb
