#pragma once

#include "gpxex/Elements.h"
#include "zgb/Waypoint.h"

namespace gpxex {

/// Replaces the waypoint's listing by the one of the element. A log position beyond a pole raises
/// `glo::OutOfRange_t`.
void ReadGeocache(zgb::Waypoint_t& waypoint, const groundspeak::Cache_t& cache);
/// The element of a waypoint's listing, which the waypoint must have.
groundspeak::Cache_t MakeGeocache(zgb::Waypoint_t& waypoint);

} // namespace gpxex
