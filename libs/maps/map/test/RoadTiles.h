#pragma once

#include "mdb/testing/Tile.h"
#include "mpl_access/Map.h"

#include <cstdint>
#include <string>
#include <vector>

// Tiles of the map fixture for the searches near a place, and their opening as maps read from memory.
namespace map::testing {

mapfixture::Feature_t Feature(mapfixture::Kind_t kind, std::uint32_t type, std::string label,
                              std::vector<mapfixture::Degrees_t> points, int road = -1);

/// An empty tile "000000<mapId>" of two levels, with routing roads of the names given, in their order.
mapfixture::Tile_t RoadTile(std::uint32_t mapId, const std::vector<std::string>& roadNames);

/// Roads X (type 5, two segments from the west) and Y (type 6, from the south) crossing at (0.02, 0.05).
mapfixture::Tile_t CrossingTile(std::uint32_t mapId);

/// The written tile as map 1 of a database in memory.
mpl::Map_t OpenTile(const mapfixture::Written_t& written, const std::string& name);
mpl::Map_t OpenTile(const mapfixture::Tile_t& tile);

} // namespace map::testing
