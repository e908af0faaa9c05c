/*
 * Builds small map tiles in memory, opens them through the MDB calls and checks how extended
 * points, lines and areas are found, read, filtered and decoded. Features are described in
 * degrees, and the writer records in `written.placed` the integer positions it gave them; walks
 * and reads by identifier are compared with that record. A feature's index in `tile.features`
 * links its description, its placed points and its identifier. Extended lines and areas appear in
 * walks only after the matching bits of `w.options` are set, while extended points need no option.
 * Walks reuse one output object, so anything needed later is copied before the next step.
 */
#include "mdb/Extended.h"
#include "mdb/Features.h"
#include "mdb/Labels.h"
#include "mdb/Poi.h"

#include "TileParts.h"
#include "mdb/testing/Tile.h"
#include "mpl/MapsDatabase.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using mapfixture::Degrees_t;
using mapfixture::Feature_t;
using mapfixture::Kind_t;
using mdb::testing::WithRoom;

// A tile with one classic area at index 0, two extended areas and two extended lines, already
// written and opened when the constructor returns. `Read` and `Attributes` share the one
// `feature`, so each read replaces the result of the one before.
struct Extended_t : mdb::testing::MemoryTile_t {
    Extended_t()
    {
        tile.levels = {{24, 1, 1}, {18, 1, 1}};
        Add(Kind_t::Area, 0x14, 0, "", "", {{-0.1, -0.1}, {-0.1, 0.0}, {0.0, 0.0}});
        // Class 16: a long block of an index (none: the map lists no such records) and four values.
        std::string values = "\xE1\x21";
        // Appends each value with its lowest byte first: 0x80000004 becomes 04 00 00 80. The value
        // with its top bit set shows whether the high byte survives the reading.
        for (std::uint32_t v : {1u, 2u, 3u, 0x80000004u})
            for (int i = 0; i < 4; ++i)
                values += static_cast<char>(v >> (8 * i));
        // The subtype matters as much as the type here: an area of type 0x86 with subtype 19 has
        // attribute class 16, but with subtype 1 it has class 5, and its block would be read
        // differently.
        reef = Add(Kind_t::ExtendedArea, 0x86, 19, "REEF", values, {{0.05, 0.05}, {0.05, 0.1}, {0.1, 0.1}});
        // Class 2, two bytes with the sign in the head: -1.
        depth = Add(Kind_t::ExtendedArea, 0x83, 2, "", std::string("\xA3\xFF\xFF", 3),
                    {{-0.05, 0.05}, {-0.05, 0.1}, {-0.1, 0.1}});
        // Class 6: a short block of one byte.
        cable = Add(Kind_t::ExtendedLine, 0x41, 8, "CABLE", "\x87\x01", {{0.1, -0.1}, {0.12, -0.05}, {0.1, 0.0}});
        // The bare case, with neither a label nor an attribute block, next to a line that has
        // both.
        plain = Add(Kind_t::ExtendedLine, 0x50, 0, "", "", {{-0.12, -0.1}, {-0.12, 0.1}});
        // Has to follow the Add calls, since it writes the tile from the features present at that
        // moment. A feature added afterwards is in neither the opened map nor `written`, and needs
        // the tile to be written again.
        Open();
        // The feature only borrows this buffer. Resizing `storage` later, or copying the fixture,
        // would leave the pointer aimed at the wrong memory.
        feature.points = storage.data();
        feature.capacity = static_cast<std::uint32_t>(storage.size());
    }

    // Appends a feature and returns its index, which is also the index for `Placed` and `IdOf`.
    // The constructor's calls give 0 for the classic area, then 1 to 4 for reef, depth, cable and
    // plain.
    std::size_t Add(Kind_t kind, std::uint32_t type, std::int32_t subtype, std::string label, std::string attributes,
                    std::vector<Degrees_t> points)
    {
        Feature_t f;
        f.kind = kind;
        f.type = type;
        f.subtype = subtype;
        f.label = std::move(label);
        f.attributes = std::move(attributes);
        f.points = std::move(points);
        tile.features.push_back(f);
        return tile.features.size() - 1;
    }

