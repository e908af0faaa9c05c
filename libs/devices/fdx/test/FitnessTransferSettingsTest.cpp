/*
 * Checks what a transfer keeps under the application settings key: two lists of names, each in a
 * subkey of its own, and a switch for the CSV copy. The tests read back through a second
 * FitnessTransferSettings_t, which shows that a value was stored and not just held by the object
 * that set it.
 */
#include "fdx/transfer/FitnessTransferSettings.h"

#include "glo/win/RegKey.h"

#include <gtest/gtest.h>

namespace fdx {
namespace {

TEST(FitnessTransferSettings, FirstUseMakesBothKeysAndSwitchesTheCsvCopyOn)
{
    const win::RegKey_t settingsKey = win::ApplicationSettingsKey();
    // Both keys and the value must be gone before the constructor runs, as it is their absence
    // that makes a first use.
    settingsKey.DeleteSubKey(L"UnscheduledWorkouts");
    settingsKey.DeleteSubKey(L"CoursesToSend");
    if (settingsKey.HasValue(L"JavaCsvGenerationEnabled"))
        settingsKey.DeleteValue(L"JavaCsvGenerationEnabled");

    FitnessTransferSettings_t settings;
    EXPECT_TRUE(settingsKey.HasSubKey(L"UnscheduledWorkouts"));
    EXPECT_TRUE(settingsKey.HasSubKey(L"CoursesToSend"));
    EXPECT_TRUE(settings.GetUnscheduledWorkouts().empty());
    EXPECT_TRUE(settings.IsCsvExportEnabled());
    const auto stored = settingsKey.FindValue(L"JavaCsvGenerationEnabled");
    ASSERT_TRUE(stored.IsPresent()) << "the default is written";
    EXPECT_EQ(stored->bytes, glo::Bytes_t{1});

    settings.SetCsvExportEnabled(false);
    EXPECT_FALSE(FitnessTransferSettings_t{}.IsCsvExportEnabled());
}

TEST(FitnessTransferSettings, NamesReplaceThoseKeptBefore)
{
    FitnessTransferSettings_t settings;
    settings.SetCoursesToSend({L"Hill", L"Loop"});
    // Hill is in the first list alone, so it shows whether old names are removed or merely added
    // to.
    settings.SetCoursesToSend({L"Loop", L"Ridge"});
    EXPECT_EQ(FitnessTransferSettings_t{}.GetCoursesToSend(), (std::set<std::wstring>{L"Loop", L"Ridge"}));
    const win::RegKey_t key{win::ApplicationSettingsKey(), L"CoursesToSend"};
    // The name of the value carries the course name; its data is a single zero byte.
    EXPECT_EQ(key.FindValue(L"Ridge")->bytes, glo::Bytes_t{0});
    EXPECT_TRUE(settings.GetUnscheduledWorkouts().empty()) << "each list has a key of its own";
}

} // namespace
} // namespace fdx
