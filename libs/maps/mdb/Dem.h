#pragma once

#include "mdb/Readers.h"
#include "mpl/MdbTypes.h"

#include <cstdint>
#include <functional>
#include <unordered_map>

// The elevation model of a map: its DEM subfile holds, for several map levels, a grid of elevation samples cut
// into tiles that are compressed one by one. The subfile header and level records are read when the map opens;
// the work area then keeps an elevation cursor (the current level table, level, tile and row), which decodes into
// a buffer that the caller lends for the level (`MDB_prepare_dem_level`). Decoded tiles are kept in tile caches
// owned by the caller, which answer single and interpolated samples.
//
// Elevations handed out are 1/256 metre (24.8 fixed point); `MDB_no_elevation` means no data and
// `MDB_elevation_marker` is the tiles' second reserved code. One thread at a time per work area and per cache.

struct MDB_work_area_tag_type;

inline constexpr std::int32_t MDB_no_elevation = static_cast<std::int32_t>(0x80000000);
inline constexpr std::int32_t MDB_elevation_marker = static_cast<std::int32_t>(0x80000001);
inline constexpr std::uint8_t MDB_dem_no_level = 9;
inline constexpr std::uint32_t MDB_dem_no_tile = 0x80000000;
inline constexpr int MDB_dem_levels = 9;
/// Bytes of tile data that the decoder reads at a time.
inline constexpr std::uint32_t MDB_dem_block_size = 508;

/// One level of one level table, as its record gives it; `tableRecordSize` 0: the level is absent.
struct MDB_dem_level_type {
    std::uint16_t tableLayout = 0;
    std::uint16_t tableRecordSize = 0;
    std::uint16_t coding = 0; ///< the decoder's tolerance T; 0 lossless
    std::int16_t maximum = 0;
    std::int16_t minimum = 0;
    std::uint16_t tileWidth = 0;
    std::uint16_t tileHeight = 0;
    std::uint16_t lastRowHeight = 0;
    std::uint16_t lastColumnWidth = 0;
    std::uint32_t columns = 0; ///< tiles across
    std::uint32_t rows = 0;    ///< tiles down
    std::uint32_t tableOffset = 0;
    std::uint32_t dataOffset = 0;
    std::int32_t latitudeSpacing = 0;  ///< map units between samples
    std::int32_t longitudeSpacing = 0; ///< map units between samples
    MDB_rect_type bounds;
};

/// Reads `*count` bytes at `*position` (counted from the subfile header) into `destination`; a read past the end
/// of the file is shortened, and `*position` moves past what was read. 0, or 3 when nothing could be read.
using MDB_dem_read_type = MDB_status_type (*)(void* destination, std::uint32_t count, std::uint32_t* position,
                                              MDB_work_area_tag_type* workArea);

/// The tile decoder's state. It lives at the start of the decoding buffer that the caller lends for a level.
struct MDB_dem_decoder_type {
    std::uint8_t valueBits = 0; ///< V
    std::uint8_t carry[4] = {};
    std::uint8_t block[MDB_dem_block_size] = {};
    std::uint8_t runState = 0;       ///< s, 0 to 31
    std::uint8_t escapeLimit = 0;    ///< E
    std::uint8_t runEscapeLimit = 0; ///< E less the last run's bits + 1
    std::uint8_t lastRunBits = 0;    ///< the run bits at the end of the last run, plus one
    std::uint8_t counts[4] = {};     ///< N
    std::uint8_t levelBits = 0;      ///< B
    std::uint8_t runBits = 0;        ///< r
    std::int8_t fill = 0;            ///< fill position of the bit window
    std::uint16_t sums[4] = {};      ///< A
    std::int16_t biases[4] = {};     ///< C
    std::uint16_t blockPosition = 0; ///< = block size: used up
    std::uint16_t tolerance = 0;     ///< T
    std::uint16_t maximumDelta = 0;  ///< H
    std::uint16_t width = 0;         ///< W
    std::uint16_t height = 0;        ///< R
    std::uint16_t row = 0xFFFF;      ///< rows decoded; 0xFFFF no tile started
    std::uint16_t levels = 0;        ///< Q
    std::uint16_t runUnit = 1;       ///< 2^r
    std::uint32_t window = 0;        ///< the next bits, most significant first
    std::uint32_t dataOffset = 0;    ///< the tile's compressed data
    std::uint32_t consumed = 0;      ///< tile data read into blocks so far
    MDB_dem_read_type read = nullptr;
    MDB_work_area_tag_type* workArea = nullptr;
};

