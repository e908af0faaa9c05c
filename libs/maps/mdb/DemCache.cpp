#include "mdb/Dem.h"

#include "mdb/ElevationGrid.h"
#include "mdb/WorkArea.h"

#include <algorithm>
#include <new>

namespace {

constexpr std::uint8_t Referenced = 1;
constexpr std::uint8_t LastRow = 2;
constexpr std::uint8_t LastColumn = 4;
constexpr std::int16_t NoData = -32768;
constexpr std::int16_t Marker = -32767;

enum class Variant_t { Elevation, Byte };

const MDB_dem_level_type* CurrentLevel(const MDB_work_area_tag_type* w)
{
    const auto& d = w->dem;
    if (!mpl::MdbFileIsOpen(d.file) || d.level >= MDB_dem_levels)
        return nullptr;
    const auto& level = d.levels[d.table][d.level];
    return level.tableRecordSize ? &level : nullptr;
}

std::int32_t Clamp(std::int32_t value, const MDB_dem_level_type& level)
{
    if (value > level.maximum)
        value = level.maximum;
    if (value < level.minimum)
        value = level.minimum;
    return value;
}

std::int32_t Convert(std::int16_t value, bool feet)
{
    if (value == NoData)
        return MDB_no_elevation;
    if (value == Marker)
        return MDB_elevation_marker;
    return MDB_dem_to_elevation(value, feet);
}

void Forget(MDB_dem_tile_cache_type* cache, std::uint32_t entry)
{
    if (cache->hasLastHit && cache->lastHit == entry)
        cache->hasLastHit = false;
    auto& e = cache->entries[entry];
    if (e.map != 0) {
        cache->index.erase({e.map, e.level, e.tile});
        e.map = 0;
    }
    MDB_free(&e.samples);
    e.samples = nullptr;
}

/// Moves the victim hand to an entry that may be reused, giving a second chance to referenced ones; with `forced`
/// only an entry that holds a tile (other than `skip`) will do. False when there is none. A forced eviction makes
/// room for the samples of the tile being loaded at `skip`: an empty entry, or that entry itself, would free
/// nothing, and the load would ask for memory again and again. It leaves the victim hand where the load put it,
/// which moves on past the loaded entry once the load is done.
bool Evict(MDB_dem_tile_cache_type* cache, bool forced, std::uint32_t skip, std::uint32_t* chosen)
{
    std::uint32_t position = cache->victim;
    for (std::uint32_t step = 0; step <= 2 * cache->capacity; ++step, position = (position + 1) % cache->capacity) {
        auto& e = cache->entries[position];
        if (forced && (e.map == 0 || position == skip))
            continue;
        if (!forced && e.map == 0)
            break;
        if (e.flags & Referenced) {
            e.flags = static_cast<std::uint8_t>(e.flags & ~Referenced);
            continue;
        }
        break;
    }
    auto& e = cache->entries[position];
    if (forced && (e.map == 0 || position == skip))
        return false;
    if (!forced)
        cache->victim = position;
    Forget(cache, position);
    *chosen = position;
    return true;
}

/// Decodes the tile into the entry's samples; a tile whose decoding has read past its own bytes (and the block read
/// ahead of them) is damaged.
MDB_status_type Fill(MDB_work_area_tag_type* w, const MDB_dem_level_type& level, MDB_dem_tile_type& e,
                     Variant_t variant, std::uint64_t length)
{
    auto& d = w->dem;
    for (std::uint32_t r = 0; r < e.height; ++r) {
        if (const auto status = MDB_load_dem_tile(w, e.tile, r))
            return status;
        if (!d.decoder || d.decoder->width != e.width)
            return MDB_error;
        if (!d.tileFlat && d.decoder->consumed > length + 2 * MDB_dem_block_size)
            return MDB_error;
        const std::uint16_t* row = d.rows[1] + 1;
        const std::int32_t h = d.decoder->maximumDelta;
        const std::int32_t t = d.decoder->tolerance;
        const std::uint8_t extra = d.tileExtra;
        std::int32_t limit = h + 1;
        const int further = __builtin_popcount(extra & 0xFEu);
        if (extra & 1)
            limit = h - t - further * (2 * t + 1);
        else
            limit -= further * (t + 1);
        for (std::uint32_t c = 0; c < e.width; ++c) {
            const std::int32_t v = row[c];
            std::int32_t value = 0;
            if (d.tileFlat) {
                if (v != 0)
                    return MDB_error;
                value = extra & 1 ? Marker : (extra & 0xFE) ? NoData : d.tileBase;
            } else if ((extra & 1) && v >= limit && v <= limit + 2 * t) {
                value = Marker;
            } else if (v >= limit) {
                value = NoData;
            } else {
                value = Clamp(v + d.tileBase, level);
            }
            if (variant == Variant_t::Elevation)
                static_cast<std::int16_t*>(e.samples)[r * e.width + c] = static_cast<std::int16_t>(value);
            else
                static_cast<std::uint8_t*>(e.samples)[r * e.width + c] =
                    static_cast<std::uint8_t>(d.tileFlat ? d.tileBase : Clamp(v + d.tileBase, level));
        }
    }
    return MDB_ok;
}

constexpr std::uint64_t MostTileSamples = std::uint64_t{1} << 24;
constexpr std::uint64_t RunSamplesABit = std::uint64_t{1} << 15;
constexpr std::uint64_t PrimedBytes = 4; ///< the decoder's bit window is filled ahead of its position

MDB_status_type Load(MDB_dem_tile_cache_type* cache, MDB_work_area_tag_type* w, const MDB_dem_level_type& level,
                     std::uint32_t tile, Variant_t variant, MDB_dem_tile_type** out)
{
    std::uint32_t chosen = 0;
    if (!Evict(cache, false, cache->capacity, &chosen))
        return MDB_error;
    auto& e = cache->entries[chosen];
    e = MDB_dem_tile_type{};
    e.level = w->dem.level;
    e.tile = tile;
    e.width = level.tileWidth;
    e.height = level.tileHeight;
    if (tile / level.columns + 1 == level.rows) {
        e.height = level.lastRowHeight;
        e.flags |= LastRow;
    }
    if (tile % level.columns + 1 == level.columns) {
        e.width = level.lastColumnWidth;
        e.flags |= LastColumn;
    }
    // A tile of more samples than any elevation data holds comes from a damaged level: it is not allocated. Nor
    // is one of more than its bytes can hold: each row takes at least one bit, and one bit stands for at most
    // RunSamplesABit samples (a run at its longest unit).
    std::uint64_t length = 0;
    if (const auto status = MDB_dem_tile_data_length(w, tile, &length)) {
        e = MDB_dem_tile_type{};
        return status;
    }
    const std::uint64_t samples = std::uint64_t{e.width} * e.height;
    const std::uint64_t bits = 8 * (length + PrimedBytes);
    if (samples > MostTileSamples || (length != 0 && (e.height > bits || samples > bits * RunSamplesABit))) {
        e = MDB_dem_tile_type{};
        return MDB_error;
    }
    const std::uint32_t bytes = std::uint32_t{e.width} * e.height * (variant == Variant_t::Elevation ? 2 : 1);
    for (;;) {
        MDB_alloc(bytes, &e.samples);
        if (e.samples)
            break;
        std::uint32_t other = 0;
        if (cache->index.empty() || !Evict(cache, true, chosen, &other))
            return MDB_no_room;
    }
    if (const auto status = Fill(w, level, e, variant, length)) {
        MDB_free(&e.samples);
        e = MDB_dem_tile_type{};
        return status;
    }
    e.map = w->mapId;
    e.flags |= Referenced;
    const auto inserted = cache->index.emplace(MDB_dem_tile_cache_type::Key_t{e.map, e.level, e.tile}, chosen).second;
    if (!inserted) {
        MDB_free(&e.samples);
        e = MDB_dem_tile_type{};
        return MDB_error;
    }
    cache->lastHit = chosen;
    cache->hasLastHit = true;
    cache->victim = (chosen + 1) % cache->capacity;
    *out = &e;
    return MDB_ok;
}

MDB_status_type Get(MDB_dem_tile_cache_type* cache, MDB_work_area_tag_type* w, std::uint32_t tile,
                    MDB_dem_tile_type** out, Variant_t variant)
{
    *out = nullptr;
    const auto* level = CurrentLevel(w);
    if (!level || std::uint64_t{tile} >= std::uint64_t{level->columns} * level->rows)
        return MDB_not_found;
    // A cache that was never initialised (or was freed) has no entries to load into: 1, as for a failed index.
    if (!cache || cache->capacity == 0 || !cache->entries)
        return MDB_error;
    if (cache->index.size() == cache->capacity) {
        auto& e = cache->entries[cache->ageing];
        if (e.map != 0)
            e.flags = static_cast<std::uint8_t>(e.flags & ~Referenced);
        cache->ageing = (cache->ageing + 1) % cache->capacity;
    }
    // The last hit is tried before the index; its successor in key order is not tried apart, since the index
    // search finds the same entry.
    std::uint32_t entry = cache->capacity;
    if (cache->hasLastHit) {
        const auto& hit = cache->entries[cache->lastHit];
        if (hit.tile == tile && hit.map == w->mapId && hit.level == w->dem.level)
            entry = cache->lastHit;
    }
    if (entry == cache->capacity) {
        const auto found = cache->index.find({w->mapId, w->dem.level, tile});
        if (found == cache->index.end())
            return Load(cache, w, *level, tile, variant, out);
        entry = found->second;
    }
    cache->lastHit = entry;
    cache->hasLastHit = true;
    auto& e = cache->entries[entry];
    e.flags |= Referenced;
    *out = &e;
    return MDB_ok;
}

/// The sample at (row, column) of a tile in hand, or `fallback` outside it.
template <typename Sample>
bool At(const MDB_dem_tile_type* e, std::int32_t row, std::int32_t column, Sample* out)
{
    if (row < 0 || column < 0 || row >= e->height || column >= e->width)
        return false;
    *out = static_cast<const Sample*>(e->samples)[row * e->width + column];
    return true;
}

MDB_status_type Sample(MDB_dem_tile_cache_type* cache, MDB_work_area_tag_type* w, const MDB_dem_location_type* where,
                       std::int32_t* out, bool interpolate, Variant_t variant)
{
    MDB_dem_tile_type* first = nullptr;
    if (const auto status = Get(cache, w, where->tile, &first, variant))
        return status;
    if (!first->samples)
        return interpolate ? MDB_error : MDB_no_room;
    const bool feet = w->dem.feet;
    const std::int32_t row = where->row >> 16;
    const std::int32_t column = where->column >> 16;
    auto read = [&](const MDB_dem_tile_type* e, std::int32_t r, std::int32_t c, std::int32_t* value) {
        if (variant == Variant_t::Elevation) {
            std::int16_t s = 0;
            if (!At(e, r, c, &s))
                return false;
            *value = Convert(s, feet);
        } else {
            // The byte is returned as the fill stored it, already based and clamped: adding the base of whatever
            // tile the decoder read last would shift it by another tile's base. The relief grid reads it so.
            std::uint8_t s = 0;
            if (!At(e, r, c, &s))
                return false;
            *value = s;
        }
        return true;
    };
    std::int32_t values[4] = {};
    // A location outside the tile names no sample of it (only a damaged level gives one): it is refused rather
    // than read from beyond the samples.
    if (!read(first, row, column, &values[0]))
        return MDB_error;
    if (!interpolate) {
        *out = values[0];
        return MDB_ok;
    }
    const auto& d = w->dem;
    const auto& level = d.levels[d.table][d.level];
    // The byte variant takes the wrap from the elevation level of the same number; a level that only the second
    // table has is tested on its own bounds.
    const auto& bounds = d.levels[0][d.level].tableRecordSize ? d.levels[0][d.level].bounds : level.bounds;
    const bool wrap = bounds.east == INT32_MAX && bounds.west == INT32_MIN;
    const std::uint8_t firstFlags = first->flags;
    const std::uint16_t firstWidth = first->width;
    const std::uint16_t firstHeight = first->height;
    const std::uint32_t firstTile = first->tile;
    MDB_dem_tile_type* inHand = first;
    for (int i = 1; i < 4; ++i) {
        std::uint32_t tile = firstTile;
        std::int32_t r = row + i / 2;
        std::int32_t c = column + i % 2;
        // Only a tile of the last column wraps to the first tile of its row: in any other tile a column past the
        // narrower last-column width is still a column of that tile, not of the level's western edge.
        if (!(firstFlags & LastColumn) && c >= firstWidth) {
            tile += 1;
            c -= firstWidth;
        } else if (wrap && (firstFlags & LastColumn) && c >= level.lastColumnWidth) {
            tile -= tile % level.columns;
            c = 0;
        }
        if (!(firstFlags & LastRow) && r >= firstHeight) {
            tile += level.columns;
            r -= firstHeight;
        }
        // Neighbours mostly lie in the tile in hand, which no other fetch has replaced since.
        MDB_dem_tile_type* e = inHand;
        if (tile != inHand->tile) {
            if (const auto status = Get(cache, w, tile, &e, variant))
                return status;
            inHand = e;
        }
        if (!e->samples)
            return MDB_error;
        if (!read(e, r, c, &values[i]))
            values[i] = values[0];
    }
    const auto fx = static_cast<std::uint32_t>(where->column) & 0xFFFF;
    const auto fy = static_cast<std::uint32_t>(where->row) & 0xFFFF;
    if (variant == Variant_t::Elevation) {
        *out = MDB_interpolate_elevation_wide(fx, fy, values[0], values[1], values[2], values[3]);
    } else {
        const std::int32_t y = static_cast<std::int32_t>(fy >> 8);
        const std::int32_t x = static_cast<std::int32_t>(fx >> 8);
        const std::int32_t left = values[0] + (((values[2] - values[0]) * y) >> 8);
        const std::int32_t right = values[1] + (((values[3] - values[1]) * y) >> 8);
        *out = left + (((right - left) * x) >> 8);
    }
    return MDB_ok;
}

} // namespace

