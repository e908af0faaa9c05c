#include "mdb/PointGroups.h"
#include "mdb/Features.h"
#include "mdb/Labels.h"
#include "mdb/Poi.h"

#include "TileParts.h"

#include "mdb/testing/Nodes.h"
#include "mdb/testing/Tile.h"
#include "mpl/MapsDatabase.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

using mapfixture::Feature_t;
using mapfixture::Kind_t;
using mdb::testing::CodeTable;

// A group of two members: a road reference; member 0 with a label offset of 0; member 1 with the value 7; their
// type bytes (0x10C subtype 3, 0x10B subtype 4); common positive signs and the deltas (2, 1) of member 1.
const std::string Group("\xE0\x1D\x05\x18\x00\x00\x00\x24\x07\x00\x00\x00\x23\x04\xAD\x00", 16);

struct Grouped_t {
    /// `labels` are the labels of points of type 0x2A of their own, before the group.
    /// `shape` may change the tile before it is written, and `damage` its files after.
    explicit Grouped_t(const std::string& group = Group, const std::vector<std::string>& labels = {},
                       bool throughNodes = false, const std::function<void(mapfixture::Tile_t&)>& shape = {},
                       const std::function<void(mapfixture::Files_t&)>& damage = {})
    {
        tile.levels = {{24, 1, 1}, {18, 1, 1}};
        if (throughNodes)
            ReachRoadThroughNodes();
        double at = 0.05;
        for (const auto& text : labels) {
            Feature_t labelled;
            labelled.type = 0x2A;
            labelled.label = text;
            labelled.points = {{at, 0.05}};
            at += 0.01;
            tile.features.push_back(labelled);
        }
        Feature_t opener;
        opener.kind = Kind_t::ExtendedPoint;
        opener.type = 0x10A;
        opener.subtype = 1;
        opener.attributes = group;
        opener.points = {{0.01, 0.02}};
        tile.features.push_back(opener);
        Feature_t after;
        after.kind = Kind_t::ExtendedPoint;
        after.type = 0x110;
        after.points = {{0.03, 0.04}};
        tile.features.push_back(after);
        if (shape)
            shape(tile);
        auto written = mapfixture::WriteTile(tile);
        auto& rgn = written.files["12345678.RGN"];
        mdb::testing::AppendTableStore(rgn, CodeTable);
        placed = written.placed;
        placed.erase(placed.begin(), placed.begin() + static_cast<std::ptrdiff_t>(labels.size()));
        if (throughNodes)
            written.files["12345678.NOD"] = Nod();
        if (damage)
            damage(written.files);
        for (const auto& [name, bytes] : written.files)
            database.Add(name, bytes);
        status = MDB_open_map(&w, "12345678", nullptr, &database);
    }

    /// Road 0 "NODE RD" / "OAK AVE", numbered 1 to 21 and then 23 to 41 on its odd side, is every item of the
    /// finest subdivision's list of roads reached through routing nodes; its routing road runs through three
    /// nodes, of which the middle one is a node point of its one segment. It goes on in the record of road 1,
    /// "PINE ST" / "BIRCH LN", numbered 101 to 121 and 123 to 141.
    void ReachRoadThroughNodes()
    {
        tile.throughNodes = true;
        tile.roads.resize(2);
        tile.roads[0].labels = {"NODE RD", "OAK AVE"};
        tile.roads[0].withNumbers = true;
        tile.roads[0].numbers = {1, 21, {2, 0}, {{23, 41}}};
        // Its further record, with numbers of its own.
        tile.roads[0].further = true;
        tile.roads[1].labels = {"PINE ST", "BIRCH LN"};
        tile.roads[1].withNumbers = true;
        tile.roads[1].numbers = {101, 121, {2, 0}, {{123, 141}}};
        tile.nodeItems[3] = std::string("\x11\x01\x00\x04\x00\x00\x00\x00\x00", 9);
    }

    /// The group's members in the window walk's order, read with value A of four bits.
    std::vector<MDB_point_type> Members()
    {
        w.label.poiProperties.flags = 3u << 14;
        std::vector<MDB_point_type> members;
        MDB_point_type point;
        for (auto s = MDB_first_point_in_window(&w, &point, nullptr); s == MDB_ok;
             s = MDB_next_point_in_window(&w, &point, nullptr))
            if (point.group)
                members.push_back(point);
        return members;
    }

