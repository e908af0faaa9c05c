#pragma once

#include "map/testing/GeneratedMap.h"
#include "mdb/testing/Tile.h"

#include <memory>

namespace map::testing {

/// Writes the tile with the map fixture's writer, reads every feature of its finest level back through the map
/// engine, and keeps them as a generated map, so that renderers draw what a real map file holds.
std::shared_ptr<GeneratedMap_t> ReadFixtureMap(const mapfixture::Tile_t& tile);

} // namespace map::testing
