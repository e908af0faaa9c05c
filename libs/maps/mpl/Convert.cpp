/*
 * Converts between the engine's plain position and rectangle records and the `geo` types, passing
 * coordinates on unscaled.
 */
#include "mpl/Convert.h"

namespace mpl {

geo::Position_t ToPosition(const scposn_type& position)
{
    return {position.lat, position.lon};
}

geo::Box_t ToBox(const MDB_rect_type& rectangle)
{
    return {geo::Position_t{rectangle.north, rectangle.east}, geo::Position_t{rectangle.south, rectangle.west}};
}

MDB_rect_type FromBox(const geo::Box_t& box)
{
    const auto northEast = box.GetNorthEast();
    const auto southWest = box.GetSouthWest();
    // The order of the values matters: north, east, south, west.
    return {northEast.GetLatitude(), northEast.GetLongitude(), southWest.GetLatitude(), southWest.GetLongitude()};
}

} // namespace mpl