    static std::string Nod()
    {
        mapfixture::Nod_t nod;
        mapfixture::NodRoad_t road;
        mapfixture::NodLevel_t level;
        road.levels = {level};
        nod.roads = {road};
        mapfixture::NodNode_t from{0, {0.01, 0.02}};
        from.arcs = {mapfixture::NodArc_t{1, 0, false, false, 1}};
        mapfixture::NodNode_t middle{0, {0.015, 0.02}};
        middle.arcs = {mapfixture::NodArc_t{1, 0, false, false, 2}};
        mapfixture::NodNode_t to{0, {0.02, 0.02}};
        to.arcs = {mapfixture::NodArc_t{2}};
        nod.nodes = {from, middle, to};
        return mapfixture::WriteNod(nod);
    }

    mapfixture::Tile_t tile;
    std::vector<mapfixture::Placed_t> placed;
    mpl::MemoryMapsDatabase_t database{false, 16};
    MDB_work_area_tag_type w;
    MDB_status_type status = MDB_error;
};

TEST(PointGroups, MembersComeOutAsPointsFromTheOpenersPosition)
{
    Grouped_t map;
    ASSERT_EQ(map.status, MDB_ok);
    std::vector<MDB_point_type> points;
    MDB_point_type point;
    for (auto s = MDB_first_point_in_window(&map.w, &point, nullptr); s == MDB_ok;
         s = MDB_next_point_in_window(&map.w, &point, nullptr))
        points.push_back(point);
    ASSERT_EQ(points.size(), 3u);
    const auto& opener = map.placed[0].points[0];
    EXPECT_EQ(points[0].type, 0x10C);
    EXPECT_EQ(points[0].subtype, 3);
    EXPECT_EQ(points[0].position.lat, opener.latitude);
    EXPECT_EQ(points[0].position.lon, opener.longitude);
    EXPECT_EQ(points[1].type, 0x10B);
    EXPECT_EQ(points[1].subtype, 4);
    EXPECT_EQ(points[1].position.lat, opener.latitude + (1 << 8));
    EXPECT_EQ(points[1].position.lon, opener.longitude + (2 << 8));
    EXPECT_EQ(points[2].type, 0x110);
    EXPECT_EQ(points[2].position.lat, map.placed[1].points[0].latitude);
    EXPECT_EQ(points[2].id & 0xFFF, 3u); // the members took items 1 and 2

    // Read again by identifier, the second member alone.
    MDB_point_type second;
    second.id = points[1].id;
    ASSERT_EQ(MDB_get_point_by_id(&map.w, &second, nullptr), MDB_ok);
    EXPECT_EQ(second.position.lon, points[1].position.lon);
}

TEST(PointGroups, AGroupWithoutItsMarkerIsRefused)
{
    Grouped_t map;
    ASSERT_EQ(map.status, MDB_ok);
    MDB_point_group_type group;
    // The opener's block lies after its six-byte head; reading it one byte later meets no group head.
    const std::uint32_t block = map.w.region.extended[2].offset + 6;
    ASSERT_EQ(MDB_read_point_group(&map.w, block, 1, {}, 24, &group), MDB_ok);
    EXPECT_EQ(group.count, 2u);
    EXPECT_EQ(group.flags & 0x1FFFF, 6u); // the road reference plus one
    EXPECT_TRUE(group.members[1].hasValue);
    EXPECT_EQ(group.members[1].value, 7u);
    EXPECT_EQ(group.members[0].label, MDB_none);
    EXPECT_EQ(MDB_read_point_group(&map.w, block + 1, 1, {}, 24, &group), MDB_error);
}

TEST(PointGroups, DamageBehindAMemberLeavesTheMembersBeforeIt)
{
    // The group of two members, cut inside member 1's deltas, or with member 1's label running past its header.
    for (const auto& group : {std::string("\xE0\x1B\x05\x18\x00\x00\x00\x24\x07\x00\x00\x00\x23\x04\xAD", 15),
                              std::string("\xE0\x17\x05\x18\x00\x00\x00\x0C\x07\x23\x04\xAD\x00", 13)}) {
        Grouped_t map{group};
        ASSERT_EQ(map.status, MDB_ok);
        const auto members = map.Members();
        ASSERT_EQ(members.size(), 1u) << group.size();
        EXPECT_EQ(members[0].type, 0x10C);
        EXPECT_EQ(members[0].position.lon, map.placed[0].points[0].longitude);
    }
}

