/*
 * Hand-packs a tiny traffic file bit by bit and uses it to check how such files are read,
 * rewritten and refused. The fixture's constructor lays out the sections and derives the header's
 * offsets from their sizes; tests open the result from memory, some after changing single bytes.
 * The round-trip test reads the records, links them by pointers, writes them in file order and
 * compares the bytes with the input. The other tests check the bit buffer, the bit reader and the
 * size rules alone, or compare failure texts, so the wording of those texts is part of what is
 * tested.
 */
#include "mic/testing/Packer.h"
#include "mic/trf/Assert.h"
#include "mic/trf/Records.h"
#include "mic/trf/Writer.h"
#include "mic/utl/BitBuffer.h"

#include "glo/Encoding.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

namespace trf {
namespace {

namespace fs = std::filesystem;
using fixture::Packer_t;

/// A traffic table of one country with one point, one road and one area, each with its info record; labels,
/// references, map segments, a parent road and area and ex2 flags all appear.
struct Fixture_t {
    // Stored in the country record as the width less one, so 12 is written as 11; the two widths
    // below stand in the header as they are.
    static constexpr std::uint32_t CoordinateWidth = 12;
    static constexpr std::uint32_t ExtentWidth = 10;
    static constexpr std::uint32_t LinkIdWidth = 8;

    // The complete file image. Tests may change it before Open(), and changes made after that do
    // not reach a source already open.
    std::string file;
    // Offset of the road's info record from the start of the info area: 20 here, after the point's
    // 6 fixed bytes and its two map entries of 7. Tests that damage a bit of the road record count
    // from it.
    std::uint32_t roadInfo = 0;
    std::uint32_t areaInfo = 0;

