/*
 * Builds small charts in memory and reads marine subfiles and navaid records back from them.
 * Chart_t writes a fixture tile, adds the bytes under test and opens the map; its status must be
 * checked before the work area is used. The marine bytes become a subfile of their own, while
 * navaid records are appended to the region subfile and reached by their offset there. The
 * expected values follow from the bytes that the helpers and tests put together by hand.
 */
#include "mdb/Marine.h"
#include "mdb/MapInfo.h"
#include "mdb/Navaid.h"
#include "mdb/WorkArea.h"

#include "mpl/MapsDatabase.h"
#include "tests/mapfixture/Tile.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const std::string Name = "12345678";

/// A fixture tile with more subfiles, or more bytes at the end of its region subfile.
struct Chart_t {
    // Both additions are made before the files are stored, because a container is packed from the
    // finished subfiles. An empty `marine` adds no subfile.
    Chart_t(bool container, const std::string& marine, const std::string& regionTail = {}) : database(container, 11)
    {
        auto written = mapfixture::WriteTile(mapfixture::Tile_t{});
        auto& region = written.files[Name + ".RGN"];
        // Taken before the tail is appended, so it is the offset of the tail's first byte.
        navaids = static_cast<std::uint32_t>(region.size());
        region += regionTail;
        if (!marine.empty())
            written.files[Name + ".MAR"] = marine;
        if (container)
            database.Add(Name + ".GMP", mapfixture::WriteContainer(written, Name));
        else
            for (const auto& [file, bytes] : written.files)
                database.Add(file, bytes);
        status = MDB_open_map(&workArea, Name.c_str(), nullptr, &database);
    }

    // Declared before the work area that is opened on it, and so destroyed after it.
    mpl::MemoryMapsDatabase_t database;
    MDB_work_area_tag_type workArea;
    MDB_status_type status = MDB_error;
    std::uint32_t navaids = 0; ///< where the region tail starts
};

// The low `n` bytes of `v`, lowest first: Le(900, 2) gives 84 03. Zero bytes are kept, which a
// string literal would end at.
std::string Le(std::uint32_t v, int n)
{
    std::string s;
    for (int i = 0; i < n; ++i)
        s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    return s;
}

// A header of 37 bytes (2 + 10 + 2 + 7 and four words of 4), which its first field states, then
// two equal records. The header gives the records' offset, the size of one and the size of both.
std::string Marine(std::uint32_t recordSize, std::uint16_t version = 1)
{
    std::string s = Le(37, 2) + "VELMOR MAR" + Le(version, 2) + std::string(7, '\0');
    s += Le(37, 4) + Le(recordSize, 4) + Le(recordSize ? 2 * recordSize : 0, 4) + Le(0, 4);
    std::string record = Le(0xABCD, 4) + Le(0xFE, 4);
    // Six sections take 12 bytes and the sixth, which has no entry size, takes 8. With the 8 bytes
    // before them and the 4 after, a record has 92 bytes.
    for (std::uint32_t section = 1; section <= 7; ++section) {
        record += Le(section * 100, 4);
        if (section != 6)
            record += Le(10, 4);
        record += Le(section * 30, 4);
    }
    record += "\x01\x02\x03\x04";
    // Never cuts the record: with a stated size of 0 its 92 bytes are still written.
    record.resize(std::max<std::size_t>(recordSize, record.size()), '\0');
    return s + record + record;
}

