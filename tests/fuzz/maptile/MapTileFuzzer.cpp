#include "mdb/Coded.h"
#include "mdb/Dem.h"
#include "mdb/ElevationGrid.h"
#include "mdb/Extended.h"
#include "mdb/Features.h"
#include "mdb/Labels.h"
#include "mdb/Marine.h"
#include "mdb/Numbers.h"
#include "mdb/Poi.h"
#include "mdb/PointGroups.h"
#include "mdb/RoadShapes.h"
#include "mdb/Roads.h"
#include "mdb/Searches.h"
#include "mdb/Sort.h"
#include "mdb/WorkArea.h"
#include "mpl/MapsDatabase.h"
#include "mpl/MdbFile.h"
#include "support/Fuzz.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A map tile in one container. The first byte of the input chooses the size of the pages that the file hooks
// hand out (1 to 64 bytes, so that reads cross page ends); the rest is the container. The tile is opened, and
// every level is walked with the labels of what it holds, as the map display does, with the information and
// address records of its points, extended lines and areas and their attributes, the roads of its lines with
// their segments, house numbers and a route over them, and the searches at the middle of the map; the end of its
// network subfile is read as a road shape stream; the code tables of its table store are decoded; its elevation
// levels are sampled, one by one and as a shading grid, and its marine subfile is opened. Then the same bytes serve
// as the map's sort description, under which a few names are compared and searched. The seeds are written by the
// map writer (libs/maps/mdb/test/FuzzSeedsTest.cpp, which writes them again with KORRIMO_WRITE_MAP_SEEDS=1).