    /// Extended features have bit 15 of their index set.
    std::uint32_t IdOf(std::size_t f) const { return MemoryTile_t::IdOf(f) | 0x8000u; }

    // Gives the positions as the writer stored them, in integer units. Comparing with these
    // instead of the degrees lets the tests ask for exact equality, without a tolerance for
    // rounding.
    std::vector<std::pair<std::int32_t, std::int32_t>> Placed(std::size_t f) const
    {
        std::vector<std::pair<std::int32_t, std::int32_t>> out;
        for (const auto& p : written.placed[f].points)
            out.emplace_back(p.latitude, p.longitude);
        return out;
    }

    // Copies just the first `count` points, as the buffer beyond them may still hold points of an
    // object read earlier.
    std::vector<std::pair<std::int32_t, std::int32_t>> Read() const
    {
        std::vector<std::pair<std::int32_t, std::int32_t>> out;
        for (std::uint32_t i = 0; i < feature.count; ++i)
            out.emplace_back(feature.points[i].lat, feature.points[i].lon);
        return out;
    }

    /// The attributes of the extended object `f`, read by its identifier.
    MDB_object_attributes_type Attributes(std::size_t f, bool line)
    {
        MDB_object_attributes_type attributes;
        feature.id = IdOf(f);
        // The identifier goes in through `feature`, and the object's type, subtype and points come
        // back in it. Cursor 0 serves areas and cursor 1 lines, so `line` must match the kind of
        // the object. EXPECT is used because gtest's ASSERT macros need a function that returns
        // void.
        EXPECT_EQ(MDB_read_extended_line(&w, &w.subdivision.extendedCursors[line ? 1 : 0], &feature, MDB_all_points,
                                         &attributes, nullptr, false),
                  MDB_ok);
        return attributes;
    }

    std::vector<scposn_type> storage = std::vector<scposn_type>(32);
    MDB_feature_type feature;
    std::size_t reef = 0, depth = 0, cable = 0, plain = 0;
};

TEST(ExtendedObjects, WalksHandThemOutAfterTheClassicOnesWhenAsked)
{
    Extended_t map;
    ASSERT_EQ(map.status, MDB_ok);
    auto& w = map.w;
    // Walks all lines or all areas and keeps type and points by identifier. The points are copied
    // out at each step because the next one overwrites the buffer. The map sorts by identifier, so
    // the order of the walk is not looked at here.
    const auto walk = [&](bool lines) {
        std::map<std::uint32_t, std::pair<std::uint32_t, std::vector<std::pair<std::int32_t, std::int32_t>>>> found;
        auto& f = map.feature;
        for (auto s = lines ? MDB_first_line(&w, &f, MDB_all_points, nullptr)
                            : MDB_first_area(&w, &f, MDB_all_points, nullptr);
             s == MDB_ok; s = lines ? MDB_next_line(&w, &f, MDB_all_points, nullptr)
                                    : MDB_next_area(&w, &f, MDB_all_points, nullptr))
            found[f.id] = {f.type, map.Read()};
        return found;
    };
    EXPECT_EQ(walk(false).size(), 1u); // the classic area only
    // The options act on the next walk, without opening the map again. The areas then number
    // three, one classic and two extended.
    w.options = MDB_include_extended_areas | MDB_include_extended_lines;
    const auto areas = walk(false);
    ASSERT_EQ(areas.size(), 3u);
    EXPECT_EQ(areas.at(map.IdOf(map.reef)).first, 0x86u);
    EXPECT_EQ(areas.at(map.IdOf(map.reef)).second, map.Placed(map.reef));
    EXPECT_EQ(areas.at(map.IdOf(map.depth)).first, 0x83u);
    const auto lines = walk(true);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines.at(map.IdOf(map.cable)).first, 0x41u);
    EXPECT_EQ(lines.at(map.IdOf(map.cable)).second, map.Placed(map.cable));
    EXPECT_EQ(lines.at(map.IdOf(map.plain)).second, map.Placed(map.plain));

    // By identifier, with its label; the first point alone collapses the bounds onto it.
    map.feature.id = map.IdOf(map.cable);
    // The limit of 1 replaces MDB_all_points, so one of the cable's three points is returned. The
    // label offset left in `feature` is what the label read below uses.
    ASSERT_EQ(MDB_get_line(&w, &map.feature, 1, nullptr), MDB_ok);
    EXPECT_EQ(map.feature.count, 1u);
    EXPECT_EQ(map.feature.bounds.north, map.feature.bounds.south);
    char text[32] = {};
    ASSERT_EQ(MDB_read_label(&w, map.feature.label, text, sizeof text, 0, nullptr), MDB_ok);
    EXPECT_STREQ(text, "CABLE");
    // A type filter rejects an object but the walk goes on after it.
    w.lineFilter.SetMode(mpl::Criteria_t::Include);
    // The cable, of type 0x41, was added before the plain line of type 0x50. A walk that ended at
    // the first rejected object would therefore miss the plain line.
    w.lineFilter.AddType(0x50);
    const auto filtered = walk(true);
    ASSERT_EQ(filtered.size(), 1u);
    EXPECT_EQ(filtered.begin()->first, map.IdOf(map.plain));
}

