#include "fit/Time.h"

#include "ioa/UnitTime.h"

namespace fit {

glo::Optional_t<glo::Time_t> ToTime(std::uint32_t dateTime, double timeOffset)
{
    constexpr std::uint32_t FirstAbsoluteTime = 0x10000000;
    if (dateTime >= FirstAbsoluteTime)
        return ioa::FromUnitTime(dateTime);

    // The sum wraps on purpose: devices store a negative offset as an unsigned number.
    return ioa::FromUnitTime(static_cast<std::uint32_t>(static_cast<std::int64_t>(timeOffset + dateTime)));
}

} // namespace fit
