#include "mdb/Searches.h"

#include "mpl/MapsDatabase.h"
#include "tests/mapfixture/Tile.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using mapfixture::Feature_t;
using mapfixture::Kind_t;

/// Degrees of k grid units of ten at 24 bits, so that the points keep their places exactly.
double Units(int k)
{
    return k * 10 * 180.0 / (1 << 23);
}

struct Points_t {
    /// Points north (or south, for negative steps) of the origin, in the walk's order.
    Points_t(const std::vector<std::pair<int, std::uint32_t>>& steps)
    {
        tile.levels = {{24, 1, 1}, {18, 1, 1}};
        for (const auto& [step, type] : steps) {
            Feature_t f;
            f.kind = Kind_t::Point;
            f.type = type;
            f.points = {{Units(step), Units(1)}};
            tile.features.push_back(f);
        }
        written = mapfixture::WriteTile(tile);
        for (const auto& [name, bytes] : written.files)
            database.Add(name, bytes);
        status = MDB_open_map(&w, "12345678", nullptr, &database);
        reference = {0, mapfixture::ToSemicircles(Units(1))};
    }

    std::uint32_t IdOf(std::size_t f) const
    {
        return std::uint32_t{written.placed[f].subdivision} << 16 | written.placed[f].index;
    }

    mapfixture::Tile_t tile;
    mapfixture::Written_t written;
    mpl::MemoryMapsDatabase_t database{false, 16};
    MDB_work_area_tag_type w;
    MDB_status_type status = MDB_error;
    scposn_type reference;
};

TEST(NearestPoints, KeepTheNearestInOrderWithEqualDistancesInWalkOrder)
{
    Points_t map({{5, 0x2A}, {1, 0x2A}, {4, 0x2A}, {-1, 0x2A}, {9, 0x2A}});
    ASSERT_EQ(map.status, MDB_ok);
    MDB_point_row_type rows[3];
    MDB_point_type current;
    const auto window = map.w.window;
    ASSERT_EQ(MDB_find_nearest_points(&map.w, &map.reference, &current, rows, 3, nullptr), MDB_ok);
    const std::uint32_t unit = 10 << 8;
    EXPECT_EQ(rows[0].distance, 1 * unit);
    EXPECT_EQ(rows[0].id, map.IdOf(1)); // the first found of the two at 1
    EXPECT_EQ(rows[1].distance, 1 * unit);
    EXPECT_EQ(rows[1].id, map.IdOf(3));
    EXPECT_EQ(rows[2].distance, 4 * unit);
    EXPECT_EQ(current.id, map.IdOf(1));
    EXPECT_EQ(current.position.lat, rows[0].lat);
    EXPECT_EQ(map.w.window.north, window.north);
    EXPECT_EQ(map.w.window.south, window.south);
}

TEST(NearestPoints, ABearingPicksThePointsInItsDirection)
{
    Points_t map({{5, 0x2A}, {-2, 0x2A}, {0, 0x2A}});
    ASSERT_EQ(map.status, MDB_ok);
    MDB_point_row_type rows[3];
    MDB_point_type current;
    MDB_point_criteria_type south;
    south.kind = 0;
    south.bearing = static_cast<std::int32_t>(0x80000000); // half a turn from north
    south.tolerance = 0x1000000;
    ASSERT_EQ(MDB_find_nearest_points(&map.w, &map.reference, &current, rows, 3, &south), MDB_ok);
    // The point at the reference has the bearing 1 - wanted, which lies 1 off half a turn as well.
    EXPECT_EQ(rows[0].id, map.IdOf(2));
    EXPECT_EQ(rows[1].id, map.IdOf(1));
    EXPECT_EQ(rows[2].id, 0u);
    // North with a tolerance of 1: the point at the reference and the one due north.
    MDB_point_criteria_type north;
    north.kind = 0;
    north.bearing = 0;
    north.tolerance = 1;
    ASSERT_EQ(MDB_find_nearest_points(&map.w, &map.reference, &current, rows, 3, &north), MDB_ok);
    EXPECT_EQ(rows[0].id, map.IdOf(2));
    EXPECT_EQ(rows[0].distance, 0u);
    EXPECT_EQ(rows[1].id, map.IdOf(0));
    EXPECT_EQ(rows[2].id, 0u);
}