TEST(ExtendedObjects, AreaCallbacksAreToldTheyHaveAnAreaWhetherClassicOrExtended)
{
    // The callbacks hear the kind of the object: 0 for an area, 2 for a line, as the classic readers tell them.
    Extended_t map;
    ASSERT_EQ(map.status, MDB_ok);
    auto& w = map.w;
    w.options = MDB_include_extended_areas | MDB_include_extended_lines;
    std::map<std::uint32_t, std::vector<std::uint32_t>> kinds; // by the feature's type
    // Captures nothing and gets its map through the user pointer, so `kinds` has to outlive the
    // walks below. The loops there have empty bodies because the walk itself makes the calls.
    const auto record = [](MDB_work_area_tag_type*, std::uint32_t* state, std::uint32_t kind, void* feature,
                           std::uint32_t, void* user) -> std::uint32_t {
        auto& seen = *static_cast<std::map<std::uint32_t, std::vector<std::uint32_t>>*>(user);
        seen[static_cast<MDB_feature_type*>(feature)->type].push_back(kind);
        if (*state == 0)
            *state = 2;
        return MDB_ok;
    };
    w.areaCallback = w.lineCallback = record;
    w.areaUser = w.lineUser = &kinds;
    auto& f = map.feature;
    for (auto s = MDB_first_area(&w, &f, MDB_all_points, nullptr); s == MDB_ok;
         s = MDB_next_area(&w, &f, MDB_all_points, nullptr)) {
    }
    for (auto s = MDB_first_line(&w, &f, MDB_all_points, nullptr); s == MDB_ok;
         s = MDB_next_line(&w, &f, MDB_all_points, nullptr)) {
    }
    // Two entries each, as the callback is called twice per object. The five objects have
    // different types, so no entry mixes two of them, and a type that was never reported gives an
    // empty vector and fails the comparison.
    const std::vector<std::uint32_t> area{0, 0}, line{2, 2};
    EXPECT_EQ(kinds[0x14], area) << "the classic area";
    EXPECT_EQ(kinds[0x86], area) << "an extended area";
    EXPECT_EQ(kinds[0x83], area);
    EXPECT_EQ(kinds[0x41], line) << "an extended line";
    EXPECT_EQ(kinds[0x50], line);
}

