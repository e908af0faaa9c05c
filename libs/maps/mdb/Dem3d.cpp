/*
 * Turns the elevations of a region into triangle strips that can be drawn, with more detail near
 * an eye point, all inside one block of memory lent by the caller. A size query and an
 * initialisation come first, then a build, after which the cells and their arrays can be fetched.
 * The build cuts the region into a square grid of cells, ranks them by distance, samples their
 * vertices through a callback that supplies maps, and writes the strips. A last pass rewrites the
 * vertices in place in the output format asked for. Everything built is addressed by offsets into
 * the block's pool, where offset 0 stands for "none", and a new build rewinds that pool and
 * overwrites the previous result.
 */
#include "mdb/Dem3d.h"

#include "mdb/WorkArea.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <numeric>
#include <vector>

namespace {

// Marks a vertex that no map has answered yet. It differs from both reserved elevation codes, and
// `Convert` replaces it with the caller's no-data value.
constexpr std::int32_t Unsampled = 0x7FFFFFFF;
// Brings elevations to the scale of longitude and latitude: a height in 1/256 metre times 107 is a
// height in 1/256 map unit.
constexpr std::int32_t MapUnitsPerMetre = 107;
/// Vertex numbers are 16-bit: a cell has at most 256 vertices a side.
constexpr std::uint32_t MostSamples = 255;

// For an even x this is the next multiple of four: 6 gives 8, and 8 stays 8. `Allocate` and the
// size query both use it, so that the estimate counts the same padding as the blocks.
std::uint64_t Rounded(std::uint64_t x)
{
    return x + (x % 4);
}

// Cells and strips are stored as these records, in their sizes.
static_assert(sizeof(MDB_dem3d_cell_type) == 44 && sizeof(MDB_dem3d_strip_type) == 8);

std::uint8_t* Pool(MDB_dem3d_area_type* area)
{
    return reinterpret_cast<std::uint8_t*>(area) + MDB_dem3d_header;
}

/// A zeroed block of the pool; 0 when the pool is exhausted.
std::uint32_t Allocate(MDB_dem3d_area_type* area, std::uint64_t bytes)
{
    // The size stays in 64 bits up to the comparison with the limit, so a huge request fails there
    // instead of wrapping to a small one.
    const std::uint64_t size = Rounded(bytes);
    if (area->poolPosition + size > area->poolLimit)
        return 0;
    const std::uint32_t offset = area->poolPosition;
    // Clearing is needed because a rebuild reuses memory that held earlier cells. `BuildCell` and
    // `Levels` rely on it: neighbour bits are only ever set, absent colour and texture offsets
    // stay 0, and `converted` must start at 0.
    std::memset(Pool(area) + offset, 0, static_cast<std::size_t>(size));
    area->poolPosition = static_cast<std::uint32_t>(area->poolPosition + size);
    return offset;
}

// Offset 0 becomes a null pointer, which is how optional arrays and empty strips are reported. No
// block can have that offset, because the pool's own header lies there.
template <typename T>
T* At(MDB_dem3d_area_type* area, std::uint32_t offset)
{
    return offset ? reinterpret_cast<T*>(Pool(area) + offset) : nullptr;
}

// Three 32-bit values without padding, in an order that `Convert` depends on: it reads the same
// memory as a plain array of longitude, latitude and elevation, and overwrites it with the output.
struct Vertex_t {
    std::int32_t lon = 0;
    std::int32_t lat = 0;
    std::int32_t elevation = Unsampled;
};

// Maps an elevation to red, green, blue and alpha, running from blue through green to red between
// `low` and `high`. With a range of 0 to 25600, an elevation of 12800 gives t = 128 and the colour
// 128, 255, 0. An elevation of exactly 0 is pure blue wherever it falls in the range.
void Colour(std::int32_t z, std::int32_t low, std::int32_t high, std::int32_t* out)
{
    // The difference is taken in 64 bits because it is multiplied by 256. A range of no height
    // divides by 1 instead of by 0.
    std::int64_t t = (std::int64_t{z} - low) * 256 / (high == low ? 1 : std::int64_t{high} - low);
    t = std::clamp<std::int64_t>(t, 0, 256);
    const auto c = static_cast<std::int32_t>(t);
    if (z == 0) {
        out[0] = 0, out[1] = 0, out[2] = 255;
    } else if (c < 64) {
        out[0] = 0, out[1] = c, out[2] = 255;
    } else if (c < 128) {
        out[0] = 0, out[1] = 255, out[2] = 255 - c;
    } else if (c < 192) {
        out[0] = c, out[1] = 255, out[2] = 0;
    } else {
        // The top of the range gives t = 256, one past the last step of green: it stays at 0 rather than go to -1,
        // outside the components' range.
        out[0] = 255, out[1] = std::max(255 - c, 0), out[2] = 0;
    }
    out[3] = 255;
}

// Carries one build. `Levels` must run before any `BuildCell`, since it sets the cells' bounds,
// levels and neighbour bits as well as the sample count and steps kept in the members.
class Builder_t {
public:
    explicit Builder_t(MDB_dem3d_area_type* area) : a_(*area) {}