MDB_dem_tile_cache_type::~MDB_dem_tile_cache_type()
{
    MDB_dem_tile_cache_free(this);
}

MDB_status_type MDB_dem_tile_cache_init(MDB_dem_tile_cache_type* cache, std::uint32_t capacity)
{
    MDB_dem_tile_cache_free(cache);
    // A capacity whose entries would not fit in one allocation is refused like capacity 0, before its size wraps.
    if (capacity == 0 || capacity > 0x7FFFFFFF / sizeof(MDB_dem_tile_type))
        return MDB_error;
    void* block = nullptr;
    MDB_alloc(static_cast<std::uint32_t>(capacity * sizeof(MDB_dem_tile_type)), &block);
    if (!block)
        return MDB_no_room;
    cache->entries = static_cast<MDB_dem_tile_type*>(block);
    for (std::uint32_t i = 0; i < capacity; ++i)
        new (cache->entries + i) MDB_dem_tile_type{};
    cache->capacity = capacity;
    cache->victim = cache->ageing = 0;
    return MDB_ok;
}

MDB_status_type MDB_dem_tile_cache_free(MDB_dem_tile_cache_type* cache)
{
    if (cache->entries) {
        for (std::uint32_t i = 0; i < cache->capacity; ++i)
            MDB_free(&cache->entries[i].samples);
        void* block = cache->entries;
        MDB_free(&block);
    }
    cache->entries = nullptr;
    cache->capacity = 0;
    cache->victim = cache->ageing = 0;
    cache->index.clear();
    cache->hasLastHit = false;
    return MDB_ok;
}

