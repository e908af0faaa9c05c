/*
 * Turns the three loops of the outings, and fixed places set relative to them, into a map product
 * in memory, then has it written in one call at the end. Loop outlines become lists of degrees,
 * which small builders wrap as lines, areas and points tagged with a level. The ways come from the
 * same loop function that moves the simulated athlete, so recorded tracks follow them to within a
 * few metres as long as both are given the same loops. The level of a feature is an index into the
 * levels of the tile that holds it.
 */
#include "Map.h"

#include "mdb/testing/Product.h"

#include <cmath>
#include <string>
#include <vector>

namespace examples {
namespace {

using mapfixture::Degrees_t;
using mapfixture::Feature_t;
using mapfixture::Kind_t;

// Feature types of the map formats.
constexpr std::uint32_t TownPoint = 0x0B;
constexpr std::uint32_t PrimaryRoad = 0x03;
constexpr std::uint32_t Street = 0x06;
constexpr std::uint32_t Trail = 0x16;
// The same number as PrimaryRoad, which does no harm because a feature carries its kind beside its
// type.
constexpr std::uint32_t TownArea = 0x03;
constexpr std::uint32_t Lake = 0x3C;
constexpr std::uint32_t Forest = 0x50;
constexpr std::uint32_t ParkingPoint = 0x2F;
constexpr std::int32_t ParkingSubtype = 0x0B;
constexpr std::uint32_t SummitPoint = 0x66;
constexpr std::int32_t SummitSubtype = 0x16;

/// The detail tile's levels, finest first; the base map has one of 18 bits.
constexpr std::size_t Finest = 0;
constexpr std::size_t Middle = 1;
constexpr std::size_t Coarse = 2;

/// Places a round of a loop: enough for its waves to look smooth at the finest scale.
constexpr int OutlinePlaces = 180;

// With `closed`, the first point is repeated at the end, so that a line returns to its start: 180
// places give 181 points. An empty list stays empty.
std::vector<Degrees_t> ToDegrees(const std::vector<LatLon_t>& places, bool closed)
{
    std::vector<Degrees_t> points;
    points.reserve(places.size() + 1);
    for (const LatLon_t& place : places)
        points.push_back({place.latitude, place.longitude});
    if (closed && !points.empty())
        points.push_back(points.front());
    return points;
}

Feature_t Line(std::uint32_t type, std::string label, std::vector<Degrees_t> points, std::size_t level)
{
    return {.kind = Kind_t::Line, .type = type, .label = std::move(label), .points = std::move(points), .level = level};
}

Feature_t Area(std::uint32_t type, std::string label, std::vector<Degrees_t> points, std::size_t level)
{
    // Areas are stored without the repeated point, so a closed outline of 181 points becomes 180.
    // Exact comparison is enough, because ToDegrees copies the first point unchanged. A lone point
    // is kept.
    if (points.size() > 1 && points.front().latitude == points.back().latitude &&
        points.front().longitude == points.back().longitude)
        points.pop_back();
    return {.kind = Kind_t::Area, .type = type, .label = std::move(label), .points = std::move(points), .level = level};
}

Feature_t Point(std::uint32_t type, std::int32_t subtype, std::string label, const LatLon_t& at, std::size_t level)
{
    return {.kind = Kind_t::Point,
            .type = type,
            .subtype = subtype,
            .label = std::move(label),
            .points = {{at.latitude, at.longitude}},
            .level = level};
}

/// The town where the outings start: a square of streets east of the lake, between the woods and the ridge.
struct Town_t {
    LatLon_t centre;
    double halfSide = 0; ///< Metres.
};

void AddTown(std::vector<Feature_t>& features, const Town_t& town)
{
    // Takes metres east and north of the town's centre; negative values go west and south.
    const auto at = [&](double east, double north) {
        const LatLon_t place = Offset(town.centre, east, north);
        return Degrees_t{place.latitude, place.longitude};
    };
    const double h = town.halfSide;
    for (const std::size_t level : {Finest, Middle, Coarse})
        features.push_back(Area(TownArea, "", {at(-h, -h), at(-h, h), at(h, h), at(h, -h)}, level));
    // Stored in capitals of code page 1252, as map compilers write them; the map shows them in mixed case.
    const struct {
        // A hex escape takes in all the hex digits that follow, so \xDF must end its literal
        // before the E, or the two would be read as one escape too large for a char.
        const char* name;
        // Metres from the centre: with a half side of 500, SEEWEG runs from 500 west to 500 east,
        // 250 north of the centre.
        double fromEast, fromNorth, toEast, toNorth;
    } streets[]{
        {"HAUPTSTRA\xDF"
         "E",
         -h, 0, h, 0},
        {"SEEWEG", -h, h / 2, h, h / 2},
        {"M\xDC"
         "HLEGASSE",
         -h, -h / 2, h, -h / 2},
        {"KIRCHWEG", 0, -h, 0, h},
        {"SCHULWEG", -h / 2, -h, -h / 2, h},
        {"ROSENWEG", h / 2, -h, h / 2, h},
    };
    for (const auto& street : streets)
        for (const std::size_t level : {Finest, Middle})
            features.push_back(Line(Street, street.name,
                                    {at(street.fromEast, street.fromNorth), at(street.toEast, street.toNorth)}, level));
}

} // namespace

void WriteMap(const std::filesystem::path& folder, const Ways_t& ways)
{
    const std::vector<Degrees_t> lakeRoad = ToDegrees(LoopOutline(ways.lakeRoad, OutlinePlaces), true);
    // Scaling about the loop's centre keeps the shape, so the shore stays inside the road all the
    // way round: where the road is 3100 m out, the shore is at 2232 m.
    const std::vector<Degrees_t> shore = ToDegrees(LoopOutline(ways.lakeRoad, OutlinePlaces, 0.72), true);
    const std::vector<Degrees_t> woodsTrail = ToDegrees(LoopOutline(ways.woods, OutlinePlaces), true);
    // The factor of 1.7 puts the trail inside the wood, while the 0.6 below leaves the ridge path
    // outside its wood.
    const std::vector<Degrees_t> wood = ToDegrees(LoopOutline(ways.woods, OutlinePlaces / 3, 1.7), true);
    const std::vector<Degrees_t> ridgePath = ToDegrees(LoopOutline(ways.ridge, OutlinePlaces), true);
    const std::vector<Degrees_t> ridgeWood = ToDegrees(LoopOutline(ways.ridge, OutlinePlaces / 3, 0.6), true);
    const LatLon_t lakeCentre{ways.lakeRoad.latitude, ways.lakeRoad.longitude};
    const Town_t town{Offset({ways.woods.latitude, ways.woods.longitude}, 1300, 800), 500};

    mapfixture::Product_t product;
    product.folderName = "Sample Area.zmap";
    product.familyName = "Sample Area";
    product.familyId = 7301;
    product.productName = "Sample Area";
    product.directory = "SampleArea";
    product.descriptionName = "SampleArea.tdb";

    // The tile: the whole area, with the ways and the lake's shore on three levels and the town's streets on two.
    mapfixture::Tile_t& tile = product.tiles.emplace_back();
    tile.name = "73010001";
    tile.mapId = 73010001;
    // These bounds don't follow the ways, so check them when a loop moves or grows. The lake
    // road's radius of 3100 m swells by at most a quarter, to 3875 m or about 0.035 degrees, and
    // so stays south of 47.101.
    tile.north = 47.110;
    tile.south = 47.010;
    tile.west = 8.200;
    tile.east = 8.360;
    tile.topBits = 17;
    // In the order of Finest, Middle and Coarse, which index this list.
    tile.levels = {{24, 4, 4}, {22, 2, 2}, {20, 1, 1}};
    tile.year = 2026;
    auto& features = tile.features;
    for (const std::size_t level : {Finest, Middle, Coarse}) {
        features.push_back(Area(Lake, "MERROW LAKE", shore, level));
        features.push_back(Area(Forest, "FOXHOLE WOOD", wood, level));
        features.push_back(Area(Forest, "", ridgeWood, level));
        features.push_back(Line(PrimaryRoad, "LAKE ROAD", lakeRoad, level));
        features.push_back(Line(Trail, "WOODS TRAIL", woodsTrail, level));
        features.push_back(Line(Trail, "RIDGE PATH", ridgePath, level));
    }
    AddTown(features, town);
    for (const std::size_t level : {Finest, Middle, Coarse})
        features.push_back(Point(TownPoint, -1, "MERROWBY", town.centre, level));
    features.push_back(
        Point(SummitPoint, SummitSubtype, "HIGH RIDGE", {ways.ridge.latitude, ways.ridge.longitude}, Finest));
    // About 2380 m from the lake's centre, between the shore, at about 2120 m in that direction,
    // and the road, at about 2950 m.
    features.push_back(Point(ParkingPoint, ParkingSubtype, "HARBOUR", Offset(lakeCentre, 2300, -600), Finest));

    // The base map: the lake, its road and the town, for the wide views.
    mapfixture::Tile_t& base = product.baseMap;
    base.name = "73010000";
    base.mapId = 73010000;
    // Copied from the detail tile, whose bounds must be set by now, so that both cover the same
    // ground.
    base.north = tile.north;
    base.south = tile.south;
    base.west = tile.west;
    base.east = tile.east;
    base.topBits = 16;
    base.levels = {{18, 1, 1}};
    base.year = 2026;
    // Level 0 is here the single level of 18 bits, not the finest of the detail tile. A quarter of
    // the places, 45 a round, is used for this scale.
    base.features = {Area(Lake, "MERROW LAKE", ToDegrees(LoopOutline(ways.lakeRoad, OutlinePlaces / 4, 0.72), true), 0),
                     Line(PrimaryRoad, "LAKE ROAD", ToDegrees(LoopOutline(ways.lakeRoad, OutlinePlaces / 4), true), 0),
                     Point(TownPoint, -1, "MERROWBY", town.centre, 0)};

    mapfixture::WriteProduct(product, folder);
}

} // namespace examples
