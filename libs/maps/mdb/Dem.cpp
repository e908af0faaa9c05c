#include "mdb/Dem.h"

#include "mdb/Arith.h"
#include "mdb/Layout.h"
#include "mdb/WorkArea.h"
#include "mdb/impl/Bytes.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <new>

using namespace mdb::impl;

namespace {

constexpr std::uint32_t LevelRecordBytes = 60;
constexpr std::uint32_t HeaderFieldBytes = 20;
constexpr std::uint32_t LargestTileTable = 65535;

std::int32_t S32(const std::uint8_t* p)
{
    return static_cast<std::int32_t>(U32(p));
}

const MDB_dem_level_type* CurrentLevel(const MDB_dem_state_type& d)
{
    if (d.level >= MDB_dem_levels)
        return nullptr;
    const auto& level = d.levels[d.table][d.level];
    return level.tableRecordSize ? &level : nullptr;
}

/// Bytes of a tile table record that its layout word names.
std::uint32_t EntryBytes(std::uint16_t layout)
{
    return (layout & 3u) + 1 + (layout & 4 ? 2 : 1) + (layout & 8 ? 2 : 1) + (layout & 0x10 ? 1 : 0);
}

std::uint32_t WidestTile(const MDB_dem_level_type& level)
{
    return std::max<std::uint32_t>(level.tileWidth, level.lastColumnWidth);
}

/// Row buffers are sized for the widest tile of the level in either table, since the table can change while the
/// level stays current.
std::uint32_t RowSamples(const MDB_dem_state_type& d, std::uint8_t level)
{
    return std::max(WidestTile(d.levels[0][level]), WidestTile(d.levels[1][level])) + 3;
}

/// 1 for a record that cannot describe a level: the spacing, the tile sizes and the rectangle must make sense.
/// Beyond the level number, the spacings and the poles, a record is also refused for tiles of no width or height
/// (a position's tile is its point divided by them), for edge tiles or counts wider than the fields that hold them,
/// and for tile table records narrower than the fields their layout names (each would be read from the next
/// tile's record): such records come only from a damaged subfile.
MDB_status_type ParseLevel(const std::uint8_t* r, const MDB_tree_part_type& tree, MDB_dem_level_type* out)
{
    const std::uint8_t number = r[1];
    if (number >= MDB_dem_levels || number < tree.lowestLevel || number > tree.highestLevel)
        return MDB_error;
    MDB_dem_level_type level;
    level.tileWidth = static_cast<std::uint16_t>(U32(r + 2));
    level.tileHeight = static_cast<std::uint16_t>(U32(r + 6));
    const std::uint64_t lastRow = std::uint64_t{U32(r + 10)} + 1;
    const std::uint64_t lastColumn = std::uint64_t{U32(r + 14)} + 1;
    level.coding = static_cast<std::uint16_t>(U16(r + 18));
    const std::uint64_t columns = std::uint64_t{U32(r + 20)} + 1;
    const std::uint64_t rows = std::uint64_t{U32(r + 24)} + 1;
    level.tableLayout = static_cast<std::uint16_t>(U16(r + 28));
    level.tableRecordSize = static_cast<std::uint16_t>(U16(r + 30));
    level.tableOffset = U32(r + 32);
    level.dataOffset = U32(r + 36);
    level.bounds.west = S32(r + 40);
    level.bounds.north = S32(r + 44);
    level.latitudeSpacing = S32(r + 48);
    level.longitudeSpacing = S32(r + 52);
    level.minimum = static_cast<std::int16_t>(U16(r + 56));
    level.maximum = static_cast<std::int16_t>(U16(r + 58));
    if (level.latitudeSpacing <= 0 || level.longitudeSpacing <= 0 || level.tileWidth == 0 || level.tileHeight == 0 ||
        lastRow > 0xFFFF || lastColumn > 0xFFFF || columns > 0xFFFFFFFFu || rows > 0xFFFFFFFFu ||
        columns * rows > 0xFFFFFFFFu)
        return MDB_error;
    if (level.tableRecordSize != 0 && level.tableRecordSize < EntryBytes(level.tableLayout))
        return MDB_error;
    level.lastRowHeight = static_cast<std::uint16_t>(lastRow);
    level.lastColumnWidth = static_cast<std::uint16_t>(lastColumn);
    level.columns = static_cast<std::uint32_t>(columns);
    level.rows = static_cast<std::uint32_t>(rows);
    // In 128 bits: a damaged header's counts and spacings overflow 64.
    const auto wide = [](__int128 value) {
        return static_cast<std::int64_t>(std::clamp<__int128>(value, std::numeric_limits<std::int64_t>::min() / 2,
                                                              std::numeric_limits<std::int64_t>::max() / 2));
    };
    const std::int64_t height =
        wide((__int128{level.tileHeight} * (level.rows - 1) + level.lastRowHeight) * level.latitudeSpacing);
    const std::int64_t south = std::int64_t{level.bounds.north} - height;
    constexpr std::int64_t Pole = 0x40000000;
    if (level.bounds.north > Pole || level.bounds.north < -Pole || south > Pole || south < -Pole)
        return MDB_error;
    level.bounds.south = static_cast<std::int32_t>(south);
    const std::int64_t width =
        wide((__int128{level.tileWidth} * (level.columns - 1) + level.lastColumnWidth) * level.longitudeSpacing);
    const std::int64_t east = std::int64_t{level.bounds.west} + width;
    if (level.bounds.west == INT32_MIN && east > INT32_MAX)
        level.bounds.east = INT32_MAX;
    else
        level.bounds.east = static_cast<std::int32_t>(static_cast<std::uint32_t>(east));
    *out = level;
    return MDB_ok;
}

struct Position_t {
    std::int64_t column = 0; ///< of the sample, in the level
    std::int64_t row = 0;
    std::int64_t x = 0; ///< 1/65536 of a spacing
    std::int64_t y = 0;
    std::int64_t tileColumn = 0;
    std::int64_t tileRow = 0;
};

Position_t ToTile(const MDB_dem_level_type& level, const scposn_type& position, bool fine)
{
    Position_t p;
    std::int64_t longitude = position.lon;
    while (longitude < level.bounds.west)
        longitude += std::int64_t{1} << 32;
    p.x = ((longitude - level.bounds.west) * 65536) / level.longitudeSpacing;
    p.y = ((std::int64_t{level.bounds.north} - position.lat) * 65536) / level.latitudeSpacing;
    auto nearest = [](std::int64_t v) { return v >= 0 ? ((v >> 15) + 1) >> 1 : ((v >> 15) - 1) >> 1; };
    p.column = fine ? p.x >> 16 : nearest(p.x);
    p.row = fine ? p.y >> 16 : nearest(p.y);
    p.tileColumn = std::min<std::int64_t>(p.column / level.tileWidth, level.columns - 1);
    p.tileRow = std::min<std::int64_t>(p.row / level.tileHeight, level.rows - 1);
    return p;
}

} // namespace

