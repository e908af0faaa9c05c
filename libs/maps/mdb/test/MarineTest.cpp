/*
 * Builds small map databases in memory and reads marine subfiles, chart records, navaids and
 * attribute blocks back through the MDB calls. Chart_t writes a fixture tile, appends raw bytes to
 * the end of its region or label subfile, opens the map and keeps the offsets at which those bytes
 * start. The tests compose the bytes with Le, Marine and Counted, then read at these offsets and
 * compare the results with what they wrote. ReadLights follows a navaid's two nested cursors,
 * lights and then sectors, and keeps the status that ended both. Several tests also check what a
 * refused read leaves behind: a status, a cleared value or a moved position.
 */
#include "mdb/Marine.h"
#include "mdb/Extended.h"
#include "mdb/Geometry.h"
#include "mdb/MapInfo.h"
#include "mdb/Navaid.h"
#include "mdb/WorkArea.h"
#include "mdb/impl/FieldReader.h"

#include "mdb/testing/Tile.h"
#include "mpl/MapsDatabase.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace {

// The map's name is also the stem of its subfile names, so the constructor finds the region
// subfile under "12345678.RGN". It must match the name that WriteTile gives its files; otherwise
// operator[] would add a new, empty entry and the tail would land in that.
const std::string Name = "12345678";

/// A fixture tile with more subfiles, or more bytes at the end of its region subfile.
struct Chart_t {
    // Leaves the outcome of opening in status, because the ASSERT macros of GoogleTest return from
    // the function and cannot be used in a constructor. A test therefore asserts status before it
    // reads anything.
    Chart_t(bool container, const std::string& marine, const std::string& regionTail = {},
            const std::string& labelTail = {})
        : database(container, 11)
    {
        auto written = mapfixture::WriteTile(mapfixture::Tile_t{});
        auto& region = written.files[Name + ".RGN"];
        // The size is taken before the tail is appended, so it is the offset of the tail's first
        // byte counted from the start of the subfile. That offset holds for a container too, where
        // the subfile itself lies further on in the file.
        navaids = static_cast<std::uint32_t>(region.size());
        region += regionTail;
        auto& label = written.files[Name + ".LBL"];
        labels = static_cast<std::uint32_t>(label.size());
        label += labelTail;
        // An empty string leaves the subfile out altogether, which differs from adding one of zero
        // bytes.
        if (!marine.empty())
            written.files[Name + ".MAR"] = marine;
        // The container is written from the finished set of subfiles, so the tails have to be in
        // place by now; its directory then covers the added bytes as well.
        if (container)
            database.Add(Name + ".GMP", mapfixture::WriteContainer(written, Name));
        else
            for (const auto& [file, bytes] : written.files)
                database.Add(file, bytes);
        status = MDB_open_map(&workArea, Name.c_str(), nullptr, &database);
    }

    // Declared ahead of the work area, so it is constructed before the map is opened from it and
    // destroyed after the work area.
    mpl::MemoryMapsDatabase_t database;
    MDB_work_area_tag_type workArea;
    MDB_status_type status = MDB_error;
    std::uint32_t navaids = 0; ///< where the region tail starts
    std::uint32_t labels = 0;  ///< where the label tail starts
};

// The low n bytes of v, least significant first: Le(0x123, 3) gives 23 01 00. Higher bytes are
// dropped silently. n may be at most 4, since shifting a 32-bit value by 32 or more is undefined.
std::string Le(std::uint32_t v, int n)
{
    std::string s;
    for (int i = 0; i < n; ++i)
        s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    return s;
}