TEST(ExtendedObjects, ExtendedAreasComeAfterTheClassicAreasOfAllSubdivisions)
{
    // Two subdivisions at the finest level, each with a classic and an extended area.
    mdb::testing::MemoryTile_t map;
    map.tile.levels = {{24, 2, 1}, {18, 1, 1}};
    // The two positions lie on either side of longitude 0, one in each subdivision, so the sign of
    // the west bound later tells which subdivision an area came from.
    for (const double west : {-0.15, 0.05})
        for (const auto kind : {Kind_t::Area, Kind_t::ExtendedArea}) {
            Feature_t area;
            area.kind = kind;
            area.type = kind == Kind_t::Area ? 0x14 : 0x83;
            area.subtype = kind == Kind_t::Area ? -1 : 1;
            area.points = {{-0.1, west}, {-0.1, west + 0.05}, {-0.05, west + 0.05}};
            map.tile.features.push_back(area);
        }
    ASSERT_EQ(map.Open(), MDB_ok);
    map.w.options = MDB_include_extended_areas;
    std::vector<scposn_type> storage(8);
    auto area = WithRoom(storage);
    // A vector, because the order is what counts. The features were added as classic, extended,
    // classic, extended, but the walk has to give both classic areas before the first extended
    // one.
    std::vector<std::pair<std::uint16_t, std::int32_t>> found;
    for (auto s = MDB_first_area(&map.w, &area, MDB_all_points, nullptr); s == MDB_ok;
         s = MDB_next_area(&map.w, &area, MDB_all_points, nullptr))
        found.emplace_back(area.type, area.bounds.west < 0 ? 0 : 1);
    EXPECT_EQ(found, (std::vector<std::pair<std::uint16_t, std::int32_t>>{{0x14, 0}, {0x14, 1}, {0x83, 0}, {0x83, 1}}));
}

TEST(ExtendedObjects, AWalkWhoseExtendedOffsetsCannotBeReadFails)
{
    Extended_t map;
    map.Add(Kind_t::ExtendedPoint, 0x10B, 0, "BUOY", "", {{0.02, 0.02}});
    // The buoy was added after the constructor had opened the map, so the tile is written anew.
    // This local result hides the fixture's member of the same name.
    auto written = mapfixture::WriteTile(map.tile);
    // The extended-offset records lie beyond the tree subfile.
    auto& tree = written.files.at("12345678.TRE");
    for (int i = 0; i < 4; ++i)
        tree[124 + i] = static_cast<char>(0xF0);
    for (const auto& [name, bytes] : written.files)
        map.database.Add(name, bytes);
    MDB_work_area_tag_type w;
    // Opening is still expected to succeed: the bad offset shows only when a walk needs the
    // records.
    ASSERT_EQ(MDB_open_map(&w, "12345678", nullptr, &map.database), MDB_ok);
    w.options = MDB_include_extended_lines;
    const auto lines = MDB_first_line(&w, &map.feature, MDB_all_points, nullptr);
    EXPECT_NE(lines, MDB_ok);
    // MDB_not_found is how a walk says that nothing is left. A damaged map has to give another
    // status, or a caller would take it for one without extended lines.
    EXPECT_NE(lines, MDB_not_found) << "the extended lines are not passed over";
    MDB_point_type point;
    const auto points = MDB_first_point_in_window(&w, &point, nullptr);
    EXPECT_NE(points, MDB_ok);
    EXPECT_NE(points, MDB_not_found) << "nor the extended points";
}

TEST(ExtendedObjects, AnAreaOfStoredTypeSixSubtype19IsType134OfAttributeClass16)
{
    Extended_t map;
    ASSERT_EQ(map.status, MDB_ok);
    // `map.feature` describes the reef only until the next call of `Attributes`, so its type,
    // subtype and points are checked before the depth area is read.
    const auto reef = map.Attributes(map.reef, false);
    EXPECT_EQ(map.feature.type, 134);
    EXPECT_EQ(map.feature.subtype, 19);
    EXPECT_EQ(reef.attributeClass, 16);
    EXPECT_EQ(reef.codeX, 24);
    EXPECT_EQ(reef.codeY, 24);
    EXPECT_EQ(reef.more[0], 1u);
    EXPECT_EQ(reef.more[3], 0x80000004u);
    EXPECT_EQ(map.Read(), map.Placed(map.reef));

    const auto depth = map.Attributes(map.depth, false);
    EXPECT_EQ(depth.attributeClass, 2);
    EXPECT_EQ(depth.first, -1);
    const auto cable = map.Attributes(map.cable, true);
    EXPECT_EQ(cable.attributeClass, 6);
    EXPECT_EQ(cable.code, 3);
    EXPECT_EQ(cable.value16, 257);
    EXPECT_FALSE(cable.secondFlag);
    // Asking for an earlier object after a later one starts the section again.
    EXPECT_EQ(map.Attributes(map.reef, false).attributeClass, 16);
}

