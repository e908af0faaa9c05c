/*
 * Gathers a summary of the map already open in a work area. Most of it comes from fields that the
 * work area holds for the tree, label, network and elevation subfiles; the rest is read from the
 * raw tree header, the marine subfile and, for family 18, a chart record. The output is cleared
 * first and filled step by step, so a failed read of the header or a notice leaves it partly
 * filled. Later steps use earlier results: the family read from the header decides where the date
 * comes from.
 */
#include "mdb/MapInfo.h"

#include "mdb/Features.h"
#include "mdb/Geometry.h"
#include "mdb/Marine.h"
#include "mdb/impl/Bytes.h"

#include <algorithm>
#include <cmath>

using namespace mdb::impl;

namespace {

constexpr std::uint32_t TreReadLength = 207;

// Point types that show a map has city or POI points even when its label subfile has no index of
// them.
constexpr std::uint16_t CityTypes[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 0x114};
constexpr std::uint16_t PoiTypes[] = {0x2A,  0x2B,  0x2C,  0x2D,  0x2E,  0x2F,  0x30,  0x10B, 0x10C,
                                      0x10D, 0x10E, 0x10F, 0x110, 0x111, 0x135, 0x136, 0x137};

} // namespace

MDB_status_type MDB_get_map_info(MDB_work_area_tag_type* w, MDB_map_info_type* info, std::uint32_t most,
                                 std::uint32_t* notices)
{
    *info = MDB_map_info_type{};
    // A work area without its tree file holds no map to describe: the header read would fail all the same, and
    // the fields of the other subfiles may still be the last map's.
    if (!w->tree.file)
        return MDB_error;
    const auto& tree = w->tree;
    const auto& label = w->label;
    const auto& network = w->network;
    std::uint32_t features = 0;
    // The index implies the points, so both bits are set here. The type searches further down can
    // add just the points bit, which leaves a map with points but no index distinguishable.
    if (label.cities.length && label.citiesIndexed)
        features |= MDB_has_city_index | MDB_has_city_points;
    if (network.roads.length || network.packedRoads.length)
        features |= MDB_has_roads;
    if (network.sortedRoads.length)
        features |= MDB_has_sorted_roads;
    if (network.segments.length)
        features |= MDB_has_segments;
    if (label.poiIndex.length)
        features |= MDB_has_poi_index | MDB_has_poi_points;
    if (label.highways.length)
        features |= MDB_has_highways;
    if (label.zips.length)
        features |= MDB_has_zips;
    // Bit 15 of the second sort id marks sorted labels, but codings 6 and 7 never get the feature,
    // whatever that bit says.
    if ((label.sortIds[1] & 0x8000) && label.coding != 6 && label.coding != 7)
        features |= MDB_has_sorted_labels;
    if (w->nod.file)
        features |= MDB_is_routable;
    if (MDB_has_point_types(w, CityTypes, std::size(CityTypes)))
        features |= MDB_has_city_points;
    if (MDB_has_point_types(w, PoiTypes, std::size(PoiTypes)))
        features |= MDB_has_poi_points;
    info->features = features;

    std::uint8_t h[TreReadLength] = {};
    if (auto status = ReadAt(tree.file, tree.base, 0, h, TreReadLength))
        return status;
    // Older or shorter headers end before some of the fields below. Each group is therefore used
    // only if the header length covers it; past that length the buffer holds bytes that are not
    // header fields.
    const std::uint32_t length = tree.headerLength;
    const std::uint32_t flags = tree.flags;
    // Pairs of a bit number in the tree flags word and the feature mask it sets. Bit 6 counts
    // twice: it sets 0x400000 here and 0x20 in `treeFlags` below.
    static constexpr std::pair<std::uint32_t, std::uint32_t> TreeBits[] = {
        {0, 0x20}, {1, 0x40}, {2, 0x1000}, {3, 0x2000}, {4, 0x8000}, {6, 0x400000}, {30, 0x800000}};
    for (const auto& [bit, feature] : TreeBits)
        if (flags >> bit & 1)
            info->features |= feature;
    if ((flags >> 18 & 0xFF) || MDB_is_special_tre(h))
        info->features |= MDB_has_priority;
    if (flags >> 28 & 1)
        info->features |= MDB_has_update;
    // Flags of 0x1340 give 0x13 from bits 8-12 and 0x20 from bit 6, so 0x33.
    info->treeFlags = static_cast<std::uint8_t>((flags >> 8 & 0x1F) | ((flags & 0x40) ? 0x20 : 0));
    std::uint32_t second = 0;
    if (length >= 71) {
        // One word holds three things: 0x00120301 gives family 0x12 = 18, second flags 3 and, by
        // bit 0, feature 0x80. A shorter header leaves the family 0.
        second = U32(h + 67);
        info->secondFlags = static_cast<std::uint8_t>(second >> 8);
        info->family = static_cast<std::uint16_t>(second >> 16 & 0xFF);
        if (second & 1)
            info->features |= 0x80;
    }
    if (length >= 124) {
        const std::uint32_t detail = U32(h + 120);
        // A 32-bit word keeps the value between 62 and 255; the clamp only guards the conversion to a byte.
        if (detail)
            info->detail = static_cast<std::uint8_t>(
                std::clamp(std::floor(255.0f - 20.0f * std::log10(static_cast<float>(detail))), 0.0f, 255.0f));
    }
    info->mapId = w->mapId;
    info->bounds = w->bounds;
    // Without an output for them no notice is read; a record size of 0 comes from a damaged header and holds no
    // records, rather than dividing by zero.
    if (notices && length >= 63) {
        const std::uint32_t offset = U32(h + 49);
        const std::uint32_t size = U16(h + 57);
        // The header stores the table's size in bytes, so 20 bytes of 3-byte records are 6
        // notices, cut to `most`. The number written is not reported, and entries of `notices`
        // beyond it keep what the caller put there.
        const std::uint32_t count = size ? std::min(U32(h + 53) / size, most) : 0;
        for (std::uint32_t i = 0; i < count; ++i) {
            std::uint8_t entry[3] = {};
            // The 64-bit product keeps the position from wrapping when offset and index are large.
            if (auto status = ReadAt(tree.file, tree.base, offset + std::uint64_t{i} * size, entry, 3))
                return status;
            notices[i] = U24(entry);
        }
    }
    info->elevation = 0xFFFFFF;
    // A level is listed when it has a first subdivision and its bit in the level mask is clear.
    // Listed levels are packed without gaps: if just 0 and 2 qualify, they fill `displayBits[0]`
    // and `displayBits[1]`.
    for (std::uint8_t level = 0; level < MDB_level_count; ++level)
        if (tree.firstSubdivision[level] && !(tree.levelMask >> level & 1)) {
            // Must come before the count goes up, since a count of 0 is what marks the first
            // listed level.
            if (info->levelCount == 0)
                info->resolution =
                    static_cast<std::uint8_t>(tree.resolutionBits[level] + (tree.extended.flags >> 11 & 7));
            info->displayBits[info->levelCount++] = tree.displayBits[level];
            // The finest spacing of the elevation level that goes with the map level.
            const auto& dem = w->dem.levels[0][level];
            if (mpl::MdbFileIsOpen(w->dem.file) && dem.tableRecordSize != 0) {
                const auto spacing = static_cast<std::uint32_t>(std::min(dem.latitudeSpacing, dem.longitudeSpacing));
                // Starting from 0xFFFFFF, the smallest spacing wins, and one below that limit fits
                // the low 24 bits.
                if (spacing < (info->elevation & 0xFFFFFF))
                    info->elevation = (info->elevation & ~0xFFFFFFu) | spacing;
            }
        }
    MDB_mar_handle_type marine;
    // The subfile is opened just to learn whether it is there. Any other status leaves bit 24
    // clear, and the handle is closed either way.
    if (MDB_open_mar(&marine, w, w->database, w->mapId) == MDB_ok)
        info->elevation |= 1u << 24;
    MDB_close_mar(&marine);
    if (info->family == 18) {
        MDB_chart_record_type chart;
        chart.number = 1;
        // An unreadable chart record is no failure: the date stays 0.
        if (MDB_read_chart_record(w, &chart) != MDB_ok)
            return MDB_ok;
        // The dates at record offsets 37 and 39, the chart record's second and third.
        const std::uint16_t first =
            static_cast<std::uint16_t>((std::max<std::uint16_t>(chart.year2, 1900) - 1900) * 16 + chart.month2);
        const std::uint16_t second = static_cast<std::uint16_t>((chart.year3 - 1900) * 16 + chart.month3);
        info->date = std::max(first, second);
    } else {
        // The month takes the low four bits, so May 2020 is 120 * 16 + 5 = 1925. A creation year
        // below 1900 counts as 1900, which keeps the difference from going negative.
        info->date = static_cast<std::uint16_t>((std::max<std::uint16_t>(tree.creationYear, 1900) - 1900) * 16 +
                                                tree.creationMonth);
    }
    return MDB_ok;
}