namespace {

/// More results than a tile of this size can give: a walk beyond it has lost its way.
constexpr int MostResults = 1 << 20;

void Road(MDB_work_area_tag_type& w, std::uint32_t id)
{
    if (id == MDB_none)
        return;
    scposn_type storage[256];
    MDB_feature_type line;
    line.points = storage;
    line.capacity = 256;
    MDB_road_type road;
    road.id = id;
    if (MDB_read_net_road(&w, &road, id & 1, &line, MDB_all_points) != MDB_ok)
        return;
    int segments = 0;
    for (auto s = MDB_first_road_segment(&w, &road, &line, MDB_all_points); s == MDB_ok && segments < MostResults;
         s = MDB_next_road_segment(&w, &road, &line, MDB_all_points))
        ++segments;
    MDB_number_block_type block;
    if (MDB_read_road_numbers(&w, &road, &block, road.labelCount, nullptr) == MDB_ok)
        for (int i = 0; i < 64 && !block.first.ended; ++i) {
            MDB_next_side_item(&w, &block.zips);
            MDB_next_side_item(&w, &block.cities);
            if (MDB_next_number_stretch(&w, &block.first, 0) != MDB_ok ||
                MDB_next_number_stretch(&w, &block.second, 1) != MDB_ok)
                break;
        }
    MDB_road_request_type request;
    request.roadOffset = id;
    request.distance = 1000;
    MDB_address_type address;
    MDB_walk_road_position(&w, &line, 0, 0, &request, &address);
    // A route over the road both ways, cut at two points of the map.
    const std::uint32_t route[2] = {id & 0x3FFFFF, (id & 0x3FFFFF) | 0x400000};
    MDB_route_type over;
    over.kind = 2;
    over.start = {w.bounds.south, w.bounds.west};
    over.end = {w.bounds.north, w.bounds.east};
    over.roads = route;
    over.roadCount = 2;
    MDB_road_walk_type walk;
    int shapes = 0;
    for (auto s = MDB_first_road_shape(&w, &line, MDB_all_points, &over, &walk); s == MDB_ok && shapes < MostResults;
         s = MDB_next_road_shape_step(&w, &line, MDB_all_points, &over, &walk))
        ++shapes;
}

/// The network subfile's last bytes read as a road shape stream: a segment table, the blocks of a level and a
/// coarse shape block.
void ShapeStream(MDB_work_area_tag_type& w)
{
    if (!w.network.file)
        return;
    const auto size = mpl::MdbFileSeek(w.network.file, 0, 2);
    if (size <= 0)
        return;
    scposn_type storage[64];
    MDB_feature_type line;
    line.points = storage;
    line.capacity = 64;
    std::uint16_t table[MDB_most_road_segments];
    for (int start = 0; start < 3; ++start) {
        MDB_bit_reader_type reader;
        if (MDB_bits_start_backward(w.network.file, static_cast<std::uint32_t>(size - 1), 0, &reader) != MDB_ok)
            return;
        std::uint32_t width = 0, count = 0;
        if (start == 0)
            MDB_read_segment_table(&reader, table, &width, &count);
        else if (start == 1)
            MDB_skip_level_blocks(&reader);
        MDB_read_road_shape_coarse(&w, &reader, &line);
    }
}

/// The point's information record, or its property record or group member's address.
void PointInformation(MDB_work_area_tag_type& w, const MDB_point_type& point)
{
    const MDB_poi_point_type poi{point.type, point.poiReference, point.group, point.id, point.label};
    MDB_poi_info_type info;
    MDB_read_poi_info(&w, &info, &poi, 0);
    if (point.group) {
        std::uint32_t value = 0;
        MDB_get_member_value(&w, &poi, &value);
    }
}

void Searches(MDB_work_area_tag_type& w)
{
    const scposn_type middle{static_cast<std::int32_t>((std::int64_t{w.bounds.north} + w.bounds.south) / 2),
                             static_cast<std::int32_t>((std::int64_t{w.bounds.east} + w.bounds.west) / 2)};
    scposn_type storage[256], others[256];
    MDB_feature_type line, other;
    line.points = storage;
    line.capacity = 256;
    other.points = others;
    other.capacity = 256;
    MDB_nearest_line_type nearest[3];
    MDB_address_type address;
    MDB_find_nearest_lines_ex(&w, &middle, &line, 0, nearest, 3, &address);
    MDB_junction_type junction;
    MDB_junction_entry_type entries[4];
    MDB_find_junctions_ex(&w, &line, &other, &middle, 0, &junction, entries, 4, 1 | MDB_junction_crossings);
    MDB_find_area_at(&w, &middle, &line, MDB_all_points, nullptr);
    std::uint32_t ids[3];
    MDB_find_areas_at(&w, &middle, &line, MDB_areas_by_distance | MDB_all_points, ids, nullptr, 0, 3);
    MDB_point_row_type rows[4];
    MDB_point_type current;
    MDB_find_nearest_points(&w, &middle, &current, rows, 4, nullptr);
}

void Tables(MDB_work_area_tag_type& w)
{
    for (std::uint32_t index = 0; index < 6; ++index) {
        MDB_code_table_type table;
        if (MDB_load_code_table(&w, index, &table) != MDB_ok)
            continue;
        std::uint8_t out[64];
        MDB_decode_code_text(out, -static_cast<std::int32_t>(sizeof out), &table, table.bytes, table.size, nullptr,
                             nullptr, nullptr);
    }
    MDB_sorted_road_type entry;
    for (std::uint32_t index = 0; index < 4; ++index)
        MDB_read_sorted_road(&w, index, &entry);
}

void Walk(MDB_work_area_tag_type& w)
{
    w.options = MDB_include_extended_areas | MDB_include_extended_lines;
    scposn_type storage[256];
    char16_t text[80];
    for (std::int16_t step = 0; step < 9; ++step) {
        MDB_select_level(&w, 32, step);
        int results = 0;
        MDB_point_type point;
        for (auto s = MDB_first_point_in_window(&w, &point, nullptr); s == MDB_ok;
             s = MDB_next_point_in_window(&w, &point, nullptr)) {
            MDB_get_feature_label(&w, &point, MDB_point_label, text, sizeof text, MDB_label_type_name);
            PointInformation(w, point);
            if (++results > MostResults)
                __builtin_trap();
        }
        MDB_feature_type feature;
        feature.points = storage;
        feature.capacity = 256;
        std::uint32_t roads[4] = {MDB_none, MDB_none, MDB_none, MDB_none};
        for (auto s = MDB_first_line(&w, &feature, MDB_all_points, nullptr); s == MDB_ok;
             s = MDB_next_line(&w, &feature, MDB_all_points, nullptr)) {
            MDB_get_feature_label(&w, &feature, MDB_line_label, text, sizeof text, MDB_label_shield);
            if (feature.roadOffset != MDB_none)
                roads[results % 4] = feature.roadOffset;
            if (feature.id & 0x8000) {
                MDB_object_attributes_type attributes;
                const std::uint32_t id = feature.id;
                MDB_read_extended_line(&w, &w.subdivision.extendedCursors[1], &feature, 1, &attributes, nullptr, false);
                feature.id = id;
            }
            if (++results > MostResults)
                __builtin_trap();
        }
        for (const std::uint32_t id : roads)
            Road(w, id);
        Searches(w);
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
            ShapeStream(w);
            Tables(w);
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