/// Calls `visit` with each point of the window, in walk order.
template <typename Visit_t>
void ForEachPoint(MDB_work_area_tag_type& w, Visit_t visit)
{
    MDB_point_type point;
    // Ends on any status other than MDB_ok, whether the end of the walk or a failure, and does not
    // report which. Callers therefore check how many points they were given. The same `point` is
    // reused at each step.
    for (auto s = MDB_first_point_in_window(&w, &point, nullptr); s == MDB_ok;
         s = MDB_next_point_in_window(&w, &point, nullptr))
        visit(point);
}

/// Extended point i of type 0x10B, with subtype i, north of the others before it.
Feature_t NumberedPoint(int i, std::string attributes)
{
    Feature_t point;
    point.kind = Kind_t::ExtendedPoint;
    point.type = 0x10B;
    // Tests add these points first and in order, so the subtype of a found point is also its index
    // in `placed`.
    point.subtype = i;
    point.attributes = std::move(attributes);
    point.points = {{0.01 * i, 0.02}};
    return point;
}

TEST(ExtendedObjects, PointsStepOverTheirAttributeBlocks)
{
    mdb::testing::MemoryTile_t map;
    map.tile.levels = {{24, 1, 1}, {18, 1, 1}};
    // Blocks of two, five and no bytes. A wrong length for one of them would make the reading of
    // the next point start at the wrong byte.
    const std::string blocks[] = {std::string("\x81\x05", 2), std::string("\xE0\x07\x01\x02\x03", 5), ""};
    for (int i = 0; i < 3; ++i) {
        auto point = NumberedPoint(i, blocks[i]);
        point.label = "BUOY " + std::to_string(i);
        map.tile.features.push_back(point);
    }
    ASSERT_EQ(map.Open(), MDB_ok);
    std::vector<std::uint8_t> subtypes;
    ForEachPoint(map.w, [&](const MDB_point_type& point) {
        subtypes.push_back(point.subtype);
        EXPECT_EQ(point.position.lat, map.written.placed[point.subtype].points[0].latitude);
    });
    EXPECT_EQ(subtypes, (std::vector<std::uint8_t>{0, 1, 2}));
}

TEST(ExtendedObjects, PointsOfAMapWithExtraBitsTakeTheCorrectionsOfTheirRecords)
{
    // Three extra bits: each extended point owns 8 bits of its subdivision's stream of extended points, a 4-bit
    // longitude and then a 4-bit latitude correction in units of 2^5 semicircles. A classic point beside them has
    // a stream of its own, which this map leaves empty.
    mdb::testing::MemoryTile_t map;
    map.tile.levels = {{24, 1, 1}, {18, 1, 1}};
    map.tile.extraBits = 3;
    // Longitude first, then latitude. The pair -8 and 7 takes both ends of what a signed 4-bit
    // number can hold.
    const int corrections[3][2] = {{2, -3}, {-8, 7}, {0, -1}};
    for (int i = 0; i < 3; ++i) {
        // Only the middle point has an attribute block, so the corrections must stay matched to
        // their points whether or not a block lies between them.
        auto point = NumberedPoint(i, i == 1 ? std::string("\xE0\x07\x01\x02\x03", 5) : "");
        point.extraLongitude = corrections[i][0];
        point.extraLatitude = corrections[i][1];
        map.tile.features.push_back(point);
    }
    Feature_t classic;
    classic.type = 0x2F;
    classic.points = {{0.03, 0.03}};
    map.tile.features.push_back(classic);
    ASSERT_EQ(map.Open(), MDB_ok);
    std::vector<std::uint32_t> ids;
    ForEachPoint(map.w, [&](const MDB_point_type& point) {
        ids.push_back(point.id);
        // The classic point was added last, at index 3, and has no correction; for the others the
        // subtype is the index.
        const std::size_t f = point.type == 0x2F ? 3 : point.subtype;
        const auto& placed = map.written.placed[f].points[0];
        const int lon = f < 3 ? corrections[f][0] : 0, lat = f < 3 ? corrections[f][1] : 0;
        // A unit is 2^5 = 32, so point 1 with the pair -8 and 7 moves by -256 in longitude and 224
        // in latitude.
        EXPECT_EQ(point.position.lon, placed.longitude + lon * 32) << f;
        EXPECT_EQ(point.position.lat, placed.latitude + lat * 32) << f;
    });
    MDB_point_type point;
    ASSERT_EQ(ids.size(), 4u);
    // Read again out of order: asking for an earlier point starts the records' count over.
    for (const std::size_t k : {3u, 1u, 2u}) {
        point.id = ids[k];
        ASSERT_EQ(MDB_read_point(nullptr, &point, &map.w), MDB_ok) << k;
        if (point.type == 0x2F)
            continue;
        EXPECT_EQ(point.position.lat,
                  map.written.placed[point.subtype].points[0].latitude + corrections[point.subtype][1] * 32)
            << k;
    }
}

