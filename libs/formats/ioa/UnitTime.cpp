#include "ioa/UnitTime.h"

#include "glo/Exception.h"

namespace ioa {

glo::Time_t GetUnitEpoch()
{
    static const glo::Time_t epoch{1989, 12, 31, 0, 0, 0};
    return epoch;
}

std::uint32_t ToUnitTime(glo::Time_t time)
{
    if (time < GetUnitEpoch())
        throw glo::OutOfRange_t{L"A unit keeps no time before 31 December 1989"};
    // No check for the upper end: a time of this program ends in 2038, long before 32 bits of unit seconds do.
    return time.ToDeviceTime();
}

glo::Optional_t<glo::Time_t> FromUnitTime(std::uint32_t unitTime)
{
    return glo::Time_t::FromDeviceTime(unitTime);
}

} // namespace ioa
