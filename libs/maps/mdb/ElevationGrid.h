#pragma once

#include "mdb/Dem.h"

#include <cstdint>

// A regular grid of pixels over a rectangle, for relief shading: for each pixel the elevation, its differences
// towards east and south, or the value of the maps' auxiliary byte data. The samples of the maps that cover the
// rectangle are read into a sliding block that the caller lends, resampled to the pixels, and handed back in
// batches.

inline constexpr std::uint8_t MDB_grid_elevation = 1; ///< outputs: the elevation
inline constexpr std::uint8_t MDB_grid_slope = 2;     ///< outputs: the two differences; neither bit: both

/// One batch of pixels. Each pixel has three values: east minus west (or, in auxiliary mode, the auxiliary
/// value), south minus north, elevation; values not asked for are left as they were. The grid is walked in bands
/// of whole columns from the west (one band when the sample block is as wide as the grid), each band row by row,
/// and a batch is a run of that walk: its first pixel lies at `firstRow`, `firstColumn`, and it goes on along the
/// rows of its band, which may begin and end inside a row.
struct MDB_elevation_batch_type {
    std::int32_t* values = nullptr;
    bool auxiliary = false;
    std::int32_t longitudeSpan = 0; ///< twice the sample spacing: the distance the differences span
    std::int32_t latitudeSpan = 0;
    std::uint32_t firstRow = 0;
    std::uint32_t pixels = 0;
    std::uint32_t rows = 0; ///< rows that the batch reaches into
    std::uint32_t firstColumn = 0;
    std::uint32_t bandColumn = 0;  ///< the band's first pixel column
    std::uint32_t bandColumns = 0; ///< pixels in each row of the band
};

/// Non-zero stops the build with that status.
using MDB_elevation_batch_callback_type = MDB_status_type (*)(const MDB_elevation_batch_type* batch, void* context);

/// Hands out the maps that cover `rectangle`, one per call: the first when `previousMap` is 0, else the one after
/// the map of that identifier. 0 with a work area whose elevation level is prepared; non-zero when there is no
/// (further) map.
using MDB_elevation_map_callback_type = MDB_status_type (*)(std::uint32_t previousMap, const MDB_rect_type* rectangle,
                                                            MDB_work_area_tag_type** workArea, void* context);

struct MDB_elevation_grid_request_type {
    std::uint8_t outputs = 0;
    /// 0 always interpolate; 1 only while a pixel is smaller than a sample in some direction; 2 never.
    std::uint8_t resampling = 0;
    bool markerAsZero = false; ///< the sample `MDB_elevation_marker` counts as 0 in differences
    std::int32_t* values = nullptr;
    std::uint32_t capacity = 0;    ///< values; at least the number of columns, and 3 (one pixel)
    const void* shading = nullptr; ///< the caller's colour table; must be there
    std::uint32_t shadingEntries = 0;
    std::int32_t* block = nullptr; ///< scratch samples, at least 16
    std::uint32_t blockCount = 0;
    std::uint32_t columns = 0;
    std::uint32_t rows = 0;
    MDB_rect_type rectangle;
    MDB_elevation_batch_callback_type batch = nullptr;
    MDB_elevation_map_callback_type maps = nullptr;
    void* context = nullptr;
    bool auxiliary = false;                       ///< use the second level table of maps that have one
    std::uint8_t* auxiliaryBytes = nullptr;       ///< one per block sample
    MDB_dem_tile_cache_type* cache = nullptr;     ///< elevation tiles
    MDB_dem_tile_cache_type* byteCache = nullptr; ///< auxiliary tiles; needed in auxiliary mode
};

/// 0; 1 bad resampling mode; 2 output capacity below the columns (or one pixel) or a block below 16 samples; 3 no
/// callback, shading, columns, rows or map, or steps out of range; else a reader's or the batch callback's status.
MDB_status_type MDB_build_elevation_grid(const MDB_elevation_grid_request_type* request);

/// Bilinear interpolation between four samples at 16.16 fractions; the corner nearest the fractions decides
/// whether there is data, and corners without data take its value.
std::int32_t MDB_interpolate_elevation(std::uint32_t fx, std::uint32_t fy, std::int32_t topLeft, std::int32_t topRight,
                                       std::int32_t bottomLeft, std::int32_t bottomRight);
/// The same in 64-bit arithmetic with rounding.
std::int32_t MDB_interpolate_elevation_wide(std::uint32_t fx, std::uint32_t fy, std::int32_t topLeft,
                                            std::int32_t topRight, std::int32_t bottomLeft, std::int32_t bottomRight);
