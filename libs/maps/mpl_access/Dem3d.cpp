/*
 * Computes a grid of ground heights for a box by driving the map engine's 3D elevation builder.
 * The constructor sizes the job and hands the engine its memory, two tile caches and a callback;
 * Compute then builds, GetResults copies the cells out, and FillGrid turns a cell into rows of
 * heights. When the engine wants a map, OfferMap leads through Offer to the caller's callback, and
 * PrepareElevation readies the map's elevation level. Engine statuses other than MDB_ok become
 * exceptions in the steps called from outside, while the callback path hands them back to the
 * engine.
 */
#include "mpl_access/Dem3d.h"

#include "glo/Assert.h"
#include "mpl/Convert.h"
#include "mpl/Errors.h"
#include "mpl_access/Map.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace mpl {
namespace {

constexpr int FewestSamples = 2;
constexpr std::uint32_t CacheTiles = 256;
// The height of a sample without data in the engine's output, before the divisor.
constexpr double NoDataOutput = -1.07e6;
// Elevations come in 1/256 m; at 107 map units a metre the integer output of this divisor is whole metres.
constexpr std::int32_t MetreDivisor = 107;

void Check(MDB_status_type status)
{
    if (status != MDB_ok)
        throw MdbException_t(status);
}

// The block is made of 64-bit words so that the engine's structure at its start is aligned to
// eight bytes. The block must be filled before this is used.
MDB_dem3d_area_type& Area(std::vector<std::uint64_t>& block)
{
    return *reinterpret_cast<MDB_dem3d_area_type*>(block.data());
}

} // namespace

// Scales the heights of float vertices in place. A vertex is three floats with the height last, so
// the height of vertex 1 is float 5. The factor is added on top of the height: 0.5 turns 100 into
// 150, and 0 changes nothing.
void AdjustDem3dVertices(void* vertices, std::uint32_t count, void* config)
{
    glo::Assert(vertices != nullptr);
    glo::Assert(config != nullptr);
    const auto& settings = *static_cast<const Dem3dConfig_t*>(config);
    // Narrowed to float before comparing, because the heights are floats and the test below is for
    // exact equality.
    const auto noData = static_cast<float>(NoDataOutput / static_cast<double>(settings.divisor));
    auto* values = static_cast<std::uint8_t*>(vertices);
    for (std::uint32_t i = 0; i < count; ++i) {
        // The vertices lie in the engine's pool, which only promises 4-byte alignment.
        float height = 0;
        std::memcpy(&height, values + (std::size_t{i} * 3 + 2) * sizeof(float), sizeof height);
        height = height == noData ? 0.0F : height + height * settings.exaggeration;
        std::memcpy(values + (std::size_t{i} * 3 + 2) * sizeof(float), &height, sizeof height);
    }
}

Dem3d_t::Dem3d_t(std::pair<int, int> samples, double resolution, double unitScale, const geo::Box_t& box,
                 ElevationMapCallback_t callback, void* context)
    : resolution_(resolution), unitScale_(unitScale), box_(box), callback_(callback), context_(context)
{
    glo::Assert(callback_ != nullptr && !box_.IsEmpty());
    int side = std::max({samples.first, samples.second, FewestSamples});
    // More samples than the resolution can tell apart would be wasted. A box 1000 units across at
    // resolution 100 has 10 steps and so 11 samples. A resolution of zero or less sets no such
    // limit.
    if (resolution_ > 0)
        side =
            std::min(side, static_cast<int>(std::ceil(std::max(box_.GetWidth(), box_.GetHeight()) / resolution_)) + 1);
    side_ = std::clamp(side, FewestSamples, 0xFFFF);

    // One cell at full detail: a budget of 2 d^2 triangles gives d + 1 samples a side.
    MDB_dem3d_parameters_type parameters;
    parameters.cellCount = 1;
    parameters.detailLevels = 1;
    parameters.triangleBudget = 2 * static_cast<std::uint32_t>(side_) * static_cast<std::uint32_t>(side_);
    parameters.originLatitude = box_.GetSouth();
    parameters.originLongitude = box_.GetWest();
    parameters.divisor = MetreDivisor;
    parameters.outputKind = MDB_dem3d_integer;
    // This size leaves out the header, which is added below; zero means that the engine cannot
    // serve these parameters.
    const std::uint32_t required = MDB_dem3d_required_size(&parameters);
    if (required == 0)
        throw Exception_t(L"Failed to obtain memory for 3D Work Area Initialization");
    // The caches free themselves when a later step throws.
    Check(MDB_dem_tile_cache_init(&cache_, CacheTiles));
    Check(MDB_dem_tile_cache_init(&secondCache_, CacheTiles));
    const std::uint32_t size = MDB_dem3d_header + required;
    // Rounds up to whole words: 20 bytes would take (20 + 7) / 8 = 3 words.
    block_.assign((size + sizeof(std::uint64_t) - 1) / sizeof(std::uint64_t), 0);
    MDB_dem3d_area_type& area = Area(block_);
    // The engine keeps this object's address for the callback, along with those of the caches, so
    // the object must stay where it is until it is destroyed.
    Check(MDB_dem3d_init(&area, size, &parameters, &Dem3d_t::OfferMap, this, nullptr, &cache_, &secondCache_));
    const MDB_rect_type bounds = FromBox(box_);
    area.north = bounds.north;
    area.east = bounds.east;
    area.south = bounds.south;
    area.west = bounds.west;
    // The viewpoint is the middle of the box.
    area.eyeLatitude = bounds.south + (bounds.north - bounds.south) / 2;
    area.eyeLongitude = bounds.west + (bounds.east - bounds.west) / 2;
}

