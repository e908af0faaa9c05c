/*
 * Checks that a double setting is kept in the registry as its eight raw bytes, and pins the values
 * of a few map constants.
 */
#include "map/MapConstants.h"

#include "glo/win/RegKey.h"
#include "glo/win/RegValue.h"

#include <gtest/gtest.h>

#include <cmath>

namespace map {
namespace {

TEST(MapConstants, EightByteSettingsKeepTheValuesOwnBytes)
{
    // A -1.0 left under "Missing" by an earlier run would otherwise be read in place of the
    // default 2.5.
    win::ApplicationSettingsKey().DeleteSubKey(L"EightBytes");
    const win::RegKey_t key{win::ApplicationSettingsKey(), L"EightBytes", win::RegKey_t::Access_t::Create};
    // Lowest byte first this is 0x4024000000000000, the double 10.0; the default 3.0 differs, so
    // falling back to it would show.
    key.WriteRaw(L"SafetyContourDepth", win::RegType_t::Binary, glo::Bytes_t{0, 0, 0, 0, 0, 0, 0x24, 0x40});
    EXPECT_EQ(win::RegValue_t<double>(key, L"SafetyContourDepth", 3.0).Get(), 10.0);

    win::RegValue_t<double> missing{key, L"Missing", 2.5};
    EXPECT_EQ(missing.Get(), 2.5);
    missing.Set(-1.0);
    const auto stored = key.FindValue(L"Missing");
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->type, win::RegType_t::Binary);
    EXPECT_EQ(stored->bytes, (glo::Bytes_t{0, 0, 0, 0, 0, 0, 0xF0, 0xBF}));
}

TEST(MapConstants, OneDetailStepIsTheBitsOfOneAndAHalf)
{
    EXPECT_DOUBLE_EQ(DetailStep, std::log2(1.5));
    // Two steps are a factor of 1.5 * 1.5 = 2.25, and log2(2.25) is about 1.17.
    EXPECT_DOUBLE_EQ(2 * DetailStep, 1.1699250014423124);
    EXPECT_EQ(DisplayFeatureKeyName, L"DisplayFeature");
    EXPECT_EQ(MapImageResourceType, "PNG");
}

} // namespace
} // namespace map