TEST(ExtendedObjects, AMapThatSaysSoGivesAPointItsTypeInItsPropertyRecord)
{
    // A point of stored type 0x50 whose property record holds the code 0x0135 (field 5, two bytes); the layout of
    // type 0x50 lies in record 15 of the table store. With bit 5 of the region's flags word the code is the
    // point's type and subtype; without it, it is only the record's code.
    for (const bool typeInProperties : {false, true}) {
        mapfixture::Tile_t tile;
        tile.levels = {{24, 1, 1}, {18, 1, 1}};
        Feature_t point;
        point.kind = Kind_t::ExtendedPoint;
        point.type = 0x150;
        point.subtype = 4;
        // Lowest byte first, so 35 01 is the code 0x0135.
        point.references = std::string("\x35\x01", 2);
        point.points = {{0.01, 0.01}};
        tile.features.push_back(point);
        auto written = mapfixture::WriteTile(tile);
        auto& rgn = written.files["12345678.RGN"];
        // Each byte is a whole record of length 0, as 0 << 1 | 1 is 1. Fifteen of them take the
        // numbers 0 to 14 and leave 15 for the layout.
        std::string store(15, '\x01');
        // The length is given because the literal holds zero bytes, at the first of which a plain
        // conversion to a string would stop.
        const std::string layout("\x02\x50\x20\0\0\0\x01\0\0\0\0\0\0\0", 14);
        // A record begins with its length shifted left by one, with the lowest bit set: 14 bytes
        // give 14 << 1 | 1 = 29.
        store += static_cast<char>(layout.size() << 1 | 1) + layout;
        mdb::testing::AppendTableStore(rgn, store);
        // `rgn` refers to the bytes in `written`, so this change and the table store must be in
        // place before the files are added to the database.
        if (typeInProperties)
            rgn[121] = static_cast<char>(rgn[121] | 0x20);
        mpl::MemoryMapsDatabase_t database{false, 16};
        for (const auto& [name, bytes] : written.files)
            database.Add(name, bytes);
        MDB_work_area_tag_type w;
        ASSERT_EQ(MDB_open_map(&w, "12345678", nullptr, &database), MDB_ok);
        MDB_point_type found;
        ASSERT_EQ(MDB_first_point_in_window(&w, &found, nullptr), MDB_ok);
        EXPECT_EQ(found.code, 0x0135u);
        EXPECT_EQ(found.type, typeInProperties ? 0x135u : 0x150u);
        EXPECT_EQ(found.subtype, typeInProperties ? 1u : 4u);
        // The filter decides on the type that the record gives.
        w.pointFilter.SetMode(mpl::Criteria_t::Include);
        w.pointFilter.AddType(0x150);
        // The filter lets through only type 0x150. When the record makes the point a 0x135, the
        // tile's single point is rejected and the new walk finds nothing.
        EXPECT_EQ(MDB_first_point_in_window(&w, &found, nullptr), typeInProperties ? MDB_not_found : MDB_ok);
        MDB_close_map(&w);
    }
}

