#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

/// Elevation subfiles written from their samples. Tiles whose samples all agree are written flat; the others
/// go through a small encoder of the map tiles' elevation coder, written from the layout on its own: lossless, or
/// with a level's tolerance lossy, each sample then within the tolerance of what is stored.
namespace mapfixture {

/// Stored samples: -32768 is no data.
inline constexpr std::int16_t DemNoData = -32768;

struct DemLevel_t {
    std::uint8_t table = 0;       ///< 0 the elevation table, 1 the auxiliary table
    std::uint8_t levelNumber = 0; ///< a level of the tile it goes with
    std::int32_t north = 0;       ///< semicircles
    std::int32_t west = 0;
    std::int32_t latitudeSpacing = 1 << 12; ///< semicircles between samples
    std::int32_t longitudeSpacing = 1 << 12;
    std::uint16_t tileWidth = 8;
    std::uint16_t tileHeight = 8;
    std::uint32_t columns = 1; ///< tiles across
    std::uint32_t rows = 1;    ///< tiles down
    std::uint16_t lastColumnWidth = 8;
    std::uint16_t lastRowHeight = 8;
    /// The coding's tolerance T (the level record's coding field): 0 lossless, else each decoded sample lies
    /// within T of its stored one.
    std::uint16_t tolerance = 0;
    std::int16_t minimum = -32000;
    std::int16_t maximum = 32000;
    /// Row by row over the whole level: (tileHeight x (rows - 1) + lastRowHeight) rows of
    /// (tileWidth x (columns - 1) + lastColumnWidth) samples.
    std::vector<std::int16_t> samples;
    /// Extra table bytes by tile number; a tile with no-data samples gets bit 1 written for it.
    std::map<std::uint32_t, std::uint8_t> extras;

    std::uint32_t Width() const { return std::uint32_t{tileWidth} * (columns - 1) + lastColumnWidth; }
    std::uint32_t Height() const { return std::uint32_t{tileHeight} * (rows - 1) + lastRowHeight; }

    /// Starts the level at -180 degrees with the smallest longitude spacing that carries its samples past +180
    /// degrees: a level around the whole circle, however narrow its last column.
    void SpanAllLongitudes()
    {
        constexpr std::uint64_t Turn = std::uint64_t{1} << 32;
        west = INT32_MIN;
        longitudeSpacing = static_cast<std::int32_t>((Turn + Width() - 1) / Width());
    }
};

struct Dem_t {
    bool feet = false;
    std::vector<DemLevel_t> levels;
};

/// Throws std::invalid_argument for a level whose samples do not match its sizes.
std::string WriteDem(const Dem_t& dem);

/// The compressed bytes of one tile of `width` x `height` deltas from 0 to `maximumDelta`, lossless or within
/// `tolerance`.
std::string EncodeDemTile(const std::vector<std::uint16_t>& deltas, std::uint32_t width, std::uint32_t height,
                          std::uint16_t maximumDelta, std::uint16_t tolerance = 0);

} // namespace mapfixture