TEST(PointGroups, AGroupOfLongMemberHeadersPast64KiBIsRead)
{
    // Seventeen members whose headers each take 4095 further bytes, their labels in place: 69 689 bytes of group
    // data, more than 64 KiB, as a group of up to 256 members with headers of up to 4098 bytes may hold.
    std::string members;
    for (int i = 0; i < 17; ++i)
        members += std::string("\x07\xF0\xFF", 3) + std::string(0xFFF, '\x01');
    const std::string data = std::string("\x05", 1) + members + std::string(17, '\0') + std::string("\xA0\0\0\0\0", 5);
    ASSERT_EQ(data.size(), 69689u);
    const std::string group = std::string("\xE0\xCC\x81\x08", 4) + data;
    Grouped_t map{group};
    ASSERT_EQ(map.status, MDB_ok);
    MDB_point_group_type read;
    const std::uint32_t block = map.w.region.extended[2].offset + 6;
    std::uint8_t head = 0;
    ASSERT_EQ(mpl::MdbFileRead(map.w.region.file, static_cast<std::int32_t>(map.w.region.base + block), &head, 1), 0);
    ASSERT_EQ(head, 0xE0) << "the group's head";
    ASSERT_EQ(MDB_read_point_group(&map.w, block, 16, {}, 24, &read), MDB_ok);
    EXPECT_EQ(read.count, 17u);
    EXPECT_EQ(read.members[16].label & 0x80000000u, 0x80000000u);
}

/// Bits least significant first.
struct BitWriter_t {
    std::string bytes;
    std::uint32_t bit = 0;
    void Put(std::uint64_t value, std::uint32_t n)
    {
        for (std::uint32_t i = 0; i < n; ++i, ++bit) {
            if (bit % 8 == 0)
                bytes += '\0';
            if ((value >> i) & 1)
                bytes.back() = static_cast<char>(bytes.back() | (1 << (bit % 8)));
        }
    }
};

/// Where the labels of a tile holding `texts` (as in Grouped_t) lie in its label subfile, found by reading each offset.
std::map<std::string, std::uint32_t> LabelOffsets(const std::vector<std::string>& texts, bool throughNodes = false)
{
    std::map<std::string, std::uint32_t> labels;
    Grouped_t probe(Group, texts, throughNodes);
    if (probe.status != MDB_ok)
        return labels;
    for (const auto& text : texts)
        for (std::uint32_t candidate = 0; candidate < 0x400 && !labels.count(text); ++candidate) {
            char buffer[256] = {};
            if (MDB_read_label(&probe.w, candidate, buffer, sizeof buffer, MDB_label_narrow, nullptr) == MDB_ok &&
                text == buffer)
                labels[text] = candidate;
        }
    return labels;
}

/// A group of two address points of road reference 4 whose flags byte gives each member its side-kind, a
/// road-step count and a street label. Member 0 has the value 9 in its header, the house number as the label
/// "7-1B", the street "ELM ST" and value A 5; member 1 the plain number 4 and no value.
/// `steps`: the road steps of member 1, which lead from the group's road to its further records.
std::string AddressGroup(const std::map<std::string, std::uint32_t>& labels, std::uint32_t steps = 0)
{
    BitWriter_t first;
    first.Put(0, 22); // no label of its own
    first.Put(1, 1);  // the second side
    first.Put(2, 2);  // side-kind 2
    first.Put(0, 3);  // no road steps
    first.Put(0x7, 4);
    first.Put(labels.at("7-1B"), 22);
    first.Put(1, 1);
    first.Put(labels.at("ELM ST"), 22);
    first.Put(0, 1); // no phone
    first.Put(1, 1);
    first.Put(5, 4); // value A
    BitWriter_t second;
    second.Put(0, 22);
    second.Put(0, 1);
    second.Put(1, 2);
    second.Put(steps, 3);
    second.Put(0, 1);
    second.Put(4, 8);
    second.Put(0, 3); // no street, phone or value A
    // Member 0: a two-byte head whose flags say "label offset, value" and whose four bits after them are the value.
    std::string data = std::string("\x04\x3C", 2) + static_cast<char>(0x26 << 2 | 1) +
                       static_cast<char>(first.bytes.size()) + first.bytes;
    data += static_cast<char>(second.bytes.size() << 3) + second.bytes;
    data += std::string("\x23\x04\xAD\x00", 4);
    return std::string("\xE4", 1) + static_cast<char>(data.size() << 1 | 1) + data;
}

