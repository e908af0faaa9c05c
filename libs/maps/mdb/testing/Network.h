#pragma once

#include "mdb/testing/Tile.h"

#include <cstdint>
#include <string>
#include <vector>

// The NET subfile of a tile: each road's record in a slot of its own, so that its id is its index.
namespace mapfixture {

/// Road records lie 1 << RoadShift bytes apart.
inline constexpr std::uint8_t RoadShift = 7;

/// The label field of a line that is a segment of road `road`.
inline std::uint32_t RoadField(int road)
{
    return 0x800000u | static_cast<std::uint32_t>(road);
}

/// `roadLabels` are the label offsets of each road's labels.
std::string WriteNetwork(const Tile_t& tile, const Written_t& written,
                         const std::vector<std::vector<std::uint32_t>>& roadLabels);

} // namespace mapfixture