std::int32_t MDB_dem_to_elevation(std::int32_t value, bool feet)
{
    if (!feet)
        return value * 256;
    const std::int32_t x = (value * 19975) >> 7;
    return value >= 0 ? (x + 1) >> 1 : (x - 1) >> 1;
}

MDB_status_type MDB_read_dem_header(MDB_work_area_tag_type* w, std::uint32_t mode)
{
    auto& d = w->dem;
    if (!mpl::MdbFileIsOpen(d.file))
        return MDB_error;
    std::uint8_t head[14] = {};
    if (ReadAt(d.file, d.base, 0, head, sizeof head) != MDB_ok)
        return MDB_error;
    if (std::memcmp(head + 2, "VELMOR DEM", 10) != 0)
        return MDB_error;
    if ((U16(head + 12) & 0x7FFF) != 1)
        return MDB_not_found;
    d.fileSize = FileSize(d.file);
    const std::int32_t headerLength = S16(head);
    const std::uint32_t fieldBytes =
        headerLength < 21 ? HeaderFieldBytes : std::min<std::uint32_t>(headerLength - 21, HeaderFieldBytes);
    std::uint8_t fields[HeaderFieldBytes] = {};
    if (fieldBytes > 0)
        if (const auto status = ReadAt(d.file, d.base, 21, fields, fieldBytes))
            return status;
    const std::uint32_t unit = U32(fields) & 3;
    if (unit > 1)
        return MDB_not_found;
    std::uint32_t count = U16(fields + 4);
    const std::uint32_t recordSize = U16(fields + 10);
    const std::uint32_t first = U32(fields + 12);
    if (mode == 1)
        count = std::min<std::uint32_t>(count, 1);
    for (auto& table : d.levels)
        for (auto& level : table)
            level = MDB_dem_level_type{};
    std::uint32_t stored = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint64_t at = first + std::uint64_t{i} * recordSize;
        // A level record that the file's end cuts comes from a damaged subfile: read on, its missing bytes would be
        // zeros taken for its fields.
        if (d.base + at + LevelRecordBytes > d.fileSize)
            return MDB_error;
        std::uint8_t record[LevelRecordBytes] = {};
        if (const auto status = ReadAt(d.file, d.base, at, record, sizeof record))
            return status;
        if (record[0] > 1)
            continue;
        MDB_dem_level_type level;
        if (ParseLevel(record, w->tree, &level) != MDB_ok)
            return MDB_error;
        d.levels[record[0]][record[1]] = level;
        ++stored;
    }
    if (stored == 0)
        return MDB_not_found;
    d.feet = unit == 1;
    d.secondTable = (U32(fields + 16) & 1) != 0;
    MDB_reset_dem_cursor(w);
    return MDB_ok;
}

