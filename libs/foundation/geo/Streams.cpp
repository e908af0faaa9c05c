/*
 * Reads and writes geometry in binary form. The readers of positions and lists gather values in
 * locals and assign the target only while the stream is still good, so a failure shows in the
 * stream's state and not as an exception.
 */
#include "geo/Streams.h"

#include "geo/Box.h"
#include "geo/BoxWithAlt.h"
#include "geo/Polyline.h"
#include "glo/bin/istream.h"
#include "glo/bin/ostream.h"

#include <cstdint>
#include <utility>

namespace geo {
namespace {

// Two coordinates, 8 bytes; an altitude adds to that, so this is the least an element takes.
constexpr std::size_t PositionBytes = 2 * sizeof(std::int32_t);

template <class Corner, class Box>
bin::istream& ReadBox(bin::istream& stream, Box& box)
{
    const bool empty = stream.Get<bool>();
    if (!stream)
        return stream;
    if (empty) {
        box = {};
        return stream;
    }
    const auto northEast = stream.Get<Corner>();
    box = {northEast, stream.Get<Corner>()};
    return stream;
}

template <class Position>
std::vector<Position> ReadPositions(bin::istream& stream)
{
    const auto count = stream.Get<std::uint32_t>();
    std::vector<Position> positions;
    // The count comes from the data, so memory is reserved only once `Require` has accepted it.
    if (stream.Require(count, PositionBytes))
        positions.reserve(count);
    // Stops after the first failed read, whose element is already in the list; callers must test
    // the stream before using the result.
    while (stream && positions.size() < count)
        positions.push_back(stream.Get<Position>());
    return positions;
}

} // namespace

bin::istream& operator>>(bin::istream& stream, Position_t& position)
{
    const auto latitude = stream.Get<std::int32_t>();
    const auto longitude = stream.Get<std::int32_t>();
    // Tested ahead of the constructor, which would raise on such a latitude.
    if (stream && !IsValidLatitude(latitude))
        stream.SetBad();
    if (stream)
        position = {latitude, longitude};
    return stream;
}

bin::ostream& operator<<(bin::ostream& stream, const Position_t& position)
{
    return stream << position.GetLatitude() << position.GetLongitude();
}

bin::istream& operator>>(bin::istream& stream, PositionWithAlt_t& position)
{
    Position_t horizontal;
    PositionWithAlt_t::Altitude_t altitude;
    // When the altitude fails, the horizontal position already read is dropped with it.
    if (stream >> horizontal >> altitude)
        position = PositionWithAlt_t{horizontal, altitude};
    return stream;
}

bin::ostream& operator<<(bin::ostream& stream, const PositionWithAlt_t& position)
{
    return stream << position.GetPosition() << position.GetAltitude();
}

bin::istream& operator>>(bin::istream& stream, Box_t& box)
{
    return ReadBox<Position_t>(stream, box);
}

bin::istream& operator>>(bin::istream& stream, BoxWithAlt_t& box)
{
    return ReadBox<PositionWithAlt_t>(stream, box);
}

bin::istream& operator>>(bin::istream& stream, Polyline_t& polyline)
{
    // The initialiser runs first, so the condition sees the stream as the reading left it.
    if (auto positions = ReadPositions<Position_t>(stream); stream)
        polyline = Polyline_t{std::move(positions)};
    return stream;
}

bin::istream& operator>>(bin::istream& stream, std::vector<PositionWithAlt_t>& positions)
{
    if (auto read = ReadPositions<PositionWithAlt_t>(stream); stream)
        positions = std::move(read);
    return stream;
}

} // namespace geo
