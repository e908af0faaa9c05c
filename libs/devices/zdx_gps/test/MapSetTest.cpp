/*
 * Builds map-set and region files byte by byte in memory, then checks what the readers make of
 * them. Map-set bytes go through ReadMapSet into a new store whose maps and volume name are
 * compared. Region files are first written to a temporary folder and then sent through a unit that
 * records region numbers in place of a transfer. Each damaged input differs from a good one in one
 * place, so a failed check points at one rule.
 */
#include "zdx_userdata/MapSet.h"

#include "glo/bin/memstream.h"
#include "glo/win/Path.h"
#include "simunit/Unit.h"
#include "support/Sandbox.h"
#include "zdx_gps/Gps.h"
#include "zdx_gps/RegionFiles.h"
#include "zgb/Database.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

namespace zdx {
namespace {

using simunit::Bytes_t;

/// A record of the map-set file: the type, a 16-bit length and the payload.
Bytes_t& Record(Bytes_t& file, char type, const std::vector<std::uint8_t>& payload)
{
    return file.U8(static_cast<std::uint8_t>(type)).U16(static_cast<std::uint16_t>(payload.size())).Raw(payload);
}

// The payload holds two numbers, three texts and a list of ids. Two records with the same mapId
// agree in both leading numbers, which is what makes the second a duplicate.
std::vector<std::uint8_t> MapRecord(std::uint32_t mapId, const std::string& name,
                                    const std::vector<std::uint32_t>& ids = {7})
{
    Bytes_t payload;
    payload.U32(1234).U32(mapId).Text("Region").Text(name).Text("2026");
    for (const std::uint32_t id : ids)
        payload.U32(id);
    // A zero closes the id list, so an empty list is the zero alone and no id may itself be 0.
    return payload.U32(0);
}

zgb::Database_t Read(const std::vector<std::uint8_t>& bytes)
{
    zgb::Database_t store{zgb::KeyName_t{L"WPT"}, 30};
    bin::imemstream stream{bytes};
    ReadMapSet(stream, store);
    return store;
}

// Of three 'L' records two remain, because "North again" repeats the numbers 1234 and 1 of
// "North".
TEST(MapSetFile, FillsTheStoresMapsAndKeepsTheFirstOfTwoWithTheSameNumbers)
{
    Bytes_t file;
    Record(file, 'L', MapRecord(1, "North"));
    // A record of another type between two maps shows that reading goes on behind its three
    // payload bytes.
    Record(file, 'X', {1, 2, 3});
    Record(file, 'L', MapRecord(2, "South", {}));
    Record(file, 'L', MapRecord(1, "North again"));
    Record(file, 'V', Bytes_t{}.Text(std::string(60, 'v')).U8(0));
    const zgb::Database_t store = Read(file);
    ASSERT_EQ(store.GetMaps().size(), 2u);
    const zgb::Map_t& north = *store.GetMaps().begin();
    EXPECT_EQ(north.GetName().GetText(), L"North");
    EXPECT_EQ(north.GetFirstText(), L"Region");
    EXPECT_EQ(north.GetSecondText(), L"2026");
    EXPECT_EQ(north.subNumbers, std::vector<std::int32_t>{7});
    EXPECT_TRUE(std::next(store.GetMaps().begin())->subNumbers.empty());
    // The 60 characters written are cut to 50.
    EXPECT_EQ(store.GetVol().name, std::wstring(50, L'v'));
}

// One bad record costs the whole file: the good maps ahead of it are expected to be gone too.
TEST(MapSetFile, ADamagedFileOrOneWithoutMapsLeavesNoMaps)
{
    Bytes_t cut;
    Record(cut, 'L', MapRecord(1, "North"));
    Record(cut, 'L', MapRecord(2, "South"));
    // The last record stops after one of the two bytes of its length.
    cut.U8('L').U8(9);
    Bytes_t shortPayload;
    Record(shortPayload, 'L', MapRecord(1, "North"));
    // Here the record's length is right, but the payload ends after its first text.
    Record(shortPayload, 'L', Bytes_t{}.U32(1234).U32(3).Text("Region"));
    Bytes_t others;
    Record(others, 'X', {1, 2});
    for (const Bytes_t& file : {cut, shortPayload, others, Bytes_t{}})
        EXPECT_TRUE(Read(file).GetMaps().empty()) << file.bytes.size();

    const std::filesystem::path path = support::MakeFolder() / "maps.opk";
    std::ofstream{path, std::ios::binary}.write(reinterpret_cast<const char*>(cut.bytes.data()),
                                                static_cast<std::streamsize>(cut.bytes.size()));
    zgb::Database_t store{zgb::KeyName_t{L"WPT"}, 30};
    // The result tells whether the file could be opened, not whether it was sound: the cut file
    // gives true, the absent one false.
    EXPECT_TRUE(ReadMapSetFile(win::FromSystemPath(path.native()), store));
    EXPECT_FALSE(ReadMapSetFile(win::FromSystemPath((path.parent_path() / "none.opk").native()), store));
}

/// A unit that takes every region and remembers which.
struct RegionUnit_t : UsbGps_t {
    RegionUnit_t() : UsbGps_t{"/dev/bus/usb/009/001", {L"Unit", {}, {}}} {}