void MDB_reset_dem_cursor(MDB_work_area_tag_type* w)
{
    auto& d = w->dem;
    d.table = 0;
    d.level = MDB_dem_no_level;
    d.tile = MDB_dem_no_tile;
    d.row = -1;
    d.tileBase = 0;
    d.tileFlat = false;
    d.tileExtra = 0;
    d.rowSamples = 0;
    d.decoder = nullptr;
    d.rows[0] = d.rows[1] = nullptr;
    d.tileTable = nullptr;
}

MDB_status_type MDB_select_dem_table(MDB_work_area_tag_type* w, std::uint32_t which)
{
    auto& d = w->dem;
    if (which > 1)
        return MDB_error;
    if (which == 1 && !d.secondTable)
        return MDB_not_found;
    if (which != d.table) {
        d.table = static_cast<std::uint8_t>(which);
        d.tile = MDB_dem_no_tile;
        d.row = -1;
        d.tileBase = 0;
        d.tileExtra = 0;
        d.tileFlat = false;
        d.tileTable = nullptr;
        if (d.decoder)
            d.decoder->row = 0xFFFF;
    }
    return MDB_ok;
}

std::uint32_t MDB_dem_buffer_size(MDB_work_area_tag_type* w, std::uint8_t level)
{
    const auto& d = w->dem;
    if (!mpl::MdbFileIsOpen(d.file) || level >= MDB_dem_levels || level < w->tree.lowestLevel ||
        level > w->tree.highestLevel || d.levels[0][level].tableRecordSize == 0)
        return 0;
    return mdb::layout::DemDecoderBytes + 4 * RowSamples(d, level);
}

MDB_status_type MDB_prepare_dem_level(MDB_work_area_tag_type* w, std::uint8_t level, void* buffer,
                                      std::uint32_t bufferSize, std::uint32_t* used)
{
    MDB_reset_dem_cursor(w);
    if (used)
        *used = 0;
    auto& d = w->dem;
    const std::uint32_t need = MDB_dem_buffer_size(w, level);
    if (need == 0)
        return MDB_not_found;
    if (!buffer || bufferSize < need)
        return MDB_no_room;
    std::memset(buffer, 0, bufferSize);
    auto* bytes = static_cast<std::uint8_t*>(buffer);
    void* aligned = bytes;
    std::size_t room = bufferSize;
    if (!std::align(alignof(MDB_dem_decoder_type), sizeof(MDB_dem_decoder_type), aligned, room))
        return MDB_no_room;
    auto* decoder = new (aligned) MDB_dem_decoder_type{};
    const auto samples = RowSamples(d, level);
    auto* rowBytes = reinterpret_cast<std::uint8_t*>(decoder) + sizeof(MDB_dem_decoder_type);
    rowBytes += reinterpret_cast<std::uintptr_t>(rowBytes) % 2;
    d.rows[0] = reinterpret_cast<std::uint16_t*>(rowBytes);
    d.rows[1] = d.rows[0] + samples;
    std::uint8_t* end = reinterpret_cast<std::uint8_t*>(d.rows[1] + samples);
    std::uint32_t taken = static_cast<std::uint32_t>(end - bytes);
    const auto& entry = d.levels[0][level];
    const std::uint64_t tableBytes = std::uint64_t{entry.tableRecordSize} * entry.columns * entry.rows;
    if (tableBytes <= LargestTileTable && bufferSize - taken >= tableBytes) {
        // Likewise a tile table that the file's end cuts: copied, its missing records would be flat tiles of height
        // 0 that the subfile does not have, so the level is refused rather than shown with them.
        if (d.base + std::uint64_t{entry.tableOffset} + tableBytes > d.fileSize)
            return MDB_error;
        if (const auto status = ReadAt(d.file, d.base, entry.tableOffset, end, static_cast<std::uint32_t>(tableBytes)))
            return status;
        d.tileTable = end;
        taken += static_cast<std::uint32_t>(tableBytes);
    }
    decoder->read = MDB_dem_read_callback;
    decoder->workArea = w;
    decoder->tolerance = entry.coding;
    d.decoder = decoder;
    d.rowSamples = static_cast<std::uint16_t>(samples - 3);
    d.level = level;
    if (used)
        *used = taken;
    return MDB_ok;
}

