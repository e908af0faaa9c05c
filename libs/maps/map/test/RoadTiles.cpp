/*
 * Builds small map tiles for tests and opens them as maps from memory. A tile description comes
 * first, with its roads in a list that features refer to by index; it is then written to files,
 * and these are added to a database that the map reads.
 */
#include "RoadTiles.h"

#include "mpl/MapsDatabase.h"

#include <memory>
#include <utility>

namespace map::testing {

using mapfixture::Kind_t;

mapfixture::Feature_t Feature(Kind_t kind, std::uint32_t type, std::string label,
                              std::vector<mapfixture::Degrees_t> points, int road)
{
    return {.kind = kind, .type = type, .label = std::move(label), .points = std::move(points), .road = road};
}

mapfixture::Tile_t RoadTile(std::uint32_t mapId, const std::vector<std::string>& roadNames)
{
    mapfixture::Tile_t tile;
    tile.name = std::to_string(mapId);
    // Pads the name with zeros to eight digits, so 42 becomes 00000042; the id may have eight
    // digits at most.
    tile.name.insert(0, 8 - tile.name.size(), '0');
    tile.mapId = mapId;
    tile.levels = {{24, 1, 1}, {18, 1, 1}};
    tile.roads.resize(roadNames.size());
    for (std::size_t i = 0; i < roadNames.size(); ++i)
        tile.roads[i].labels = {roadNames[i]};
    return tile;
}

mapfixture::Tile_t CrossingTile(std::uint32_t mapId)
{
    mapfixture::Tile_t tile = RoadTile(mapId, {"Y", "X"});
    // Y is road 0 and X road 1, after the order of the names. All three lines share the point
    // (0.02, 0.05).
    tile.features = {Feature(Kind_t::Line, 0x06, "", {{-0.05, 0.05}, {0.02, 0.05}, {0.06, 0.05}}, 0),
                     Feature(Kind_t::Line, 0x05, "", {{0.02, 0.0}, {0.02, 0.05}}, 1),
                     Feature(Kind_t::Line, 0x05, "", {{0.02, 0.05}, {0.02, 0.09}}, 1)};
    return tile;
}

mpl::Map_t OpenTile(const mapfixture::Written_t& written, const std::string& name)
{
    auto database = std::make_shared<mpl::MemoryMapsDatabase_t>(false);
    for (const auto& [file, bytes] : written.files)
        database->Add(file, bytes);
    return mpl::Map_t(1, mpl::MapsDatabase_t(database), name);
}

mpl::Map_t OpenTile(const mapfixture::Tile_t& tile)
{
    return OpenTile(mapfixture::WriteTile(tile), tile.name);
}

} // namespace map::testing