/// The elevation part of a work area: the subfile, its two level tables and the elevation cursor.
struct MDB_dem_state_type {
    MDB_file_type file = nullptr;
    std::uint32_t base = 0; ///< where the subfile header lies in its file
    std::uint32_t fileSize = 0;
    bool feet = false;
    bool secondTable = false; ///< the subfile has a second level table
    MDB_dem_level_type levels[2][MDB_dem_levels];
    std::uint8_t table = 0;                ///< current table: 0 first, 1 second
    std::uint8_t level = MDB_dem_no_level; ///< current level
    std::uint32_t tile = MDB_dem_no_tile;  ///< current tile
    std::int32_t row = -1;                 ///< current row
    std::int16_t tileBase = 0;             ///< the current tile's base elevation
    std::uint8_t tileExtra = 0;            ///< the current tile's extra byte
    bool tileFlat = false;
    std::uint16_t rowSamples = 0;            ///< m: samples of the widest tile of the level
    MDB_dem_decoder_type* decoder = nullptr; ///< in the caller's buffer
    std::uint16_t* rows[2] = {};             ///< previous and current row, W + 3 samples each
    const std::uint8_t* tileTable = nullptr; ///< copy of the level's tile table, when it fitted
};

/// Reads the DEM header and its level records; mode 0 all records, 1 only the first. 0; 1 file not open, read
/// failure, wrong magic or a bad level record; 3 version or unit not supported, or no usable level.
MDB_status_type MDB_read_dem_header(MDB_work_area_tag_type* workArea, std::uint32_t mode);
/// First table, no level, tile or row.
void MDB_reset_dem_cursor(MDB_work_area_tag_type* workArea);
/// 0; 1 `which` not 0 or 1; 3 the second table is asked for and absent. The level stays current.
MDB_status_type MDB_select_dem_table(MDB_work_area_tag_type* workArea, std::uint32_t which);
/// Bytes of decoding buffer that `MDB_prepare_dem_level` needs for the level (from the first table); 0 when the
/// map has no elevation or not that level.
std::uint32_t MDB_dem_buffer_size(MDB_work_area_tag_type* workArea, std::uint8_t level);
/// Makes the level current over the caller's buffer, which must stay valid while it is current. 0; 2 buffer too
/// small; 3 no elevation or no such level; else the status of reading the tile table.
MDB_status_type MDB_prepare_dem_level(MDB_work_area_tag_type* workArea, std::uint8_t level, void* buffer,
                                      std::uint32_t bufferSize, std::uint32_t* used);
MDB_status_type MDB_dem_read_callback(void* destination, std::uint32_t count, std::uint32_t* position,
                                      MDB_work_area_tag_type* workArea);
/// The bytes that tile `tile` of the current level may take: from its data to the data of the next tile stored
/// after it, or to the end of the file; 0 for a flat tile. 1 without a current level or for a tile beyond it.
MDB_status_type MDB_dem_tile_data_length(MDB_work_area_tag_type* workArea, std::uint32_t tile, std::uint64_t* length);
/// Reads the tile's table entry into the cursor and the decoder. 0; 1 tile number out of range; or a read status.
MDB_status_type MDB_read_dem_tile_entry(MDB_work_area_tag_type* workArea, std::uint32_t tile,
                                        MDB_dem_decoder_type* decoder);
/// Brings the cursor to (tile, row): the decoded row is then at `rows[1]`, indices 1 to W. A flat tile leaves
/// both rows zero. 0; 1 no elevation, level or buffer, or damaged data; 3 the row is beyond the tile.
MDB_status_type MDB_load_dem_tile(MDB_work_area_tag_type* workArea, std::uint32_t tile, std::uint32_t row);

/// A position inside a tile: column and row in 16.16 fixed point, and the tile's column and row.
struct MDB_dem_tile_position_type {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::uint32_t tileColumn = 0;
    std::uint32_t tileRow = 0;
};

/// Where a position lies in the current level: the tile, and the row and column inside it (16.16).
struct MDB_dem_location_type {
    std::uint32_t tile = 0;
    std::int32_t row = 0;
    std::int32_t column = 0;
};

/// With `fine`, positions keep their fraction; without, they round to the nearest sample. Always 0.
MDB_status_type MDB_dem_position_to_tile(MDB_work_area_tag_type* workArea, const scposn_type* position, bool fine,
                                         MDB_dem_tile_position_type* out);
/// 0; 1 the level's spacing is 0; 3 no elevation, no level, or the position lies outside the level.
MDB_status_type MDB_dem_locate(MDB_work_area_tag_type* workArea, const scposn_type* position, bool fine,
                               MDB_dem_location_type* out);

/// Turns a stored sample into 1/256 metre.
std::int32_t MDB_dem_to_elevation(std::int32_t value, bool feet);

// Tile decoder

