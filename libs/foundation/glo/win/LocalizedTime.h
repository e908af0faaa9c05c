#pragma once

#include "glo/Optional.h"
#include "glo/Time.h"
#include "glo/win/Locale.h"
#include "glo/win/SystemTime.h"

#include <ctime>
#include <string>
#include <string_view>

namespace win {

/// A clock reading, ready to be written in a locale's formats. For pictures see win/Locale.h.
class LocalizedTime_t {
public:
    /// The instant in the system's time zone.
    explicit LocalizedTime_t(glo::Time_t time, glo::LocaleId_t locale = glo::UserLocale);

    /// The instant at a fixed offset, which the zone text then names.
    LocalizedTime_t(glo::Time_t time, glo::TimeSpan_t utcOffset, glo::LocaleId_t locale = glo::UserLocale);

    /// The fields as they are.
    explicit LocalizedTime_t(const std::tm& fields, glo::LocaleId_t locale = glo::UserLocale);
    explicit LocalizedTime_t(const SystemTime_t& time, glo::LocaleId_t locale = glo::UserLocale);

    /// The instant as the user's settings want times shown (see `Registry_t`).
    static LocalizedTime_t ForUser(glo::Time_t time);

    const SystemTime_t& GetSystemTime() const { return time_; }
    const glo::Optional_t<glo::TimeSpan_t>& GetUtcOffset() const { return utcOffset_; }

    std::wstring FormatDate(std::wstring_view picture = {}) const;
    std::wstring FormatTime(TimeFormatFlags kind = TimeFormatFlags::Default) const;
    std::wstring FormatTime(std::wstring_view picture) const;

    /// The date, a blank and the time.
    std::wstring FormatDateTime(TimeFormatFlags kind = TimeFormatFlags::Default) const;

    /// "(UTC+5.5)" or "(UTC)"; empty without a fixed offset.
    std::wstring GetZoneText() const;

    /// Each ends with a blank and the zone text, also when that is empty.
    std::wstring GetTimeWithZone(TimeFormatFlags kind = TimeFormatFlags::Default) const;
    std::wstring GetDateTimeWithZone(TimeFormatFlags kind = TimeFormatFlags::Default) const;

private:
    SystemTime_t time_;
    glo::LocaleId_t locale_;
    glo::Optional_t<glo::TimeSpan_t> utcOffset_;
};

/// "+5.5", "-6", "+12.75"; empty for 0.
std::wstring FormatSignedHours(double hours);

} // namespace win