TEST(PointGroups, MembersReadTheirAddressPropertiesAndValues)
{
    const std::vector<std::string> texts = {"7-1B", "ELM ST"};
    const std::map<std::string, std::uint32_t> labels = LabelOffsets(texts);
    ASSERT_EQ(labels.size(), 2u);
    Grouped_t map(AddressGroup(labels), texts);
    ASSERT_EQ(map.status, MDB_ok);
    const auto members = map.Members();
    ASSERT_EQ(members.size(), 2u);
    EXPECT_EQ(members[0].group & 0x1FFFF, 5u);
    EXPECT_EQ(members[0].group >> 17, 0x3Cu);

    const MDB_poi_point_type first{members[0].type, members[0].poiReference, members[0].group, members[0].id};
    MDB_member_properties_type properties;
    ASSERT_EQ(MDB_read_member_properties(&properties, &map.w, &first), MDB_ok);
    EXPECT_EQ(properties.value, 9u);
    EXPECT_EQ(properties.side, 1);
    EXPECT_EQ(properties.sideKind, 2);
    EXPECT_TRUE(properties.numberIsLabel);
    EXPECT_EQ(properties.street, labels.at("ELM ST"));
    std::uint32_t valueA = 0;
    ASSERT_EQ(MDB_get_member_value(&map.w, &first, &valueA), MDB_ok);
    EXPECT_EQ(valueA, 5u);
    EXPECT_EQ(MDB_get_member_value(&map.w, &first, nullptr), MDB_error);
    // A member's custom icon is its value A, whatever its information record holds.
    std::uint32_t icon = 0;
    ASSERT_EQ(first.type, 268);
    ASSERT_EQ(MDB_get_point_icon(&map.w, &first, &icon), MDB_ok);
    EXPECT_EQ(icon, 5u);

    // The group's road is reached through routing nodes, which this map has not: the member's own fields are
    // there, and the status says that the road was not found.
    MDB_poi_info_type info;
    EXPECT_EQ(MDB_read_poi_info(&map.w, &info, &first, MDB_label_narrow), MDB_not_found);
    EXPECT_STREQ(info.address, "7 ELM ST APT B");
    EXPECT_EQ(info.houseNumberLength, 1);
    EXPECT_EQ(info.unitLength, 5);
    EXPECT_EQ(info.valueA, 5u);

    const MDB_poi_point_type second{members[1].type, members[1].poiReference, members[1].group, members[1].id};
    ASSERT_EQ(MDB_read_member_properties(&properties, &map.w, &second), MDB_ok);
    EXPECT_EQ(properties.value, 0u);
    EXPECT_EQ(properties.sideKind, 1);
    EXPECT_TRUE(properties.hasNumber);
    EXPECT_FALSE(properties.numberIsLabel);
    EXPECT_EQ(properties.number, 4u);
    EXPECT_EQ(properties.street, MDB_none);
    EXPECT_EQ(properties.fields.valueA, MDB_poi_none);
}

TEST(PointGroups, AMemberAddressOfMoreThan150BytesDoesNotFit)
{
    // "7 <street> APT B": 150 bytes with a street of 142 letters, 151 with one of 143.
    for (const std::size_t length : {std::size_t{142}, std::size_t{143}}) {
        const std::vector<std::string> texts = {"7-1B", std::string(length, 'E')};
        std::map<std::string, std::uint32_t> labels = LabelOffsets(texts);
        ASSERT_EQ(labels.size(), 2u);
        labels["ELM ST"] = labels.at(texts[1]);
        Grouped_t map(AddressGroup(labels), texts);
        ASSERT_EQ(map.status, MDB_ok);
        map.w.label.poiProperties.flags = 3u << 14;
        MDB_point_type point;
        auto s = MDB_first_point_in_window(&map.w, &point, nullptr);
        for (; s == MDB_ok && !point.group; s = MDB_next_point_in_window(&map.w, &point, nullptr)) {
        }
        ASSERT_EQ(s, MDB_ok);
        const MDB_poi_point_type first{point.type, point.poiReference, point.group, point.id};
        MDB_poi_info_type info;
        EXPECT_EQ(MDB_read_poi_info(&map.w, &info, &first, MDB_label_narrow),
                  length == 142 ? MDB_not_found : MDB_no_room)
            << length;
    }
}