MDB_status_type MDB_dem_read_callback(void* destination, std::uint32_t count, std::uint32_t* position,
                                      MDB_work_area_tag_type* w)
{
    const auto& d = w->dem;
    const std::uint64_t at = std::uint64_t{d.base} + *position;
    // A read that starts at or past the file's end has no byte to give: rather than a read shortened to nothing,
    // which the decoder would take as zeros, it answers 3, so that the tile reads as one whose data is missing.
    if (at >= d.fileSize)
        return MDB_not_found;
    const auto n = static_cast<std::uint32_t>(std::min<std::uint64_t>(count, d.fileSize - at));
    std::memset(destination, 0, count);
    if (ReadAt(d.file, d.base, *position, destination, n) != MDB_ok)
        return MDB_not_found;
    *position += n;
    return MDB_ok;
}

namespace {

/// The tile table record of `tile` of the current level, from the level's table copy or from the file.
MDB_status_type ReadTileRecord(const MDB_dem_state_type& d, const MDB_dem_level_type& level, std::uint32_t tile,
                               std::uint8_t record[9])
{
    const std::uint32_t bytes = EntryBytes(level.tableLayout);
    const std::uint64_t at = std::uint64_t{level.tableOffset} + std::uint64_t{tile} * level.tableRecordSize;
    if (d.tileTable && d.table == 0) {
        std::memcpy(record, d.tileTable + std::uint64_t{tile} * level.tableRecordSize, bytes);
        return MDB_ok;
    }
    // As for the copy: a record past the file's end is no tile, not a flat tile of height 0.
    if (d.base + at + bytes > d.fileSize)
        return MDB_error;
    return ReadAt(d.file, d.base, at, record, bytes);
}

/// A record's data offset and maximum difference (0: a flat tile).
void TileRecordFields(const MDB_dem_level_type& level, const std::uint8_t* p, std::uint32_t& offset,
                      std::uint16_t& difference)
{
    const std::uint32_t offsetBytes = (level.tableLayout & 3u) + 1;
    offset = 0;
    for (std::uint32_t i = 0; i < offsetBytes; ++i)
        offset |= std::uint32_t{p[i]} << (8 * i);
    p += offsetBytes + (level.tableLayout & 4 ? 2 : 1);
    difference = level.tableLayout & 8 ? static_cast<std::uint16_t>(U16(p)) : *p;
}

/// How many following tiles are looked at for the one whose data comes next.
constexpr std::uint32_t TilesAhead = 16;

} // namespace

