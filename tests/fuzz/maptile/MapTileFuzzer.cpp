#include "mdb/Dem.h"
#include "mdb/ElevationGrid.h"
#include "mdb/Features.h"
#include "mdb/Labels.h"
#include "mdb/Marine.h"
#include "mdb/Sort.h"
#include "mdb/WorkArea.h"
#include "mpl/MapsDatabase.h"
#include "support/Fuzz.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A map tile in one container. The first byte of the input chooses the size of the pages that the file hooks
// hand out (1 to 64 bytes, so that reads cross page ends); the rest is the container. The tile is opened, and
// every level is walked with the labels of what it holds, as the map display does; its elevation levels are
// sampled, one by one and as a shading grid, and its marine subfile is opened. Then the same bytes serve as the
// map's sort description, under which a few names are compared and searched.

namespace {

/// More results than a tile of this size can give: a walk beyond it has lost its way.
constexpr int MostResults = 1 << 20;

void Walk(MDB_work_area_tag_type& w)
{
    scposn_type storage[256];
    char16_t text[80];
    for (std::int16_t step = 0; step < 9; ++step) {
        MDB_select_level(&w, 32, step);
        int results = 0;
        MDB_point_type point;
        for (auto s = MDB_first_point_in_window(&w, &point, nullptr); s == MDB_ok;
             s = MDB_next_point_in_window(&w, &point, nullptr)) {
            MDB_get_feature_label(&w, &point, MDB_point_label, text, sizeof text, MDB_label_type_name);
            if (++results > MostResults)
                __builtin_trap();
        }
        MDB_feature_type feature;
        feature.points = storage;
        feature.capacity = 256;
        for (auto s = MDB_first_line(&w, &feature, MDB_all_points, nullptr); s == MDB_ok;
             s = MDB_next_line(&w, &feature, MDB_all_points, nullptr)) {
            MDB_get_feature_label(&w, &feature, MDB_line_label, text, sizeof text, MDB_label_shield);
            if (++results > MostResults)
                __builtin_trap();
        }
        for (auto s = MDB_first_area(&w, &feature, MDB_all_points, nullptr); s == MDB_ok;
             s = MDB_next_area(&w, &feature, MDB_all_points, nullptr)) {
            MDB_get_feature_label(&w, &feature, MDB_area_label, text, sizeof text, 0);
            if (++results > MostResults)
                __builtin_trap();
        }
    }
}

/// Samples across each elevation level, nearest and interpolated, and a small shading grid over it.
void Elevation(MDB_work_area_tag_type& w)
{
    if (!w.dem.file)
        return;
    MDB_dem_tile_cache_type cache;
    if (MDB_dem_tile_cache_init(&cache, 2) != MDB_ok)
        return;
    for (std::uint8_t level = 0; level < MDB_dem_levels; ++level) {
        const auto size = MDB_dem_buffer_size(&w, level);
        if (size == 0 || size > (1u << 20))
            continue;
        std::vector<std::uint8_t> buffer(size + 512);
        if (MDB_prepare_dem_level(&w, level, buffer.data(), static_cast<std::uint32_t>(buffer.size()), nullptr))
            continue;
        const auto bounds = w.dem.levels[0][level].bounds;
        const std::int64_t height = std::int64_t{bounds.north} - bounds.south;
        const std::int64_t width = static_cast<std::uint32_t>(bounds.east) - static_cast<std::uint32_t>(bounds.west);
        for (int i = 0; i <= 8; ++i)
            for (int j = 0; j <= 8; ++j) {
                const scposn_type at{static_cast<std::int32_t>(bounds.north - height * i / 8),
                                     static_cast<std::int32_t>(bounds.west + width * j / 8)};
                std::int32_t value = 0;
                MDB_dem_elevation_at(&cache, &w, &at, &value, (i + j) % 2 == 0);
            }
        std::int32_t values[3 * 8 * 2];
        std::int32_t block[64];
        MDB_elevation_grid_request_type grid;
        grid.values = values;
        grid.capacity = sizeof values / sizeof values[0];
        grid.shading = values;
        grid.shadingEntries = 1;
        grid.block = block;
        grid.blockCount = 64;
        grid.columns = grid.rows = 8;
        grid.rectangle = bounds;
        grid.cache = &cache;
        grid.context = &w;
        grid.maps = [](std::uint32_t previous, const MDB_rect_type*, MDB_work_area_tag_type** out, void* c) {
            *out = static_cast<MDB_work_area_tag_type*>(c);
            return previous == 0 ? MDB_ok : MDB_not_found;
        };
        grid.batch = [](const MDB_elevation_batch_type*, void*) { return MDB_ok; };
        MDB_build_elevation_grid(&grid);
    }
}

void Sorted(MDB_work_area_tag_type& w)
{
    const char* names[] = {"MAIN ST", "main st", "\xC9T\xC9", "ETE", "", "\xE4\xB8\x80"};
    for (const char* a : names)
        for (const char* b : names) {
            MDB_collate_compare(&w.sort, a, b, 16, 3);
            std::uint32_t position = 0, length = 0;
            MDB_collate_find_text(&w.sort, a, b, &position, &length);
        }
    for (int byte = 1; byte < 256; byte += 7)
        MDB_srt_base_char(&w.sort, static_cast<std::uint8_t>(byte));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    support::Refusing([&] {
        mpl::MemoryMapsDatabase_t database{true, 1u + data[0] % 64};
        database.Add("00000001.GMP", std::string(support::AsText(data + 1, size - 1)));
        database.Add("00000001.SRT", std::string(support::AsText(data + 1, size - 1)));
        MDB_work_area_tag_type w;
        if (MDB_open_map(&w, "00000001", nullptr, &database) == MDB_ok) {
            Walk(w);
            Elevation(w);
            MDB_mar_handle_type marine;
            MDB_open_mar(&marine, &w, &database, w.mapId);
            MDB_close_mar(&marine);
        }
        if (MDB_open_map(&w, "00000001", "00000001", &database) == MDB_ok)
            Sorted(w);
    });
    return 0;
}
