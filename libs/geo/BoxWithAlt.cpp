/*
 * Hands out the corners of a box by reference, and throws `glo::OutOfRange_t` while the box is
 * empty.
 */
#include "geo/BoxWithAlt.h"

#include "glo/Exception.h"

namespace geo {

const PositionWithAlt_t& BoxWithAlt_t::GetNorthEast() const
{
    if (empty_)
        throw glo::OutOfRange_t{};
    return northEast_;
}

const PositionWithAlt_t& BoxWithAlt_t::GetSouthWest() const
{
    if (empty_)
        throw glo::OutOfRange_t{};
    return southWest_;
}

} // namespace geo