TEST(PointGroups, AMembersRoadReachedThroughRoutingNodesGivesItsStreetAndNumber)
{
    const std::vector<std::string> texts = {"7-1B", "ELM ST"};
    const std::map<std::string, std::uint32_t> labels = LabelOffsets(texts, true);
    ASSERT_EQ(labels.size(), 2u);
    Grouped_t map(AddressGroup(labels), texts, true);
    ASSERT_EQ(map.status, MDB_ok);
    std::vector<MDB_point_type> members = map.Members();
    ASSERT_EQ(members.size(), 2u);
    // Member 0 names its own street and number; member 1 has the plain number 4 on side 0, whose street is the
    // road's label of its side-kind. Its node is the road's one node point plus its value 0, so that its number
    // counts 4 from the first odd number of the road's second stretch, 23.
    MDB_poi_info_type info;
    const MDB_poi_point_type first{members[0].type, members[0].poiReference, members[0].group, members[0].id};
    ASSERT_EQ(MDB_read_poi_info(&map.w, &info, &first, MDB_label_narrow), MDB_ok);
    EXPECT_STREQ(info.address, "7 ELM ST APT B");
    const MDB_poi_point_type second{members[1].type, members[1].poiReference, members[1].group, members[1].id};
    ASSERT_EQ(MDB_read_poi_info(&map.w, &info, &second, MDB_label_narrow), MDB_ok);
    EXPECT_STREQ(info.address, "27 OAK AVE");

    // One road step: the street and the numbers are those of the road's further record.
    Grouped_t stepped(AddressGroup(labels, 1), texts, true);
    ASSERT_EQ(stepped.status, MDB_ok);
    members = stepped.Members();
    ASSERT_EQ(members.size(), 2u);
    const MDB_poi_point_type further{members[1].type, members[1].poiReference, members[1].group, members[1].id};
    ASSERT_EQ(MDB_read_poi_info(&stepped.w, &info, &further, MDB_label_narrow), MDB_ok);
    EXPECT_STREQ(info.address, "127 BIRCH LN");
}

TEST(PointGroups, AMembersZipCodeIsItsStretchsAndADamagedListFailsTheAddress)
{
    // Member 1 lies at the road's second stretch: a ZIP list of one stretch of code 1 and one of code 2 gives it
    // code 2. Damaged, the second run says that it holds the codes of both sides, of which the list holds one.
    const std::vector<std::string> texts = {"7-1B", "ELM ST"};
    const std::map<std::string, std::uint32_t> labels = LabelOffsets(texts, true);
    for (const bool damaged : {false, true}) {
        const auto shape = [](mapfixture::Tile_t& tile) {
            tile.zips = {"8001", "8002"};
            tile.roads[0].zips = {{1, 0, {1, 0}}, {1, 0, {2, 0}}};
        };
        Grouped_t map(AddressGroup(labels), texts, true, shape, [&](mapfixture::Files_t& files) {
            if (!damaged)
                return;
            auto& net = files.at("12345678.NET");
            const std::string list("\x04\x00\x01\x00\x02", 5);
            const auto at = net.find(list);
            ASSERT_NE(at, std::string::npos);
            ASSERT_EQ(net.find(list, at + 1), std::string::npos);
            net[at + 3] = '\x60';
        });
        ASSERT_EQ(map.status, MDB_ok);
        const auto members = map.Members();
        ASSERT_EQ(members.size(), 2u);
        const MDB_poi_point_type second{members[1].type, members[1].poiReference, members[1].group, members[1].id};
        MDB_poi_info_type info;
        const auto status = MDB_read_poi_info(&map.w, &info, &second, MDB_label_narrow);
        if (damaged) {
            EXPECT_EQ(status, MDB_error) << "a ZIP code of the stretch before, with " << info.zip;
        } else {
            ASSERT_EQ(status, MDB_ok);
            EXPECT_STREQ(info.address, "27 OAK AVE");
            EXPECT_EQ(info.zip, 2u);
        }
    }
}

TEST(PointGroups, AMemberNumberCountsFromTheRangeStartTowardsItsEnd)
{
    EXPECT_EQ(MDB_member_house_number(20, 2, 4), 16u);
    EXPECT_EQ(MDB_member_house_number(2, 20, 4), 6u);
}

} // namespace