    MDB_status_type Build()
    {
        a_.parameters.flags = static_cast<std::uint8_t>(a_.parameters.flags & ~MDB_dem3d_no_data);
        const auto& p = a_.parameters;
        // When gaps are not tolerated, the callback is asked for a first map without naming a
        // cell. This comes before the reset, so a failure here leaves the cells of an earlier
        // build in place.
        if (!p.tolerateMissing) {
            MDB_work_area_tag_type* w = nullptr;
            if (const auto status = a_.mapCallback(0, nullptr, &w, a_.mapCallbackData))
                return status;
            if (!w || !mpl::MdbFileIsOpen(w->dem.file))
                return MDB_not_found;
        }
        Reset();
        // Without cells or levels there is no grid to rank: the cells per level would divide by zero.
        if (p.cellCount == 0 || p.detailLevels == 0)
            return MDB_error;
        // Finds the largest whole side whose square does not exceed the cell count; the two loops
        // correct the rounding of the floating-point root. A count of 10 gives a side of 3, so 9
        // cells are built.
        std::uint32_t side = static_cast<std::uint32_t>(std::sqrt(static_cast<double>(p.cellCount)));
        while ((side + 1) * (side + 1) <= p.cellCount)
            ++side;
        while (side * side > p.cellCount)
            --side;
        side = std::max<std::uint32_t>(side, 1);
        a_.side = side;
        // The spans are taken in 64 bits: in 32 a region wider than half the world would wrap to a negative width.
        // A region is given west to east without crossing 180 degrees, so nothing relies on the wrap.
        a_.cellWidth = static_cast<std::int32_t>((std::int64_t{a_.east} - a_.west) / side);
        // The division drops the remainder, so a strip narrower than `side` map units along the
        // north edge, and likewise the east edge, may stay uncovered: 1000 units over 3 cells give
        // 333 each and end at 999.
        a_.cellHeight = static_cast<std::int32_t>((std::int64_t{a_.north} - a_.south) / side);
        const std::uint32_t count = side * side;
        a_.cells = Allocate(&a_, std::uint64_t{count} * sizeof(MDB_dem3d_cell_type));
        if (!a_.cells)
            return MDB_no_room;
        if (const auto status = Levels())
            return status;
        // A cell without a map does not end the build. Any other failure does, and leaves the pool
        // as far as it was filled.
        for (std::uint32_t i = 0; i < count; ++i) {
            const auto status = BuildCell(i);
            if (status != MDB_ok && status != MDB_not_found)
                return status;
        }
        // The range starts at 0 and 0 and only widens, so this holds when no vertex was sampled
        // and also when every sample was exactly 0. Either counts as an area without data.
        if (a_.minimum == 0 && a_.maximum == 0) {
            if (!p.tolerateMissing) {
                Reset();
                return MDB_not_found;
            }
            a_.parameters.flags |= MDB_dem3d_no_data;
        }
        auto* cells = At<MDB_dem3d_cell_type>(&a_, a_.cells);
        // Asking for a cell's arrays converts it, so this loop, with no outputs requested, brings
        // every cell to the output format. It has to follow the sampling, which works on raw
        // positions and elevations.
        for (std::uint32_t i = 0; i < count; ++i)
            if (const auto status =
                    MDB_dem3d_cell_arrays(&a_, &cells[i], nullptr, nullptr, nullptr, nullptr, nullptr, nullptr))
                return status;
        return MDB_ok;
    }

    // Rewinds the pool to its start and forgets the cell table. Pointers to cells or arrays handed
    // out earlier then refer to memory that the next build overwrites.
    void Reset()
    {
        a_.poolPosition = a_.resetPoint;
        a_.cells = 0;
        a_.triangles = a_.strips = 0;
        a_.minimum = a_.maximum = 0;
    }

private:
    MDB_dem3d_cell_type* Cells() { return At<MDB_dem3d_cell_type>(&a_, a_.cells); }

