#include "mdb/Poi.h"
#include "mdb/Labels.h"
#include "mdb/WorkArea.h"

#include "mdb/testing/Tile.h"
#include "mpl/MapsDatabase.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const std::string Name = "12345678";

/// A tile with the label "MAIN ST" whose label subfile ends in information records written by hand.
struct Info_t {
    explicit Info_t(const std::string& records, std::uint32_t fieldFlags)
    {
        mapfixture::Tile_t tile;
        mapfixture::Feature_t road;
        road.kind = mapfixture::Kind_t::Line;
        road.type = 6;
        road.label = "MAIN ST";
        road.points = {{0.01, 0.01}, {0.02, 0.02}};
        tile.features.push_back(road);
        auto written = mapfixture::WriteTile(tile);
        auto& lbl = written.files[Name + ".LBL"];
        street = static_cast<std::uint32_t>(lbl.find("MAIN ST"));
        start = static_cast<std::uint32_t>(lbl.size());
        lbl += records;
        for (const auto& [file, bytes] : written.files)
            database.Add(file, bytes);
        status = MDB_open_map(&w, Name.c_str(), nullptr, &database);
        street = (street - w.label.dataOffset) >> w.label.shift;
        w.label.poiProperties.offset = start;
        w.label.poiProperties.length = static_cast<std::uint32_t>(records.size());
        w.label.poiProperties.shift = 0;
        w.label.poiProperties.flags = fieldFlags;
    }

    mpl::MemoryMapsDatabase_t database{false, 8};
    MDB_work_area_tag_type w;
    MDB_status_type status = MDB_error;
    std::uint32_t start = 0;
    std::uint32_t street = 0;
};

std::string Le(std::uint32_t v, int n)
{
    std::string s;
    for (int i = 0; i < n; ++i)
        s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    return s;
}

TEST(PoiNumbers, DigitsTwoAByteAndTrailingMinusSigns)
{
    Info_t info{"\x8C\x97\x8A\x8A", 0};
    ASSERT_EQ(info.status, MDB_ok);
    char text[16] = {};
    std::uint32_t offset = info.start;
    ASSERT_EQ(MDB_read_info_number(&info.w, &offset, text, sizeof text), MDB_ok);
    EXPECT_STREQ(text, "1121");
    EXPECT_EQ(offset, info.start + 2);
    ASSERT_EQ(MDB_read_info_number(&info.w, &offset, text, sizeof text), MDB_ok);
    EXPECT_STREQ(text, "0-0");
    char small[3] = {};
    offset = info.start;
    ASSERT_EQ(MDB_read_info_number(&info.w, &offset, small, sizeof small), MDB_ok);
    EXPECT_STREQ(small, "11");
    EXPECT_EQ(offset, info.start + 2);
    // The buffer takes what it holds of the field first: a minus sign left last by that goes too.
    ASSERT_EQ(MDB_read_info_number(&info.w, &offset, small, sizeof small), MDB_ok);
    EXPECT_STREQ(small, "0");
    EXPECT_EQ(offset, info.start + 4);
}

TEST(PoiRecords, AddressesHouseNumbersUnitsAndFields)
{
    // G: house number, street, city, phone, icon id of 2 bytes.
    const std::uint32_t g = 0x1 | 0x2 | 0x4 | 0x10 | 0x80000 | 1 << 17;
    // Record 1: no mask, "12-3", MAIN ST, city 5, phone 1121, icon 0x0203.
    std::string records;
    Info_t probe{"", g};
    const std::uint32_t street = probe.street;
    // "12-3": 12 -> 1,2 = 13 (0x8D first byte), "-3" -> 10,3 = 113 with bit 7 ending the field.
    const std::string first = Le(0x111, 3) + "\x8D\xF1" + Le(street, 3) + "\x05" + "\x8C\x97" + Le(0x0203, 2);
    // Record 2: a mask with the house number and the phone only (bits 0 and 3 of the five fields that G has):
    // "12--", whose trailing minus signs go, and no street.
    const std::string second = Le(0x222 | 0x800000, 3) + std::string("\x89", 1) + "\x8D\xF8" + "\x8C\x97";
    records = first + second;
    Info_t info{records, g};
    ASSERT_EQ(info.status, MDB_ok);
    MDB_poi_info_type out;
    MDB_poi_point_type point{0x2A, 0, 0};
    ASSERT_EQ(MDB_read_poi_info_plain(&info.w, &out, &point), MDB_ok);
    EXPECT_EQ(out.name, 0x111u);
    EXPECT_STREQ(out.address, "12 MAIN ST DEPT ");
    EXPECT_EQ(out.houseNumberLength, 2);
    EXPECT_EQ(out.unitLength, 16);
    EXPECT_EQ(out.city, 5u);
    EXPECT_STREQ(out.phone, "1121");
    EXPECT_EQ(out.icon, 0x0203u);
    // The street's name is finished as a feature's label is.
    ASSERT_EQ(MDB_read_poi_info(&info.w, &out, &point, MDB_label_narrow | MDB_label_capitalize), MDB_ok);
    EXPECT_STREQ(out.address, "12 Main St DEPT ");
    std::uint32_t icon = 0;
    ASSERT_EQ(MDB_get_point_icon(&info.w, &point, &icon), MDB_ok);
    EXPECT_EQ(icon, 0x0203u);

    point.info = static_cast<std::uint32_t>(first.size());
    ASSERT_EQ(MDB_read_poi_info_plain(&info.w, &out, &point), MDB_ok);
    EXPECT_STREQ(out.address, "12");
    EXPECT_EQ(out.street, MDB_poi_none);
    EXPECT_STREQ(out.phone, "1121");
    EXPECT_EQ(out.icon, MDB_poi_none);

    point.info = MDB_poi_none;
    EXPECT_EQ(MDB_read_poi_info(&info.w, &out, &point, 0), MDB_not_found);
    EXPECT_EQ(MDB_get_point_icon(&info.w, &point, &icon), MDB_ok);
    EXPECT_EQ(icon, MDB_poi_none);
    point.info = static_cast<std::uint32_t>(records.size());
    EXPECT_EQ(MDB_read_poi_info(&info.w, &out, &point, 0), MDB_not_found);
    EXPECT_EQ(MDB_poi_class(29), 3);
    EXPECT_EQ(MDB_poi_class(45), 0);
}

TEST(PoiRecords, AMaskAndAnAttributeListRunToTheirLastByte)
{
    // A mask of six bytes, of which only the first bit counts, then the house number "1121".
    const std::string masked = Le(0x111 | 0x800000, 3) + std::string("\x01\x00\x00\x00\x00\x80", 6) + "\x8C\x97";
    Info_t numbers{masked, 0x1};
    ASSERT_EQ(numbers.status, MDB_ok);
    MDB_poi_info_type out;
    MDB_poi_point_type point{0x2A, 0, 0};
    ASSERT_EQ(MDB_read_poi_info_plain(&numbers.w, &out, &point), MDB_ok);
    EXPECT_STREQ(out.address, "1121");

    // An attribute list of nine bytes that add nothing, then an icon id of one byte.
    const std::string listed = Le(0x111, 3) + std::string(8, '\0') + "\x80\x07";
    Info_t attributes{listed, 0x40 | 0x80000};
    ASSERT_EQ(attributes.status, MDB_ok);
    ASSERT_EQ(MDB_read_poi_info_plain(&attributes.w, &out, &point), MDB_ok);
    EXPECT_EQ(out.attributeLength, 0);
    EXPECT_EQ(out.icon, 7u);
}

} // namespace