    /// `mapStarts`: the info offset of each map of the map table, where its range of info records starts.
    explicit Fixture_t(std::uint32_t flags = 0x0F, std::uint32_t roadReferenceBias = 0,
                       const std::vector<std::uint32_t>& mapStarts = {0})
    {
        // Road main labels are two strings when the ex2 width (flags bits 2-6) is not 0.
        const std::string labels{"MAIN\0ROAD\0\0AREA\0", 16};
        // Label offsets are positions in the 16 bytes above: 0 is MAIN, 5 is ROAD and 11 is AREA.
        // The number 16 itself takes five bits. Changing the strings moves these offsets and may
        // change this width.
        const std::uint32_t labelBits = 5;

        // References are stored one lower than they are read: the 0 in the second byte becomes
        // area reference 1, which names the record of index 0.
        Packer_t info;
        info.Put(0x0F, 8).Put(0, 8).Put(0 + roadReferenceBias * 0, 8);
        info.Put(0, 2).Put(0, labelBits).Put(1, 1);
        // Map infos: no map index, aseg width 4, box width 8, 7-byte entries.
        info.Put(0 | 3 << 1 | 7 << 6 | 6 << 11, 16);
        // An entry takes 1 + 1 + 8 + 4 + 4 bits and four box sides of 8, 50 bits in all, padded to
        // 7 bytes. That must agree with the size stated above, which is held less one. The first
        // bit is 1 only in the second, last entry.
        for (int entry = 0; entry < 2; ++entry) {
            info.Put(entry, 1).Put(1, 1).Put(0xA5 + entry, LinkIdWidth).Put(3, 4).Put(9, 4);
            info.Put(1, 8).Put(2, 8).Put(0xFE, 8).Put(0x80 + entry, 8).Pad();
        }
        roadInfo = static_cast<std::uint32_t>(info.bytes.size());
        // With header flag bit 0 set a stored 0 reads as location reference 1; without it a stored
        // 2 does, which is what the bias is for.
        info.Put(0xE1, 8).Put(0 + roadReferenceBias, 8);
        info.Put(1, 2).Put(1, 2).Put(5, labelBits).Put(1, 1).Pad();
        // Starts at byte 4 of the road record. Bit 3 of that byte is the one-bit parent reference,
        // and the final three bits, the ex2 flags, land in bits 4 to 6 of byte 5. Two tests set
        // bits at exactly these places, so a field added before them breaks those tests.
        info.Put(3, 3).Put(0, 1).Put(0, 2).Put(0, labelBits).Put(1, 1).Put(2, 3).Pad();
        areaInfo = static_cast<std::uint32_t>(info.bytes.size());
        info.Put(0x03, 8);
        // Four corners of 12 bits fill exactly 6 bytes, so the padding that follows adds nothing
        // until the width changes.
        for (std::uint32_t corner : {0x123u, 0x456u, 0x789u, 0xABCu})
            info.Put(corner, CoordinateWidth);
        info.Pad().Put(0, 2).Put(11, labelBits).Put(1, 1).Pad().Put(0, 1).Pad();

        // The three tables lie back to back: the point's record takes 2 + 1 + 3 = 6 bytes, those
        // of the road and the area 3 each. The country record below repeats these numbers by hand.
        Packer_t tables;
        tables.Put(0x1111, 16).Put(0, 8).Put(0x321, CoordinateWidth).Put(0x654, CoordinateWidth).Pad();
        tables.Put(0x2222, 16).Put(0, 8);
        tables.Put(0x3333, 16).Put(0, 8);

        const auto infoSize = static_cast<std::uint32_t>(info.bytes.size());
        // A map record is a 1-byte start and a 4-byte id. One byte is enough because the info area
        // has 35 bytes, and the 5 in the header states the sum.
        Packer_t map;
        for (std::uint32_t i = 0; i < mapStarts.size(); ++i)
            map.Put(mapStarts[i], 8).Put(0x12345678 + i, 32);

        Packer_t country;
        country.Put(0xE0, 8).Put(5, 6).Put(9, 4).Put(CoordinateWidth - 1, 6);
        // Extents are signed and keep only their top bits: 0x3FF is -1 in ten bits and reads back
        // as -1 shifted up by 32 - 10 = 22, or -(1 << 22).
        for (std::uint32_t extent : {0x3FFu, 0x001u, 0x200u, 0x155u})
            country.Put(extent, ExtentWidth);
        // Offset and size of each table: 0 and 6 for points, 6 and 3 for roads, 9 and 3 for areas.
        // Size divided by record size gives a count of one for each.
        country.Pad().Put(0, 8).Put(6, 16).Put(6, 8).Put(3, 16).Put(9, 8).Put(3, 16).Put(0x40, 8);
        // Where the info records of points, roads and areas begin in the info area. The table
        // records hold their info offset relative to these bases, which is why all three store 0.
        country.Put(0, 8).Put(roadInfo, 8).Put(areaInfo, 8);

        // The sections follow one another without gaps, so each offset is the one before plus that
        // section's size. The order has to match the concatenation that ends the constructor.
        const std::uint32_t labelOffset = Header_t::Size;
        const std::uint32_t infoOffset = labelOffset + static_cast<std::uint32_t>(labels.size());
        const std::uint32_t tableOffset = infoOffset + infoSize;
        const std::uint32_t mapOffset = tableOffset + static_cast<std::uint32_t>(tables.bytes.size());
        const std::uint32_t countryOffset = mapOffset + static_cast<std::uint32_t>(map.bytes.size());
        Packer_t header;
        // The fields before the widths take 2 + 10 + 2 + 7 = 21 bytes, so the extent width is byte
        // 21 and the link id width byte 22, the byte other tests set with Set8(22, 8).
        header.Put(Header_t::Size, 16).Text("VELMOR TRF").Put(1, 16).Text("seven..");
        header.Put(ExtentWidth, 8).Put(LinkIdWidth, 8);
        header.Put(tableOffset, 32).Put(tables.bytes.size(), 32).Put(labelOffset, 32).Put(labels.size(), 32);
        header.Put(0xBEEF, 16).Put(infoOffset, 32).Put(infoSize, 32);
        // The size of one country record and the size of the whole country section are equal, as
        // there is one country.
        header.Put(countryOffset, 32).Put(country.bytes.size(), 16).Put(country.bytes.size(), 32);
        header.Put(mapOffset, 32).Put(5, 16).Put(map.bytes.size(), 32).Put(flags, 32);
        file = header.bytes + labels + info.bytes + tables.bytes + map.bytes + country.bytes;
    }