    // Ranks the cells by distance to the eye, gives the nearest the finest level 1, limits the
    // difference between adjacent cells to one level, and then picks the number of samples per
    // side that fits the triangle budget.
    MDB_status_type Levels()
    {
        const std::uint32_t side = a_.side;
        const std::uint32_t count = side * side;
        auto* cells = Cells();
        std::vector<std::uint64_t> distance(count);
        for (std::uint32_t j = 0; j < side; ++j)
            for (std::uint32_t k = 0; k < side; ++k) {
                auto& c = cells[k + side * j];
                c.south = static_cast<std::int32_t>(std::int64_t{a_.south} + std::int64_t{j} * a_.cellHeight);
                c.west = static_cast<std::int32_t>(std::int64_t{a_.west} + std::int64_t{k} * a_.cellWidth);
                c.north = static_cast<std::int32_t>(std::int64_t{c.south} + a_.cellHeight);
                c.east = static_cast<std::int32_t>(std::int64_t{c.west} + a_.cellWidth);
                // Distances are measured from the eye to the middle of each cell.
                const std::int64_t dx = std::int64_t{a_.eyeLongitude} -
                                        (std::int64_t{a_.west} + a_.cellWidth / 2 + std::int64_t{k} * a_.cellWidth);
                const std::int64_t dy = std::int64_t{a_.eyeLatitude} -
                                        (std::int64_t{a_.south} + a_.cellHeight / 2 + std::int64_t{j} * a_.cellHeight);
                // Squares of unsigned magnitudes: an eye half a turn away squares past the signed range.
                const auto square = [](std::int64_t v) {
                    const auto u = static_cast<std::uint64_t>(v < 0 ? -v : v);
                    return u * u;
                };
                distance[k + side * j] = square(dx) + square(dy);
            }
        std::vector<std::uint32_t> order(count);
        std::iota(order.begin(), order.end(), 0);
        // The sort is stable, so cells at equal distance keep their row order and the same input
        // gives the same levels.
        std::stable_sort(order.begin(), order.end(),
                         [&](std::uint32_t x, std::uint32_t y) { return distance[x] < distance[y]; });
        const std::uint32_t levels = a_.parameters.detailLevels;
        // Each level takes this many cells in order of distance, and the remainder joins the last
        // level. With 9 cells and 2 levels, h is 4: ranks 0 to 3 get level 1 and ranks 4 to 8 get
        // level 2.
        const std::uint32_t h = count / levels;
        for (std::uint32_t r = 0; r < count; ++r) {
            std::uint32_t level = levels;
            for (std::uint32_t i = 1; i <= levels; ++i)
                if (r < i * h) {
                    level = i;
                    break;
                }
            cells[order[r]].level = static_cast<std::uint8_t>(level);
        }
        // The position in these tables is the bit number in `neighbours`: 0 south, 1 west, 2
        // north, 3 east, then the four corners. `BuildCell` tests the first four as masks 1, 2, 4
        // and 8, so the order must not change.
        constexpr int Dj[8] = {-1, 0, 1, 0, -1, -1, 1, 1};
        constexpr int Dk[8] = {0, -1, 0, 1, -1, 1, -1, 1};
        // Levels must be visited in ascending order. A pass lowers adjacent cells to i + 1 at
        // most, before their own pass comes, so the limit spreads outwards: a level 4 cell beside
        // a level 1 cell becomes 2, and its own neighbours are then held to 3. No later pass
        // lowers a cell to i or below, so the bits set here stay true.
        for (std::uint32_t i = 1; i <= levels; ++i)
            for (std::uint32_t j = 0; j < side; ++j)
                for (std::uint32_t k = 0; k < side; ++k) {
                    auto& c = cells[k + side * j];
                    if (c.level != i)
                        continue;
                    for (int n = 0; n < 8; ++n) {
                        const std::int64_t nj = std::int64_t{j} + Dj[n];
                        const std::int64_t nk = std::int64_t{k} + Dk[n];
                        if (nj < 0 || nk < 0 || nj >= side || nk >= side)
                            continue;
                        auto& other = cells[nk + side * nj];
                        if (other.level > i)
                            c.neighbours = static_cast<std::uint8_t>(c.neighbours | 1u << n);
                        if (other.level > i + 1)
                            other.level = static_cast<std::uint8_t>(i + 1);
                    }
                }
        std::uint32_t highest = 1;
        for (std::uint32_t i = 0; i < count; ++i)
            highest = std::max<std::uint32_t>(highest, cells[i].level);
        // A cell of level L uses every 2^(L-1)th sample, so the sample count must be a multiple of
        // the coarsest stride. With a highest level of 3, the counts tried are 4, 8, 12 and so on.
        // This also gives each cell that has a coarser neighbour an even number of steps.
        const std::uint64_t b = std::uint64_t{1} << (highest - 1);
        // Counts the triangles for e steps along the side of a level 1 cell: two per square, with
        // the steps halved at each further level. For e = 4 a level 2 cell has 2 by 2 squares, and
        // 16 / 2 gives its 8 triangles. Level 1 is written apart because its shift would be
        // negative.
        auto weight = [&](std::uint64_t e) {
            std::uint64_t total = 0;
            for (std::uint32_t i = 0; i < count; ++i)
                total += cells[i].level == 1 ? 2 * e * e : e * e / (std::uint64_t{1} << (2 * cells[i].level - 3));
            return total;
        };
        const std::uint64_t budget = a_.parameters.triangleBudget;
        std::uint64_t e = b;
        bool capped = false;
        while (weight(e) < budget) {
            // A budget that would take a cell past the vertices that 16-bit indices can number stops at the last
            // count of samples that still fits, which itself stays below the budget.
            if (e + b > MostSamples) {
                capped = true;
                break;
            }
            e += b;
        }
        // Unless capped, the loop ends on the first count that reaches the budget, so the one
        // before it is taken. One level 1 cell with a budget of 100 stops at e = 8 with 128
        // triangles and keeps 7 with 98. A result of 0 means that even the smallest grid reaches
        // the budget.
        const std::uint64_t d = capped ? e : e - b;
        if (d == 0 || budget == 0)
            return MDB_error;
        samples_ = static_cast<std::uint32_t>(d);
        lonStep_ = static_cast<double>(a_.cellWidth) / static_cast<double>(d);
        latStep_ = static_cast<double>(a_.cellHeight) / static_cast<double>(d);
        return MDB_ok;
    }