TEST(MarineSubfile, OnlyContainersCarryOne)
{
    {
        Chart_t chart{true, Marine(92)};
        ASSERT_EQ(chart.status, MDB_ok);
        MDB_mar_handle_type handle;
        ASSERT_EQ(MDB_open_mar(&handle, &chart.workArea, &chart.database, 7), MDB_ok);
        EXPECT_EQ(handle.recordCount, 2u);
        EXPECT_EQ(handle.current.value, 0xABCDu);
        EXPECT_EQ(handle.current.code, 2);
        // Section 1 has 30 bytes in entries of 10. Section 6 has a size but no entry size, so its
        // count stays 0.
        EXPECT_EQ(handle.current.sections[0].count, 3u);
        EXPECT_EQ(handle.current.sections[5].offset, 600u);
        EXPECT_EQ(handle.current.sections[5].size, 180u);
        EXPECT_EQ(handle.current.sections[5].count, 0u);
        EXPECT_EQ(handle.current.bytes[3], 4);
        MDB_mar_record_type record;
        // Records count from 0, so 1 is the last of the two.
        EXPECT_EQ(MDB_read_mar_record(&handle, 1, &record), MDB_ok);
        EXPECT_EQ(MDB_read_mar_record(&handle, 2, &record), MDB_error);
        MDB_close_mar(&handle);
        MDB_map_info_type info;
        ASSERT_EQ(MDB_get_map_info(&chart.workArea, &info, 0, nullptr), MDB_ok);
        EXPECT_TRUE(info.elevation >> 24 & 1);
    }
    const struct {
        const char* what;
        bool container;
        std::string marine;
        MDB_status_type status;
    } cases[] = {
        {"separate files", false, Marine(92), MDB_not_found},
        {"a container without one", true, "", MDB_not_found},
        {"a second version byte", true, Marine(92, 0x0101), MDB_error},
        {"records of no size", true, Marine(0), MDB_ok},
    };
    for (const auto& c : cases) {
        Chart_t chart{c.container, c.marine};
        ASSERT_EQ(chart.status, MDB_ok) << c.what;
        MDB_mar_handle_type handle;
        EXPECT_EQ(MDB_open_mar(&handle, &chart.workArea, &chart.database, 7), c.status) << c.what;
        // Holds for the failed opens and also for records of no size, where the open succeeds but
        // no record is loaded.
        EXPECT_EQ(handle.current.value, 0u) << c.what;
        MDB_close_mar(&handle);
    }
}