MDB_status_type MDB_dem_tile_data_length(MDB_work_area_tag_type* w, std::uint32_t tile, std::uint64_t* length)
{
    auto& d = w->dem;
    const auto* level = CurrentLevel(d);
    if (!level || std::uint64_t{tile} >= std::uint64_t{level->columns} * level->rows)
        return MDB_error;
    *length = 0;
    std::uint8_t record[9] = {};
    if (auto status = ReadTileRecord(d, *level, tile, record))
        return status;
    std::uint32_t offset = 0;
    std::uint16_t difference = 0;
    TileRecordFields(*level, record, offset, difference);
    if (difference == 0)
        return MDB_ok;
    const std::uint64_t start = std::uint64_t{d.base} + level->dataOffset + offset;
    *length = start < d.fileSize ? d.fileSize - start : 0;
    const std::uint64_t tiles = std::uint64_t{level->columns} * level->rows;
    for (std::uint64_t next = tile + 1; next < tiles && next <= std::uint64_t{tile} + TilesAhead; ++next) {
        if (auto status = ReadTileRecord(d, *level, static_cast<std::uint32_t>(next), record))
            return status;
        std::uint32_t nextOffset = 0;
        std::uint16_t nextDifference = 0;
        TileRecordFields(*level, record, nextOffset, nextDifference);
        if (nextDifference != 0 && nextOffset > offset) {
            *length = std::min<std::uint64_t>(*length, nextOffset - offset);
            break;
        }
    }
    return MDB_ok;
}

MDB_status_type MDB_read_dem_tile_entry(MDB_work_area_tag_type* w, std::uint32_t tile, MDB_dem_decoder_type* decoder)
{
    auto& d = w->dem;
    const auto* level = CurrentLevel(d);
    if (!level || !decoder)
        return MDB_error;
    if (std::uint64_t{tile} >= std::uint64_t{level->columns} * level->rows)
        return MDB_error;
    decoder->maximumDelta = 0;
    decoder->width = decoder->height = 0;
    decoder->dataOffset = 0;
    std::uint8_t record[9] = {};
    if (const auto status = ReadTileRecord(d, *level, tile, record))
        return status;
    const std::uint8_t* p = record;
    const std::uint32_t offsetBytes = (level->tableLayout & 3u) + 1;
    std::uint32_t offset = 0;
    for (std::uint32_t i = 0; i < offsetBytes; ++i)
        offset |= std::uint32_t{p[i]} << (8 * i);
    p += offsetBytes;
    std::int16_t base = 0;
    if (level->tableLayout & 4) {
        base = static_cast<std::int16_t>(U16(p));
        p += 2;
    } else {
        // A single byte holds the base as a signed number.
        const std::uint8_t byte = *p++;
        base = static_cast<std::int16_t>(byte < 0x80 ? byte : byte - 0x100);
    }
    std::uint16_t difference = 0;
    if (level->tableLayout & 8) {
        difference = static_cast<std::uint16_t>(U16(p));
        p += 2;
    } else {
        difference = *p++;
    }
    d.tileExtra = level->tableLayout & 0x10 ? *p : 0;
    d.tileBase = base;
    d.tileFlat = difference == 0;
    if (!d.tileFlat) {
        decoder->maximumDelta = difference;
        decoder->dataOffset = level->dataOffset + offset;
    }
    decoder->tolerance = level->coding;
    decoder->width = tile % level->columns + 1 == level->columns ? level->lastColumnWidth : level->tileWidth;
    decoder->height = tile / level->columns + 1 == level->rows ? level->lastRowHeight : level->tileHeight;
    return MDB_ok;
}