    // Fills in the elevations of a cell's vertices, trying one map after another; the first map
    // with a value for a vertex wins. `MDB_not_found` comes back when the callback has no map for
    // the cell or when the callback reports so first; once a map has been tried, running out of
    // maps is a normal end and leaves the gaps `Unsampled`.
    MDB_status_type Sample(MDB_dem3d_cell_type& cell, Vertex_t* v, std::uint32_t n)
    {
        MDB_work_area_tag_type* w = nullptr;
        MDB_status_type status = a_.mapCallback(0, &cell, &w, a_.mapCallbackData);
        if (status != MDB_ok)
            return status;
        const auto* header = reinterpret_cast<MDB_dem3d_pool_header_type*>(Pool(&a_));
        // Each vertex is asked for by itself instead of through the range of vertices that the level's bounds cut
        // from the cell: a map whose level misses the cell, or covers only a part of it, then leaves the other
        // vertices to the next map rather than ending the cell's sampling, and the elevation reader's own bounds
        // decide what lies inside. A callback that hands out the same map again, or maps without end, ends the loop.
        for (int maps = 0; w && maps < 256; ++maps) {
            // Vertices within half a spacing of the level's edge take the edge's samples, since the reader answers
            // only inside the level's bounds.
            MDB_rect_type bounds{};
            std::int64_t halfLat = 0, halfLon = 0;
            bool global = true;
            if (w->dem.level < MDB_dem_levels && w->dem.levels[0][w->dem.level].tableRecordSize) {
                const auto& level = w->dem.levels[0][w->dem.level];
                bounds = level.bounds;
                halfLat = level.latitudeSpacing / 2;
                halfLon = level.longitudeSpacing / 2;
                // A level that spans the whole world has no east or west edge to snap to.
                global = bounds.west == INT32_MIN && bounds.east == INT32_MAX;
            }
            for (std::uint32_t i = 0; i < n; ++i) {
                if (v[i].elevation != Unsampled)
                    continue;
                // Only this copy is moved to the edge; the vertex keeps its own place. With a
                // north edge at 1000 and a spacing of 40, a vertex at 1015 is looked up at 1000,
                // while one at 1021 is left for another map.
                scposn_type position{v[i].lat, v[i].lon};
                if (halfLat > 0) {
                    if (position.lat > bounds.north && position.lat <= bounds.north + halfLat)
                        position.lat = bounds.north;
                    if (position.lat < bounds.south && position.lat >= bounds.south - halfLat)
                        position.lat = bounds.south;
                    if (!global && bounds.west <= bounds.east) {
                        if (position.lon > bounds.east && position.lon <= bounds.east + halfLon)
                            position.lon = bounds.east;
                        if (position.lon < bounds.west && position.lon >= bounds.west - halfLon)
                            position.lon = bounds.west;
                    }
                }
                std::int32_t value = 0;
                const auto found = MDB_dem_elevation_at(header->cache, w, &position, &value, true);
                // The second reserved code is no elevation either: taken as one it would drag the area's minimum
                // down by some 8000 km and wash out every vertex colour.
                if (found == MDB_not_found ||
                    (found == MDB_ok && (value == MDB_no_elevation || value == MDB_elevation_marker)))
                    continue;
                if (found != MDB_ok)
                    return found;
                v[i].elevation = value;
                a_.minimum = std::min(a_.minimum, value);
                a_.maximum = std::max(a_.maximum, value);
            }
            // The id is saved before the call because the callback replaces `w`. Passing it back
            // asks for the map that follows.
            const std::uint32_t previous = w->mapId;
            status = a_.mapCallback(previous, &cell, &w, a_.mapCallbackData);
            if (status == MDB_not_found)
                return MDB_ok;
            if (status != MDB_ok)
                return status;
            if (!w || w->mapId == previous)
                return MDB_ok;
        }
        return MDB_ok;
    }