Dem3d_t::~Dem3d_t()
{
    // The area goes first because it was set up with pointers to both caches.
    MDB_dem3d_free(&Area(block_));
    MDB_dem_tile_cache_free(&secondCache_);
    MDB_dem_tile_cache_free(&cache_);
}

// Has to run before GetResults, which only collects the cells that are built here.
void Dem3d_t::Compute()
{
    Check(MDB_dem3d_build(&Area(block_)));
}

std::uint32_t Dem3d_t::GetResults(std::vector<MDB_dem3d_cell_type>& results)
{
    MDB_dem3d_cell_type* cells = nullptr;
    std::uint32_t count = 0;
    Check(MDB_dem3d_cells(&Area(block_), &cells, &count));
    // Copied out, so the caller's list does not depend on the engine's array.
    results.assign(cells, cells + count);
    return count;
}

// Writes one cell's heights into a grid with north at the top, replacing what was there. Where the
// grid is larger than the cell, the extra columns in the east and rows in the south stay 0; where
// it is smaller, the surplus samples are left out.
void Dem3d_t::FillGrid(const MDB_dem3d_cell_type& result, std::vector<std::int32_t>& grid, int width, int height)
{
    // The engine takes a pointer it may write through, so it gets a copy of the caller's constant
    // cell.
    MDB_dem3d_cell_type cell = result;
    void* vertices = nullptr;
    std::uint32_t count = 0;
    Check(MDB_dem3d_cell_arrays(&Area(block_), &cell, nullptr, &vertices, nullptr, nullptr, nullptr, &count));
    // The samples form a square, so 121 vertices mean 11 a side; rounding absorbs any error of the
    // square root.
    const auto side = static_cast<int>(std::lround(std::sqrt(static_cast<double>(count))));
    // Integers, because the constructor asked for MDB_dem3d_integer output.
    const auto* values = static_cast<const std::int32_t*>(vertices);
    grid.assign(static_cast<std::size_t>(std::max(width, 0)) * static_cast<std::size_t>(std::max(height, 0)), 0);
    for (int row = 0; row < std::min(height, side); ++row) {
        // The engine's rows run from the south.
        const int engineRow = side - 1 - row;
        for (int column = 0; column < std::min(width, side); ++column) {
            // With 11 samples a side, row 0 and column 2 come from engine row 10, vertex 112,
            // whose height is value 112 * 3 + 2 = 338.
            const std::size_t vertex =
                static_cast<std::size_t>(engineRow) * static_cast<std::size_t>(side) + static_cast<std::size_t>(column);
            grid[static_cast<std::size_t>(row) * static_cast<std::size_t>(width) + static_cast<std::size_t>(column)] =
                values[vertex * 3 + 2];
        }
    }
}

// Plain function for the engine, which passes the object back as data. Without a cell the request
// covers the whole box.
MDB_status_type Dem3d_t::OfferMap(std::uint32_t previousMap, const MDB_dem3d_cell_type* cell,
                                  MDB_work_area_tag_type** workArea, void* data)
{
    auto& self = *static_cast<Dem3d_t*>(data);
    const geo::Box_t area = cell ? ToBox(MDB_rect_type{cell->north, cell->east, cell->south, cell->west}) : self.box_;
    return self.Offer(previousMap, area, workArea);
}

// Asks the caller for maps until one has usable elevation. A nonzero answer goes to the engine as
// its status, and no map at all ends the search.
MDB_status_type Dem3d_t::Offer(std::uint32_t previousMap, const geo::Box_t& area, MDB_work_area_tag_type** workArea)
{
    *workArea = nullptr;
    for (std::uint32_t previous = previousMap;;) {
        Map_t* map = nullptr;
        const int answer = callback_(previous, area, map, context_);
        if (answer != 0)
            return static_cast<MDB_status_type>(answer);
        if (!map)
            return MDB_not_found;
        // A map without elevation data of its own is passed over.
        if (PrepareElevation(*map)) {
            *workArea = &map->GetWorkArea();
            return MDB_ok;
        }
        // The callback must move on from this id; if it kept offering the same unusable map, the
        // loop would not end.
        previous = map->GetMapId();
    }
}

bool Dem3d_t::PrepareElevation(Map_t& map)
{
    MDB_work_area_tag_type& workArea = map.GetWorkArea();
    // A stored buffer means that the level was prepared earlier, and preparing it again would
    // replace memory in use.
    if (levelBuffers_.contains(map.GetMapId()))
        return true;
    if (MDB_read_dem_header(&workArea, 0) != MDB_ok)
        return false;
    // The finest level whose samples are no closer than the tile's pixels, else the coarsest there is.
    int chosen = -1;
    for (int level = 0; level < MDB_dem_levels; ++level) {
        const MDB_dem_level_type& record = workArea.dem.levels[0][level];
        if (record.tableRecordSize == 0)
            continue;
        chosen = level;
        // With spacings of 100, 200 and 400, a resolution of 150 picks the second level, and 500
        // runs through to the third.
        if (record.longitudeSpacing >= resolution_)
            break;
    }
    if (chosen < 0)
        return false;
    const auto level = static_cast<std::uint8_t>(chosen);
    std::vector<std::uint8_t> buffer(MDB_dem_buffer_size(&workArea, level));
    if (MDB_prepare_dem_level(&workArea, level, buffer.data(), static_cast<std::uint32_t>(buffer.size()), nullptr) !=
        MDB_ok)
        return false;
    // Moving keeps the vector's memory at the same address, which the engine was given just above;
    // a copy would leave it pointing at freed memory.
    levelBuffers_.emplace(map.GetMapId(), std::move(buffer));
    return true;
}

} // namespace mpl
