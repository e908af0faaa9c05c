#pragma once

#include <vector>

namespace bin {
class istream;
class ostream;
} // namespace bin

/// The binary form of the geometry types.
///
/// Reading never raises: a latitude beyond a pole sets the stream's bad bit, too little data its fail bit, and the
/// target stays as it was. Only a box is written once its empty flag has been read, with zeros for a failed corner.
namespace geo {

class Box_t;
class BoxWithAlt_t;
class Polyline_t;
class Position_t;
class PositionWithAlt_t;

/// Latitude, then longitude.
bin::istream& operator>>(bin::istream& stream, Position_t& position);
bin::ostream& operator<<(bin::ostream& stream, const Position_t& position);

/// The position, whether an altitude follows, and the altitude.
bin::istream& operator>>(bin::istream& stream, PositionWithAlt_t& position);
bin::ostream& operator<<(bin::ostream& stream, const PositionWithAlt_t& position);

/// Whether the box is empty; if not, its north-east and south-west corners.
bin::istream& operator>>(bin::istream& stream, Box_t& box);
bin::istream& operator>>(bin::istream& stream, BoxWithAlt_t& box);

/// A 32-bit count and that many positions.
bin::istream& operator>>(bin::istream& stream, Polyline_t& polyline);
bin::istream& operator>>(bin::istream& stream, std::vector<PositionWithAlt_t>& positions);

} // namespace geo
