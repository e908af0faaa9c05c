#pragma once

#include "geo/Position.h"

namespace geo {

/// By how many degrees a compass points east of true north, interpolated in a five-degree grid.
double GetMagneticVariation(const Position_t& position);

} // namespace geo
