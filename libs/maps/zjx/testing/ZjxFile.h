#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Raster-tile overlay files of a test's own, written byte by byte.
namespace zjx::testing {

struct Level_t {
    std::uint32_t number = 0;
    std::uint32_t tileCount = 0;
    std::uint32_t scale = 1000;
    /// The tiles, as north, east, south, west.
    std::vector<std::vector<std::int32_t>> tiles;
};

struct Spec_t {
    std::uint32_t version = 4;
    std::uint32_t supplementalVersion = 8;
    std::string identifier = "lake";
    /// In the order of the level table; the descriptions go in the order of `descriptionOrder` when it is given.
    std::vector<Level_t> levels;
    std::vector<std::int32_t> descriptionNumbers;
    /// Tile keys and states of the tile infos.
    std::vector<std::pair<std::int32_t, std::int32_t>> tileInfos;
    bool blockAfterLevels = false;
    /// An opaque block behind the tile tables, where the supplemental info does not follow it.
    bool blockAtEnd = false;
    /// The tile counts of the supplementary level records of supplemental version 8 and later.
    std::vector<std::uint32_t> supplementaryCounts;
    bool endMarker = true;
    std::int32_t north = 1000;
};

/// The bytes of the file: header, level table, optional opaque block, supplemental info, tile tables, end marker.
inline std::string Write(const Spec_t& spec)
{
    std::string out;
    auto u32 = [&](std::uint32_t value) {
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<char>(value >> (8 * i)));
    };
    auto text = [&](const std::string& value) {
        out += value;
        out.push_back('\0');
    };
    u32(spec.version);
    u32(0);
    for (const std::int32_t edge : {spec.north, 2000, -1000, -2000})
        u32(static_cast<std::uint32_t>(edge));
    u32(static_cast<std::uint32_t>(spec.levels.size()));
    for (int i = 0; i < 4; ++i)
        u32(0);
    const std::size_t blockOffsetAt = out.size();
    u32(0);
    if (spec.version >= 4)
        u32(7);

    std::vector<std::size_t> tableOffsetAt;
    for (const Level_t& level : spec.levels) {
        u32(level.tileCount ? level.tileCount : static_cast<std::uint32_t>(level.tiles.size()));
        tableOffsetAt.push_back(out.size());
        u32(0);
        u32(level.scale);
        if (spec.version >= 4) {
            u32(0);
            text("level");
        }
    }
    if (spec.blockAfterLevels) {
        const auto offset = static_cast<std::uint32_t>(out.size());
        for (int i = 0; i < 4; ++i)
            out[blockOffsetAt + i] = static_cast<char>(offset >> (8 * i));
        out.append(788, 'x');
    }

    u32(spec.supplementalVersion);
    text(spec.identifier);
    text("first");
    text("second");
    out.append("\x05\x00", 2);
    if (spec.supplementalVersion >= 2)
        text("third");
    const std::vector<std::int32_t>& numbers = spec.descriptionNumbers;
    u32(static_cast<std::uint32_t>(numbers.size()));
    for (const std::int32_t number : numbers) {
        text("a");
        text("b");
        text("c");
        u32(static_cast<std::uint32_t>(number));
    }
    if (spec.supplementalVersion >= 8) {
        u32(9);
        u32(static_cast<std::uint32_t>(spec.supplementaryCounts.size()));
        for (const std::uint32_t count : spec.supplementaryCounts) {
            u32(count);
            u32(0);
            u32(1);
            if (spec.version >= 4) {
                u32(0);
                text("extra");
            }
        }
        u32(static_cast<std::uint32_t>(spec.tileInfos.size()));
        for (const auto& [key, state] : spec.tileInfos) {
            u32(static_cast<std::uint32_t>(key));
            u32(static_cast<std::uint32_t>(state));
            text("info");
            out.push_back('\0');
            for (const std::int32_t corner : {10, 20}) {
                u32(static_cast<std::uint32_t>(corner));
                u32(static_cast<std::uint32_t>(corner));
                out.push_back('\1');
                out.append(8, '\0');
            }
            out.push_back('\1');
        }
    }

    for (std::size_t i = 0; i < spec.levels.size(); ++i) {
        const auto offset = static_cast<std::uint32_t>(out.size());
        for (int b = 0; b < 4; ++b)
            out[tableOffsetAt[i] + b] = static_cast<char>(offset >> (8 * b));
        for (const std::vector<std::int32_t>& tile : spec.levels[i].tiles) {
            for (const std::int32_t edge : tile)
                u32(static_cast<std::uint32_t>(edge));
            u32(0);
            u32(16);
            u32(0);
        }
    }
    if (spec.blockAtEnd) {
        const auto offset = static_cast<std::uint32_t>(out.size());
        for (int i = 0; i < 4; ++i)
            out[blockOffsetAt + i] = static_cast<char>(offset >> (8 * i));
        out.append(788, 'x');
    }
    if (spec.endMarker)
        out += "Hovrin";
    return out;
}

} // namespace zjx::testing
