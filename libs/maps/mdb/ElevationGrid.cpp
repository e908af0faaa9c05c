#include "mdb/ElevationGrid.h"

#include "mdb/WorkArea.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {

constexpr std::int64_t Turn = std::int64_t{1} << 32;
constexpr std::uint32_t SmallestBlock = 16;
constexpr std::int64_t LargeStep = 10;
/// Maps asked for one block at most; a provider that never ends is cut off.
constexpr int MostMaps = 1024;

std::int64_t FloorDiv(std::int64_t a, std::int64_t b)
{
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

std::int64_t CeilDiv(std::int64_t a, std::int64_t b)
{
    return -FloorDiv(-a, b);
}

class Grid_t {
public:
    explicit Grid_t(const MDB_elevation_grid_request_type& q) : q_(q) {}

    /// Band by band from the west, each band as wide as the block lets its pixels' samples be; in a band row by row.
    /// A batch ends when the output buffer is full or the band ends.
    MDB_status_type Build()
    {
        if (const auto status = MDB_init_elevation_grid())
            return status;
        MDB_layout_elevation_block();
        const std::uint32_t perBatch = q_.capacity / 3;
        const std::int64_t reach = interpolate_ ? 2 : 1;
        for (std::uint32_t bandStart = 0; bandStart < q_.columns;) {
            const std::int64_t left = Column(bandStart) - 1;
            std::uint32_t bandEnd = bandStart + 1;
            while (bandEnd < q_.columns && Column(bandEnd) + reach - left < blockWidth_)
                ++bandEnd;
            MDB_elevation_batch_type batch;
            batch.values = q_.values;
            batch.auxiliary = auxiliary_;
            batch.longitudeSpan = static_cast<std::int32_t>(2 * lonSpacing_);
            batch.latitudeSpan = static_cast<std::int32_t>(2 * latSpacing_);
            batch.bandColumn = bandStart;
            batch.bandColumns = bandEnd - bandStart;
            std::uint32_t inBatch = 0;
            for (std::uint32_t j = 0; j < q_.rows; ++j)
                for (std::uint32_t i = bandStart; i < bandEnd; ++i) {
                    if (inBatch == 0) {
                        batch.firstRow = j;
                        batch.firstColumn = i;
                    }
                    if (const auto status = Pixel(i, j, left, q_.values + std::size_t{inBatch} * 3))
                        return status;
                    if (++inBatch < perBatch && !(j + 1 == q_.rows && i + 1 == bandEnd))
                        continue;
                    batch.pixels = inBatch;
                    batch.rows = j - batch.firstRow + 1;
                    if (const auto status = q_.batch(&batch, q_.context))
                        return status;
                    inBatch = 0;
                }
            bandStart = bandEnd;
        }
        return MDB_ok;
    }

private:
    MDB_status_type MDB_init_elevation_grid()
    {
        MDB_work_area_tag_type* w = nullptr;
        if (q_.maps(0, &q_.rectangle, &w, q_.context) != MDB_ok || !w)
            return MDB_not_found;
        const auto& d = w->dem;
        if (d.level >= MDB_dem_levels || d.levels[0][d.level].tableRecordSize == 0)
            return MDB_not_found;
        const auto& level = d.levels[0][d.level];
        latSpacing_ = level.latitudeSpacing;
        lonSpacing_ = level.longitudeSpacing;
        if (latSpacing_ <= 0 || lonSpacing_ <= 0)
            return MDB_not_found;
        // Without the byte array or the tiles of the auxiliary values there is nowhere to read them from or put
        // them: the grid then gives the elevation and its differences, as for a map without the second table.
        auxiliary_ = q_.auxiliary && d.secondTable && q_.byteCache && q_.auxiliaryBytes;
        const std::int64_t west = q_.rectangle.west;
        std::int64_t east = q_.rectangle.east;
        // An east edge west of the west edge crosses 180 degrees, on a level around the whole circle or between
        // two maps on either side of it: the width is taken across 180 degrees rather than as a negative one that
        // refuses the view, and the sample positions wrap in 32 bits for both.
        if (east < west)
            east += Turn;
        west_ = (FloorDiv(west, lonSpacing_) - 1) * lonSpacing_;
        const std::int64_t widenedEast = (CeilDiv(east, lonSpacing_) + 2) * lonSpacing_;
        north_ = (CeilDiv(q_.rectangle.north, latSpacing_) + 1) * latSpacing_;
        const std::int64_t south = (FloorDiv(q_.rectangle.south, latSpacing_) - 2) * latSpacing_;
        sampleColumns_ = (widenedEast - west_) / lonSpacing_ + 1;
        sampleRows_ = (north_ - south) / latSpacing_ + 1;
        const std::int64_t pixelLat =
            ((std::int64_t{q_.rectangle.north} - q_.rectangle.south) * 65536 + q_.rows / 2) / q_.rows;
        const std::int64_t pixelLon = ((east - west) * 65536 + q_.columns / 2) / q_.columns;
        stepY_ = pixelLat / latSpacing_;
        stepX_ = pixelLon / lonSpacing_;
        if (stepX_ <= 0 || stepY_ <= 0 || stepX_ > 0x7FFFFFFF || stepY_ > 0x7FFFFFFF)
            return MDB_not_found;
        startX_ = ((west - west_) << 16) / lonSpacing_;
        startY_ = ((north_ - q_.rectangle.north) << 16) / latSpacing_;
        interpolate_ = q_.resampling == 0 || (q_.resampling == 1 && (stepX_ < 65536 || stepY_ < 65536));
        wholeStepX_ = (stepX_ + 0x8000) >> 16;
        wholeStepY_ = (stepY_ + 0x8000) >> 16;
        if (!MDB_fit_grid_steps(q_.columns, stepX_, startX_, shiftX_) ||
            !MDB_fit_grid_steps(q_.rows, stepY_, startY_, shiftY_))
            return MDB_not_found;
        return MDB_ok;
    }

    /// Positions are fixed-point sample numbers of at most 31 bits: across a wide grid the fraction gives up its
    /// lowest bits, the step and start with it.
    static bool MDB_fit_grid_steps(std::uint32_t pixels, std::int64_t& step, std::int64_t& start, int& shift)
    {
        shift = 16;
        while (std::int64_t{pixels} * step + start > 0x7FFFFFFF) {
            if (shift == 0)
                return false;
            --shift;
            step >>= 1;
            start >>= 1;
            if (step == 0)
                return false;
        }
        return true;
    }

    void MDB_layout_elevation_block()
    {
        const std::int64_t count = q_.blockCount;
        blockWidth_ = count / 4;
        blockHeight_ = 4;
        if (blockWidth_ > sampleColumns_) {
            blockWidth_ = sampleColumns_;
            blockHeight_ = std::min<std::int64_t>(count / blockWidth_, sampleRows_);
        }
        if (wholeStepX_ > LargeStep)
            blockWidth_ = blockHeight_ = 4;
        if (wholeStepY_ > LargeStep)
            blockHeight_ = 4;
        blockWidth_ = std::max<std::int64_t>(blockWidth_, 4);
        blockHeight_ = std::max<std::int64_t>(blockHeight_, 4);
        blockColumn_ = blockRow_ = -1'000'000;
        std::fill(q_.block, q_.block + blockWidth_ * blockHeight_, MDB_no_elevation);
    }

    scposn_type MDB_sample_position(std::int64_t column, std::int64_t row) const
    {
        scposn_type p;
        p.lon = static_cast<std::int32_t>(static_cast<std::uint32_t>(west_ + column * lonSpacing_));
        // Latitudes do not wrap: the margin rows of a rectangle at the edge of the range stay at that edge instead
        // of turning into the opposite one.
        p.lat = static_cast<std::int32_t>(std::clamp<std::int64_t>(north_ - row * latSpacing_, INT32_MIN, INT32_MAX));
        return p;
    }

    std::int32_t& At(std::int64_t column, std::int64_t row)
    {
        return q_.block[(row - blockRow_) * blockWidth_ + (column - blockColumn_)];
    }

    bool Inside(std::int64_t column, std::int64_t row) const
    {
        return column >= blockColumn_ && row >= blockRow_ && column < blockColumn_ + blockWidth_ &&
               row < blockRow_ + blockHeight_;
    }

    MDB_status_type MDB_move_elevation_block(std::int64_t column, std::int64_t row)
    {
        const std::size_t n = static_cast<std::size_t>(blockWidth_ * blockHeight_);
        std::vector<std::int32_t> old(q_.block, q_.block + n);
        std::vector<std::uint8_t> oldBytes;
        if (auxiliary_)
            oldBytes.assign(q_.auxiliaryBytes, q_.auxiliaryBytes + n);
        const std::int64_t oldColumn = blockColumn_;
        const std::int64_t oldRow = blockRow_;
        blockColumn_ = column;
        blockRow_ = row;
        for (std::int64_t y = 0; y < blockHeight_; ++y)
            for (std::int64_t x = 0; x < blockWidth_; ++x) {
                const std::int64_t c = column + x - oldColumn;
                const std::int64_t r = row + y - oldRow;
                const bool kept = c >= 0 && r >= 0 && c < blockWidth_ && r < blockHeight_;
                const std::size_t to = static_cast<std::size_t>(y * blockWidth_ + x);
                const std::size_t from = static_cast<std::size_t>(r * blockWidth_ + c);
                q_.block[to] = kept ? old[from] : MDB_no_elevation;
                if (auxiliary_)
                    q_.auxiliaryBytes[to] = kept ? oldBytes[from] : 0;
            }
        return MDB_fill_elevation_block();
    }

    /// Asks each map in turn for the samples of the block that still have no data.
    MDB_status_type MDB_fill_elevation_block()
    {
        std::uint32_t previous = 0;
        for (int maps = 0; maps < MostMaps; ++maps) {
            MDB_work_area_tag_type* w = nullptr;
            MDB_rect_type rectangle;
            const auto south = MDB_sample_position(blockColumn_, blockRow_ + blockHeight_ - 1);
            const auto north = MDB_sample_position(blockColumn_ + blockWidth_ - 1, blockRow_);
            rectangle.north = north.lat;
            rectangle.east = north.lon;
            rectangle.south = south.lat;
            rectangle.west = south.lon;
            if (q_.maps(previous, &rectangle, &w, q_.context) != MDB_ok || !w)
                return MDB_ok;
            if (const auto status = FillFrom(w))
                return status == MDB_not_found ? MDB_ok : status;
            // A map without an identifier, or the same one again, would be handed out over and over.
            if (w->mapId == 0 || w->mapId == previous)
                return MDB_ok;
            previous = w->mapId;
        }
        return MDB_ok;
    }

    MDB_status_type FillFrom(MDB_work_area_tag_type* w)
    {
        const auto& d = w->dem;
        if (d.level >= MDB_dem_levels || d.levels[0][d.level].tableRecordSize == 0)
            return MDB_ok;
        const auto& level = d.levels[0][d.level];
        // A map of the grid's spacing is read at its nearest sample, also where its lattice lies off the grid's; only
        // a map of another spacing is resampled.
        const bool exact = level.latitudeSpacing == latSpacing_ && level.longitudeSpacing == lonSpacing_;
        for (std::int64_t y = 0; y < blockHeight_; ++y)
            for (std::int64_t x = 0; x < blockWidth_; ++x) {
                std::int32_t& sample = q_.block[y * blockWidth_ + x];
                if (sample != MDB_no_elevation)
                    continue;
                const auto position = MDB_sample_position(blockColumn_ + x, blockRow_ + y);
                std::int32_t value = MDB_no_elevation;
                const auto status = MDB_dem_elevation_at(q_.cache, w, &position, &value, !exact);
                // Outside the map's level, or in a tile that the map lacks: this sample stays without data, and
                // the others of the block are still filled, so that one missing tile leaves no more of a hole.
                if (status == MDB_not_found)
                    continue;
                if (status != MDB_ok)
                    return status;
                sample = value;
                if (auxiliary_) {
                    if (MDB_select_dem_table(w, 1) != MDB_ok)
                        continue;
                    MDB_dem_location_type location;
                    std::int32_t byte = 0;
                    if (MDB_dem_locate(w, &position, !exact, &location) == MDB_ok &&
                        MDB_dem_sample_byte(q_.byteCache, w, &location, &byte, !exact) == MDB_ok)
                        q_.auxiliaryBytes[y * blockWidth_ + x] = static_cast<std::uint8_t>(byte);
                    MDB_select_dem_table(w, 0);
                }
            }
        return MDB_ok;
    }

    std::int32_t Value(std::int64_t column, std::int64_t row)
    {
        const std::int32_t v = At(column, row);
        return v == MDB_elevation_marker && q_.markerAsZero ? 0 : v;
    }

    /// A neighbour in a difference: the marker counts as 0, no data takes the sample's own value. The marker counts
    /// as 0 here whether or not the request treats it so: the request's setting decides only what the sample itself
    /// gives, and the marker's raw value would make the difference overflow into a meaningless slope.
    std::int32_t Neighbour(std::int64_t column, std::int64_t row, std::int32_t own)
    {
        const std::int32_t v = At(column, row);
        if (v == MDB_elevation_marker)
            return 0;
        return v == MDB_no_elevation ? own : v;
    }

    struct Corner_t {
        std::int32_t value = MDB_no_elevation;
        std::int32_t eastWest = MDB_no_elevation;
        std::int32_t southNorth = MDB_no_elevation;
        std::int32_t auxiliary = 0;
    };

    Corner_t CornerAt(std::int64_t column, std::int64_t row)
    {
        Corner_t c;
        c.value = Value(column, row);
        if (auxiliary_)
            c.auxiliary = q_.auxiliaryBytes[(row - blockRow_) * blockWidth_ + (column - blockColumn_)];
        if (c.value == MDB_no_elevation)
            return c;
        // A marker sample, also where it is not counted as 0 itself, stands in for a neighbour without data as 0:
        // its raw value would make the difference overflow into a meaningless slope.
        const std::int32_t own = c.value == MDB_elevation_marker ? 0 : c.value;
        c.eastWest = Neighbour(column + 1, row, own) - Neighbour(column - 1, row, own);
        c.southNorth = Neighbour(column, row + 1, own) - Neighbour(column, row - 1, own);
        return c;
    }

    /// With interpolation the four samples around the pixel at sample `column`, `row`; otherwise the one at or
    /// before it, in all four places.
    std::array<Corner_t, 4> MDB_pixel_corner_samples(std::int64_t column, std::int64_t row)
    {
        const Corner_t tl = CornerAt(column, row);
        if (!interpolate_)
            return {tl, tl, tl, tl};
        return {tl, CornerAt(column + 1, row), CornerAt(column, row + 1), CornerAt(column + 1, row + 1)};
    }

    /// The sample column at or before pixel column `i`.
    std::int64_t Column(std::uint32_t i) const { return (startX_ + std::int64_t{i} * stepX_) >> shiftX_; }

    /// `left`: the westernmost sample column that the pixels of the band need.
    MDB_status_type Pixel(std::uint32_t i, std::uint32_t j, std::int64_t left, std::int32_t* out)
    {
        const std::int64_t sx = startX_ + std::int64_t{i} * stepX_;
        const std::int64_t sy = startY_ + std::int64_t{j} * stepY_;
        const std::int64_t column = sx >> shiftX_;
        const std::int64_t row = sy >> shiftY_;
        const std::int64_t reach = interpolate_ ? 2 : 1;
        if (!Inside(column - 1, row - 1) || !Inside(column + reach, row + reach)) {
            if (const auto status = MDB_move_elevation_block(left, row - 1))
                return status;
        }
        const std::uint32_t fx =
            interpolate_ ? static_cast<std::uint32_t>((sx & ((std::int64_t{1} << shiftX_) - 1)) << (16 - shiftX_)) : 0;
        const std::uint32_t fy =
            interpolate_ ? static_cast<std::uint32_t>((sy & ((std::int64_t{1} << shiftY_) - 1)) << (16 - shiftY_)) : 0;
        const auto [tl, tr, bl, br] = MDB_pixel_corner_samples(column, row);
        const bool elevation =
            (q_.outputs & MDB_grid_elevation) || !(q_.outputs & (MDB_grid_elevation | MDB_grid_slope));
        const bool slope = (q_.outputs & MDB_grid_slope) || !(q_.outputs & (MDB_grid_elevation | MDB_grid_slope));
        if (auxiliary_) {
            const std::int64_t y = fy >> 8;
            const std::int64_t x = fx >> 8;
            const std::int64_t left = tl.auxiliary + (((std::int64_t{bl.auxiliary} - tl.auxiliary) * y) >> 8);
            const std::int64_t right = tr.auxiliary + (((std::int64_t{br.auxiliary} - tr.auxiliary) * y) >> 8);
            out[0] = static_cast<std::int32_t>(left + (((right - left) * x) >> 8));
        } else if (slope) {
            out[0] = MDB_interpolate_elevation(fx, fy, tl.eastWest, tr.eastWest, bl.eastWest, br.eastWest);
            out[1] = MDB_interpolate_elevation(fx, fy, tl.southNorth, tr.southNorth, bl.southNorth, br.southNorth);
        }
        if (elevation)
            out[2] = MDB_interpolate_elevation(fx, fy, tl.value, tr.value, bl.value, br.value);
        return MDB_ok;
    }

    const MDB_elevation_grid_request_type& q_;
    std::int64_t latSpacing_ = 0;
    std::int64_t lonSpacing_ = 0;
    std::int64_t west_ = 0;
    std::int64_t north_ = 0;
    std::int64_t sampleColumns_ = 0;
    std::int64_t sampleRows_ = 0;
    std::int64_t stepX_ = 0;
    std::int64_t stepY_ = 0;
    std::int64_t startX_ = 0;
    std::int64_t startY_ = 0;
    std::int64_t wholeStepX_ = 0;
    std::int64_t wholeStepY_ = 0;
    int shiftX_ = 16;
    int shiftY_ = 16;
    std::int64_t blockWidth_ = 0;
    std::int64_t blockHeight_ = 0;
    std::int64_t blockColumn_ = 0;
    std::int64_t blockRow_ = 0;
    bool interpolate_ = true;
    bool auxiliary_ = false;
};

} // namespace

MDB_status_type MDB_build_elevation_grid(const MDB_elevation_grid_request_type* q)
{
    if (!q)
        return MDB_error;
    if (q->resampling > 2)
        return MDB_error;
    // Without the tile cache no sample can be read, as without a map.
    if (!q->batch || !q->maps || !q->shading || q->shadingEntries == 0 || q->columns == 0 || q->rows == 0 || !q->cache)
        return MDB_not_found;
    // The buffer holds at least one value a column; a batch is as many pixels, three values each, as it holds.
    // Below three values not even one pixel fits, and its values would be written past the buffer.
    if (!q->values || q->capacity < std::max<std::uint32_t>(q->columns, 3) || !q->block ||
        q->blockCount < SmallestBlock)
        return MDB_no_room;
    return Grid_t{*q}.Build();
}