MDB_status_type MDB_dem_get_tile(MDB_dem_tile_cache_type* cache, MDB_work_area_tag_type* w, std::uint32_t tile,
                                 MDB_dem_tile_type** out)
{
    return Get(cache, w, tile, out, Variant_t::Elevation);
}

MDB_status_type MDB_dem_get_byte_tile(MDB_dem_tile_cache_type* cache, MDB_work_area_tag_type* w, std::uint32_t tile,
                                      MDB_dem_tile_type** out)
{
    return Get(cache, w, tile, out, Variant_t::Byte);
}

MDB_status_type MDB_dem_sample(MDB_dem_tile_cache_type* cache, MDB_work_area_tag_type* w,
                               const MDB_dem_location_type* location, std::int32_t* out, bool interpolate)
{
    return Sample(cache, w, location, out, interpolate, Variant_t::Elevation);
}

MDB_status_type MDB_dem_sample_byte(MDB_dem_tile_cache_type* cache, MDB_work_area_tag_type* w,
                                    const MDB_dem_location_type* location, std::int32_t* out, bool interpolate)
{
    return Sample(cache, w, location, out, interpolate, Variant_t::Byte);
}

MDB_status_type MDB_dem_elevation_at(MDB_dem_tile_cache_type* cache, MDB_work_area_tag_type* w,
                                     const scposn_type* point, std::int32_t* out, bool interpolate)
{
    if (!CurrentLevel(w))
        return MDB_not_found;
    MDB_dem_location_type location;
    if (const auto status = MDB_dem_locate(w, point, interpolate, &location))
        return status;
    return MDB_dem_sample(cache, w, &location, out, interpolate);
}