TEST(NearestPoints, TypeGroupsFillTheirOwnRows)
{
    // Three cafes (0x2A) and two others; the cafes' group owns rows 2 and 3.
    Points_t map({{6, 0x2A}, {3, 0x2B}, {5, 0x2A}, {1, 0x2B}, {2, 0x2A}});
    ASSERT_EQ(map.status, MDB_ok);
    const std::uint16_t cafes[] = {0x2A};
    MDB_type_group_type group;
    group.count = 1;
    group.types = cafes;
    group.capacity = 2;
    group.firstRow = 1;
    group.reserved = 1;
    MDB_type_groups_type groups{&group, 1};
    MDB_point_criteria_type criteria;
    criteria.kind = 9;
    criteria.groups = &groups;
    MDB_point_row_type rows[6];
    MDB_point_type current;
    ASSERT_EQ(MDB_find_nearest_points(&map.w, &map.reference, &current, rows, 6, &criteria), MDB_ok);
    EXPECT_EQ(rows[0].id, 0u);
    EXPECT_EQ(rows[1].id, 0u);
    EXPECT_EQ(rows[2].id, map.IdOf(4)); // the nearest cafe pushed the farthest out
    EXPECT_EQ(rows[3].id, map.IdOf(2));
    EXPECT_EQ(rows[4].id, 0u);
    EXPECT_EQ(current.id, map.IdOf(4));
}

TEST(NearestPoints, AlongARouteFromItsStart)
{
    Points_t map({{2, 0x2A}, {-3, 0x2A}, {6, 0x2A}});
    ASSERT_EQ(map.status, MDB_ok);
    const std::int32_t lon = map.reference.lon, step = 10 << 8;
    // A route going north from the origin; the point south of it is nearest the route's first point.
    const MDB_route_point_type route[] = {{0, lon, 0}, {8 * step, lon, 8 * static_cast<std::uint32_t>(step)}};
    MDB_point_criteria_type criteria;
    criteria.kind = 3;
    criteria.route = route;
    criteria.routeCount = 2;
    criteria.maxDistance = static_cast<std::uint32_t>(step);
    MDB_point_row_type rows[3];
    MDB_point_type current;
    ASSERT_EQ(MDB_find_nearest_points(&map.w, &map.reference, &current, rows, 3, &criteria), MDB_ok);
    EXPECT_EQ(rows[0].id, map.IdOf(0));
    EXPECT_EQ(rows[0].distance, 2u * step);
    EXPECT_EQ(rows[1].id, map.IdOf(2));
    EXPECT_EQ(rows[2].id, 0u);
}

TEST(NearestPoints, POIConditionsNeedThePointsPOIRecords)
{
    // None of these points has a POI record: none has a house number, block value or custom icon.
    Points_t map({{1, 0x2A}, {2, 0x2B}});
    ASSERT_EQ(map.status, MDB_ok);
    MDB_point_row_type rows[2];
    MDB_point_type current;
    MDB_point_criteria_type numbered;
    numbered.kind = 4;
    numbered.houseNumber = 1;
    EXPECT_EQ(MDB_find_nearest_points(&map.w, &map.reference, &current, rows, 2, &numbered), MDB_not_found);
    MDB_point_criteria_type blocks;
    blocks.kind = 1;
    blocks.blockMask = 0x10;
    EXPECT_EQ(MDB_find_nearest_points(&map.w, &map.reference, &current, rows, 2, &blocks), MDB_not_found);
    blocks.blockMask = 0xFFFFFFFF; // every point
    EXPECT_EQ(MDB_find_nearest_points(&map.w, &map.reference, &current, rows, 2, &blocks), MDB_ok);
    const std::uint32_t icons[] = {7, 9};
    MDB_point_criteria_type withIcon;
    withIcon.kind = 5;
    withIcon.values = icons;
    withIcon.valueCount = 2;
    EXPECT_EQ(MDB_find_nearest_points(&map.w, &map.reference, &current, rows, 2, &withIcon), MDB_not_found);
}

TEST(NearestPoints, NothingOutsideTheMapAndAStopWhenAsked)
{
    Points_t map({{1, 0x2A}, {2, 0x2A}});
    ASSERT_EQ(map.status, MDB_ok);
    MDB_point_row_type rows[2];
    MDB_point_type current;
    const auto kept = map.w.window;
    map.w.window = {mapfixture::ToSemicircles(10), mapfixture::ToSemicircles(11), mapfixture::ToSemicircles(9),
                    mapfixture::ToSemicircles(10)};
    EXPECT_EQ(MDB_find_nearest_points(&map.w, &map.reference, &current, rows, 2, nullptr), MDB_not_found);
    map.w.window = kept;
    map.w.progress = [](void*) -> std::uint32_t { return 0; };
    EXPECT_EQ(MDB_find_nearest_points(&map.w, &map.reference, &current, rows, 2, nullptr), MDB_stopped);
    EXPECT_EQ(map.w.window.north, kept.north);
}

} // namespace