TEST(Navaids, RecordLightsAndSectors)
{
    // A navaid with codes A and B, value A, the text "ABCD" and two lights.
    std::string navaid =
        Le(0x03 | 0x08 | 0x200 | 2 << 6 | 1 << 10 | 2 << 11, 4) + "\xFF\x15" + Le(0x123456, 3) + "\xC1\xC2\xC3\x44";
    // Light 1: three sectors with extra bytes, value E as 9 bits (256 + 0x10), an extra byte pair.
    std::string light1 =
        Le(3 | 7 << 5 | 1 << 12 | 1 << 13 | 1 << 19 | 1 << 20 | 1 << 17, 4) + "\x09" + "\x10" + "\x95" + "\x05";
    // Bit 6 of the first byte announces the value byte 7, which the other two sectors lack. Each
    // sector stores only its start; the ends come from the neighbours.
    std::string sectors1 = std::string("\x41") + "\x07" + Le(900, 2) + "\xC2\x34" + std::string("\x02") + Le(2700, 2) +
                           "\x43" + Le(0x0201, 2) + std::string("\x03") + Le(3000, 2) + "\x01";
    // Light 2: two sectors, the first starting at 0.
    std::string light2 = Le(2, 4);
    std::string sectors2 = std::string("\x01") + Le(0, 2) + std::string("\x02") + Le(1800, 2);
    // Puts the length before a body as one byte, shifted up by one with the low bit set: the
    // navaid's 13 bytes give 27. This form holds up to 127 bytes.
    auto counted = [](const std::string& body) {
        return std::string(1, static_cast<char>(body.size() << 1 | 1)) + body;
    };
    const std::string tail = counted(navaid) + counted(light1 + sectors1) + counted(light2 + sectors2);
    Chart_t chart{false, "", tail};
    ASSERT_EQ(chart.status, MDB_ok);

    MDB_navaid_type aid;
    EXPECT_EQ(MDB_read_navaid(&chart.workArea, 0, &aid), MDB_error);
    ASSERT_EQ(MDB_read_navaid(&chart.workArea, chart.navaids, &aid), MDB_ok);
    EXPECT_EQ(aid.codeA, 0x7F);
    EXPECT_EQ(aid.codeB, 0x15);
    EXPECT_EQ(aid.valueA, 0x123456);
    EXPECT_EQ(aid.valueB, -1);
    // The first three text bytes are letters with the top bit set; the fourth, 0x44 without it,
    // does not come out.
    EXPECT_STREQ(aid.text, "ABC");
    EXPECT_EQ(aid.indicator, 1);
    EXPECT_EQ(aid.navaidClass, 2);
    ASSERT_EQ(aid.lightCount, 2);

    // The cursor moves on with each light read. The sectors have a cursor of their own, so reading
    // them does not disturb it.
    MDB_light_cursor_type lights{aid.lightCount, aid.lights, 0};
    MDB_navaid_light_type light;
    ASSERT_EQ(MDB_read_navaid_light(&chart.workArea, &lights, &light), MDB_ok);
    EXPECT_EQ(light.code, 7);
    EXPECT_EQ(light.valueD, 9);
    EXPECT_EQ(light.valueE, 272);
    EXPECT_EQ(light.codeF, 5);
    EXPECT_EQ(light.codeG, 1);
    EXPECT_EQ(light.codeH, 5);
    ASSERT_EQ(light.sectorCount, 3);
    MDB_sector_cursor_type sectors{light.sectorCount, light.sectorExtra, light.sectors, 0, 0};
    MDB_navaid_sector_type sector;
    ASSERT_EQ(MDB_read_light_sector(&chart.workArea, &sectors, &sector), MDB_ok);
    EXPECT_EQ(sector.code, 1);
    EXPECT_EQ(sector.value, 7);
    EXPECT_EQ(sector.start, 900);
    // The end is the next sector's start, so a read has to look one sector ahead.
    EXPECT_EQ(sector.end, 2700);
    EXPECT_EQ(sector.extraCode, 2);
    EXPECT_EQ(sector.extraValue, 0x134);
    ASSERT_EQ(MDB_read_light_sector(&chart.workArea, &sectors, &sector), MDB_ok);
    EXPECT_EQ(sector.end, 3000);
    EXPECT_EQ(sector.extraValue, 0x0201);
    ASSERT_EQ(MDB_read_light_sector(&chart.workArea, &sectors, &sector), MDB_ok);
    EXPECT_EQ(sector.start, 3000);
    // The last sector closes the circle at the first one's start.
    EXPECT_EQ(sector.end, 900);
    EXPECT_EQ(MDB_read_light_sector(&chart.workArea, &sectors, &sector), MDB_error);

    ASSERT_EQ(MDB_read_navaid_light(&chart.workArea, &lights, &light), MDB_ok);
    MDB_sector_cursor_type second{light.sectorCount, light.sectorExtra, light.sectors, 0, 0};
    ASSERT_EQ(MDB_read_light_sector(&chart.workArea, &second, &sector), MDB_ok);
    EXPECT_EQ(sector.start, 0);
    EXPECT_EQ(sector.end, 1800);
    ASSERT_EQ(MDB_read_light_sector(&chart.workArea, &second, &sector), MDB_ok);
    // Here the first sector starts at 0, and the last one's end is given as the full circle, 3600,
    // instead of 0.
    EXPECT_EQ(sector.end, 3600);
    EXPECT_EQ(MDB_read_navaid_light(&chart.workArea, &lights, &light), MDB_error);
    // Two bytes before the end of the region there is no room for the four flag bytes of a record.
    EXPECT_EQ(MDB_read_navaid(&chart.workArea, chart.navaids + static_cast<std::uint32_t>(tail.size()) - 2, &aid),
              MDB_error);
}

} // namespace
