#pragma once

#include "glo/LocaleId.h"
#include "glo/Time.h"
#include "glo/win/Locale.h"
#include "glo/win/LocalizedTime.h"

#include <string>

namespace ko {

/// A stored time as the user reads it in one line: in the computer's time zone while the setting "UseLocalTime"
/// holds, else at the fixed offset "UserUtcOffset", which the text then names.
class LocalTime_t {
public:
    /// Takes both settings as they are now (`win::Registry_t::Get`).
    explicit LocalTime_t(glo::Time_t time, glo::LocaleId_t locale = glo::UserLocale);

    /// The locale's short date, a blank, the time, a blank and the zone text: "3/5/2011 2:07:09 PM (UTC+2)". In the
    /// computer's time zone the zone text is empty, so the text ends in a blank. Throws `win::Error_t` for a time that
    /// the calendar cannot show.
    std::wstring Format(win::TimeFormatFlags flags = win::TimeFormatFlags::Default) const;

    const win::LocalizedTime_t& GetLocalizedTime() const { return time_; }

private:
    win::LocalizedTime_t time_;
};

} // namespace ko
