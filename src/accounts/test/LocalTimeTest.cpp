/*
 * Checks how times are written as text under a fixed UTC offset and under the computer's time
 * zone, and how import folder names and software versions are built. The time tests write their
 * settings to the shared registry object before formatting, so the fixture resets them afterwards.
 */
#include "accounts/LocalTime.h"
#include "accounts/Database.h"
#include "accounts/testing/FitFiles.h"

#include "glo/Clock.h"
#include "glo/win/Registry.h"

#include <gtest/gtest.h>

namespace ko {
namespace {

using testing::SampleStart;

/// Sets how times are shown for one test, and puts the computer's time zone back after it.
class TimeSettings_t : public ::testing::Test {
protected:
    // Also sets the offset back to 0, through the default argument of Show.
    ~TimeSettings_t() override { Show(true); }

    static void Show(bool useLocalTime, std::int64_t offsetSeconds = 0)
    {
        win::Registry_t::Get().useLocalTime.Set(useLocalTime);
        win::Registry_t::Get().userUtcOffset.Set(glo::TimeSpan_t{static_cast<double>(offsetSeconds)});
    }
};

TEST_F(TimeSettings_t, AFixedOffsetIsNamedInHours)
{
    // -19800 / 3600 = -5.5, so 2:07:09 PM becomes 8:37:09 AM; 45900 gives 12.75 hours and passes
    // midnight into 3/6.
    const struct {
        std::int64_t seconds;
        const wchar_t* text;
    } cases[] = {
        {7200, L"3/5/2011 4:07:09 PM (UTC+2)"},      {-19800, L"3/5/2011 8:37:09 AM (UTC-5.5)"},
        {45900, L"3/6/2011 2:52:09 AM (UTC+12.75)"}, {0, L"3/5/2011 2:07:09 PM (UTC)"},
        {-3600, L"3/5/2011 1:07:09 PM (UTC-1)"},     {37800, L"3/6/2011 12:37:09 AM (UTC+10.5)"},
    };
    for (const auto& each : cases) {
        Show(false, each.seconds);
        EXPECT_EQ(LocalTime_t{SampleStart}.Format(), each.text) << each.seconds;
    }
}

TEST_F(TimeSettings_t, TheComputersTimeZoneHasNoZoneTextWhateverTheOffsetSays)
{
    // The offset is set only to show that it is ignored.
    Show(true, 7200);
    // The sandbox runs in UTC.
    EXPECT_EQ(LocalTime_t{SampleStart}.Format(), L"3/5/2011 2:07:09 PM ");
    EXPECT_EQ(LocalTime_t{SampleStart}.Format(win::TimeFormatFlags::NoSeconds), L"3/5/2011 2:07 PM ");
}

TEST_F(TimeSettings_t, AnImportFolderIsNamedAfterTheFileAndTheTimeOfTheImport)
{
    const glo::FixedClock_t clock{SampleStart};
    EXPECT_EQ(Database_t::MakeImportFolderName(L"/home/ann/runs/Morning Run.fit"), L"Morning Run-3/5/2011 2:07:09 PM ");
    // Only the last extension is removed, and backslashes separate folders too.
    EXPECT_EQ(Database_t::MakeImportFolderName(L"C:\\Data\\Ride.2011.kwx"), L"Ride.2011-3/5/2011 2:07:09 PM ");
    Show(false, 3600);
    EXPECT_EQ(Database_t::MakeImportFolderName(L"Run.fit"), L"Run-3/5/2011 3:07:09 PM (UTC+1)");
}

TEST(SoftwareVersion, IsWrittenInFourPartsOfHundredths)
{
    EXPECT_EQ(FormatSoftwareVersion(350), L"3.50.0.0");
    // 305 is 3 * 100 + 5, and the 5 gets no leading zero.
    EXPECT_EQ(FormatSoftwareVersion(305), L"3.5.0.0");
    EXPECT_EQ(FormatSoftwareVersion(7), L"0.7.0.0");
}

} // namespace
} // namespace ko
