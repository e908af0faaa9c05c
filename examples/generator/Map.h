#pragma once

#include "Track.h"

#include <filesystem>

// The map of the examples: the town by the lake, its woods and the ridge to the south, with the ways that the
// outings follow, as a map product that Korrimo finds in its map folder.
namespace examples {

/// The loops that the outings follow, which the map draws as its ways.
struct Ways_t {
    Loop_t woods;
    Loop_t lakeRoad;
    Loop_t ridge;
};

/// Writes the product folder "Sample Area.zmap" into `folder`.
void WriteMap(const std::filesystem::path& folder, const Ways_t& ways);

} // namespace examples
