/*
 * Checks times, spans and their texts at the limits of the range and across time zones. Time_t
 * holds whole seconds from 0 to 2147483647, while spans and offsets may carry fractions, so many
 * cases settle where a fraction is rounded and where it is cut. Tests that depend on the zone or
 * the current time fix them with a scoped object first, which must outlive the checks.
 */
#include "glo/Time.h"

#include "glo/Clock.h"
#include "glo/Exception.h"
#include "glo/testing/Thrown.h"
#include "support/Environment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

namespace glo {
namespace {

using testing::Thrown;

TEST(Time, FieldsAtAnOffsetDoNotDependOnTheMachinesZone)
{
    for (const char* name : {"UTC", "America/New_York", "Europe/Moscow", "Australia/Lord_Howe"}) {
        const support::ScopedTimeZone_t zone{name};
        // Noon at five hours behind UTC is 17:00. New York changes its clocks on this day, so a
        // detour through its local offset of -4 hours would give 16:00.
        EXPECT_EQ(Time_t(2009, 3, 8, 12, 0, 0, TimeSpan_t{-18000}).ToIso8601(), L"2009-03-08T17:00:00Z") << name;
        // February 2009 has 28 days, so day 30 runs on to March 2. Without a time of day, noon is
        // taken.
        EXPECT_EQ(Time_t(2009, 2, 30).ToIso8601(), L"2009-03-02T12:00:00Z") << name;
        std::tm flagged = Time_t(2009, 7, 1, 12, 0, 0).ToUtcTm();
        // Honouring the daylight saving flag would move the result by an hour.
        flagged.tm_isdst = 1;
        EXPECT_EQ(Time_t{flagged}.ToIso8601(), L"2009-07-01T12:00:00Z") << name;
    }
}

TEST(Time, LeavingTheRangeThrowsAndChangesNothing)
{
    Time_t first{0};
    Time_t last{Time_t::MaxSeconds};
    const auto refusal = [](const std::function<void()>& change) {
        try {
            change();
        } catch (const OutOfRange_t& failure) {
            return failure.GetMessage();
        }
        return std::wstring{L"(accepted)"};
    };
    // The span of 1e300 is limited before it is added: the reported 10737418235 is five times the
    // maximum, out of range yet well within 64 bits. NaN cannot be given as a value outside a
    // range, so it has a message of its own.
    const std::pair<std::function<void()>, std::wstring_view> cases[] = {
        {[&] { first -= TimeSpan_t{1}; }, L"Value -1 is outside the range 0 to 2147483647"},
        {[&] { last += TimeSpan_t{1}; }, L"Value 2147483648 is outside the range 0 to 2147483647"},
        {[&] { last += TimeSpan_t{1e300}; }, L"Value 10737418235 is outside the range 0 to 2147483647"},
        {[&] { last += TimeSpan_t{NAN}; }, L"A span that is no number, added to the time 2147483647"},
        {[&] { first.Set(-1); }, L"Value -1 is outside the range 0 to 2147483647"},
    };
    for (const auto& [change, message] : cases)
        EXPECT_EQ(refusal(change), message);
    // Both times still hold their starting values, so the range is checked before anything is
    // stored.
    EXPECT_EQ(first.GetSeconds(), 0);
    EXPECT_EQ(last.ToIso8601(), L"2038-01-19T03:14:07Z");

    EXPECT_THROW(Time_t(1969, 12, 31, 23, 59, 59), OutOfRange_t);
    {
        // The seconds are those of the local clock that the fields were moved to, beside both offsets.
        const support::ScopedTimeZone_t zone{"Asia/Tokyo"};
        // The 36009 seconds are 8 + 32400 + 3600.5 = 36008.5, rounded up. Year and month are in
        // the manner of std::tm, counted from 1900 and from 0.
        EXPECT_EQ(Thrown<OutOfRange_t>([] { Time_t(2038, 1, 19, 12, 14, 8, TimeSpan_t{-3600.5}); }).GetMessage(),
                  L"Year 138\nMonth 0\nDay 19\nHour 12\nMinute 14\nSecond 36009\n"
                  L"Target Utc Offset -3600.5\nLocal Utc Offset 32400");
    }
    EXPECT_THROW(Time_t(2038, 1, 20), OutOfRange_t);
    // The constructor answers -1 with Assert_t, where Set throws OutOfRange_t for the same value.
    EXPECT_THROW(Time_t{-1}, Assert_t);
}

TEST(Time, SpansAreRoundedAwayFromZero)
{
    EXPECT_EQ(Time_t{10} + TimeSpan_t{0.5}, Time_t{11});
    EXPECT_EQ(Time_t{10} + TimeSpan_t{-0.5}, Time_t{9});
    EXPECT_EQ(Time_t{3} - Time_t{10}, TimeSpan_t{-7});
}

TEST(Time, AnOffsetMayShiftTheFieldsOutOfRange)
{
    // The result lies before 1970, which Time_t cannot hold, so it exists only as fields.
    const std::tm fields = Time_t{0}.ToTmWithOffset(TimeSpan_t{-3600});
    EXPECT_EQ(Date_t{fields}, Date_t(1969, 12, 31));
    EXPECT_EQ(fields.tm_hour, 23);
    EXPECT_EQ(fields.tm_yday, 364);

    // A part of a second is cut off toward zero, before 1970 too.
    EXPECT_EQ(Time_t{1000}.ToTmWithOffset(TimeSpan_t{-3600.5}).tm_sec, 40);
    EXPECT_EQ(Time_t{0}.ToTmWithOffset(TimeSpan_t{-0.5}).tm_year, 70);
    EXPECT_EQ(Time_t{100}.ToTmWithOffset(TimeSpan_t{0.7}).tm_sec, 40);
}

TEST(Time, FieldsAtAnOffsetRoundTheirSecondsOnce)
{
    // The seconds less the offset are rounded, halves away from zero.
    EXPECT_EQ(Time_t(1970, 1, 2, 0, 0, 30, TimeSpan_t{0.5}).GetSeconds(), 86400 + 30);
    EXPECT_EQ(Time_t(1970, 1, 2, 0, 0, 0, TimeSpan_t{-0.5}).GetSeconds(), 86400 + 1);
    // The seconds alone are -0.5 and round to -1. Rounding the total of 86399.5 instead would give
    // 86400.
    EXPECT_EQ(Time_t(1970, 1, 2, 0, 0, 0, TimeSpan_t{0.5}).GetSeconds(), 86400 - 1);
}

TEST(Time, LocalOffsetsTellStandardTimeFromDaylightSaving)
{
    const support::ScopedTimeZone_t zone{"America/New_York"};
    const FixedClock_t summer{Time_t{2009, 7, 1}};
    EXPECT_EQ(GetUtcDateToday(), Date_t(2009, 7, 1));
    EXPECT_EQ(Time_t{}.ToLocalTm().tm_hour, 8);
    // This is the standard offset even with the clock in July; only the call that takes a date
    // accounts for daylight saving.
    EXPECT_EQ(Time_t::GetLocalUtcOffset().GetSeconds(), -5 * SecondsPerHour);
    EXPECT_EQ(Time_t::GetLocalUtcOffsetAt(Date_t{2009, 7, 1}.ToTm()).GetSeconds(), -4 * SecondsPerHour);
    EXPECT_EQ(Time_t::GetLocalUtcOffsetAt(Date_t{2009, 1, 1}.ToTm()).GetSeconds(), -5 * SecondsPerHour);
}

TEST(Time, DevicesCountFromTheirOwnEpoch)
{
    EXPECT_EQ(Time_t::FromDeviceTime(1)->ToIso8601(), L"1989-12-31T00:00:01Z");
    EXPECT_EQ(Time_t(1990, 1, 1, 0, 0, 0).ToDeviceTime(), 86400u);
    // Zero would be the epoch itself, but it counts as no time, like the other two values.
    for (const std::uint32_t none : {0u, 0x7FFFFFFFu, 0xFFFFFFFFu})
        EXPECT_FALSE(Time_t::FromDeviceTime(none));
}

TEST(TimeSpan, FormatsLikeAClock)
{
    using enum TimeSpan_t::Days_t;
    using enum TimeSpan_t::Precision_t;
    using enum TimeSpan_t::ZeroHours_t;
    const struct {
        double seconds;
        TimeSpan_t::Days_t days;
        // The span is rounded to this unit before it is split, so the carry reaches the days:
        // 86399.6 becomes 86400, "1 day 0:00:00", and not 23:59:60. A fraction that rounds to zero
        // is left out, as 1.999 shows with "0:02".
        TimeSpan_t::Precision_t precision;
        // Omit leaves out a zero hour only when no day precedes it.
        TimeSpan_t::ZeroHours_t zeroHours;
        const wchar_t* text;
    } cases[] = {
        {3725.4, Separate, Seconds, Show, L"1:02:05"},
        {90061, Separate, Seconds, Show, L"1 day 1:01:01"},
        {90061, IntoHours, Seconds, Show, L"25:01:01"},
        {90061, Dropped, Seconds, Show, L"1:01:01"},
        {86399.6, Separate, Seconds, Omit, L"1 day 0:00:00"},
        {172799.6, IntoHours, Seconds, Omit, L"48:00:00"},
        {59.6, Separate, Seconds, Omit, L"1:00"},
        {59.6, Separate, Seconds, Show, L"0:01:00"},
        {65.25, Separate, Hundredths, Omit, L"1:05.25"},
        {1.999, Separate, Hundredths, Omit, L"0:02"},
        {3599.999, Separate, Hundredths, Omit, L"1:00:00"},
        {172830, Separate, Minutes, Show, L"2 days 0:01"},
        {-65, Separate, Seconds, Omit, L"-1:05"},
        {NAN, Separate, Seconds, Omit, L"0:00"},
    };
    for (const auto& [seconds, days, precision, zeroHours, text] : cases)
        EXPECT_EQ(TimeSpan_t{seconds}.Format(days, precision, zeroHours), text) << seconds;
}

TEST(TimeSpan, DescribesARemainingTimeRoundedUp)
{
    // Below a minute the fraction is cut. Beyond that a started minute counts in full: 121 seconds
    // give 3 minutes, and 7190 give 120, which carry into 2 hours.
    EXPECT_EQ(TimeSpan_t{59.9}.Describe(), L"59 second(s)");
    EXPECT_EQ(TimeSpan_t{120}.Describe(), L"2 minute(s)");
    EXPECT_EQ(TimeSpan_t{121}.Describe(TimeSpan_t::Wording_t::Short), L"3 min");
    EXPECT_EQ(TimeSpan_t{7190}.Describe(TimeSpan_t::Wording_t::Short), L"2 h, 0 min");
}

} // namespace
} // namespace glo
