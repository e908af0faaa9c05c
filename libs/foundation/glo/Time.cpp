#include "glo/Time.h"

#include "glo/Clock.h"
#include "glo/Exception.h"
#include "glo/Numeric.h"
#include "glo/impl/Tm.h"

#include <fmt/xchar.h>

#include <cmath>

namespace glo {
namespace {

/// 1989-12-31 00:00:00 UTC.
constexpr std::int64_t DeviceEpoch = 631'065'600;

/// Whole seconds, limited so that sums with an instant cannot overflow yet still fall out of range.
std::int64_t ToWholeSeconds(double seconds)
{
    constexpr double Limit = 4.0 * Time_t::MaxSeconds;
    return Round<std::int64_t>(Clamp(seconds, -Limit, Limit));
}

bool IsInRange(std::int64_t seconds)
{
    return seconds >= 0 && seconds <= Time_t::MaxSeconds;
}

std::tm BreakDownUtc(std::time_t seconds)
{
    std::tm fields{};
    gmtime_r(&seconds, &fields);
    return fields;
}

std::tm BreakDownLocal(std::time_t seconds)
{
    std::tm fields{};
    localtime_r(&seconds, &fields);
    return fields;
}

/// The seconds are written as a conversion through the local clock takes them: moved by the target offset less the
/// local standard offset, rounded, halves away from zero.
std::wstring DescribeFields(const std::tm& fields, TimeSpan_t utcOffset)
{
    const TimeSpan_t localOffset = Time_t::GetLocalUtcOffset();
    const std::int64_t second = ToWholeSeconds(fields.tm_sec - (utcOffset - localOffset).GetSeconds());
    return fmt::format(L"Year {}\nMonth {}\nDay {}\nHour {}\nMinute {}\nSecond {}\n"
                       L"Target Utc Offset {}\nLocal Utc Offset {}",
                       fields.tm_year, fields.tm_mon, fields.tm_mday, fields.tm_hour, fields.tm_min, second,
                       utcOffset.GetSeconds(), localOffset.GetSeconds());
}

} // namespace

Time_t::Time_t() : Time_t(GetClockSeconds()) {}

// The fields are ints rather than unsigned 16-bit numbers: a field below its range carries back as one above it
// carries on (day 0 is the last day of the month before, day -1 the one before that), where an unsigned field would
// wrap to a year far beyond the range.
Time_t::Time_t(int year, int month, int day, int hour, int minute, int second, TimeSpan_t utcOffset)
    : Time_t(FromFields(impl::MakeTm(year, month, day, hour, minute, second), utcOffset))
{
}

Time_t::Time_t(int year, int month, int day, TimeSpan_t utcOffset)
    : Time_t(FromFields(Date_t{year, month, day}.ToTm(), utcOffset))
{
}

Time_t::Time_t(const Date_t& date) : Time_t(date.ToTm()) {}

Time_t::Time_t(const std::tm& fields) : Time_t(FromFields(fields, {})) {}

Time_t Time_t::FromFields(const std::tm& fields, TimeSpan_t utcOffset, std::source_location where)
{
    // The fields are a clock at that offset, so their daylight-saving flag is not looked at: a flag set by a local
    // breakdown must not move the instant by the local zone's saving. timegm fills in the weekday unless it fails,
    // which its result alone cannot tell.
    // The seconds less the offset are rounded as one number, so that half a second of offset rounds like the clock.
    std::tm normalized = fields;
    normalized.tm_sec = 0;
    normalized.tm_wday = -1;
    const std::int64_t seconds = timegm(&normalized) + ToWholeSeconds(fields.tm_sec - utcOffset.GetSeconds());
    if (normalized.tm_wday < 0 || !IsInRange(seconds))
        throw OutOfRange_t{DescribeFields(fields, utcOffset), where};
    return Time_t{seconds};
}

Optional_t<Time_t> Time_t::FromDeviceTime(std::uint32_t deviceTime)
{
    // The other two marks for "no time", 0x7FFFFFFF and 0xFFFFFFFF, lie beyond the range.
    if (deviceTime == 0 || !IsInRange(DeviceEpoch + deviceTime))
        return {};
    return Time_t{DeviceEpoch + deviceTime};
}

std::uint32_t Time_t::ToDeviceTime() const
{
    return seconds_ < DeviceEpoch ? 0 : static_cast<std::uint32_t>(seconds_ - DeviceEpoch);
}

void Time_t::Set(std::int64_t seconds, std::source_location where)
{
    // The refusal names the value and the range: a file whose times run past the clock is refused with it, so that
    // the message that the user sees says what was wrong rather than nothing.
    if (!IsInRange(seconds))
        FailRange(seconds, 0, MaxSeconds, where);
    seconds_ = static_cast<std::int32_t>(seconds);
}

std::tm Time_t::ToUtcTm() const
{
    return BreakDownUtc(seconds_);
}

std::tm Time_t::ToLocalTm() const
{
    return BreakDownLocal(seconds_);
}

std::tm Time_t::ToTmWithOffset(TimeSpan_t utcOffset) const
{
    // The C library breaks down instants before 1970 and after 2038 as well, so the shifted instant is broken down
    // as it is, also at the ends of the range: for an offset of less than a day this gives what carrying the offset
    // through the fields gives (31 December 1969, day 364, for an hour before 1970), and for more it stays exact.
    return BreakDownUtc(ToWholeSeconds(std::trunc(seconds_ + utcOffset.GetSeconds())));
}

std::tm Time_t::ToUtcDateTm() const
{
    return Date_t{ToUtcTm()}.ToTm();
}

std::wstring Time_t::ToIso8601() const
{
    const std::tm fields = ToUtcTm();
    return fmt::format(L"{:04}-{:02}-{:02}T{:02}:{:02}:{:02}Z", fields.tm_year + impl::TmBaseYear, fields.tm_mon + 1,
                       fields.tm_mday, fields.tm_hour, fields.tm_min, fields.tm_sec);
}

TimeSpan_t Time_t::GetLocalUtcOffset()
{
    const std::time_t now = GetClockSeconds();
    std::tm fields = BreakDownLocal(now);
    const long offset = fields.tm_gmtoff;
    if (fields.tm_isdst <= 0)
        return TimeSpan_t(offset);

    // Read as standard time, the same fields name an instant that is later by the daylight saving.
    fields.tm_isdst = 0;
    return TimeSpan_t(offset - (std::mktime(&fields) - now));
}

TimeSpan_t Time_t::GetLocalUtcOffsetAt(const std::tm& localFields)
{
    std::tm fields = localFields;
    fields.tm_isdst = -1;
    std::mktime(&fields);
    return TimeSpan_t(fields.tm_gmtoff);
}

Time_t& Time_t::operator+=(TimeSpan_t span)
{
    // A span that is no number has no whole seconds to add: it leaves the time as it is and is refused like one
    // that leaves the range, rather than rounded to some count.
    if (std::isnan(span.GetSeconds()))
        throw OutOfRange_t{fmt::format(L"A span that is no number, added to the time {}", seconds_)};
    Set(seconds_ + ToWholeSeconds(span.GetSeconds()));
    return *this;
}

Date_t GetUtcDateToday()
{
    return Date_t{Time_t{}.ToUtcTm()};
}

} // namespace glo