    // Lays out one cell: allocates its arrays, places and samples the vertices, fills colours and
    // texture coordinates, and writes the strips. Vertices are numbered row by row from the
    // south-west corner, c to a row. With 8 samples, a level 2 cell has stride 2, c = 5 and 25
    // vertices.
    MDB_status_type BuildCell(std::uint32_t index)
    {
        auto& cell = Cells()[index];
        const auto& p = a_.parameters;
        const std::uint32_t o = 1u << (cell.level - 1);
        const std::uint32_t c = samples_ / o + 1;
        const std::uint32_t n = c * c;
        const std::uint32_t half = c / 2;
        const std::uint8_t f = cell.neighbours;
        // One strip for each row of squares, plus one for every two steps along a side that
        // borders a coarser cell. For c = 5 with only the west side coarser, that is 4 + 2 = 6.
        const std::uint32_t strips =
            (c - 1) + (f & 2 ? half : 0) + (f & 8 ? half : 0) + (f & 1 ? half : 0) + (f & 4 ? half : 0);
        cell.vertices = Allocate(&a_, std::uint64_t{n} * sizeof(Vertex_t));
        if (p.flags & MDB_dem3d_colours)
            cell.colours = Allocate(&a_, std::uint64_t{n} * 16);
        if (p.flags & MDB_dem3d_texture)
            cell.texture = Allocate(&a_, std::uint64_t{n} * 8);
        cell.strips = Allocate(&a_, std::uint64_t{strips} * sizeof(MDB_dem3d_strip_type));
        // An upper bound: a full row strip takes 2c indices and an edge strip at most 5. The
        // strips of a cell are written one after another into this block, so longer lists would
        // need a larger bound here.
        const std::uint64_t indexCount = std::uint64_t{c - 1} * 2 * c + std::uint64_t{strips} * 5;
        const std::uint32_t indices = Allocate(&a_, indexCount * 2);
        if (!cell.vertices || !cell.strips || !indices || ((p.flags & MDB_dem3d_colours) && !cell.colours) ||
            ((p.flags & MDB_dem3d_texture) && !cell.texture))
            return MDB_no_room;
        cell.vertexValues = 3 * n;
        auto* v = At<Vertex_t>(&a_, cell.vertices);
        // Steps are cut to whole map units, so the last column and row take the cell's exact edge
        // instead. A width of 1000 in 7 steps puts the columns at 0, 142, up to 852, and then at
        // 1000 rather than 994.
        const auto lonStep = static_cast<std::int64_t>(o * lonStep_);
        const auto latStep = static_cast<std::int64_t>(o * latStep_);
        for (std::uint32_t row = 0; row < c; ++row)
            for (std::uint32_t col = 0; col < c; ++col) {
                auto& vertex = v[col + c * row];
                vertex.lon = col + 1 == c ? cell.east : static_cast<std::int32_t>(cell.west + col * lonStep);
                vertex.lat = row + 1 == c ? cell.north : static_cast<std::int32_t>(cell.south + row * latStep);
                vertex.elevation = Unsampled;
            }
        const auto sampled = Sample(cell, v, n);
        if (sampled != MDB_ok && sampled != MDB_not_found)
            return sampled;
        const bool noMap = sampled == MDB_not_found;
        if (noMap && !p.tolerateMissing)
            return MDB_not_found;
        // Texture coordinates are fractions of 2^31. For c = 5 the unit is 536870911, so the last
        // column gets 2147483644, just under one. The sample count is a multiple of the stride, so
        // c is at least 2 and the divisor is not 0.
        const std::uint32_t unit = 0x7FFFFFFF / (c - 1);
        for (std::uint32_t row = 0; row < c; ++row)
            for (std::uint32_t col = 0; col < c; ++col) {
                const std::uint32_t i = col + c * row;
                if (cell.colours)
                    Colour(v[i].elevation, a_.minimum, a_.maximum, At<std::int32_t>(&a_, cell.colours) + 4 * i);
                if (cell.texture) {
                    auto* t = At<std::int32_t>(&a_, cell.texture) + 2 * i;
                    t[0] = static_cast<std::int32_t>(col * unit);
                    // The vertical coordinate runs against the rows: the north row gets 0 and the
                    // south row the full value.
                    t[1] = static_cast<std::int32_t>((c - row - 1) * unit);
                }
            }
        auto* table = At<MDB_dem3d_strip_type>(&a_, cell.strips);
        std::uint32_t used = 0;
        std::uint32_t next = indices;
        // Appends one edge strip and its table entry. It refuses a strip beyond the table or an
        // index outside the cell, and neither the table nor the write position advances then.
        auto add = [&](std::initializer_list<std::uint32_t> list, std::uint32_t triangles) {
            if (used >= strips)
                return false;
            auto* out = At<std::uint16_t>(&a_, next);
            std::uint16_t count = 0;
            for (const auto i : list) {
                if (i >= n)
                    return false;
                out[count++] = static_cast<std::uint16_t>(i);
            }
            table[used++] = {next, count};
            next += 2u * count;
            a_.triangles += triangles;
            ++a_.strips;
            return true;
        };
        // Each row of squares is one strip that alternates between its north and south vertices
        // from west to east: for c = 5, row 0 starts 5, 0, 6, 1. Columns and rows of squares along
        // a coarser neighbour are left out, since the edge strips below cover them.
        for (std::uint32_t row = 0; row + 1 < c; ++row) {
            auto* out = At<std::uint16_t>(&a_, next);
            std::uint16_t count = 0;
            const bool emptied = (row == 0 && (f & 1)) || (row + 2 == c && (f & 4));
            if (!emptied)
                for (std::uint32_t col = (f & 2) ? 1 : 0; col < ((f & 8) ? c - 1 : c); ++col) {
                    out[count++] = static_cast<std::uint16_t>(col + c * (row + 1));
                    out[count++] = static_cast<std::uint16_t>(col + c * row);
                }
            // A row left out still takes a table entry, with offset 0 and count 0. It is therefore
            // part of the cell's strip count but not of the area's total.
            table[used++] = {count ? next : 0, count};
            next += 2u * count;
            if (count > 2) {
                a_.triangles += count - 2u;
                ++a_.strips;
            }
        }
        // F and G are the first vertices of the third and second rows from the north: 10 and 15
        // for c = 5. They are read only when the north side is coarser, where c is odd and at
        // least 3; for c = 2 the subtraction in F wraps, but the value goes unused.
        const std::uint32_t F = c * (c - 3);
        const std::uint32_t G = c * (c - 2);
        bool fits = true;
        // Edge strips skip every second border vertex, so the border follows the longer steps of
        // the coarser neighbour. On the west side with c = 5, the first strip is 11, 10, 6, 0, 1,
        // which runs from 0 to 10 without vertex 5. Where the south or north side is coarser too,
        // the corner square is split along its diagonal and this side takes only its half.
        for (std::uint32_t q = 0; q < half && (f & 2); ++q) {
            const bool last = q + 1 == half;
            if (q == 0 && (f & 1))
                fits &= add({0, c + 1, 2 * c, 2 * c + 1}, 2);
            else if (last && (f & 4))
                fits &= add({2 * c + F, F, F + c + 1, F + 1}, 2);
            else
                fits &= add({(2 * q + 2) * c + 1, (2 * q + 2) * c, (2 * q + 1) * c + 1, 2 * q * c, 2 * q * c + 1}, 3);
        }
        // The east side mirrors the west: for c = 5 the usual first strip is 3, 4, 8, 14, 13 and
        // skips vertex 9.
        for (std::uint32_t q = 0; q < half && (f & 8); ++q) {
            const bool last = q + 1 == half;
            if (q == 0 && (f & 1))
                fits &= add({c - 1, 3 * c - 1, 2 * c - 2, 3 * c - 2}, 2);
            else if (last && (f & 4))
                fits &= add({c * c - 1, 2 * c - 2 + F, c - 1 + F, F + c - 2}, 2);
            else
                fits &= add({(2 * q + 1) * c - 2, (2 * q + 1) * c - 1, (2 * q + 2) * c - 2, (2 * q + 3) * c - 1,
                             (2 * q + 3) * c - 2},
                            3);
        }
        // Along the south side the first strip for c = 5 is 5, 0, 6, 2, 7, without vertex 1. If
        // the west side is coarser as well, it becomes 0, 2, 6, 7, which leaves the other half of
        // the corner square to the west strip 0, 6, 10, 11.
        for (std::uint32_t q = 0; q < half && (f & 1); ++q) {
            const bool last = q + 1 == half;
            if (q == 0 && (f & 2))
                fits &= add({0, 2, c + 1, c + 2}, 2);
            else if (last && (f & 8))
                fits &= add({c - 1, 2 * c - 2, c - 3, 2 * c - 3}, 2);
            else
                fits &= add({c + 2 * q, 2 * q, c + 2 * q + 1, 2 * q + 2, c + 2 * q + 2}, 3);
        }
        // The north side works the same way from row G: 17, 22, 16, 20, 15 for c = 5, without
        // vertex 21.
        for (std::uint32_t q = 0; q < half && (f & 4); ++q) {
            const bool last = q + 1 == half;
            if (q == 0 && (f & 2))
                fits &= add({c + G, G + 1, G + c + 2, G + 2}, 2);
            else if (last && (f & 8))
                fits &= add({c * c - 1, G + 2 * c - 3, G + c - 2, G + c - 3}, 2);
            else
                fits &= add({G + 2 * q + 2, G + c + 2 * q + 2, G + 2 * q + 1, G + c + 2 * q, G + 2 * q}, 3);
        }
        cell.stripCount = used;
        if (!fits)
            return MDB_no_room;
        // A tolerated cell without a map is complete, strips included; the status only tells
        // `Build` that nothing was sampled.
        return noMap ? MDB_not_found : MDB_ok;
    }