// A marine subfile with two equal records. The header takes 2 + 10 + 2 + 7 bytes and four words of
// 4, together 37, which is both its stated length and the offset of the records. A record needs 8
// bytes, six sections of 12, one of 8 and 4 closing bytes, so 92 is the smallest size that
// describes it truly.
std::string Marine(std::uint32_t recordSize, std::uint16_t version = 1)
{
    std::string s = Le(37, 2) + "VELMOR MAR" + Le(version, 2) + std::string(7, '\0');
    // A record size of 0 also makes the announced total 0, although the two records of 92 bytes
    // still follow the header.
    s += Le(37, 4) + Le(recordSize, 4) + Le(recordSize ? 2 * recordSize : 0, 4) + Le(0, 4);
    // The second word has its high bits set around the code: the test expects 2 from 0xFE, whose
    // two lowest bits are 10.
    std::string record = Le(0xABCD, 4) + Le(0xFE, 4);
    for (std::uint32_t section = 1; section <= 7; ++section) {
        record += Le(section * 100, 4);
        // Section 6 has no entry size between its offset and its byte size, so its part is 4 bytes
        // shorter, and a reader that took 12 bytes here would misread section 7. The other
        // sections give a count by division: 30 bytes in entries of 10 make 3.
        if (section != 6)
            record += Le(10, 4);
        record += Le(section * 30, 4);
    }
    record += "\x01\x02\x03\x04";
    // Pads up to the requested size but does not cut: a smaller size changes the header and leaves
    // the record at 92 bytes.
    record.resize(std::max<std::size_t>(recordSize, record.size()), '\0');
    return s + record + record;
}

// The subfile is found only when the map is a container. Opening also loads the first record into
// current, and a further record is read by its index from 0, so with two records index 1 succeeds
// and index 2 is an error.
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
        EXPECT_EQ(handle.current.sections[0].count, 3u);
        // The array counts from 0, so this is section 6: offset 6 * 100, size 6 * 30, and a count
        // of 0 because it has no entry size to divide by.
        EXPECT_EQ(handle.current.sections[5].offset, 600u);
        EXPECT_EQ(handle.current.sections[5].size, 180u);
        EXPECT_EQ(handle.current.sections[5].count, 0u);
        EXPECT_EQ(handle.current.bytes[3], 4);
        MDB_mar_record_type record;
        EXPECT_EQ(MDB_read_mar_record(&handle, 1, &record), MDB_ok);
        EXPECT_EQ(MDB_read_mar_record(&handle, 2, &record), MDB_error);
        MDB_close_mar(&handle);
        MDB_map_info_type info;
        ASSERT_EQ(MDB_get_map_info(&chart.workArea, &info, 0, nullptr), MDB_ok);
        EXPECT_TRUE(info.elevation >> 24 & 1);
    }
    // Each case opens the map itself successfully; only the marine subfile differs. The first one
    // does put a marine file into the database, and it is still reported as not found because the
    // map consists of separate files.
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
        // Holds for the opening that succeeds as well: with records of no size nothing is loaded,
        // although the bytes behind the header contain 0xABCD.
        EXPECT_EQ(handle.current.value, 0u) << c.what;
        // The handle is closed after a refused opening too, so closing has to cope with a handle
        // that was not opened.
        MDB_close_mar(&handle);
    }
}

