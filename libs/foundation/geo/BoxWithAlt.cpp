/*
 * Hands out the corners of a box with altitudes, and throws for an empty one rather than pass off
 * default corners as real.
 */
#include "geo/BoxWithAlt.h"

#include "glo/Exception.h"

namespace geo {

const PositionWithAlt_t& BoxWithAlt_t::GetNorthEast() const
{
    if (empty_)
        throw glo::OutOfRange_t{L"An empty box has no north-east corner"};
    return northEast_;
}

const PositionWithAlt_t& BoxWithAlt_t::GetSouthWest() const
{
    if (empty_)
        throw glo::OutOfRange_t{L"An empty box has no south-west corner"};
    return southWest_;
}

} // namespace geo