    MDB_dem3d_area_type& a_;
    // Steps along one side of a level 1 cell; the steps below are their size in map units, kept as
    // fractions until a cell's stride is applied.
    std::uint32_t samples_ = 0;
    double lonStep_ = 0;
    double latStep_ = 0;
};

// Rewrites a cell's vertices, texture coordinates and colours in place, in the output kind of the
// parameters. It must run once per cell, because a second pass would take converted values for raw
// ones; `converted` records that it is done.
MDB_status_type Convert(MDB_dem3d_area_type* area, MDB_dem3d_cell_type* cell)
{
    const auto& p = area->parameters;
    // A divisor of 0 would divide by zero: it counts as 1, map units unchanged.
    const std::int64_t divisor = p.divisor == 0 ? 1 : p.divisor;
    if (p.outputKind < MDB_dem3d_fixed || p.outputKind > MDB_dem3d_integer)
        return MDB_error;
    auto* v = At<std::int32_t>(area, cell->vertices);
    const std::uint32_t count = cell->vertexValues / 3;
    for (std::uint32_t i = 0; i < count && v; ++i) {
        std::int32_t* x = v + 3 * i;
        // Subtracting in unsigned 32 bits and reading the result as signed takes the short way
        // across 180 degrees: a point 100 units past the lowest longitude, seen from an origin 100
        // units below the highest, lies 201 units away.
        const std::int64_t lon =
            static_cast<std::int32_t>(static_cast<std::uint32_t>(x[0]) - static_cast<std::uint32_t>(p.originLongitude));
        const std::int64_t lat =
            static_cast<std::int32_t>(static_cast<std::uint32_t>(x[1]) - static_cast<std::uint32_t>(p.originLatitude));
        // The no-data value replaces the marker before scaling, so it is scaled and converted like
        // a real elevation in 1/256 metre.
        std::int64_t z = x[2] == Unsampled ? p.noData : x[2];
        // The scale is a fraction of 2^31: a factor of 2^30 turns 2560 into 1280.
        if (p.flags & MDB_dem3d_scale)
            z = (z * p.elevationScale) >> 31;
        switch (p.outputKind) {
        // Gives 16.16 fixed point. The height already has 8 fraction bits, so it is shifted by 8
        // where the others need 16: with a divisor of 107, 10 metres are 2560 and become 655360,
        // which is 10.0.
        case MDB_dem3d_fixed:
            x[0] = static_cast<std::int32_t>((lon << 16) / divisor);
            x[1] = static_cast<std::int32_t>((lat << 16) / divisor);
            x[2] = static_cast<std::int32_t>(((z * MapUnitsPerMetre) / divisor) << 8);
            break;
        case MDB_dem3d_float: {
            const float out[3] = {
                static_cast<float>(static_cast<double>(lon) / static_cast<double>(divisor)),
                static_cast<float>(static_cast<double>(lat) / static_cast<double>(divisor)),
                static_cast<float>(static_cast<double>(z * MapUnitsPerMetre) / 256.0 / static_cast<double>(divisor))};
            // The floats are stored as bit patterns in the same 32-bit slots, so the array keeps
            // its size and layout for each output kind.
            std::memcpy(x, out, sizeof out);
            break;
        }
        default:
            x[0] = static_cast<std::int32_t>(lon / divisor);
            x[1] = static_cast<std::int32_t>(lat / divisor);
            x[2] = static_cast<std::int32_t>(((z * MapUnitsPerMetre) >> 8) / divisor);
            break;
        }
    }
    if (auto* t = At<std::int32_t>(area, cell->texture)) {
        for (std::uint32_t i = 0; i < 2 * count; ++i) {
            if (p.outputKind == MDB_dem3d_fixed) {
                // From 31 fraction bits to 16: the 2147483644 of the last column for c = 5 becomes
                // 65535. Integer output leaves the coordinates as they are.
                t[i] >>= 15;
            } else if (p.outputKind == MDB_dem3d_float) {
                const float value = static_cast<float>(static_cast<double>(t[i]) / 2147483648.0);
                std::memcpy(&t[i], &value, sizeof value);
            }
        }
    }
    // Only float output changes the colours, from 0 to 255 into 0 to 1.
    if (auto* colours = At<std::int32_t>(area, cell->colours); colours && p.outputKind == MDB_dem3d_float) {
        for (std::uint32_t i = 0; i < 4 * count; ++i) {
            const float value = static_cast<float>(colours[i]) / 255.0f;
            std::memcpy(&colours[i], &value, sizeof value);
        }
    }
    // The callback gets the converted vertices where they are stored, so changes it makes there
    // stay in the cell.
    if (p.vertexCallback)
        p.vertexCallback(v, count, p.vertexCallbackData);
    cell->converted = p.outputKind;
    return MDB_ok;
}

} // namespace