std::int32_t MDB_interpolate_elevation(std::uint32_t fx, std::uint32_t fy, std::int32_t topLeft, std::int32_t topRight,
                                       std::int32_t bottomLeft, std::int32_t bottomRight)
{
    std::int32_t corners[4] = {topLeft, topRight, bottomLeft, bottomRight};
    const std::int32_t nearest = corners[(fy >= 0x8000 ? 2 : 0) + (fx >= 0x8000 ? 1 : 0)];
    if (nearest == MDB_no_elevation || nearest == MDB_elevation_marker)
        return nearest;
    for (auto& corner : corners)
        if (corner == MDB_no_elevation || corner == MDB_elevation_marker)
            corner = nearest;
    const std::int64_t y = fy >> 8;
    const std::int64_t x = fx >> 8;
    const std::int64_t left = corners[0] + (((std::int64_t{corners[2]} - corners[0]) * y) >> 8);
    const std::int64_t right = corners[1] + (((std::int64_t{corners[3]} - corners[1]) * y) >> 8);
    return static_cast<std::int32_t>(left + (((right - left) * x) >> 8));
}

std::int32_t MDB_interpolate_elevation_wide(std::uint32_t fx, std::uint32_t fy, std::int32_t topLeft,
                                            std::int32_t topRight, std::int32_t bottomLeft, std::int32_t bottomRight)
{
    std::int32_t corners[4] = {topLeft, topRight, bottomLeft, bottomRight};
    const std::int32_t nearest = corners[(fy >= 0x8000 ? 2 : 0) + (fx >= 0x8000 ? 1 : 0)];
    if (nearest == MDB_no_elevation || nearest == MDB_elevation_marker)
        return nearest;
    for (auto& corner : corners)
        if (corner == MDB_no_elevation || corner == MDB_elevation_marker)
            corner = nearest;
    const std::int64_t y = fy & 0xFFFF;
    const std::int64_t x = fx & 0xFFFF;
    const std::int64_t left = corners[0] + (((std::int64_t{corners[2]} - corners[0]) * y + 0x8000) >> 16);
    const std::int64_t right = corners[1] + (((std::int64_t{corners[3]} - corners[1]) * y + 0x8000) >> 16);
    return static_cast<std::int32_t>(left + (((right - left) * x + 0x8000) >> 16));
}
