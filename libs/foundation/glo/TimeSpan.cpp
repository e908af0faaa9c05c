#include "glo/TimeSpan.h"

#include "glo/NumberText.h"
#include "glo/Numeric.h"
#include "glo/Strings.h"

#include <fmt/xchar.h>

#include <cmath>

namespace glo {
namespace {

constexpr int MinutesPerHour = 60;
constexpr int HoursPerDay = 24;
constexpr int HundredthsPerSecond = 100;

std::wstring FormatDays(std::int32_t days)
{
    return ToWString(days) + L" " + win::ResourceString_t{days == 1 ? strings::Day : strings::Days}.GetText() + L" ";
}

} // namespace

TimeSpan_t::TimeSpan_t(const Parts_t& parts)
    : seconds_(static_cast<double>(parts.days) * SecondsPerDay + parts.hours * SecondsPerHour +
               parts.minutes * SecondsPerMinute + parts.seconds)
{
}

// The days saturate and NaN splits as 0: a span from outside may be too long for 32-bit days or no number at all,
// and converting such a value to an integer is undefined.
TimeSpan_t::Parts_t TimeSpan_t::Split() const
{
    const double inDay = std::isfinite(seconds_) ? std::fmod(seconds_, SecondsPerDay) : 0;
    const auto wholeInDay = static_cast<int>(inDay);
    return {.days = Round((seconds_ - inDay) / SecondsPerDay),
            .hours = static_cast<std::int16_t>(wholeInDay / SecondsPerHour),
            .minutes = static_cast<std::int16_t>(wholeInDay % SecondsPerHour / SecondsPerMinute),
            .seconds = std::fmod(inDay, SecondsPerMinute)};
}

TimeSpan_t::Parts_t TimeSpan_t::RoundParts(Parts_t parts, Precision_t precision, bool carryIntoDays)
{
    if (precision == Precision_t::Minutes) {
        parts.minutes = Round<std::int16_t>(parts.minutes + parts.seconds / SecondsPerMinute);
        parts.seconds = 0;
    } else if (precision == Precision_t::Seconds) {
        parts.seconds = std::round(parts.seconds);
    }

    if (parts.seconds >= SecondsPerMinute) {
        ++parts.minutes;
        parts.seconds = 0;
    }
    if (parts.minutes >= MinutesPerHour) {
        ++parts.hours;
        parts.minutes = 0;
    }
    if (carryIntoDays && parts.hours >= HoursPerDay) {
        parts.days = Round(parts.days + 1.0);
        parts.hours = 0;
    }
    return parts;
}

std::wstring TimeSpan_t::Format(Days_t days, Precision_t precision, ZeroHours_t zeroHours) const
{
    Parts_t parts = TimeSpan_t{std::abs(seconds_)}.Split();
    int hundredths = 0;
    if (precision == Precision_t::Hundredths) {
        const double whole = std::trunc(parts.seconds);
        // Hundredths that round to 100 become one more second, which the carries below take up, rather than a
        // reading of ".100" or one that drops the second.
        hundredths = Round((parts.seconds - whole) * HundredthsPerSecond);
        parts.seconds = whole + (hundredths == HundredthsPerSecond);
        hundredths %= HundredthsPerSecond;
    }
    parts = RoundParts(parts, precision, days == Days_t::Separate);

    // A negative span, such as an offset west of Greenwich, is written as its length behind one minus sign: split
    // as it is, each part would carry its own sign, and -5:30 would read "-5:-30". A span that rounds to nothing
    // has no sign.
    const bool isZero = parts == Parts_t{} && hundredths == 0;
    std::wstring text = seconds_ < 0 && !isZero ? L"-" : L"";
    if (days == Days_t::Separate && parts.days > 0)
        text += FormatDays(parts.days);

    const std::int64_t allHours = std::int64_t{parts.days} * HoursPerDay + parts.hours;
    if (zeroHours == ZeroHours_t::Show || allHours != 0)
        text += fmt::format(L"{}:{:02}", days == Days_t::IntoHours ? allHours : parts.hours, parts.minutes);
    else
        text += ToWString(parts.minutes);

    if (precision != Precision_t::Minutes)
        text += fmt::format(L":{:02}", static_cast<int>(parts.seconds));
    if (hundredths != 0)
        text += fmt::format(L".{:02}", hundredths);
    return text;
}

std::wstring TimeSpan_t::Describe(Wording_t wording) const
{
    const auto choose = [&](const win::String_t& longForm, const win::String_t& shortForm) {
        return win::ResourceString_t{wording == Wording_t::Long ? longForm : shortForm};
    };

    // The count is unsigned: a negative span, which no caller means to describe, reads as 0 seconds rather than as
    // the huge count that its bits would make.
    const std::int64_t seconds = Round<std::uint32_t>(std::trunc(seconds_));
    if (seconds < SecondsPerMinute)
        return choose(strings::Seconds, strings::SecondsShort).Format(ToWString(seconds));

    // A partial minute counts as a whole one, so that a remaining time is never told short; an exact count of
    // minutes is not raised, or one minute left would read as two, and 59 minutes as an hour.
    const std::int64_t minutes = (seconds + SecondsPerMinute - 1) / SecondsPerMinute;
    if (minutes < MinutesPerHour)
        return choose(strings::Minutes, strings::MinutesShort).Format(ToWString(minutes));
    return choose(strings::HoursAndMinutes, strings::HoursAndMinutesShort)
        .Format({ToWString(minutes / MinutesPerHour), ToWString(minutes % MinutesPerHour)});
}

} // namespace glo