// Estimates the pool from the budget, treating the triangles per cell as the number of vertices. A
// budget of 900 for 9 cells gives v = 100 and f = 10: 1200 bytes of vertices, 232 of strip table
// and 488 of indices per cell. The area's own header is not included; `MDB_dem3d_init` expects it
// on top.
std::uint32_t MDB_dem3d_required_size(const MDB_dem3d_parameters_type* p)
{
    // The triangles per cell divide by the cell count: an area of no cells needs no size, and its set-up fails.
    if (!p || p->cellCount == 0)
        return 0;
    const std::uint64_t n = p->cellCount;
    const std::uint64_t v = p->triangleBudget / n;
    const auto f = static_cast<std::uint64_t>(std::sqrt(static_cast<double>(v)));
    std::uint64_t size = Rounded((n + 3) * sizeof(MDB_dem3d_cell_type)) + n * Rounded(12 * v);
    if (p->flags & MDB_dem3d_colours)
        size += n * Rounded(16 * v);
    if (p->flags & MDB_dem3d_texture)
        size += n * Rounded(8 * v);
    // A budget below one triangle a cell gives f = 0, where the strip table's 24f - 8 bytes would be negative: such
    // cells need none (and the build refuses the budget). For f = 1 the index lists take 20f bytes, as the general
    // form gives.
    size += n * Rounded(f > 0 ? 24 * f - 8 : 0);
    size += n * Rounded(f >= 2 ? 2 * ((2 * f - 4) * (f - 1) + 10 * f) : 20 * f);
    size += MDB_dem3d_pool_header;
    size = Rounded(size) + MDB_dem3d_decode_buffer;
    size = Rounded(size);
    // A size that no 32-bit block size can give with its header is 0, so that the set-up refuses it.
    return size > 0xFFFFFFFFu - MDB_dem3d_header ? 0 : static_cast<std::uint32_t>(size);
}