// Checks the fields of a chart record at their byte offsets. The first byte packs two of them:
// 0x06 has 2 in bits 0-1, the kind, and 1 in bits 2-3, which is read as class 2. The three-byte
// coordinates are moved up by 8 bits, so 1 becomes 256 and 0x800000 becomes the smallest 32-bit
// integer. Label offsets keep 22 bits, so 0xFFFFFF is read as 0x3FFFFF.
TEST(ChartRecords, FieldsClassesDatesAndCount)
{
    // Two records of 50 bytes, of which 46 are read.
    std::string first = "\x06" + Le(0xFFFFFF, 3) + Le(0x123, 3) + Le(0x800000, 3) + Le(1, 3);
    for (std::uint32_t i = 3; i <= 6; ++i)
        first += Le(i, 3);
    // A date is two bytes with the month above bit 12 and the year below it. It stores no day, and
    // the test expects day 1. The 0x400001 has bit 22 set, which must be gone from the label
    // offset that is read. The last four bytes, all 0xFF, lie behind the 46 that are read.
    first += Le(0xDEADBEEF, 4) + Le(0x400001, 3) + Le(0x42, 3) + Le(5u << 12 | 2023, 2) + Le(12u << 12 | 1999, 2) +
             Le(3u << 12 | 2001, 2) + "\x04\x99" + Le(0xABCDEF, 3) + Le(0xFFFFFFFF, 4);
    ASSERT_EQ(first.size(), 50u);
    std::string second(50, '\0');
    second[0] = 0x0D; // class code 3, kind 1
    second[41] = 7;
    Chart_t chart{false, "", "", first + second};
    ASSERT_EQ(chart.status, MDB_ok);
    // The section is described by hand in the opened work area, since the records were appended
    // behind what the fixture wrote. Its offset counts from the start of the label subfile, and
    // 100 bytes in records of 50 make two records.
    auto& section = chart.workArea.label.later[2];
    section.offset = chart.labels;
    section.length = 100;
    section.recordSize = 50;
    section.flags = 1;

    MDB_chart_record_type record;
    record.number = 1;
    ASSERT_EQ(MDB_read_chart_record(&chart.workArea, &record), MDB_ok);
    EXPECT_EQ(record.chartClass, 2);
    EXPECT_EQ(record.kind, 2);
    EXPECT_EQ(record.byte42, 0x99);
    EXPECT_EQ(record.labels[0], 0x3FFFFFu);
    EXPECT_EQ(record.labels[1], 0x123u);
    EXPECT_EQ(record.coordinates[0], std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(record.coordinates[1], 256);
    EXPECT_EQ(record.coordinates[5], 6 << 8);
    EXPECT_EQ(record.value25, 0xDEADBEEFu);
    EXPECT_EQ(record.moreLabels[0], 1u);
    EXPECT_EQ(record.moreLabels[1], 0x42u);
    EXPECT_EQ(record.month1, 5);
    EXPECT_EQ(record.day1, 1);
    EXPECT_EQ(record.year1, 2023);
    EXPECT_EQ(record.month2, 12);
    EXPECT_EQ(record.year2, 1999);
    EXPECT_EQ(record.month3, 3);
    EXPECT_EQ(record.year3, 2001);
    EXPECT_EQ(record.count, 5) << "plus 1 with bit 0 of the section flags";
    EXPECT_EQ(record.value43, 0xABCDEFu);

    // Class code 3 leaves the class as it was; without the flag the count is as stored.
    section.flags = 0;
    // Clears what the first read filled in, so that no field passes with an old value. The 77 set
    // below is a class that the bytes cannot produce, which shows that class code 3 leaves the
    // field untouched.
    record = MDB_chart_record_type{};
    record.number = 2;
    record.chartClass = 77;
    ASSERT_EQ(MDB_read_chart_record(&chart.workArea, &record), MDB_ok);
    EXPECT_EQ(record.chartClass, 77);
    EXPECT_EQ(record.kind, 1);
    EXPECT_EQ(record.count, 7);
    // Record numbers start at 1, so 3 is the first number past the two records.
    record.number = 3;
    EXPECT_EQ(MDB_read_chart_record(&chart.workArea, &record), MDB_not_found);
}

// The tile is built here rather than with Chart_t, because the family byte in the TRE subfile has
// to change before the files enter the database.
TEST(ChartRecords, AChartMapIsDatedByTheLaterOfTheLastTwoDatesOfItsFirstChart)
{
    // Dates at record offsets 35, 37 and 39: May 2023, December 1999, March 2001.
    std::string record(50, '\0');
    // Replaces six zero bytes by six others, so the record keeps its length of 50 and the dates
    // stay at their offsets.
    record.replace(35, 6, Le(5u << 12 | 2023, 2) + Le(12u << 12 | 1999, 2) + Le(3u << 12 | 2001, 2));
    auto written = mapfixture::WriteTile(mapfixture::Tile_t{});
    written.files[Name + ".TRE"][69] = 18; // the family of nautical charts
    auto& label = written.files[Name + ".LBL"];
    const auto labels = static_cast<std::uint32_t>(label.size());
    label += record;
    mpl::MemoryMapsDatabase_t database(false, 11);
    for (const auto& [file, bytes] : written.files)
        database.Add(file, bytes);
    MDB_work_area_tag_type w;
    ASSERT_EQ(MDB_open_map(&w, Name.c_str(), nullptr, &database), MDB_ok);
    auto& section = w.label.later[2];
    section.offset = labels;
    section.length = 50;
    section.recordSize = 50;
    MDB_map_info_type info;
    ASSERT_EQ(MDB_get_map_info(&w, &info, 0, nullptr), MDB_ok);
    ASSERT_EQ(info.family, 18);
    // The date is packed as years since 1900 times 16 plus the month: March 2001 gives 101 * 16 +
    // 3 = 1619 and December 1999 gives 1596. May 2023 would give 1973, so a maximum over the three
    // dates would show here.
    EXPECT_EQ(info.date, (2001 - 1900) * 16 + 3) << "March 2001 is later than December 1999; May 2023 is not asked";
}

/// A navaid record or a light's record with its sectors, after its size.
std::string Counted(const std::string& body)
{
    // The size goes above bit 0, which is set: a body of 4 bytes gets the prefix 9. The body must
    // stay below 128 bytes for the shifted size to fit into one byte.
    return std::string(1, static_cast<char>(body.size() << 1 | 1)) + body;
}

/// A light as read, its sectors as read up to the first read that fails, the status of that read, and where the
/// sector cursor stood after the last sector.
struct ReadLight_t {
    MDB_navaid_light_type light;
    std::vector<MDB_navaid_sector_type> sectors;
    MDB_status_type end = MDB_ok;
    std::uint32_t next = 0;
};

/// A navaid's lights as read up to the first read that fails, and the status of that read.
struct ReadLights_t {
    std::vector<ReadLight_t> lights;
    MDB_status_type end = MDB_ok;
};

/// At most 8 lights of at most 32 sectors each, so that a cursor that does not end at its count shows as more than
/// a record holds.
ReadLights_t ReadLights(MDB_work_area_tag_type& workArea, const MDB_navaid_type& aid)
{
    ReadLights_t read;
    MDB_light_cursor_type cursor{aid.lightCount, aid.lights, 0};
    ReadLight_t light;
    // The size is tested first, so at 8 lights no further read is made and end keeps the MDB_ok of
    // the last one. An end other than MDB_ok therefore means that the cursor itself stopped the
    // loop.
    while (read.lights.size() < 8 && (read.end = MDB_read_navaid_light(&workArea, &cursor, &light.light)) == MDB_ok) {
        MDB_sector_cursor_type sectors{light.light.sectorCount, light.light.sectorExtra, light.light.sectors, 0, 0};
        // The same light object serves for the whole record; without clearing, the sectors of one
        // light would show up again in the next.
        light.sectors.clear();
        light.end = MDB_ok;
        light.next = sectors.next;
        MDB_navaid_sector_type sector;
        while (light.sectors.size() < 32 &&
               (light.end = MDB_read_light_sector(&workArea, &sectors, &sector)) == MDB_ok) {
            light.sectors.push_back(sector);
            // Taken only after a successful read, so a failing one does not disturb the recorded
            // position.
            light.next = sectors.next;
        }
        read.lights.push_back(light);
    }
    return read;
}

// Reads one navaid with two lights whose sectors come in different forms. A sector stores only its
// start; its end is the start of the next sector, and the last one closes the circle at the first
// one's start. For light 1 the starts 900, 2700 and 3000 give a last sector from 3000 to 900.
TEST(Navaids, RecordLightsAndSectors)
{
    // A navaid with codes A and B, value A, the text "ABCD" and two lights.
    std::string navaid =
        Le(0x03 | 0x08 | 0x200 | 2 << 6 | 1 << 10 | 2 << 11, 4) + "\xFF\x15" + Le(0x123456, 3) + "\xC1\xC2\xC3\x44";
    // Light 1: three sectors with extra bytes, value E as 9 bits (256 + 0x10), an extra byte pair.
    std::string light1 =
        Le(3 | 7 << 5 | 1 << 12 | 1 << 13 | 1 << 19 | 1 << 20 | 1 << 17, 4) + "\x09" + "\x10" + "\x95" + "\x05";
    // The top bits of an extra byte tell what follows it: 0xC2 is code 2 with one more byte and
    // 256 added, so 0x34 is read as 0x134; 0x43 is code 3 with a two-byte value; 0x01 has no
    // value. The sector's own byte 0x41 is code 1 with one value byte, here 7.
    std::string sectors1 = std::string("\x41") + "\x07" + Le(900, 2) + "\xC2\x34" + std::string("\x02") + Le(2700, 2) +
                           "\x43" + Le(0x0201, 2) + std::string("\x03") + Le(3000, 2) + "\x01";
    // Light 2: two sectors, the first starting at 0.
    std::string light2 = Le(2, 4);
    std::string sectors2 = std::string("\x01") + Le(0, 2) + std::string("\x02") + Le(1800, 2);
    const std::string tail = Counted(navaid) + Counted(light1 + sectors1) + Counted(light2 + sectors2);
    Chart_t chart{false, "", tail};
    ASSERT_EQ(chart.status, MDB_ok);

    MDB_navaid_type aid;
    EXPECT_EQ(MDB_read_navaid(&chart.workArea, 0, &aid), MDB_error);
    ASSERT_EQ(MDB_read_navaid(&chart.workArea, chart.navaids, &aid), MDB_ok);
    // Stored as 0xFF: the top bit does not belong to the code. Value B, whose flag is not set,
    // comes back as -1.
    EXPECT_EQ(aid.codeA, 0x7F);
    EXPECT_EQ(aid.codeB, 0x15);
    EXPECT_EQ(aid.valueA, 0x123456);
    EXPECT_EQ(aid.valueB, -1);
    // A set top bit means that another character follows, so 0x44 ends the text. The fourth
    // character is consumed but not kept.
    EXPECT_STREQ(aid.text, "ABC");
    EXPECT_EQ(aid.indicator, 1);
    EXPECT_EQ(aid.navaidClass, 2);
    ASSERT_EQ(aid.lightCount, 2);

    const auto [lights, lightsEnd] = ReadLights(chart.workArea, aid);
    ASSERT_EQ(lights.size(), 2u);
    EXPECT_EQ(lightsEnd, MDB_error);
    const auto& [light, sectors, sectorsEnd, next] = lights[0];
    EXPECT_EQ(light.code, 7);
    EXPECT_EQ(light.valueD, 9);
    EXPECT_EQ(light.valueE, 272);
    EXPECT_EQ(light.codeF, 5);
    EXPECT_EQ(light.codeG, 1);
    EXPECT_EQ(light.codeH, 5);
    ASSERT_EQ(light.sectorCount, 3);
    ASSERT_EQ(sectors.size(), 3u);
    EXPECT_EQ(sectorsEnd, MDB_error);
    EXPECT_EQ(sectors[0].code, 1);
    EXPECT_EQ(sectors[0].value, 7);
    EXPECT_EQ(sectors[0].start, 900);
    EXPECT_EQ(sectors[0].end, 2700);
    EXPECT_EQ(sectors[0].extraCode, 2);
    EXPECT_EQ(sectors[0].extraValue, 0x134);
    EXPECT_EQ(sectors[1].end, 3000);
    EXPECT_EQ(sectors[1].extraValue, 0x0201);
    EXPECT_EQ(sectors[2].start, 3000);
    EXPECT_EQ(sectors[2].end, 900);

    const auto& second = lights[1].sectors;
    ASSERT_EQ(second.size(), 2u);
    EXPECT_EQ(second[0].start, 0);
    EXPECT_EQ(second[0].end, 1800);
    // The circle closes at the first start, which is 0, and is given as 3600 so that the sector
    // does not end before it starts.
    EXPECT_EQ(second[1].end, 3600);
    // Two bytes before the end of the subfile there is no room for a size byte and the four bytes
    // of flags.
    EXPECT_EQ(MDB_read_navaid(&chart.workArea, chart.navaids + static_cast<std::uint32_t>(tail.size()) - 2, &aid),
              MDB_error);
    // Altered bytes give a status; cursors end at their counts.
    for (std::size_t at = 0; at < tail.size(); ++at)
        for (const char value : {'\x00', '\x7F', '\xFF'}) {
            // One byte is changed at a time, in a new database, so the changes do not add up.
            // Sizes, flags, counts and angles are all hit in turn; a navaid that still reads must
            // then give no more than 7 lights of 31 sectors, one below the limits at which
            // ReadLights gives up.
            auto altered = tail;
            altered[at] = value;
            Chart_t damaged{false, "", altered};
            ASSERT_EQ(damaged.status, MDB_ok);
            if (MDB_read_navaid(&damaged.workArea, damaged.navaids, &aid) != MDB_ok)
                continue;
            const auto read = ReadLights(damaged.workArea, aid);
            ASSERT_LE(read.lights.size(), 7u);
            for (const ReadLight_t& each : read.lights)
                ASSERT_LE(each.sectors.size(), 31u);
        }
}

TEST(Navaids, ATextRunsToItsLastCharacterWhateverTheByteCountSays)
{
    // The count covers the flags and one character; the text "ABCD" goes on by its top bits, and the light after it.
    const std::string navaid =
        std::string(1, static_cast<char>(5 << 1 | 1)) + Le(0x200 | 1 << 6, 4) + "\xC1\xC2\xC3\x44";
    Chart_t chart{false, "", navaid + Counted(Le(0, 4))};
    ASSERT_EQ(chart.status, MDB_ok);
    MDB_navaid_type aid;
    ASSERT_EQ(MDB_read_navaid(&chart.workArea, chart.navaids, &aid), MDB_ok);
    EXPECT_STREQ(aid.text, "ABC");
    EXPECT_EQ(aid.lights, chart.navaids + navaid.size());
}

// A refused width clears the value and leaves the offset alone, so the reader can go on with the
// next field. The two reads of 4 bytes after the refusals prove that, as they still begin at the
// first byte of the tail.
TEST(Navaids, TheirFieldsReaderRefusesAFieldWiderThanFourBytes)
{
    Chart_t chart{false, "", Le(0x04030201, 4) + Le(0x08070605, 4)};
    ASSERT_EQ(chart.status, MDB_ok);
    mdb::impl::FieldReader_t fields{chart.workArea.region.file, chart.workArea.region.base, chart.navaids};
    std::uint32_t value = 1;
    for (const std::uint32_t wider : {5u, 8u, 64u}) {
        EXPECT_EQ(fields.Read(wider, &value), MDB_error) << wider;
        EXPECT_EQ(value, 0u);
        EXPECT_EQ(fields.Offset(), chart.navaids) << "nothing is read";
    }
    ASSERT_EQ(fields.Read(4, &value), MDB_ok);
    EXPECT_EQ(value, 0x04030201u);
    ASSERT_EQ(fields.Read(4, &value), MDB_ok);
    EXPECT_EQ(value, 0x08070605u);
    EXPECT_EQ(fields.Read(1, &value), MDB_error) << "past the subfile's end";
}

TEST(Navaids, NoLightsAndALightOfOneSector)
{
    // Code C and value C, no text and no lights.
    const std::string bare = Le(0x04 | 0x20, 4) + "\xAB" + Le(0x654321, 3);
    // One light with a 2-byte value D and a 2-byte value E, whose only sector has no angle and no extra byte even
    // though the light says that its sectors carry one.
    // A second light has no sectors at all.
    const std::string lit = Le(2 << 6, 4);
    const std::string light = Le(1 | 2 << 17 | 1 << 12 | 1 << 19, 4) + Le(0x0102, 2) + Le(0x1234, 2);
    const std::string sector = "\x45\x09";
    const std::string tail = Counted(bare) + Counted(lit) + Counted(light + sector) + Counted(Le(0, 4));
    Chart_t chart{false, "", tail};
    ASSERT_EQ(chart.status, MDB_ok);

    MDB_navaid_type aid;
    ASSERT_EQ(MDB_read_navaid(&chart.workArea, chart.navaids, &aid), MDB_ok);
    EXPECT_EQ(aid.codeC, 0xAB);
    EXPECT_EQ(aid.valueC, 0x654321);
    EXPECT_EQ(aid.valueA, -1);
    EXPECT_EQ(aid.codeA, 0);
    EXPECT_STREQ(aid.text, "");
    EXPECT_EQ(aid.lightCount, 0);
    EXPECT_EQ(aid.lights, MDB_navaid_none);

    // The first record takes its size byte and 8 bytes of body, so the second one starts 9 bytes
    // on.
    const auto second = chart.navaids + 1 + static_cast<std::uint32_t>(bare.size());
    ASSERT_EQ(MDB_read_navaid(&chart.workArea, second, &aid), MDB_ok);
    ASSERT_EQ(aid.lightCount, 2);
    const auto lights = ReadLights(chart.workArea, aid).lights;
    ASSERT_EQ(lights.size(), 2u);
    EXPECT_EQ(lights[1].light.sectorCount, 0);
    // The light announces no sectors, and its sector offset stays 0 instead of pointing at the end
    // of the record.
    EXPECT_EQ(lights[1].light.sectors, 0u) << "an absent value";
    const auto& [read, sectors, sectorsEnd, next] = lights[0];
    EXPECT_EQ(read.valueD, 0x0102);
    EXPECT_EQ(read.valueE, 0x1234);
    EXPECT_EQ(read.sectorExtra, 1);
    ASSERT_EQ(read.sectorCount, 1);
    ASSERT_EQ(sectors.size(), 1u);
    const MDB_navaid_sector_type& arc = sectors[0];
    EXPECT_EQ(arc.code, 5);
    EXPECT_EQ(arc.value, 9);
    EXPECT_EQ(arc.start, 0);
    // A lone sector has no start stored and covers the whole circle, from 0 to 3600.
    EXPECT_EQ(arc.end, 3600);
    EXPECT_EQ(arc.extraCode, 0);
    // Code and value take two bytes. Reading the extra byte that sectorExtra announces would have
    // moved the cursor to 3.
    EXPECT_EQ(next, read.sectors + 2);
    EXPECT_EQ(sectorsEnd, MDB_error);
}

// The position is passed in and out. Even when decoding fails it must stand right behind the
// block, or whoever reads the next block would begin inside this one.
TEST(AttributeBlocks, AReadEndsAfterTheBlockEvenWhenItsBytesDoNotDecode)
{
    // Blocks that announce more than they hold, each followed by a byte that the next reader would take.
    const struct {
        const char* what;
        std::uint32_t kind, type, subtype;
        std::string bytes;
    } cases[] = {
        {"an extra value that one byte cannot hold", MDB_line_kind, 0x41, 8, std::string("\x80\x02", 2)},
        {"a second value whose high byte is missing", MDB_line_kind, 0x41, 8, std::string("\xA0\x10\x03", 3)},
        {"an indexed record without bytes", MDB_point_kind, 0x107, 13, std::string("\x01", 1)},
        {"bit fields without bytes", MDB_area_kind, 0x93, 7, std::string("\x01", 1)},
    };
    for (const auto& c : cases) {
        // The added byte lies behind the block and inside the subfile, so a read that runs on
        // would take it and move the position one too far.
        Chart_t chart{false, "", c.bytes + "\x55"};
        ASSERT_EQ(chart.status, MDB_ok);
        std::uint32_t position = chart.navaids;
        MDB_object_attributes_type record;
        EXPECT_EQ(MDB_read_object_attributes(&chart.workArea, c.kind, c.type, c.subtype, &position, &record), MDB_error)
            << c.what;
        EXPECT_EQ(position, chart.navaids + c.bytes.size()) << c.what;
    }
}

} // namespace
