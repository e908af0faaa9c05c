/*
 * Converts field by field between the C library's calendar fields and `SystemTime_t`, with no
 * change of time zone.
 */
#include "glo/win/SystemTime.h"

#include "glo/impl/Tm.h"

namespace win {

SystemTime_t TmToSystemTime(const std::tm& fields)
{
    const auto narrow = [](int field) { return static_cast<std::uint16_t>(field); };
    // `tm` counts years from a base and months from 0, so January 2024, held as 124 and 0, becomes
    // 2024 and 1.
    return {.year = narrow(fields.tm_year + glo::impl::TmBaseYear),
            .month = narrow(fields.tm_mon + 1),
            .dayOfWeek = narrow(fields.tm_wday),
            .day = narrow(fields.tm_mday),
            .hour = narrow(fields.tm_hour),
            .minute = narrow(fields.tm_min),
            .second = narrow(fields.tm_sec)};
}

std::tm SystemTimeToTm(const SystemTime_t& time)
{
    std::tm fields = glo::impl::MakeTm(time.year, time.month, time.day, time.hour, time.minute, time.second);
    // `MakeTm` is not given the weekday, so it is copied over afterwards.
    fields.tm_wday = time.dayOfWeek;
    return fields;
}

} // namespace win
