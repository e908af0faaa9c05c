#include "mdb/Arith.h"
#include "mdb/Searches.h"

#include "TileParts.h"
#include "mdb/testing/Srt.h"
#include "mdb/testing/Tile.h"
#include "mpl/MapsDatabase.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using mapfixture::Feature_t;
using mapfixture::Kind_t;

/// Degrees of k grid units of ten at 24 bits, so that the points keep their places exactly.
double Units(int k)
{
    return k * 10 * 180.0 / (1 << 23);
}

struct Points_t : mdb::testing::MemoryTile_t {
    /// Points north (or south, for negative steps) of the origin, in the walk's order.
    /// `poi` holds the points' POI information records, as far as they have them, under the section flags
    /// `poiFlags`.
    Points_t(const std::vector<std::pair<int, std::uint32_t>>& steps, const std::vector<std::string>& poi = {},
             std::uint32_t poiFlags = 0)
    {
        tile.levels = {{24, 1, 1}, {18, 1, 1}};
        tile.poiFlags = poiFlags;
        for (std::size_t i = 0; i < steps.size(); ++i) {
            const auto& [step, type] = steps[i];
            Feature_t f;
            f.kind = Kind_t::Point;
            f.type = type;
            f.points = {{Units(step), Units(1)}};
            if (i < poi.size())
                f.poi = poi[i];
            tile.features.push_back(f);
        }
        Open();
        reference = {0, mapfixture::ToSemicircles(Units(1))};
    }

    scposn_type reference;
};

/// Opens the tile with a sort description "LATIN" of no weights of its own, as searches by name need one.
MDB_status_type OpenSorted(mdb::testing::MemoryTile_t& map)
{
    mapfixture::Srt_t srt;
    srt.first.emplace_back();
    map.database.Add("LATIN.SRT", mapfixture::WriteSrt(srt));
    return map.Open("LATIN");
}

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

