#pragma once

#include "geo/Position.h"

#include <cstdint>

namespace geo {

struct Circle_t {
    Position_t center;
    /// In semicircles, as measured along the equator.
    std::uint32_t radius = 0;
};

} // namespace geo