/// Makes `*current` hold decoded row `row` and `*previous` the row before; the two pointers are swapped as rows
/// are decoded. 0; 1 damaged data; 3 `row` beyond the tile or the restart failed.
MDB_status_type MDB_dem_decode_rows(std::uint16_t** previous, std::uint16_t** current, MDB_dem_decoder_type* decoder,
                                    std::uint32_t row);
/// Starts the tile whose parameters are set and decodes its row 0 into `current`.
MDB_status_type MDB_dem_start_tile(std::uint16_t* previous, std::uint16_t* current, MDB_dem_decoder_type* decoder);
/// Decodes the next row into `current` against `previous`.
MDB_status_type MDB_dem_decode_row(const std::uint16_t* previous, std::uint16_t* current,
                                   MDB_dem_decoder_type* decoder);

// Tile caches

/// A decoded tile in a cache; `map` 0: the entry is empty.
struct MDB_dem_tile_type {
    std::uint8_t flags = 0; ///< bit 0 referenced, bit 1 last tile row, bit 2 last tile column
    std::uint8_t level = 0;
    std::uint16_t width = 0;
    std::uint16_t height = 0;
    std::uint32_t tile = 0;
    std::uint32_t map = 0;
    void* samples = nullptr; ///< width x height, row by row: int16 (elevation caches) or uint8 (byte caches)
};

/// Decoded tiles of several maps, found by (map, level, tile) and replaced by a second-chance clock. Owned by the
/// caller: `MDB_dem_tile_cache_init` before use, `MDB_dem_tile_cache_free` (or destruction) after. A cache holds
/// either elevation tiles or byte tiles, never both.
struct MDB_dem_tile_cache_type {
    MDB_dem_tile_cache_type() = default;
    ~MDB_dem_tile_cache_type();
    MDB_dem_tile_cache_type(const MDB_dem_tile_cache_type&) = delete;
    MDB_dem_tile_cache_type& operator=(const MDB_dem_tile_cache_type&) = delete;

    struct Key_t {
        std::uint32_t map = 0;
        std::uint8_t level = 0;
        std::uint32_t tile = 0;
        bool operator==(const Key_t&) const = default;
    };
    struct KeyHash_t {
        std::size_t operator()(const Key_t& k) const
        {
            return std::hash<std::uint64_t>{}((std::uint64_t{k.map} << 36) ^ (std::uint64_t{k.level} << 32) ^ k.tile);
        }
    };

    MDB_dem_tile_type* entries = nullptr; ///< `capacity` entries
    std::uint32_t capacity = 0;
    std::uint32_t victim = 0; ///< the hand that chooses the next entry to reuse
    std::uint32_t ageing = 0; ///< the hand that clears reference bits while the cache is full
    /// Entries by key. A hash index: the last hit is tried first, and any other tile is found in one step, so
    /// that the neighbour in key order needs no test of its own and no order is kept.
    std::unordered_map<Key_t, std::uint32_t, KeyHash_t> index;
    std::uint32_t lastHit = 0;
    bool hasLastHit = false;
};

/// 0; 1 capacity 0; 2 no memory. Frees what the cache held.
MDB_status_type MDB_dem_tile_cache_init(MDB_dem_tile_cache_type* cache, std::uint32_t capacity);
/// Safe on an empty cache. Always 0.
MDB_status_type MDB_dem_tile_cache_free(MDB_dem_tile_cache_type* cache);
/// The tile of the current level, decoded into the cache. 0; 2 no memory even after evicting every tile;
/// 3 no elevation, no level, tile out of range or the level absent; else the decoder's status.
MDB_status_type MDB_dem_get_tile(MDB_dem_tile_cache_type* cache, MDB_work_area_tag_type* workArea, std::uint32_t tile,
                                 MDB_dem_tile_type** out);
MDB_status_type MDB_dem_get_byte_tile(MDB_dem_tile_cache_type* cache, MDB_work_area_tag_type* workArea,
                                      std::uint32_t tile, MDB_dem_tile_type** out);
/// The elevation at a located position, of the nearest sample or interpolated between four.
MDB_status_type MDB_dem_sample(MDB_dem_tile_cache_type* cache, MDB_work_area_tag_type* workArea,
                               const MDB_dem_location_type* location, std::int32_t* out, bool interpolate);
MDB_status_type MDB_dem_sample_byte(MDB_dem_tile_cache_type* cache, MDB_work_area_tag_type* workArea,
                                    const MDB_dem_location_type* location, std::int32_t* out, bool interpolate);
/// Locates the point in the current level and samples it. 3 no elevation or no level; else as the two steps.
MDB_status_type MDB_dem_elevation_at(MDB_dem_tile_cache_type* cache, MDB_work_area_tag_type* workArea,
                                     const scposn_type* point, std::int32_t* out, bool interpolate);
