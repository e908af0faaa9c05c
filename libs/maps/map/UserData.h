#pragma once

#include "geo/Polyline.h"
#include "glo/Optional.h"
#include "zgb/Route.h"
#include "zgb/Track.h"

// Measures and shapes of the user's own data as the map displays draw it.
namespace map {

/// How much of its size a waypoint's symbol keeps at a view's scale value: numerator / (ln value / ln reference)²,
/// held between the lower and the upper bound; the upper bound up to the reference scale.
float WaypointSizeFactor(double value, double upperBound, double numerator, double lowerBound, double reference);

/// The positions of a store track's points (bounds from one track) from the first bound up to, not including, the last,
/// cut where given to the part between two distances in metres from the first bound, its ends interpolated. `polyline`
/// is emptied first.
void BuildTrackSectionPolyline(zgb::Track_t::PointIterator_t first, const zgb::Track_t::PointIterator_t& last,
                               const glo::Optional_t<double>& startOffset, const glo::Optional_t<double>& endOffset,
                               geo::Polyline_t& polyline);

/// The same for a store route, whose points find their positions through the resolver.
void BuildRouteSectionPolyline(zgb::Route_t::PointIterator_t first, const zgb::Route_t::PointIterator_t& last,
                               const zgb::RoutePointPositionIntf_t& resolver,
                               const glo::Optional_t<double>& startOffset, const glo::Optional_t<double>& endOffset,
                               geo::Polyline_t& polyline);

/// The part of the polyline between the two distances in metres from its first point, its ends interpolated; the
/// whole polyline when neither is given.
geo::Polyline_t CutPolylineBetween(const geo::Polyline_t& polyline, const glo::Optional_t<double>& startOffset,
                                   const glo::Optional_t<double>& endOffset);

} // namespace map
