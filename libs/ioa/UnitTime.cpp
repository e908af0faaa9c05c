/*
 * Converts between `glo::Time_t` and a unit's 32-bit time, whose epoch is the start of 31 December
 * 1989 UTC; earlier times are refused.
 */
#include "ioa/UnitTime.h"

#include "glo/Exception.h"

namespace ioa {

glo::Time_t GetUnitEpoch()
{
    constexpr std::int64_t SecondsSince1970 = 631'065'600;
    return glo::Time_t{SecondsSince1970};
}

std::uint32_t ToUnitTime(glo::Time_t time)
{
    if (time < GetUnitEpoch())
        throw glo::OutOfRange_t();
    return time.ToDeviceTime();
}

glo::Optional_t<glo::Time_t> FromUnitTime(std::uint32_t unitTime)
{
    return glo::Time_t::FromDeviceTime(unitTime);
}

} // namespace ioa
