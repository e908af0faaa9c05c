#pragma once

#include "mdb/Dem.h"

#include <cstdint>

// A triangle mesh of a rectangular region for the three-dimensional view, built from the elevation models of the
// maps that cover it. The region is cut into a square grid of cells; cells near the eye get full detail, farther
// ones coarser detail, and a cell next to a coarser neighbour gets fans along that edge so that the surface has no
// cracks. Everything lives in one block of memory that the caller allocates with `MDB_dem3d_required_size` bytes
// beyond the area header: the area allocates from it and never grows. Cell arrays stay valid until the next build,
// reset or free. One thread at a time.

inline constexpr std::uint8_t MDB_dem3d_colours = 1; ///< flags: build vertex colours
inline constexpr std::uint8_t MDB_dem3d_texture = 2; ///< flags: build texture coordinates
inline constexpr std::uint8_t MDB_dem3d_scale = 4;   ///< flags: scale elevations by `elevationScale`
inline constexpr std::uint8_t MDB_dem3d_no_data = 8; ///< flags: set by the build when no elevation was found
inline constexpr std::uint8_t MDB_dem3d_fixed = 1;   ///< output kind: 16.16 fixed point
inline constexpr std::uint8_t MDB_dem3d_float = 2;   ///< output kind: single-precision floats
inline constexpr std::uint8_t MDB_dem3d_integer = 3; ///< output kind: integers
inline constexpr std::int32_t MDB_dem3d_default_no_data = -2560000; ///< -10000 m in 1/256 m
inline constexpr std::uint32_t MDB_dem3d_decode_buffer = 2636;

/// Called with a cell's converted vertices (three values each) and their count.
using MDB_dem3d_vertex_callback_type = void (*)(void* vertices, std::uint32_t count, void* data);

struct MDB_dem3d_parameters_type {
    std::uint32_t triangleBudget = 0;
    std::uint16_t cellCount = 0; ///< the grid's side is floor(sqrt(cellCount))
    std::uint8_t detailLevels = 0;
    std::uint8_t flags = 0;
    std::int32_t originLatitude = 0;
    std::int32_t originLongitude = 0;
    std::int32_t divisor = 1;        ///< map units per output unit
    std::int32_t elevationScale = 0; ///< Q31
    std::uint8_t outputKind = MDB_dem3d_float;
    std::uint8_t reserved = 0;
    MDB_dem3d_vertex_callback_type vertexCallback = nullptr;
    void* vertexCallbackData = nullptr;
    /// false: a work area with an open DEM is needed first, cells without a map get no strips and a mesh without
    /// elevation fails with 3.
    bool tolerateMissing = false;
    bool noDataGiven = false;
    std::int32_t noData = MDB_dem3d_default_no_data;
};

/// A cell: its bounds, pool offsets of its arrays (0 none), and its level (1 full detail).
struct MDB_dem3d_cell_type {
    std::int32_t north = 0;
    std::int32_t east = 0;
    std::int32_t south = 0;
    std::int32_t west = 0;
    std::uint32_t vertices = 0;
    std::uint32_t colours = 0;
    std::uint32_t texture = 0;
    std::uint32_t strips = 0;
    std::uint32_t stripCount = 0;
    std::uint32_t vertexValues = 0; ///< three per vertex
    std::uint8_t level = 0;
    std::uint8_t neighbours = 0; ///< bit set: that neighbour is coarser (1 south, 2 west, 4 north, 8 east, ...)
    std::uint8_t converted = 0;  ///< the output kind once converted; 0 not yet
};

/// A strip: the pool offset of its uint16 vertex numbers and their count.
struct MDB_dem3d_strip_type {
    std::uint32_t indices = 0;
    std::uint16_t count = 0;
};

struct MDB_dem3d_area_type;

/// (previous map identifier or 0, the cell (null for the first check), out work area, data) -> 0 with a work area
/// whose elevation level is selected; 3 when no further map covers the cell; anything else is an error. The first
/// check, which only asks whether any map has elevation data, gets null rather than the area: the area is not a
/// cell record, and a callback that needs the region has it from its own data.
using MDB_dem3d_map_callback_type = MDB_status_type (*)(std::uint32_t previousMap, const MDB_dem3d_cell_type* cell,
                                                        MDB_work_area_tag_type** workArea, void* data);