// Constructs the area at the start of the caller's block and the pool's header behind it. The
// parameters are copied, while the caches and callback data are kept as pointers and must outlive
// the builds.
MDB_status_type MDB_dem3d_init(MDB_dem3d_area_type* area, std::uint32_t size, const MDB_dem3d_parameters_type* p,
                               MDB_dem3d_map_callback_type mapCallback, void* mapCallbackData, void* callerData,
                               MDB_dem_tile_cache_type* cache, MDB_dem_tile_cache_type* secondCache)
{
    if (!area || !p || !mapCallback || !cache)
        return MDB_error;
    const std::uint32_t required = MDB_dem3d_required_size(p);
    if (required == 0 || size < MDB_dem3d_header + std::uint64_t{required})
        return MDB_error;
    new (area) MDB_dem3d_area_type{};
    area->parameters = *p;
    auto& params = area->parameters;
    // There can be no more levels than cells asked for.
    params.detailLevels = static_cast<std::uint8_t>(std::min<std::uint32_t>(params.detailLevels, params.cellCount));
    params.reserved = std::min<std::uint8_t>(params.reserved, 8);
    if (!params.noDataGiven)
        params.noData = MDB_dem3d_default_no_data;
    area->mapCallback = mapCallback;
    area->mapCallbackData = mapCallbackData;
    area->callerData = callerData;
    // The pool takes the whole block, not just the required size, so a larger block leaves more
    // room for a build.
    area->poolLimit = size - MDB_dem3d_header;
    auto* header = new (Pool(area)) MDB_dem3d_pool_header_type{};
    header->cache = cache;
    header->secondCache = secondCache;
    header->decodeBufferOffset = MDB_dem3d_pool_header;
    header->decodeBufferSize = MDB_dem3d_decode_buffer;
    area->resetPoint = area->poolPosition = MDB_dem3d_pool_start;
    return MDB_ok;
}

// Gives no memory back: the block and the tile caches belong to the caller.
MDB_status_type MDB_dem3d_free(MDB_dem3d_area_type* area)
{
    if (!area)
        return MDB_ok;
    // The header is cleared but for the pool's bounds: a build or a lookup after this one then fails on the cleared
    // parameters and the missing cell table, instead of laying blocks over the pool's own header.
    area->poolPosition = area->resetPoint;
    const auto limit = area->poolLimit;
    const auto reset = area->resetPoint;
    *area = MDB_dem3d_area_type{};
    area->poolLimit = limit;
    area->resetPoint = area->poolPosition = reset;
    return MDB_ok;
}

// A reset point of 0 means that the area was not set up. Repeated builds are allowed, and each
// replaces the cells of the one before.
MDB_status_type MDB_dem3d_build(MDB_dem3d_area_type* area)
{
    if (!area || !area->mapCallback || area->resetPoint == 0)
        return MDB_error;
    return Builder_t{area}.Build();
}

MDB_status_type MDB_dem3d_cells(MDB_dem3d_area_type* area, MDB_dem3d_cell_type** cells, std::uint32_t* count)
{
    // No cell table (before a build, or after a reset or a failed build) is refused like one beyond the pool: its
    // offset 0 would hand out the pool's own header as cells.
    if (!area || area->cells == 0 || area->cells >= area->poolPosition)
        return MDB_error;
    *cells = At<MDB_dem3d_cell_type>(area, area->cells);
    *count = area->side * area->side;
    return MDB_ok;
}

// Hands out a cell's arrays, converting them first if that has not been done. Each output may be
// null, and an array the cell lacks is returned as a null pointer.
MDB_status_type MDB_dem3d_cell_arrays(MDB_dem3d_area_type* area, MDB_dem3d_cell_type* cell,
                                      MDB_dem3d_strip_type** strips, void** vertices, void** colours, void** texture,
                                      std::uint32_t* stripCount, std::uint32_t* vertexCount)
{
    if (!area || !cell)
        return MDB_error;
    // Refuses a cell whose blocks lie beyond the used part of the pool, as after a reset. Offset 0
    // passes, since it only means that the array is absent.
    for (const auto offset : {cell->vertices, cell->colours, cell->texture, cell->strips})
        if (offset >= area->poolPosition)
            return MDB_error;
    if (cell->converted == 0 && cell->vertices)
        if (const auto status = Convert(area, cell))
            return status;
    if (strips)
        *strips = At<MDB_dem3d_strip_type>(area, cell->strips);
    if (vertices)
        *vertices = At<void>(area, cell->vertices);
    if (colours)
        *colours = At<void>(area, cell->colours);
    if (texture)
        *texture = At<void>(area, cell->texture);
    if (stripCount)
        *stripCount = cell->stripCount;
    if (vertexCount)
        *vertexCount = cell->vertexValues / 3;
    return MDB_ok;
}

// Resolves the pool offsets stored in strip records to their index lists; the 0 of an empty strip
// gives null.
void* MDB_dem3d_address(MDB_dem3d_area_type* area, std::uint32_t offset)
{
    return area && offset && offset < area->poolPosition ? At<std::uint8_t>(area, offset) : nullptr;
}
