/*
 * Reduces an instant or a set of clock fields to one `SystemTime_t` when the object is built, and
 * formats that for the locale on request. Only the constructor that takes an offset records it,
 * and the zone text depends on that record alone. The combined texts are built from the single
 * ones, so a change to `FormatDate` or `FormatTime` reaches them too.
 */
#include "glo/win/LocalizedTime.h"

#include "glo/NumberText.h"
#include "glo/win/Registry.h"

#include <cmath>

namespace win {

LocalizedTime_t::LocalizedTime_t(glo::Time_t time, glo::LocaleId_t locale) : LocalizedTime_t(time.ToLocalTm(), locale)
{
}

LocalizedTime_t::LocalizedTime_t(glo::Time_t time, glo::TimeSpan_t utcOffset, glo::LocaleId_t locale)
    : time_(TmToSystemTime(time.ToTmWithOffset(utcOffset))), locale_(locale), utcOffset_(utcOffset)
{
}

LocalizedTime_t::LocalizedTime_t(const std::tm& fields, glo::LocaleId_t locale)
    : LocalizedTime_t(TmToSystemTime(fields), locale)
{
}

LocalizedTime_t::LocalizedTime_t(const SystemTime_t& time, glo::LocaleId_t locale) : time_(time), locale_(locale) {}

LocalizedTime_t LocalizedTime_t::ForUser(glo::Time_t time)
{
    // With local time the offset stays absent, so the zone text of the result is empty.
    const Registry_t& settings = Registry_t::Get();
    return settings.useLocalTime.Get() ? LocalizedTime_t{time} : LocalizedTime_t{time, settings.userUtcOffset.Get()};
}

std::wstring LocalizedTime_t::FormatDate(std::wstring_view picture) const
{
    return GetFormattedDate(locale_, time_, picture);
}

std::wstring LocalizedTime_t::FormatTime(TimeFormatFlags kind) const
{
    return GetFormattedTime(locale_, time_, kind);
}

std::wstring LocalizedTime_t::FormatTime(std::wstring_view picture) const
{
    return GetFormattedTime(locale_, time_, picture);
}

std::wstring LocalizedTime_t::FormatDateTime(TimeFormatFlags kind) const
{
    return FormatDate() + L" " + FormatTime(kind);
}

std::wstring LocalizedTime_t::GetZoneText() const
{
    // A recorded offset of zero still gives "(UTC)", as `FormatSignedHours` returns nothing for 0.
    return utcOffset_ ? L"(UTC" + FormatSignedHours(utcOffset_->GetSeconds() / glo::SecondsPerHour) + L")" : L"";
}

std::wstring LocalizedTime_t::GetTimeWithZone(TimeFormatFlags kind) const
{
    return FormatTime(kind) + L" " + GetZoneText();
}

std::wstring LocalizedTime_t::GetDateTimeWithZone(TimeFormatFlags kind) const
{
    return FormatDate() + L" " + GetTimeWithZone(kind);
}

std::wstring FormatSignedHours(double hours)
{
    if (hours == 0)
        return {};
    // A negative number brings its own minus sign. The digits leave room for quarter hours: 5.75
    // needs three, 12.75 needs four.
    return (hours > 0 ? L"+" : L"") + glo::ToGeneralWString(hours, std::abs(hours) < 10 ? 3 : 4);
}

} // namespace win
