/*
 * Picks between the computer's time zone and the stored offset once, at construction, so that
 * formatting does not consult the settings again.
 */
#include "accounts/LocalTime.h"

#include "glo/win/Registry.h"

namespace ko {
namespace {

win::LocalizedTime_t Localize(glo::Time_t time, glo::LocaleId_t locale)
{
    const win::Registry_t& settings = win::Registry_t::Get();
    // An absent setting counts as true, so the stored offset matters only after an explicit false.
    if (settings.useLocalTime.Find().GetOr(true))
        return win::LocalizedTime_t{time, locale};
    return win::LocalizedTime_t{time, settings.userUtcOffset.Find().GetOr({}), locale};
}

} // namespace

LocalTime_t::LocalTime_t(glo::Time_t time, glo::LocaleId_t locale) : time_(Localize(time, locale)) {}

std::wstring LocalTime_t::Format(win::TimeFormatFlags flags) const
{
    return time_.GetDateTimeWithZone(flags);
}

} // namespace ko
