#pragma once

#include "geo/Box.h"
#include "geo/Position.h"
#include "mpl/MdbTypes.h"

namespace mpl {

/// Throws `glo::OutOfRange_t` for a latitude beyond the poles.
geo::Position_t ToPosition(const scposn_type& position);

/// A box that is not empty, from the rectangle's north-east and south-west corners.
geo::Box_t ToBox(const MDB_rect_type& rectangle);

/// Throws `glo::OutOfRange_t` for an empty box.
MDB_rect_type FromBox(const geo::Box_t& box);

} // namespace mpl