TEST(NearestPoints, APointThatTheCosineTakesOntoTheReferenceHasTheBearingOfThePointAtIt)
{
    // So near the pole, a step east shrinks to nothing once scaled by the cosine: the bearing's arguments are
    // both 0, as for a point at the reference, and the point is in no direction that a narrow bearing asks for.
    const int row = 419426; // 89.999 degrees
    mdb::testing::MemoryTile_t map;
    map.tile.levels = {{24, 1, 1}, {18, 1, 1}};
    map.tile.north = Units(row + 2);
    map.tile.south = Units(row - 6);
    map.tile.east = Units(100);
    map.tile.west = Units(-100);
    Feature_t east;
    east.kind = Kind_t::Point;
    east.type = 0x2A;
    east.points = {{Units(row), Units(3)}};
    map.tile.features.push_back(east);
    ASSERT_EQ(map.Open(), MDB_ok);
    const scposn_type reference{mapfixture::ToSemicircles(Units(row)), mapfixture::ToSemicircles(Units(1))};
    ASSERT_EQ(MDB_mul_q31(MDB_cos(reference.lat), 2 * 10 << 8), 0);
    MDB_point_row_type rows[2];
    MDB_point_type current;
    MDB_point_criteria_type narrow;
    narrow.kind = 0;
    narrow.bearing = 0x100;
    narrow.tolerance = 0x100;
    EXPECT_EQ(MDB_find_nearest_points(&map.w, &reference, &current, rows, 2, &narrow), MDB_not_found)
        << "1 - 0x100 lies 0x1FF from the bearing";
    narrow.bearing = 0;
    narrow.tolerance = 1;
    ASSERT_EQ(MDB_find_nearest_points(&map.w, &reference, &current, rows, 2, &narrow), MDB_ok);
    EXPECT_EQ(rows[0].id, map.IdOf(0));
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

TEST(NearestPoints, POIConditionsTestThePointsPOIRecords)
{
    // The section's records may hold a house number, a block A and a one-byte icon. The nearest point has the
    // house number 1121, the next a block A with the value 0x10 and the icon 9; the third has no record at all.
    const std::uint32_t fields = 0x1 | 0x80 | 0x80000;
    const std::string numbered = std::string("\x00\x00\x80\x81\x8C\x97", 6);
    const std::string blocked = std::string("\x00\x00\x80\x86\x0B\x40\x10\x00\x00\x00\x09", 11);
    Points_t map({{1, 0x2A}, {2, 0x2B}, {3, 0x2C}}, {numbered, blocked}, fields);
    ASSERT_EQ(map.status, MDB_ok);
    MDB_point_row_type rows[3];
    MDB_point_type current;
    const auto found = [&](const MDB_point_criteria_type& criteria) {
        std::vector<std::uint32_t> ids;
        if (MDB_find_nearest_points(&map.w, &map.reference, &current, rows, 3, &criteria) == MDB_ok)
            for (const auto& row : rows)
                if (row.id)
                    ids.push_back(row.id);
        return ids;
    };
    MDB_point_criteria_type withNumber;
    withNumber.kind = 4;
    withNumber.houseNumber = 1;
    EXPECT_EQ(found(withNumber), std::vector<std::uint32_t>{map.IdOf(0)});
    MDB_point_criteria_type blocks;
    blocks.kind = 1;
    blocks.blockMask = 0x10;
    EXPECT_EQ(found(blocks), std::vector<std::uint32_t>{map.IdOf(1)});
    blocks.blockMask = 0x20;
    EXPECT_EQ(found(blocks), std::vector<std::uint32_t>{});
    blocks.blockMask = 0xFFFFFFFF; // every point, with a record or not
    EXPECT_EQ(found(blocks).size(), 3u);
    const std::uint32_t icons[] = {7, 9};
    MDB_point_criteria_type withIcon;
    withIcon.kind = 5;
    withIcon.values = icons;
    withIcon.valueCount = 2;
    EXPECT_EQ(found(withIcon), std::vector<std::uint32_t>{map.IdOf(1)});
    EXPECT_EQ(rows[0].icon, 9u);
    const std::uint32_t otherIcons[] = {7, 8};
    withIcon.values = otherIcons;
    EXPECT_EQ(found(withIcon), std::vector<std::uint32_t>{});
}

TEST(NearestPoints, APOIRecordThatCannotBeReadEndsTheSearchWithItsError)
{
    // The farther point's record announces a block A and an icon that the section's end cuts off.
    const std::uint32_t fields = 0x1 | 0x80 | 0x80000;
    const std::string blocked = std::string("\x00\x00\x80\x86\x0B\x40\x10\x00\x00\x00\x09", 11);
    const std::string cut = std::string("\x00\x00\x80\x86", 4);
    Points_t map({{1, 0x2A}, {2, 0x2A}}, {blocked, cut}, fields);
    ASSERT_EQ(map.status, MDB_ok);
    MDB_point_row_type rows[3];
    MDB_point_type current;
    const std::uint32_t icons[] = {9};
    for (const std::uint8_t kind : {1, 4, 5}) {
        MDB_point_criteria_type criteria;
        criteria.kind = kind;
        criteria.blockMask = 0x10;
        criteria.houseNumber = kind == 4;
        criteria.values = icons;
        criteria.valueCount = 1;
        EXPECT_EQ(MDB_find_nearest_points(&map.w, &map.reference, &current, rows, 3, &criteria), MDB_error) << +kind;
        // The rows filled before the failure stay.
        EXPECT_EQ(rows[0].id, kind == 4 ? 0 : map.IdOf(0)) << +kind;
    }
}

TEST(NearestPoints, PointsAreSearchedByTheNamesOfTheirPOIRecords)
{
    // The label "CAFE" of a line, the first label of the tile, is the name in the nearer point's POI record; the
    // other point's record names nothing. The map keeps its point labels in the POI records.
    mdb::testing::MemoryTile_t map;
    auto& tile = map.tile;
    tile.levels = {{24, 1, 1}, {18, 1, 1}};
    tile.poiFlags = 0x2000;
    mdb::testing::AddFeature(tile, Kind_t::Line, 6, "CAFE", {{0.1, 0.1}, {0.11, 0.11}});
    for (const auto& [step, name] : {std::pair{1, 1}, std::pair{2, 0}}) {
        Feature_t f;
        f.type = 0x64; // whose type name has nothing of the text searched for
        f.points = {{Units(step), Units(1)}};
        f.poi = std::string{static_cast<char>(name), 0, 0, 0, 0, 0};
        tile.features.push_back(f);
    }
    ASSERT_EQ(OpenSorted(map), MDB_ok);
    auto& w = map.w;
    MDB_point_row_type rows[2];
    MDB_point_type current;
    MDB_point_criteria_type named;
    named.kind = 2;
    named.name = "CAF";
    const scposn_type reference{0, mapfixture::ToSemicircles(Units(1))};
    ASSERT_EQ(MDB_find_nearest_points(&w, &reference, &current, rows, 2, &named), MDB_ok);
    EXPECT_EQ(rows[0].id, map.IdOf(1));
    EXPECT_EQ(rows[1].id, 0u);
    named.name = "TEA";
    EXPECT_EQ(MDB_find_nearest_points(&w, &reference, &current, rows, 2, &named), MDB_not_found);
}

/// A map of one point named "CAFE" behind a shield code, on levels 24 and 18.
void AddCafeWithShieldCode(mdb::testing::MemoryTile_t& map)
{
    map.tile.levels = {{24, 1, 1}, {18, 1, 1}};
    Feature_t f;
    f.type = 0x2A;
    f.label = "\x02"
              "CAFE";
    f.points = {{Units(1), Units(1)}};
    map.tile.features.push_back(f);
}

/// The search for the one nearest point whose name holds `name`, with shield codes stripped or not.
MDB_status_type FindNamed(mdb::testing::MemoryTile_t& map, const char* name, std::uint8_t strip)
{
    MDB_point_row_type rows[1];
    MDB_point_type current;
    const scposn_type reference{0, mapfixture::ToSemicircles(Units(1))};
    MDB_point_criteria_type named;
    named.kind = 2;
    named.name = name;
    named.strip = strip;
    return MDB_find_nearest_points(&map.w, &reference, &current, rows, 1, &named);
}

TEST(NearestPoints, ANameWithAShieldCodeIsFoundByTheTextAfterIt)
{
    mdb::testing::MemoryTile_t map;
    AddCafeWithShieldCode(map);
    ASSERT_EQ(OpenSorted(map), MDB_ok);
    for (const std::uint8_t strip : {0, 1}) {
        EXPECT_EQ(FindNamed(map, "AFE", strip), MDB_ok) << +strip;
        EXPECT_EQ(FindNamed(map, "TEA", strip), MDB_not_found) << +strip;
    }
}

TEST(NearestPoints, ANameWithAShieldCodeIsSearchedUnderTheSortOrderAlsoWhenStripped)
{
    // "FE" contracts to one letter: "AF" is no part of "CAFE" under the sort order, though its bytes are.
    mdb::testing::MemoryTile_t map;
    AddCafeWithShieldCode(map);
    mapfixture::Srt_t srt;
    srt.first.emplace_back();
    auto& d = srt.first[0];
    d.contractions = {0, 'F', 'E', 0xA0, 0};
    d.recordFlags['F'] = 0x04;
    d.recordFlags['E'] = 0x08;
    map.database.Add("LATIN.SRT", mapfixture::WriteSrt(srt));
    ASSERT_EQ(map.Open("LATIN"), MDB_ok);
    for (const std::uint8_t strip : {0, 1})
        EXPECT_EQ(FindNamed(map, "AF", strip), MDB_not_found) << +strip;
}

TEST(NearestPoints, NamesAreUpperCasedAndStrippedCharacterByCharacter)
{
    struct Case_t {
        std::uint32_t codePage;
        std::string text, upper, stripped;
    };
    // A double-byte character whose trail byte looks like '@' or a small letter stays whole.
    const Case_t cases[] = {{1252, "caf\xE9 d-1 i", "CAF\xC9 D-1 I",
                             "CAF\xC9"
                             "D1I"},
                            {932, "\x82\x40-a\x82\x61", "\x82\x40-A\x82\x61",
                             "\x82\x40"
                             "A\x82\x61"}};
    MDB_work_area_tag_type w;
    for (const auto& c : cases) {
        w.label.codePage = c.codePage;
        std::string text = c.text;
        MDB_upper_case_text(&w, text.data());
        EXPECT_EQ(text, c.upper) << c.codePage;
        MDB_strip_ignored_chars(&w.sort, text.data(), c.codePage);
        EXPECT_EQ(std::string(text.c_str()), c.stripped) << c.codePage;
    }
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

    // Points that no group takes still answer to a stop.
    Points_t others({{1, 0x2B}, {2, 0x2B}});
    ASSERT_EQ(others.status, MDB_ok);
    const std::uint16_t cafes[] = {0x2A};
    MDB_type_group_type group;
    group.count = 1;
    group.types = cafes;
    group.capacity = 1;
    MDB_type_groups_type groups{&group, 1};
    MDB_point_criteria_type criteria;
    criteria.kind = 9;
    criteria.groups = &groups;
    EXPECT_EQ(MDB_find_nearest_points(&others.w, &others.reference, &current, rows, 2, &criteria), MDB_not_found);
    others.w.progress = [](void*) -> std::uint32_t { return 0; };
    EXPECT_EQ(MDB_find_nearest_points(&others.w, &others.reference, &current, rows, 2, &criteria), MDB_stopped);
}

} // namespace