TEST(ExtendedObjects, AddressPointsHaveTheirPropertiesInTheirAttributeBlock)
{
    mdb::testing::MemoryTile_t map;
    map.tile.levels = {{24, 1, 1}, {18, 1, 1}};
    // Least significant bit first: 22 bits of a name offset, a house number of the digit pairs 0x8C and 0x95
    // ("11" and "1-"), and no street, city, ZIP or phone.
    const std::uint64_t bits = 1ull << 22 | 0x8Cull << 23 | 0x95ull << 31;
    std::string block = "\xF0\x0D";
    // Six bytes, lowest first. The value is 0x4AC6400000, so they are 00 00 40 C6 4A 00, and the
    // zero bits above the house number are the absent fields. Appending byte by byte keeps the
    // zero bytes in the block.
    for (int i = 0; i < 6; ++i)
        block += static_cast<char>(bits >> (8 * i));
    Feature_t point;
    point.kind = Kind_t::ExtendedPoint;
    point.type = 0x10B;
    point.attributes = block;
    point.points = {{0.01, 0.02}};
    map.tile.features.push_back(point);
    ASSERT_EQ(map.Open(), MDB_ok);
    MDB_point_type found;
    ASSERT_EQ(MDB_first_point_in_window(&map.w, &found, nullptr), MDB_ok);
    // The feature was given no POI record, so this reference can only come from its attribute
    // block.
    ASSERT_NE(found.poiReference, MDB_none);
    MDB_poi_info_type info;
    const MDB_poi_point_type poi{found.type, found.poiReference, 0};
    ASSERT_EQ(MDB_read_poi_info(&map.w, &info, &poi, MDB_label_narrow), MDB_ok);
    // The pairs "11" and "1-" join to "111": the dash fills the unused half of the last pair and
    // is not counted in the length.
    EXPECT_STREQ(info.address, "111");
    EXPECT_EQ(info.houseNumberLength, 3);
    EXPECT_EQ(info.street, MDB_poi_none);
    EXPECT_EQ(info.city, MDB_poi_none);
}

TEST(ExtendedObjects, AttributeClassesFollowKindTypeAndSubtype)
{
    // The columns are subtype, kind, type and expected class. All three inputs matter: type 0x86
    // with subtype 19 is class 16 as an area but class 1 as a line.
    const struct {
        std::uint32_t subtype, kind, type;
        std::uint8_t expected;
    } cases[] = {
        {8, MDB_line_kind, 0x41, 6},    {9, MDB_line_kind, 0x41, 11},   {5, MDB_line_kind, 0x41, 3},
        {7, MDB_line_kind, 0x41, 3},    {10, MDB_line_kind, 0x41, 1},   {19, MDB_area_kind, 0x86, 16},
        {21, MDB_area_kind, 0x86, 16},  {1, MDB_area_kind, 0x86, 5},    {12, MDB_point_kind, 0x103, 2},
        {11, MDB_point_kind, 0x103, 3}, {0, MDB_point_kind, 0x136, 14}, {3, MDB_point_kind, 0x139, 1},
        {0, MDB_point_kind, 0x101, 7},  {8, MDB_area_kind, 0x93, 19},   {19, MDB_line_kind, 0x86, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MDB_attribute_class(c.subtype, c.kind, c.type), c.expected)
            << c.kind << " " << std::hex << c.type << " " << std::dec << c.subtype;
    // The width is that of the highest index, one less than the count: 256 entries end at index
    // 255 and fit one byte, 257 need two, and 65537 end at 65536 and need three. No entries need
    // no bytes.
    EXPECT_EQ(MDB_count_byte_width(0), 0u);
    EXPECT_EQ(MDB_count_byte_width(256), 1u);
    EXPECT_EQ(MDB_count_byte_width(257), 2u);
    EXPECT_EQ(MDB_count_byte_width(65537), 3u);
}

} // namespace
