#pragma once

#include "geo/Polyline.h"
#include "glo/Optional.h"
#include "zgb/Route.h"
#include "zgb/Track.h"

// The highlighted part of a store track or route as a polyline: the positions of its points from the first bound up
// to, not including, the last, cut where given to the part between two distances in metres from its first point.
namespace ogl::impl {

geo::Polyline_t TrackSection(zgb::Track_t::PointIterator_t first, const zgb::Track_t::PointIterator_t& last,
                             const glo::Optional_t<double>& startDistance, const glo::Optional_t<double>& endDistance);

geo::Polyline_t RouteSection(zgb::Route_t::PointIterator_t first, const zgb::Route_t::PointIterator_t& last,
                             const zgb::RoutePointPositionIntf_t& resolver,
                             const glo::Optional_t<double>& startDistance, const glo::Optional_t<double>& endDistance);

/// The part of the polyline between the two distances from its first point, its ends interpolated.
geo::Polyline_t CutBetween(const geo::Polyline_t& polyline, const glo::Optional_t<double>& startDistance,
                           const glo::Optional_t<double>& endDistance);

} // namespace ogl::impl