    bool SendRegionRecord(std::uint32_t, bin::istream& stream, std::uint16_t region, std::uint32_t size,
                          GpsProgress_t&) override
    {
        // Moves past the region's data, so that the stream stands at the next record.
        stream.Skip(size);
        regions.push_back(region);
        return true;
    }

    std::vector<std::uint16_t> regions;
};

// The header takes 13 bytes: signature at offset 0, version at 4, then at 6 a record made of its
// length, type and data version. The length 2 counts the data version but not the type byte.
Bytes_t RegionHeader(std::uint32_t signature = RegionFileSignature, std::uint16_t version = 100, char type = 'D',
                     std::uint16_t dataVersion = 100)
{
    Bytes_t bytes;
    return bytes.U32(signature).U16(version).U32(2).U8(static_cast<std::uint8_t>(type)).U16(dataVersion);
}

Bytes_t& Region(Bytes_t& file, std::uint16_t id, std::uint32_t delay, std::uint32_t size)
{
    // The length covers id, delay and size (2 + 4 + 4 = 10) plus the data, again without the type
    // byte.
    file.U32(10 + size).U8('R').U16(id).U32(delay).U32(size);
    for (std::uint32_t index = 0; index < size; ++index)
        file.U8(0xAA);
    return file;
}

std::wstring Write(const std::string& name, const Bytes_t& bytes)
{
    // One folder serves all calls, so a repeated name such as "bad.rgn" overwrites the earlier
    // file.
    static const std::filesystem::path folder = support::MakeFolder();
    std::ofstream{folder / name, std::ios::binary}.write(reinterpret_cast<const char*>(bytes.bytes.data()),
                                                         static_cast<std::streamsize>(bytes.bytes.size()));
    return win::FromSystemPath((folder / name).native());
}

// Regions 3, 5 and 8 arrive: the extension matches in either case, and a region without data still
// counts. Region 0, the 'X' record and the .img path do not reach SendRegionRecord.
TEST(RegionFiles, SendsTheRegionsOfEachRegionFileAndPassesOverOtherPaths)
{
    Bytes_t first = RegionHeader();
    Region(first, 3, 0, 4);
    Region(first, 0, 9, 2);
    first.U32(1).U8('X').U8(0);
    Region(first, 5, 0, 1);
    Bytes_t third = RegionHeader();
    Region(third, 8, 0, 0);
    RegionUnit_t unit;
    GpsProgress_t progress;
    unit.SendRegionFiles({Write("a.RGN", first), Write("b.img", Bytes_t{}.U8(1)), Write("c.rgn", third)}, 0, progress);
    EXPECT_EQ(unit.regions, (std::vector<std::uint16_t>{3, 5, 8}));
    EXPECT_EQ(progress.GetPhase(), ioa::Phase_t::Finished);
}

TEST(RegionFiles, RefusesABadHeaderAndAFileCutInsideARecord)
{
    Bytes_t cut = RegionHeader();
    Region(cut, 3, 0, 4);
    // Two of the four data bytes go, while the record still announces 4.
    cut.bytes.resize(cut.bytes.size() - 2);
    const std::vector<std::pair<Bytes_t, std::string>> damaged{
        {RegionHeader(0x7247704C), "signature at offset 0 is wrong: found 0x7247704C, expected 0x7247704B"},
        {RegionHeader(RegionFileSignature, 101), "version at offset 4 is wrong: found 101, expected 100"},
        {RegionHeader(RegionFileSignature, 100, 'E'), "offset 6 is of type 69, expected the description 'D'"},
        {RegionHeader(RegionFileSignature, 100, 'D', 99), "data version is wrong: found 99, expected 100"},
        {cut, "at offset 13 holds a region of 4 bytes, more than the file has left"}};
    for (const auto& [bad, named] : damaged) {
        RegionUnit_t unit;
        GpsProgress_t progress;
        EXPECT_THAT([&] { unit.SendRegionFiles({Write("bad.rgn", bad)}, 0, progress); },
                    ::testing::ThrowsMessage<BadRegionFile_t>(
                        ::testing::AllOf(::testing::HasSubstr("bad.rgn is damaged"), ::testing::HasSubstr(named))));
        // Even the cut file sends nothing, so the size is checked before the region is handed
        // over.
        EXPECT_TRUE(unit.regions.empty());
    }
    RegionUnit_t unit;
    GpsProgress_t progress;
    EXPECT_THAT([&] { unit.SendRegionFiles({L"/missing/file.rgn"}, 0, progress); },
                ::testing::ThrowsMessage<BadRegionFile_t>(::testing::HasSubstr("cannot be opened: /missing/file.rgn")));
}

} // namespace
} // namespace zdx
