#pragma once

#include "geo/Polygon.h"

#include <span>
#include <vector>

namespace geo::impl {

/// The contours of `subject` combined with `clip`, by Vatti's scan-beam algorithm.
std::vector<Contour_t> Clip(ClipOperation_t operation, std::span<const Contour_t> subject,
                            std::span<const Contour_t> clip);

} // namespace geo::impl