/// The area header; the pool follows it in the same block.
struct MDB_dem3d_area_type {
    std::int32_t north = 0;
    std::int32_t east = 0;
    std::int32_t south = 0;
    std::int32_t west = 0;
    std::int32_t eyeLatitude = 0;
    std::int32_t eyeLongitude = 0;
    std::uint32_t cells = 0; ///< pool offset of the cell table
    std::int32_t cellWidth = 0;
    std::int32_t cellHeight = 0;
    std::uint32_t side = 0;
    std::uint32_t triangles = 0;
    std::uint32_t strips = 0;
    std::int32_t minimum = 0;
    std::int32_t maximum = 0;
    void* callerData = nullptr;
    void* mapCallbackData = nullptr;
    MDB_dem3d_map_callback_type mapCallback = nullptr;
    MDB_dem3d_parameters_type parameters;
    std::uint32_t poolLimit = 0;
    std::uint32_t resetPoint = 0;
    std::uint32_t poolPosition = 0;
};

/// What the pool starts with, in the first `MDB_dem3d_pool_header` bytes; the decode buffer follows them.
struct MDB_dem3d_pool_header_type {
    MDB_dem_tile_cache_type* cache = nullptr;
    std::uint32_t decodeBufferSize = MDB_dem3d_decode_buffer;
    std::uint32_t decodeBufferOffset = 0;
    MDB_dem_tile_cache_type* secondCache = nullptr;
};

/// The pool's fixed part: its header's room and the decode buffer. The blocks of a build start at
/// `MDB_dem3d_pool_start`, so that pool offsets, and the size that an area needs, do not depend on the width of
/// a pointer.
inline constexpr std::uint32_t MDB_dem3d_pool_header = 156;
inline constexpr std::uint32_t MDB_dem3d_pool_start = MDB_dem3d_pool_header + MDB_dem3d_decode_buffer;
static_assert(sizeof(MDB_dem3d_pool_header_type) <= MDB_dem3d_pool_header);

/// The area header holds the caller's pointers and callbacks, so that its size follows the width and alignment of
/// a pointer (152 bytes where a pointer has 8, 132 where it has 4): an area is `MDB_dem3d_header` bytes plus the
/// required size, and the pool after it is aligned for the pointers of its header.
inline constexpr std::uint32_t MDB_dem3d_header = sizeof(MDB_dem3d_area_type);

/// Bytes that an area needs beyond its header, for these parameters.
std::uint32_t MDB_dem3d_required_size(const MDB_dem3d_parameters_type* parameters);
/// Sets up an area of `size` bytes (header included) that `area` points at. 0; 1 a pointer missing or the size
/// below the header plus the required size.
MDB_status_type MDB_dem3d_init(MDB_dem3d_area_type* area, std::uint32_t size,
                               const MDB_dem3d_parameters_type* parameters, MDB_dem3d_map_callback_type mapCallback,
                               void* mapCallbackData, void* callerData, MDB_dem_tile_cache_type* cache,
                               MDB_dem_tile_cache_type* secondCache);
/// Always 0.
MDB_status_type MDB_dem3d_free(MDB_dem3d_area_type* area);
/// Builds the mesh of the region and eye set in the header. 0; 1 bad grid or a budget too small; 2 pool exhausted;
/// 3 no elevation (when missing data is not tolerated); or a status of the map callback or of sampling.
MDB_status_type MDB_dem3d_build(MDB_dem3d_area_type* area);
/// The cell table, side x side cells, southern row first. 1 when there is none.
MDB_status_type MDB_dem3d_cells(MDB_dem3d_area_type* area, MDB_dem3d_cell_type** cells, std::uint32_t* count);
/// The cell's arrays as addresses in the pool (null when absent), converted to the output kind on first use.
/// The last four outputs may be null. 1 when an offset lies beyond the pool.
MDB_status_type MDB_dem3d_cell_arrays(MDB_dem3d_area_type* area, MDB_dem3d_cell_type* cell,
                                      MDB_dem3d_strip_type** strips, void** vertices, void** colours, void** texture,
                                      std::uint32_t* stripCount, std::uint32_t* vertexCount);
/// The pool address of an offset; null for 0.
void* MDB_dem3d_address(MDB_dem3d_area_type* area, std::uint32_t offset);