MDB_status_type MDB_load_dem_tile(MDB_work_area_tag_type* w, std::uint32_t tile, std::uint32_t row)
{
    auto& d = w->dem;
    if (!mpl::MdbFileIsOpen(d.file) || !d.decoder || !CurrentLevel(d))
        return MDB_error;
    if (tile == d.tile && static_cast<std::int32_t>(row) == d.row)
        return MDB_ok;
    if (tile != d.tile) {
        // Reading the new tile's entry overwrites the decoder's tile fields, so the tile before it is no longer
        // current from here on, also when that read fails.
        d.tile = MDB_dem_no_tile;
        d.row = -1;
        if (MDB_read_dem_tile_entry(w, tile, d.decoder) != MDB_ok)
            return MDB_error;
        d.decoder->row = 0xFFFF;
    }
    // A row past the tile's own height has no samples: the row decoder answers 3 for it, and a flat tile, which
    // does not reach the decoder, answers the same.
    if (row >= d.decoder->height)
        return MDB_not_found;
    if (d.tileFlat) {
        // A flat tile has no data to decode; no tile is current afterwards, so the next load reads its entry again.
        // The tile that was current before is not kept as current either: its rows have just been cleared, and a
        // later load of that tile and row would take the zeros for its samples.
        // Only the tile's own width is cleared, with the three samples of margin that each row buffer has beyond
        // it (rather than the widest tile of the level plus one): clearing the widest row of the level for each row
        // of a narrow tile costs the level's width times the tile's height, and the margin is read with the row.
        const auto used = std::min<std::uint32_t>(d.decoder->width, d.rowSamples) + 3u;
        std::fill(d.rows[0], d.rows[0] + used, std::uint16_t{0});
        std::fill(d.rows[1], d.rows[1] + used, std::uint16_t{0});
        d.tile = MDB_dem_no_tile;
        d.row = -1;
        return MDB_ok;
    }
    const auto status = MDB_dem_decode_rows(&d.rows[0], &d.rows[1], d.decoder, row);
    if (status != MDB_ok) {
        d.tile = MDB_dem_no_tile;
        d.row = -1;
        d.decoder->row = 0xFFFF;
        return status == MDB_not_found ? MDB_not_found : MDB_error;
    }
    d.tile = tile;
    d.row = static_cast<std::int32_t>(row);
    return MDB_ok;
}

MDB_status_type MDB_dem_position_to_tile(MDB_work_area_tag_type* w, const scposn_type* position, bool fine,
                                         MDB_dem_tile_position_type* out)
{
    const auto* level = CurrentLevel(w->dem);
    *out = MDB_dem_tile_position_type{};
    if (!level)
        return MDB_ok;
    const auto p = ToTile(*level, *position, fine);
    out->tileColumn = static_cast<std::uint32_t>(p.tileColumn);
    out->tileRow = static_cast<std::uint32_t>(p.tileRow);
    out->x = static_cast<std::int32_t>(((p.column - std::int64_t{level->tileWidth} * p.tileColumn) << 16) +
                                       (fine ? (p.x & 0xFFFF) : 0));
    out->y = static_cast<std::int32_t>(((p.row - std::int64_t{level->tileHeight} * p.tileRow) << 16) +
                                       (fine ? (p.y & 0xFFFF) : 0));
    return MDB_ok;
}

MDB_status_type MDB_dem_locate(MDB_work_area_tag_type* w, const scposn_type* position, bool fine,
                               MDB_dem_location_type* out)
{
    auto& d = w->dem;
    if (!mpl::MdbFileIsOpen(d.file) || d.level >= MDB_dem_levels)
        return MDB_not_found;
    const auto& first = d.levels[0][d.level];
    const auto* level = CurrentLevel(d);
    if (first.tableRecordSize == 0 || !level)
        return MDB_not_found;
    if (first.latitudeSpacing == 0 || first.longitudeSpacing == 0)
        return MDB_error;
    std::uint8_t inside = 0;
    MDB_point_in_rect(&first.bounds, position, &inside);
    if (!inside)
        return MDB_not_found;
    const auto p = ToTile(*level, *position, fine);
    if (p.tileColumn < 0 || p.tileRow < 0 || p.column < 0 || p.row < 0)
        return MDB_not_found;
    const auto tileColumn = static_cast<std::uint32_t>(p.tileColumn);
    const auto tileRow = static_cast<std::uint32_t>(p.tileRow);
    const std::int64_t width = tileColumn + 1 == level->columns ? level->lastColumnWidth : level->tileWidth;
    const std::int64_t height = tileRow + 1 == level->rows ? level->lastRowHeight : level->tileHeight;
    std::int64_t x = ((p.column - std::int64_t{level->tileWidth} * tileColumn) << 16) + (fine ? (p.x & 0xFFFF) : 0);
    std::int64_t y = ((p.row - std::int64_t{level->tileHeight} * tileRow) << 16) + (fine ? (p.y & 0xFFFF) : 0);
    // A position on the level's east or south edge lies one sample past the last one: it takes the last sample.
    if ((x >> 16) >= width)
        x = (width - 1) << 16;
    if ((y >> 16) >= height)
        y = (height - 1) << 16;
    out->tile = tileColumn + tileRow * level->columns;
    out->row = static_cast<std::int32_t>(y);
    out->column = static_cast<std::int32_t>(x);
    return MDB_ok;
}
