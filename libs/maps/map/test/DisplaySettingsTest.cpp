/*
 * Checks the defaults of the display settings, how stored numbers out of range are treated, and
 * the names of the detail levels. The registry tests write through win::RegValue_t and compare
 * what a settings object reports, calling Reload after each later change.
 */
#include "map/DisplaySettings.h"

#include "glo/win/RegKey.h"
#include "glo/win/RegValue.h"

#include <gtest/gtest.h>

namespace map {
namespace {

// Clears only the four values listed, not the whole key. A test that stores another value has to
// add it here, or the next run starts with it.
win::RegKey_t Key(std::wstring_view name)
{
    win::RegKey_t key{win::ApplicationSettingsKey(), name, win::RegKey_t::Access_t::Create};
    for (const auto* value : {L"DisplayServices", L"IconSize", L"RenderingQuality", L"SafetyContourDepth"})
        if (key.HasValue(value))
            key.DeleteValue(value);
    return key;
}

TEST(DisplaySettings, FreshSettingsShowServicePointsAutomaticallySectorsAndSymbolsAtTheirSize)
{
    const DisplaySettings_t settings{Key(L"FreshDisplay")};
    EXPECT_EQ(settings.GetDisplayServices(), 0);
    EXPECT_TRUE(settings.GetDisplaySectors());
    EXPECT_EQ(settings.GetIconSize(), 1);
    EXPECT_DOUBLE_EQ(settings.GetIconSizeFactor(), 1.0);
    EXPECT_DOUBLE_EQ(settings.GetSafetyContourDepth(), 1.0);
}

TEST(DisplaySettings, StoredValuesOutsideTheirRangesAreHeldWithinThem)
{
    const auto key = Key(L"StoredDisplay");
    win::RegValue_t<std::int32_t>{key, L"DisplayServices"}.Set(7);
    win::RegValue_t<std::int32_t>{key, L"RenderingQuality"}.Set(5);
    DisplaySettings_t settings{key};
    // 7 falls back to the default 0 and not to the nearest allowed value, 2.
    EXPECT_EQ(settings.GetDisplayServices(), 0);
    EXPECT_EQ(win::RegValue_t<std::int32_t>(key, L"DisplayServices").Get(), 0) << "and reset where it is stored";
    EXPECT_EQ(settings.GetRenderingQuality(), 1);

    const struct {
        std::int32_t stored;
        double factor;
    } sizes[] = {{-1, 0.5}, {0, 0.75}, {1, 1.0}, {2, 1.25}, {3, 1.5}, {9, 1.5}, {-4, 0.5}};
    // Each size is worth a quarter, counted from 1.0 at size 1, so 3 gives 1.5. Unlike the
    // services, sizes are held at the nearest end: 9 counts as 3 and -4 as -1.
    for (const auto& size : sizes) {
        win::RegValue_t<std::int32_t>{key, L"IconSize"}.Set(size.stored);
        settings.Reload();
        EXPECT_DOUBLE_EQ(settings.GetIconSizeFactor(), size.factor) << size.stored;
    }
    // Each bad number follows a good one other than 0, so a value left over from the previous
    // round would be noticed.
    for (const std::int32_t services : {2, -1, 1, 3}) {
        win::RegValue_t<std::int32_t>{key, L"DisplayServices"}.Set(services);
        settings.Reload();
        const int kept = services >= 0 && services <= 2 ? services : 0;
        EXPECT_EQ(settings.GetDisplayServices(), kept) << services << " read again";
        EXPECT_EQ(win::RegValue_t<std::int32_t>(key, L"DisplayServices").Get(), kept) << services;
    }
}

TEST(DisplaySettings, EachDetailLevelHasItsName)
{
    // The whole map is compared, so a missing or an additional level fails as well as a wrong
    // name.
    const std::map<int, std::wstring> expected{{-3, L"Lowest"}, {-2, L"Lower"}, {-1, L"Low"},   {0, L"Medium"},
                                               {1, L"High"},    {2, L"Higher"}, {3, L"Highest"}};
    EXPECT_EQ(GetDetailLevelNames(), expected);
}

} // namespace
} // namespace map