    Source_t Open() const { return Source_t{mpl::MakeMemorySource(std::make_shared<const std::string>(file), 7)}; }
};

// Binary mode keeps the bytes as they are. A file that cannot be opened gives an empty string,
// which then fails the caller's comparison.
std::string ReadHost(const fs::path& path)
{
    std::ifstream stream{path, std::ios::binary};
    return {std::istreambuf_iterator<char>{stream}, {}};
}

// Turns the expected exception into its text so that a test can compare it. Work that succeeds
// gives "none"; an exception of another type passes through and fails the test.
std::string FailureOf(const std::function<void()>& work)
{
    try {
        work();
    } catch (const Assert_t& failure) {
        return failure.GetReason();
    }
    return "none";
}

TEST(BitBuffer, PacksFromEitherEnd)
{
    std::vector<std::uint8_t> low;
    UTL::bit_buffer lowFirst{low};
    // Put returns how many bytes it began, not how many it touched: the first three bits open a
    // byte, and the next bit goes into the same one.
    EXPECT_EQ(lowFirst.Put(5, 3), 1u);
    lowFirst.Put(1, 1);
    EXPECT_EQ(low, (std::vector<std::uint8_t>{0x0D}));
    // Padding with false fills the open byte with ones: 0x0D becomes 0xFD. No byte is begun, so
    // the result is 0.
    EXPECT_EQ(lowFirst.PadToByte(false), 0u);
    EXPECT_EQ(low, (std::vector<std::uint8_t>{0xFD}));
    EXPECT_EQ(lowFirst.Put(0x1FF, 9), 2u);
    // The 9 bits before leave one bit in the open byte, so these 32 bits fill it and begin four
    // more, the last of them holding a single bit.
    EXPECT_EQ(lowFirst.Put(0xDEADBEEF, 32), 4u);
    EXPECT_EQ(low, (std::vector<std::uint8_t>{0xFD, 0xFF, 0xDF, 0x7D, 0x5B, 0xBD, 0x01}));

    std::vector<std::uint8_t> high;
    // The third argument packs from the high end: 101 and then 1 give 1011 0000, or 0xB0.
    UTL::bit_buffer highFirst{high, false, true};
    highFirst.Put(5, 3);
    highFirst.Put(1, 1);
    EXPECT_EQ(high, (std::vector<std::uint8_t>{0xB0}));

    std::vector<std::uint8_t> none;
    // The second argument makes the buffer count only: it reports the bytes that would be begun
    // and leaves the vector empty.
    UTL::bit_buffer counting{none, true};
    EXPECT_EQ(counting.Put(0x1FF, 9), 2u);
    EXPECT_TRUE(none.empty());
}

TEST(BitBuffer, PutsRunsOfOnesAndZerosAndDropsWrittenBytes)
{
    std::vector<std::uint8_t> bytes;
    UTL::bit_buffer buffer{bytes};
    EXPECT_EQ(buffer.PutOnes(11), 2u);
    // Bits 11 to 13 still fit in the second byte, so nothing is begun. The three ones after them
    // take bits 14 to 16 and open the third byte.
    EXPECT_EQ(buffer.PutZeros(3), 0u);
    EXPECT_EQ(buffer.PutOnes(3), 1u);
    EXPECT_EQ(bytes, (std::vector<std::uint8_t>{0xFF, 0xC7, 0x01}));
    EXPECT_EQ(buffer.GetTotalBits(), 17u);

    // Dropping the complete bytes keeps the open one, and the next bits go on into it.
    buffer.DropFront(2);
    EXPECT_EQ(bytes, (std::vector<std::uint8_t>{0x01}));
    EXPECT_EQ(buffer.GetTotalBits(), 1u);
    EXPECT_EQ(buffer.Put(1, 1), 0u);
    EXPECT_EQ(bytes, (std::vector<std::uint8_t>{0x03}));

    // Dropping every byte when none is open starts afresh.
    EXPECT_EQ(buffer.PadToByte(true), 0u);
    buffer.DropFront(1);
    EXPECT_TRUE(bytes.empty());
    EXPECT_EQ(buffer.GetTotalBits(), 0u);
    EXPECT_EQ(buffer.Put(0xA5, 8), 1u);
    EXPECT_EQ(bytes, (std::vector<std::uint8_t>{0xA5}));
}

TEST(BitReader, TakesBitsLowFirstAcrossBytesUpToItsEnd)
{
    const std::uint8_t bytes[] = {0xB4, 0x3C, 0xFF};
    // Two whole bytes and three bits of the next, 19 bits in all. `taken` adds up over the calls
    // and stops there, and a read at the end gives 0.
    UTL::BitReader_t reader{bytes, 2, 3};
    std::uint32_t taken = 0;
    EXPECT_EQ(reader.Read(3, taken), 0x4u);
    // The five bits left in 0xB4 are 0x16, and the low four of 0x3C, 0xC, go above them: 0xC << 5
    // | 0x16 = 0x196.
    EXPECT_EQ(reader.Read(9, taken), 0x196u) << "the rest of the first byte and four bits of the second";
    EXPECT_EQ(taken, 12u);
    EXPECT_FALSE(reader.AtEnd());
    EXPECT_EQ(reader.Read(16, taken), 0x73u) << "four bits of the second byte and three of the last";
    EXPECT_EQ(taken, 19u);
    EXPECT_TRUE(reader.AtEnd());
    EXPECT_EQ(reader.Read(8, taken), 0u);
    EXPECT_EQ(taken, 19u);
}

TEST(Sizes, CountBitsBytesAndMapInfoEntries)
{
    // Zero still takes one bit.
    EXPECT_EQ(BitLength(0), 1u);
    EXPECT_EQ(BitLength(2), 2u);
    EXPECT_EQ(BitLength(255), 8u);
    EXPECT_EQ(BitLength(256), 9u);
    EXPECT_EQ(BitLength(UINT32_MAX), 32u);
    // An index into 255 records takes one byte, into 256 two.
    EXPECT_EQ(ByteWidth(255), 1u);
    EXPECT_EQ(ByteWidth(256), 2u);
    EXPECT_EQ(ByteWidth(65535), 2u);
    EXPECT_EQ(ByteWidth(65536), 3u);
    EXPECT_EQ(ByteWidth(16777216), 4u);

    Header_t header;
    EXPECT_EQ(MapInfoEntrySize(0, header, 1), 1u);
    // Byte 22 is the link id width. Before it is set, the entry above is two single bits, two
    // values and four box sides of one bit each, which make one byte.
    header.Set8(22, 8);
    // Both widths are stored less one. Two single bits, the link id of 8, two values of 16, four
    // box sides of 32 and a map index of 9 bits for 300 maps make 179 bits, so 23 bytes.
    EXPECT_EQ(MapInfoEntrySize(1 | 15 << 1 | 31 << 6, header, 300), 23u);
}

TEST(Records, ReadAndWriteBackBitForBit)
{
    const Fixture_t fixture;
    const Source_t source = fixture.Open();
    const Header_t& header = source.GetHeader();
    const CountryRecord_t country = source.ReadCountryRecord(0);
    EXPECT_EQ(country.countryCode, 9);
    EXPECT_EQ(country.tableNumber, 5);
    EXPECT_EQ(country.coordinateWidth, Fixture_t::CoordinateWidth);
    EXPECT_EQ(country.extents[0], -(1 << 22));
    EXPECT_EQ(country.locations.count, 1u);
    EXPECT_EQ(country.roads.count, 1u);
    EXPECT_EQ(country.areas.count, 1u);
    EXPECT_EQ(source.ReadMapIds(), (std::vector<std::uint32_t>{0x12345678}));

    // The info records refer to label objects of this set, so it has to outlive them. A label met
    // twice is kept once.
    LabelSet_t labels;
    LocationRecord_t point;
    point.Read(source, country, 0);
    InfoTableRecord_t pointInfo;
    pointInfo.Read(source, country, point, labels);
    // The table record reaches its info record through this pointer, and takes from it the new
    // info offset when it is written.
    point.info = &pointInfo;
    RoadRecord_t road;
    road.Read(source, country, 0);
    InfoTableRoadRecord_t roadInfo;
    roadInfo.Read(source, country, road, labels);
    road.info = &roadInfo;
    AreaRecord_t area;
    area.Read(source, country, 0);
    InfoTableAreaRecord_t areaInfo;
    areaInfo.Read(source, country, area, labels);
    area.info = &areaInfo;

    EXPECT_EQ(point.locationId, 0x1111);
    EXPECT_EQ(point.positions[1], 0x654u);
    EXPECT_EQ(pointInfo.areaReference, 1);
    EXPECT_EQ(pointInfo.roadReference, 1);
    EXPECT_EQ(pointInfo.firstLocationReference, NoReference);
    ASSERT_EQ(pointInfo.mapInfos.size(), 2u);
    EXPECT_EQ(pointInfo.mapInfos.back().linkId, 0xA6u);
    EXPECT_EQ(pointInfo.mapInfos.back().box[3], 0x81u);
    EXPECT_EQ(roadInfo.locationReference, 1);
    // The parent reference counts from 0, while the location, road and area references count from
    // 1.
    EXPECT_EQ(roadInfo.parentReference, 0);
    EXPECT_EQ(roadInfo.ex2Flags, 2u);
    EXPECT_EQ(areaInfo.corners[3], 0xABCu);
    // The point's label and the road's fourth label are one object.
    EXPECT_EQ(labels.GetLabels().size(), 3u);
    EXPECT_EQ(pointInfo.labels.labels[0], roadInfo.fourthLabels.labels[0]);

    // Each reference points at the record of the same index in the new tables.
    const NewEntry_t first{0};
    // The targets are pointers, so `first` has to stay alive until the info records are written.
    pointInfo.areaTarget = pointInfo.roadTarget = roadInfo.locationTarget = roadInfo.parentTarget = &first;
    pointInfo.RemapMapInfos({0x12345678}, {0x12345678});

    const fs::path path = fs::temp_directory_path() / "new.trf";
    {
        TRF_Writer_t writer{glo::FromUtf8(path.string())};
        // An empty header holds the place at the start of the file; the real one replaces it at
        // the end.
        writer.WriteHeader(Header_t{});
        // Labels go first because copying gives them their new offsets, which the info records
        // store. Info records in turn come before the table records that store their offsets.
        for (InfoRecordBase_t::LabelLang_t* label : labels.GetLabels())
            label->Copy(source, header, writer);
        writer.WriteLocationInfoRecord(pointInfo, header, 1, 1, 1, 1, false);
        writer.WriteRoadInfoRecord(roadInfo, 1, 1, header);
        writer.WriteAreaInfoRecord(areaInfo, header, country);
        writer.WriteLocationRecord(point, country, header);
        writer.WriteRoadRecord(road, country, header);
        writer.WriteAreaRecord(area, country, header);
        writer.WriteMapTableRecord(0x12345678, 0, ByteWidth(header.GetInfoAreaSize()));
        EXPECT_EQ(writer.WriteCountryRecord(country, header), header.GetCountryRecordSize());
        writer.WriteHeader(header);
        // Closed before the comparison, so that nothing is still waiting to be written when the
        // file is read.
        writer.Close();
    }
    EXPECT_EQ(ReadHost(path), fixture.file);
}

TEST(Records, ReadOldFilesAsTheyWereMeant)
{
    // Without header flag bit 0, road references are stored 2 higher; without bit 1, the entry size is checked.
    const Fixture_t fixture{0x0C, 2};
    // The flags 0x0C clear bits 0 and 1 but leave the ex2 width in bits 2 to 6 at 3, so the layout
    // of the records does not change.
    const Source_t source = fixture.Open();
    const CountryRecord_t country = source.ReadCountryRecord(0);
    LabelSet_t labels;
    RoadRecord_t road;
    road.Read(source, country, 0);
    InfoTableRoadRecord_t roadInfo;
    roadInfo.Read(source, country, road, labels);
    EXPECT_EQ(roadInfo.locationReference, 1);
    LocationRecord_t point;
    point.Read(source, country, 0);
    InfoTableRecord_t pointInfo;
    pointInfo.Read(source, country, point, labels);
    EXPECT_EQ(pointInfo.mapInfos.size(), 2u);

    // A stored road reference below 2 names no record in such a file: following it fails.
    const Fixture_t broken{0x0C, 0};
    const Source_t brokenSource = broken.Open();
    LabelSet_t more;
    // The expected text comes from reading the point, which shows that reading the road's info
    // record accepts the reference and only following it fails.
    EXPECT_EQ(FailureOf([&] {
                  const CountryRecord_t brokenCountry = brokenSource.ReadCountryRecord(0);
                  InfoTableRoadRecord_t info;
                  info.Read(brokenSource, brokenCountry, road, more);
                  LocationRecord_t{}.Read(brokenSource, brokenCountry,
                                          static_cast<std::uint32_t>(info.locationReference - 1));
              }),
              "Offset out of range while reading point location record");
}

TEST(Records, RefuseWhatTheyCannotWrite)
{
    const Fixture_t fixture;
    const Source_t source = fixture.Open();
    const Header_t& header = source.GetHeader();
    CountryRecord_t country = source.ReadCountryRecord(0);
    std::vector<std::uint8_t> bytes;
    UTL::bit_buffer buffer{bytes};

    InfoTableRecord_t farInfo;
    // Writing a record also notes where it went. The info area needs 1-byte offsets, and 300 does
    // not fit into one.
    farInfo.Write(buffer, header.GetInfoAreaOffset() + 300, header, 1, 1, 1, 1, false);
    LocationRecord_t point;
    point.info = &farInfo;
    RoadRecord_t road;
    InfoTableRoadRecord_t roadInfo;
    road.info = &roadInfo;
    // 70000 needs three bytes, so the case that allows two must fail. A later case writes this
    // record again at offset 0, so the order of the cases matters.
    roadInfo.Write(buffer, header.GetInfoAreaOffset() + country.roadInfoBase + 70000, 1, 1, header);

    // These two records announce a reference in their flags, the second a parent by way of its
    // extension flags, but are given no target.
    InfoTableRecord_t unlinked;
    unlinked.flags = 0x08;
    InfoTableRoadRecord_t orphan;
    orphan.flags = 0x40;
    orphan.extensionFlags = 1;
    // A copy, so that the first cases still see the unchanged country. Its road record size of 4
    // does not match what gets written.
    CountryRecord_t wide = country;
    wide.offsetSizes = 2 << 2;
    wide.roads.recordSize = 4;

    const struct {
        const char* what;
        std::function<void()> write;
        std::string failure;
    } cases[] = {
        {"a point info offset beyond its size", [&] { point.Write(buffer, country, header); },
         "Location record info offset does not fit into calculated offset size!"},
        {"a road info offset beyond its size", [&] { road.Write(buffer, country.roadInfoBase, 2, header); },
         "Road or area record info offset does not fit into calculated offset size!"},
        {"a road record of the wrong size",
         [&] {
             TRF_Writer_t writer{glo::FromUtf8((fs::temp_directory_path() / "wide.trf").string())};
             // Back to offset 0, so that the offset check passes and the size check is reached.
             roadInfo.Write(buffer, header.GetInfoAreaOffset() + country.roadInfoBase, 1, 1, header);
             writer.WriteRoadRecord(road, wide, header);
         },
         "Wrote wrong number of bits for road table record"},
        {"a road without its info record", [&] { RoadRecord_t{}.GetNewInfoOff(); },
         "NULL info pointer used in RoadRecord"},
        {"a reference without a target", [&] { unlinked.Write(buffer, 0, header, 1, 1, 1, 1, false); },
         "Reference without a target in location info record"},
        {"a parent without a target", [&] { orphan.Write(buffer, 0, 1, 1, header); },
         "Reference without a target in road info record"},
        {"a file in a folder that is not there",
         [&] { TRF_Writer_t{glo::FromUtf8((fs::temp_directory_path() / "none" / "new.trf").string())}; },
         "Failed to open new TRF file in TRF_Writer_t constructor"},
        {"a disk that is full",
         [&] {
             // On Linux this device opens normally and refuses writes as a full disk does. Since
             // output may be buffered, Close belongs to the case too.
             TRF_Writer_t writer{L"/dev/full"};
             writer.WriteString("");
             writer.Close();
         },
         "Failed to write to output file"},
    };
    for (const auto& test : cases)
        EXPECT_EQ(FailureOf(test.write), test.failure) << test.what;
}

TEST(Records, RefuseBrokenSources)
{
    const struct {
        const char* what;
        std::function<void(std::string&)> change;
        std::function<void(const Source_t&)> read;
        std::string failure;
    } cases[] = {
        {"a country beyond the table", [](std::string&) {}, [](const Source_t& source) { source.ReadCountryRecord(1); },
         "Failed to get country record from TRF file"},
        {"a point beyond its table", [](std::string&) {},
         [](const Source_t& source) { LocationRecord_t{}.Read(source, source.ReadCountryRecord(0), 1); },
         "Offset out of range while reading point location record"},
        {"an info offset beyond the info area", [](std::string&) {},
         [](const Source_t& source) {
             LocationRecord_t point;
             // Far beyond the 35 bytes of the info area.
             point.infoOffset = 1000;
             LabelSet_t labels;
             InfoTableRecord_t{}.Read(source, source.ReadCountryRecord(0), point, labels);
         },
         "Offset out of range while reading info table record"},
        {"an area reference beyond its table", [](std::string& file) { file[Header_t::Size + 16 + 1] = 1; },
         [](const Source_t& source) {
             LocationRecord_t point;
             point.Read(source, source.ReadCountryRecord(0), 0);
             LabelSet_t labels;
             InfoTableRecord_t info;
             info.Read(source, source.ReadCountryRecord(0), point, labels);
             // The changed byte is the second of the point's info record. A stored 1 reads as
             // reference 2, so this asks for index 1 in a table of one.
             AreaRecord_t{}.Read(source, source.ReadCountryRecord(0),
                                 static_cast<std::uint32_t>(info.areaReference - 1));
         },
         "Country record offset is out of range"},
        // The parent's one bit names a second road of a table of one: it is kept as read, and refused where the
        // trim follows it.
        {"a parent road beyond its table",
         [](std::string& file) { file[Header_t::Size + 16 + Fixture_t{}.roadInfo + 4] |= 0x08; },
         [](const Source_t& source) {
             const CountryRecord_t country = source.ReadCountryRecord(0);
             RoadRecord_t road;
             road.Read(source, country, 0);
             LabelSet_t labels;
             InfoTableRoadRecord_t info;
             info.Read(source, country, road, labels);
             RoadRecord_t{}.Read(source, country, static_cast<std::uint32_t>(info.parentReference));
         },
         "Offset out of range while reading road record"},
    };
    for (const auto& test : cases) {
        // A new fixture for each case, so that one case's damage does not reach the next. It has
        // to be changed before it is opened.
        Fixture_t fixture;
        test.change(fixture.file);
        EXPECT_EQ(FailureOf([&] { test.read(fixture.Open()); }), test.failure) << test.what;
    }
}

TEST(Labels, KeepTheirFirstKindAndCopyAsTheFileWants)
{
    const Fixture_t fixture;
    const Source_t source = fixture.Open();
    const CountryRecord_t country = source.ReadCountryRecord(0);
    LabelSet_t labels;
    // The road's main label was first read as a plain label: its two-part flag has nowhere to go.
    labels.Offer(std::make_unique<InfoRecordBase_t::LabelLang_t>(1, 5));
    // Read from the undamaged file; it serves for the other one too, because only a byte of the
    // info area differs.
    RoadRecord_t road;
    road.Read(source, country, 0);
    EXPECT_EQ(FailureOf([&] {
                  // Ex2 flags with bit 0 set: a copy of the fixture whose ex2 field is 3.
                  Fixture_t twoPart;
                  // Byte 5 of the road's info record holds the ex2 flags in bits 4 to 6, so
                  // setting 0x10 turns 2 into 3.
                  const std::size_t at = Header_t::Size + 16 + fixture.roadInfo + 5;
                  twoPart.file[at] = static_cast<char>(twoPart.file[at] | 0x10);
                  const Source_t other = twoPart.Open();
                  InfoTableRoadRecord_t record;
                  record.Read(other, other.ReadCountryRecord(0), road, labels);
              }),
              "Unrecognized road label type");

    // A main label that is not two-part goes to the new table as its string and two 0 bytes.
    InfoTableRoadRecord_t::RoadMainLabelLang_t main{1, 5};
    const fs::path path = fs::temp_directory_path() / "labels.trf";
    {
        TRF_Writer_t writer{glo::FromUtf8(path.string())};
        Header_t header;
        // Nothing is written before the label, so it lands at byte 0 and its new offset is 0.
        main.Copy(source, header, writer);
        writer.Close();
    }
    EXPECT_EQ(ReadHost(path), std::string("ROAD\0\0", 6));
    EXPECT_EQ(main.GetNewOffset(), 0);
}

TEST(MapInfos, BelongToTheLastMapWhoseRangeStartsAtOrBeforeThem)
{
    const Source_t source = Fixture_t{0x0F, 0, {0, 10, 10, 20}}.Open();
    const std::uint32_t base = source.GetHeader().GetInfoAreaOffset();
    // Maps 1 and 2 both start at 10: the last one wins, so map 1 owns nothing. The last map's
    // range has no upper end, and even 200 belongs to it.
    const std::pair<std::uint32_t, std::uint32_t> cases[] = {{0, 0}, {9, 0}, {10, 2}, {19, 2}, {20, 3}, {200, 3}};
    for (const auto& [offset, home] : cases)
        EXPECT_EQ(source.FindHomeMap(base + offset), home) << offset;

    // Offset 4 lies before the first start, 5, so no map owns it.
    const Source_t late = Fixture_t{0x0F, 0, {5, 10}}.Open();
    EXPECT_EQ(FailureOf([&] { late.FindHomeMap(late.GetHeader().GetInfoAreaOffset() + 4); }),
              "Problem locating map id by binary search");
}

TEST(MapInfos, FindTheirHomeMapByTheOffsetWidthOfTheInfoSection)
{
    // Map records of 8 bytes in a file whose info section needs 1-byte offsets: the search for a home map reads
    // the offsets in that width, so a damaged high byte does not move a range.
    const std::uint32_t infoSize = 30;
    Packer_t map;
    // The second start is 266 in four bytes but 10 in its lowest byte, and that byte is what
    // counts in an info section of 30 bytes.
    for (const auto& [start, id] : {std::pair{0u, 1u}, std::pair{0x100u + 10, 2u}})
        map.Put(start, 32).Put(id, 32);
    Packer_t header;
    header.Put(Header_t::Size, 16).Text("VELMOR TRF").Put(1, 16).Text("seven..").Put(10, 8).Put(8, 8);
    header.Put(0, 32).Put(0, 32).Put(0, 32).Put(0, 32).Put(0, 16).Put(Header_t::Size, 32).Put(infoSize, 32);
    header.Put(0, 32).Put(0, 16).Put(0, 32).Put(Header_t::Size + infoSize, 32).Put(8, 16).Put(map.bytes.size(), 32);
    header.Put(0, 32);
    const Source_t source{mpl::MakeMemorySource(
        std::make_shared<const std::string>(header.bytes + std::string(infoSize, '\0') + map.bytes), 7)};
    EXPECT_EQ(source.FindHomeMap(Header_t::Size + 9), 0u);
    // With all four bytes read, the second range would start at 266 and offset 15 would fall to
    // map 0.
    EXPECT_EQ(source.FindHomeMap(Header_t::Size + 15), 1u);
}

TEST(MapInfos, FallAwayWithTheirMapsAndLoseTheirIndexOnOneMap)
{
    InfoTableRecord_t record;
    record.flags = 0x02;
    record.mapInfoFlags = 1;
    // Index 7 lies past the three old maps, so its entry is dropped like that of map 20, which is
    // not in the new list.
    for (std::uint32_t index : {0u, 1u, 2u, 7u}) {
        InfoRecordBase_t::MapInfo_t entry;
        entry.sourceMapIndex = index;
        record.mapInfos.push_back(entry);
    }
    record.RemapMapInfos({10, 20, 30}, {30, 10});
    ASSERT_EQ(record.mapInfos.size(), 2u);
    // Old index 0 is map 10, now second in the new list; old index 2 is map 30, now first.
    EXPECT_EQ(record.mapInfos.front().newMapIndex, 1u);
    EXPECT_EQ(record.mapInfos.back().newMapIndex, 0u);
    EXPECT_EQ(record.mapInfoFlags & 1, 1);

    // With one map left the entries need no index, so bit 0 is cleared; with none left the record
    // gives up its map infos altogether. The calls build on each other, as dropped entries do not
    // return.
    record.RemapMapInfos({10, 20, 30}, {10});
    EXPECT_EQ(record.mapInfoFlags & 1, 0);
    record.RemapMapInfos({10, 20, 30}, {});
    EXPECT_EQ(record.flags & 0x02, 0);

    // An entry of 16 bytes states its size as 15 and an extra byte of 0.
    Header_t header;
    header.Set8(22, 8);
    InfoTableRecord_t sixteen;
    sixteen.flags = 0x02;
    // The link id of 8 bits, two single bits, two values of 4 and four box sides of 27 make 126
    // bits, so 16 bytes. The size bits are left 0 here, and Write fills them in.
    sixteen.mapInfoFlags = 3 << 1 | 26 << 6;
    sixteen.mapInfos.emplace_back();
    ASSERT_EQ(MapInfoEntrySize(sixteen.mapInfoFlags, header, 1), 16u);
    std::vector<std::uint8_t> bytes;
    UTL::bit_buffer buffer{bytes};
    sixteen.Write(buffer, 0, header, 1, 1, 1, 1, false);
    // The size is held less one in four bits, and 15 is the most they can hold.
    EXPECT_EQ(sixteen.mapInfoFlags >> 11 & 0xF, 15);
    EXPECT_EQ(sixteen.extraSizeByte, 0);
    // One byte of flags, two of map info flags, the extra size byte at index 3 and the entry of
    // 16.
    EXPECT_EQ(bytes.size(), 1u + 2 + 1 + 16);
    EXPECT_EQ(bytes[3], 0);
}

} // namespace
} // namespace trf
