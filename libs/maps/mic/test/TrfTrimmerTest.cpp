/*
 * Builds small traffic tables in memory, trims them to a chosen list of map ids and checks what
 * remains. A test describes its input as a TableSpec_t and packs it to bytes; most then pass these
 * to the helper Trim, which runs a Trimmer_t into a file in a test folder and records its progress
 * reports. The file is opened again with OpenBytes and, where the links between records matter,
 * decoded by ReadBack_t. Trimming renumbers records, so ReadBack_t turns references into location
 * ids, which input and output share. Size estimates, cancelling and failures are tested on a
 * Trimmer_t directly or through exceptions.
 */
#include "glo/Optional.h"
#include "mic/testing/TrfSpec.h"
#include "mic/trf/Assert.h"
#include "mic/trf/Records.h"
#include "mic/trf/Source.h"
#include "mic/trf/Trimmer.h"

#include "glo/Encoding.h"
#include "support/Sandbox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <set>

namespace trf {
namespace {

namespace fs = std::filesystem;
using fixture::TableSpec_t;

// Copies the bytes into a string of shared ownership, so that callers may pass a temporary such as
// the result of ReadFile.
Source_t OpenBytes(const std::string& bytes)
{
    return Source_t{mpl::MakeMemorySource(std::make_shared<const std::string>(bytes), 64)};
}

/// What a trimmed file holds, read back through the readers.
struct ReadBack_t {
    struct Point_t {
        std::set<std::uint32_t> maps; ///< map ids
        // Location ids, not record numbers; empty where the info record holds NoReference.
        glo::Optional_t<std::uint16_t> firstPoint, road, area;
        bool hasMapInfos = false;
    };
    std::vector<std::uint32_t> mapIds;
    // Keyed by location id, so two records with one id would fold into one entry and the size
    // would count them once.
    std::map<std::uint16_t, Point_t> points;
    std::map<std::uint16_t, std::pair<glo::Optional_t<std::uint16_t>, glo::Optional_t<std::uint16_t>>> roads;
    std::vector<std::uint16_t> areas;
    CountryRecord_t country;
    Header_t header;

    // Works in two passes, because references can point forward: P0 names P2, a later record. The
    // first pass collects the ids of the points, roads and areas in record order; the second reads
    // the info records and looks their references up in those lists.
    explicit ReadBack_t(const Source_t& source) : mapIds(source.ReadMapIds()), header(source.GetHeader())
    {
        // Only the first country is decoded; a test with two countries has to read its records
        // itself.
        country = source.ReadCountryRecord(0);
        LabelSet_t labels;
        std::vector<std::uint16_t> pointIds, roadIds;
        for (std::uint32_t i = 0; i < country.locations.count; ++i) {
            LocationRecord_t record;
            record.Read(source, country, i);
            pointIds.push_back(record.locationId);
        }
        for (std::uint32_t i = 0; i < country.roads.count; ++i) {
            RoadRecord_t record;
            record.Read(source, country, i);
            roadIds.push_back(record.locationId);
        }
        for (std::uint32_t i = 0; i < country.areas.count; ++i) {
            AreaRecord_t record;
            record.Read(source, country, i);
            InfoTableAreaRecord_t info;
            info.Read(source, country, record, labels);
            areas.push_back(record.locationId);
        }
        // These references count from 1: reference 1 gives ids[0], and NoReference gives an empty
        // value. A reference past the list makes at() throw, which fails the test instead of
        // reading a stray id.
        const auto at = [](const std::vector<std::uint16_t>& ids, Reference_t reference) {
            return reference == NoReference ? glo::Optional_t<std::uint16_t>{} : ids.at(reference - 1);
        };
        for (std::uint32_t i = 0; i < country.locations.count; ++i) {
            LocationRecord_t record;
            record.Read(source, country, i);
            InfoTableRecord_t info;
            info.Read(source, country, record, labels);
            Point_t& point = points[record.locationId];
            // A map index counts from 0 in the map table of the same file, so the ids found here
            // also show that the trimmer renumbered the indexes to fit the shortened table.
            for (const auto& entry : info.mapInfos)
                point.maps.insert(mapIds.at(entry.sourceMapIndex));
            // Bit 1 of the flags tells whether the info record has map infos at all; it is kept
            // apart from `maps` so that a test can check both.
            point.hasMapInfos = info.flags & 0x02;
            point.firstPoint = at(pointIds, info.firstLocationReference);
            point.road = at(roadIds, info.roadReference);
            if (info.areaReference != NoReference)
                point.area = areas.at(info.areaReference - 1);
        }
        for (std::uint32_t i = 0; i < country.roads.count; ++i) {
            RoadRecord_t record;
            record.Read(source, country, i);
            InfoTableRoadRecord_t info;
            info.Read(source, country, record, labels);
            // The parent counts roads from 0, unlike the references that go through `at`: parent
            // reference 1 gives roadIds[1], the second road.
            roads[record.locationId] = {at(pointIds, info.locationReference), info.parentReference == NoReference
                                                                                  ? glo::Optional_t<std::uint16_t>{}
                                                                                  : roadIds.at(info.parentReference)};
        }
    }
};

/// Three maps (ids 100, 200, 300) and a fourth without points (400). P0 on 100 refers to P2 on 300, to road R0
/// and area A1; P3 on 100 and 300 refers to R0 too; R0 refers to P3 and to its parent R1. R2 and P1 (on 200)
/// stand alone.
TableSpec_t ThreeMaps()
{
    TableSpec_t spec;
    // Points name their maps by place in this list, from 0, so {0, 2} means maps 100 and 300.
    spec.mapIds = {100, 200, 300, 400};
    // After the id and the maps come the point, road and area referred to, each a place counted
    // from 0 or {} for none. P0's 2, 0, 1 are thus point 0x12, road 0x20 and area 0x31.
    spec.points = {{0x10, {0}, 2, 0, 1, "P0"},
                   {0x11, {1}, {}, {}, {}, "P1"},
                   {0x12, {2}, {}, {}, {}, ""},
                   {0x13, {0, 2}, {}, 0, {}, "P3"}};
    // Each road is its id, the point it refers to and its parent, again counted from 0: road 0x20
    // refers to point 3, which is 0x13, and has road 0x21 as parent.
    spec.roads = {{0x20, 3, 1}, {0x21, {}, {}}, {0x22, {}, {}}};
    // Points refer to 0x31 alone; the other four show that areas are kept without being referred
    // to.
    spec.areas = {0x30, 0x31, 0x32, 0x33, 0x34};
    return spec;
}

// The outcome of one trim. Its address is the callback's context, so the reports land in
// `percents` in the order they arrive.
struct Run_t {
    fs::path path;
    bool nothingWritten = false;
    std::vector<int> percents;
};

Run_t Trim(const std::string& bytes, const std::vector<std::uint32_t>& mapIds)
{
    Run_t run;
    run.path = support::MakeFolder() / "00000310.TRF";
    const Source_t source = OpenBytes(bytes);
    Trimmer_t trimmer{source};
    // The callback captures nothing and reaches `run` through the context pointer. It returns true
    // to go on; false would end the trim with Abort_t.
    trimmer.Trim(
        glo::FromUtf8(run.path.string()), mapIds,
        [](std::uint8_t percent, void* context) {
            static_cast<Run_t*>(context)->percents.push_back(percent);
            return true;
        },
        &run);
    // Can be asked only after Trim has run, as it tells how that run ended.
    run.nothingWritten = trimmer.NothingWritten();
    return run;
}

TEST(TrfTrimmer, KeepsThePointsOfTheKeptMapsWithWhatTheyReferTo)
{
    // The ids are out of order and 999 is not in the table: the request's order must not matter,
    // and an unknown id is passed over.
    const Run_t run = Trim(ThreeMaps().Pack(), {300, 999, 100});
    ASSERT_FALSE(run.nothingWritten);
    EXPECT_EQ(run.percents.back(), 100);
    const Source_t output = OpenBytes(support::ReadFile(run.path));
    const ReadBack_t trimmed{output};

    EXPECT_EQ(trimmed.mapIds, (std::vector<std::uint32_t>{100, 300}));
    ASSERT_EQ(trimmed.points.size(), 3u) << "P1 lies on map 200 alone";
    const auto& p0 = trimmed.points.at(0x10);
    EXPECT_EQ(p0.maps, (std::set<std::uint32_t>{100})) << "a point on one map finds it through the map table";
    // P2 moves from third to second record once P1 is gone, so this id comes out right only if the
    // reference was renumbered.
    EXPECT_EQ(p0.firstPoint, 0x12);
    EXPECT_EQ(p0.road, 0x20);
    EXPECT_EQ(p0.area, 0x31);
    EXPECT_EQ(trimmed.points.at(0x12).maps, (std::set<std::uint32_t>{300}));
    EXPECT_EQ(trimmed.points.at(0x13).maps, (std::set<std::uint32_t>{100, 300}));
    EXPECT_EQ(trimmed.points.at(0x13).road, 0x20) << "one road for both points that refer to it";
    // R1 stays solely as the parent of R0, and R2, which nothing refers to, is dropped.
    ASSERT_EQ(trimmed.roads.size(), 2u);
    EXPECT_EQ(trimmed.roads.at(0x20).first, 0x13);
    EXPECT_EQ(trimmed.roads.at(0x20).second, 0x21);
    EXPECT_EQ(trimmed.areas, (std::vector<std::uint16_t>{0x30, 0x31, 0x32, 0x33, 0x34}));
    EXPECT_EQ(trimmed.header.GetFlags(), 0x73u) << "bits 0 and 1 set, bits 7 and up cleared";
    EXPECT_EQ(trimmed.header.Get16(0), Header_t::Size);
}

TEST(TrfTrimmer, APointReferredToOnADroppedMapLeadsTheInfosUnderMapZero)
{
    // P0 stays with map 100 and refers to P2, which lies on map 300 alone. P2 must be kept for the
    // reference to hold, though none of its maps is.
    const Run_t run = Trim(ThreeMaps().Pack(), {100});
    ASSERT_FALSE(run.nothingWritten);
    const Source_t output = OpenBytes(support::ReadFile(run.path));
    const ReadBack_t trimmed{output};

    // The extra entry with id 0 comes first and gives a place to infos that belong to no kept map.
    EXPECT_EQ(trimmed.mapIds, (std::vector<std::uint32_t>{0, 100}));
    EXPECT_EQ(output.ReadMapInfoOffset(0), 0u);
    const auto& dropped = trimmed.points.at(0x12);
    EXPECT_FALSE(dropped.hasMapInfos);
    EXPECT_TRUE(dropped.maps.empty());
    // P3 lay on maps 100 and 300; its entry for the dropped map goes, while the point stays.
    EXPECT_EQ(trimmed.points.at(0x13).maps, (std::set<std::uint32_t>{100}));
    EXPECT_EQ(trimmed.points.at(0x10).firstPoint, 0x12);
    EXPECT_EQ(trimmed.areas.size(), 5u);
}

TEST(TrfTrimmer, WritesNothingWithoutAPointOnAKeptMap)
{
    // An unknown map, a map without points and an empty request. The first list is spelled out to
    // give the others their type; {400} is a list of one id, not 400 elements.
    for (const std::vector<std::uint32_t>& mapIds : {std::vector<std::uint32_t>{999}, {400}, {}}) {
        const Run_t run = Trim(ThreeMaps().Pack(), mapIds);
        EXPECT_TRUE(run.nothingWritten);
        EXPECT_FALSE(fs::exists(run.path));
        // The points are still gone through before it is known that none stays, so the progress
        // reaches 100 here, unlike in the two cases below that have no points to read.
        ASSERT_FALSE(run.percents.empty());
        EXPECT_EQ(run.percents.back(), 100);
    }
    std::string foreign = ThreeMaps().Pack();
    foreign[3] = 'X';
    const Run_t unparsed = Trim(foreign, {100});
    EXPECT_TRUE(unparsed.nothingWritten);
    EXPECT_FALSE(fs::exists(unparsed.path));
    EXPECT_EQ(unparsed.percents, std::vector<int>{0}) << "a header that is not a table's gives no points";
    TableSpec_t empty;
    empty.mapIds = {100};
    const Run_t none = Trim(empty.Pack(), {100});
    EXPECT_TRUE(none.nothingWritten);
    EXPECT_EQ(none.percents, std::vector<int>{0}) << "a source without points reports 0";
}

TEST(TrfTrimmer, AMapWithoutPointsStartsWhereTheNextGroupDoes)
{
    TableSpec_t spec = ThreeMaps();
    // P1 moves from map 200 to map 100, which leaves map 200 empty between two maps with points.
    spec.points[1].maps = {0};
    const Run_t run = Trim(spec.Pack(), {100, 200, 300});
    const Source_t output = OpenBytes(support::ReadFile(run.path));
    ASSERT_EQ(output.ReadMapIds(), (std::vector<std::uint32_t>{100, 200, 300}));
    EXPECT_EQ(output.ReadMapInfoOffset(0), 0u);
    EXPECT_GT(output.ReadMapInfoOffset(2), 0u);
    // Equal starts are how an empty range shows: map 200 ends where it begins.
    EXPECT_EQ(output.ReadMapInfoOffset(1), output.ReadMapInfoOffset(2));

    // With no group after it, a map's range starts at the end of the info area.
    const Run_t last = Trim(spec.Pack(), {100, 400});
    const Source_t lastOutput = OpenBytes(support::ReadFile(last.path));
    // P2, kept for P0's sake, brings in the entry of map 0, so map 400 stands at index 2.
    ASSERT_EQ(lastOutput.ReadMapIds(), (std::vector<std::uint32_t>{0, 100, 400}));
    EXPECT_EQ(lastOutput.ReadMapInfoOffset(2), lastOutput.GetHeader().GetInfoAreaSize());
}

TEST(TrfTrimmer, PointInfoOffsetsWidenWithTheirSpan)
{
    TableSpec_t spec;
    spec.mapIds = {100, 200};
    // Two points lie on map 100 and 38 on map 200, so keeping one map or both gives a small or a
    // large info area from the same input.
    for (std::uint16_t i = 0; i < 40; ++i)
        spec.points.push_back({static_cast<std::uint16_t>(0x100 + i), {i < 2 ? 0u : 1u}, {}, {}, {}, ""});
    const auto recordSize = [&](const std::vector<std::uint32_t>& mapIds) {
        const Run_t run = Trim(spec.Pack(), mapIds);
        const Source_t output = OpenBytes(support::ReadFile(run.path));
        return std::pair{output.ReadCountryRecord(0).locations.recordSize, output.GetHeader().GetInfoAreaSize()};
    };
    const auto [narrow, narrowInfo] = recordSize({100});
    const auto [wide, wideInfo] = recordSize({100, 200});
    // These bounds make the comparison below meaningful: offsets into at most 255 bytes fit one
    // byte, while an area of more than 256 bytes has offsets that need two.
    ASSERT_LE(narrowInfo, 255u);
    ASSERT_GT(wideInfo, 256u);
    EXPECT_EQ(wide, narrow + 1);
}

TEST(TrfTrimmer, StopsWhenTheCallbackAsks)
{
    const std::string bytes = ThreeMaps().Pack();
    const Source_t source = OpenBytes(bytes);
    Trimmer_t trimmer{source};
    // The first report already returns false, and the trim must end by throwing, not by returning
    // early as if it had finished.
    EXPECT_THROW(trimmer.Trim(
                     glo::FromUtf8((support::MakeFolder() / "x.trf").string()), {100},
                     [](std::uint8_t, void*) { return false; }, nullptr),
                 Abort_t);
}

TEST(TrfTrimmer, ChecksThrowWithTheirPlaceAndAFailedAllocationIsToldAsOutOfMemory)
{
    EXPECT_NO_THROW(Assert(true, "never"));
    try {
        Assert(false, "Broken table");
        ADD_FAILURE() << "no throw";
    } catch (const Assert_t& failure) {
        EXPECT_EQ(failure.GetReason(), "Broken table");
        // The place named is that of the call to Assert in this test, not of the code that throws.
        EXPECT_NE(std::string{failure.what()}.find("TrfTrimmerTest.cpp"), std::string::npos) << failure.what();
    }

    // The allocation fails while the first point is taken in.
    const std::string bytes = ThreeMaps().Pack();
    const Source_t source = OpenBytes(bytes);
    Trimmer_t trimmer{source};
    try {
        // The callback throws std::bad_alloc itself to stand in for a failed allocation. Trim has
        // to turn it into an Assert_t, so a caller need not catch both.
        trimmer.Trim(
            glo::FromUtf8((support::MakeFolder() / "x.trf").string()), {100},
            [](std::uint8_t, void*) -> bool { throw std::bad_alloc{}; }, nullptr);
        ADD_FAILURE() << "no throw";
    } catch (const Assert_t& failure) {
        EXPECT_EQ(failure.GetReason(), "Out of memory");
    }
}

TEST(TrfTrimmer, TellsTheCallbackAfterEveryPointAndOnceAtTheEnd)
{
    // More points than percentages: the callback hears each one, so that a cancel is seen at the next point.
    TableSpec_t spec;
    spec.mapIds = {100};
    for (std::uint16_t i = 0; i < 250; ++i)
        spec.points.push_back({static_cast<std::uint16_t>(0x100 + i), {0}, {}, {}, {}, ""});
    const Run_t run = Trim(spec.Pack(), {100});
    ASSERT_FALSE(run.nothingWritten);
    // One report for each of the 250 points and a closing one. The percentage is cut, not rounded:
    // point 2 gives 200 / 250 = 0 and point 3 gives 300 / 250 = 1.
    ASSERT_EQ(run.percents.size(), 251u);
    EXPECT_EQ(run.percents[0], 0) << "1 of 250";
    EXPECT_EQ(run.percents[1], 0) << "2 of 250";
    EXPECT_EQ(run.percents[2], 1) << "3 of 250";
    EXPECT_EQ(run.percents[249], 100);
    EXPECT_EQ(run.percents[250], 100) << "finished";
}

TEST(TrfTrimmer, AMapInfoEntryOfAMapBeyondTheMapTableLiesOnNoKeptMap)
{
    // Three maps take two bits of map index, which can name a fourth that the table does not hold.
    TableSpec_t spec;
    spec.mapIds = {100, 200, 300};
    // Index 3 is one past the last map. 0x10 lies there alone and is dropped, 0x11 also lies on
    // map 100 and is kept without that entry, and 0x12 is dropped with map 300.
    spec.points = {{0x10, {3}, {}, {}, {}, ""}, {0x11, {0, 3}, {}, {}, {}, ""}, {0x12, {2}, {}, {}, {}, ""}};
    const Run_t run = Trim(spec.Pack(), {100});
    ASSERT_FALSE(run.nothingWritten);
    const Source_t output = OpenBytes(support::ReadFile(run.path));
    const ReadBack_t trimmed{output};
    EXPECT_EQ(trimmed.mapIds, (std::vector<std::uint32_t>{100}));
    ASSERT_EQ(trimmed.points.size(), 1u) << "the point on no map of the table is not kept";
    EXPECT_EQ(trimmed.points.at(0x11).maps, (std::set<std::uint32_t>{100}));
}

TEST(TrfTrimmer, AReferenceBeyondItsTableFailsOnlyAPointThatIsKept)
{
    TableSpec_t spec;
    spec.mapIds = {100, 200};
    // The second point names area 7 of a table that holds one.
    spec.points = {{0x10, {0}, {}, {}, {}, ""}, {0x11, {1}, {}, {}, 7, ""}};
    spec.areas = {0x30};
    const Run_t run = Trim(spec.Pack(), {100});
    ASSERT_FALSE(run.nothingWritten) << "the point that refers beyond its table is dropped with its map";
    // ReadBack_t copies what it reads, so the source may be a temporary that ends with this line.
    const ReadBack_t trimmed{OpenBytes(support::ReadFile(run.path))};
    EXPECT_EQ(trimmed.points.size(), 1u);
    EXPECT_EQ(trimmed.areas, std::vector<std::uint16_t>{0x30});
    try {
        // Keeping map 200 keeps the point with the bad reference, so the same input now fails.
        Trim(spec.Pack(), {200});
        ADD_FAILURE() << "a kept point's reference must be followed";
    } catch (const Assert_t& failure) {
        EXPECT_EQ(failure.GetReason(), "Country record offset is out of range");
    }
}

/// The table of `spec` followed by a copy of it under another country code: the copy's records lie behind the
/// first's in the location data and share its info records.
std::string WithSecondCountry(const TableSpec_t& spec, std::uint8_t countryCode)
{
    const std::string one = spec.Pack();
    Header_t header;
    std::copy_n(one.begin(), Header_t::Size, header.bytes.begin());
    const std::uint32_t tableOffset = header.GetTableAreaOffset();
    const std::uint32_t tableSize = header.GetTableAreaSize();
    const std::uint32_t recordSize = header.GetCountryRecordSize();
    // The loop below adds tableSize to single bytes without a carry, so offsets into the doubled
    // area must stay below 256.
    EXPECT_LT(2 * tableSize, 256u) << "the copy keeps the offsets one byte wide";
    std::string second = one.substr(header.GetCountryTableOffset(), recordSize);
    // Country code in bits 14 to 17 of the table word; the three table offsets at bytes 8, 11 and 14.
    second[1] = static_cast<char>((second[1] & 0x3F) | (countryCode & 3) << 6);
    // The code is split over two bytes: for 5, binary 0101, the low pair 01 goes to the top of
    // byte 1 and the high pair 01 to the bottom of byte 2. Codes above 15 would lose their upper
    // bits.
    second[2] = static_cast<char>((second[2] & ~3) | (countryCode >> 2 & 3));
    // The copied tables follow the first ones directly, so each offset grows by exactly the size
    // of one table area.
    for (const std::size_t at : {8u, 11u, 14u})
        second[at] = static_cast<char>(static_cast<std::uint8_t>(second[at]) + tableSize);
    // The copy is inserted behind the table area and the new country record is put at the very
    // end. The two country records are adjacent only if the packed file ends with its country
    // table.
    std::string file = one.substr(0, tableOffset + tableSize) + one.substr(tableOffset, tableSize) +
                       one.substr(tableOffset + tableSize) + second;
    // The table area and the country table double in length, and the country and map tables move
    // back by the inserted bytes. The info area's place is left alone, which is why both countries
    // share its records.
    header.Set32(27, 2 * tableSize);
    header.Set32(49, header.GetCountryTableOffset() + tableSize);
    header.Set32(55, 2 * recordSize);
    header.Set32(59, header.GetMapTableOffset() + tableSize);
    std::copy(header.bytes.begin(), header.bytes.end(), file.begin());
    return file;
}

TEST(TrfTrimmer, WritesTheTablesInTheOrderOfTheirCountryCodes)
{
    // The source lists country 9 before country 5; the new file lists them by code, each with its own points.
    const Run_t run = Trim(WithSecondCountry(ThreeMaps(), 5), {100});
    ASSERT_FALSE(run.nothingWritten);
    const Source_t output = OpenBytes(support::ReadFile(run.path));
    ASSERT_EQ(output.GetHeader().GetCountryCount(), 2u);
    const CountryRecord_t first = output.ReadCountryRecord(0);
    const CountryRecord_t second = output.ReadCountryRecord(1);
    EXPECT_EQ(first.countryCode, 5u);
    EXPECT_EQ(second.countryCode, 9u);
    for (const CountryRecord_t& country : {first, second}) {
        // P0 and P3 lie on map 100 and P2 comes along by reference, in each country separately.
        EXPECT_EQ(country.locations.count, 3u) << int{country.countryCode};
        EXPECT_EQ(country.areas.count, 5u) << int{country.countryCode};
        LabelSet_t labels;
        LocationRecord_t point;
        point.Read(output, country, 0);
        InfoTableRecord_t info;
        info.Read(output, country, point, labels);
        EXPECT_EQ(point.locationId, 0x10);
        // References start anew in each table: numbered across both, P2 of the second country
        // would be 3 + 2 = 5.
        EXPECT_EQ(info.firstLocationReference, 2) << "P2, the second kept point of its own table";
    }
}

TEST(TrfTrimmer, EstimatesTheShareOfTheKeptMapsWithATenthMore)
{
    TableSpec_t spec;
    spec.mapIds = {7, 8};
    // The two maps start at 0 and 5000 of an info area of 10000 bytes, so each has half of it.
    spec.mapStarts = {0, 5000};
    spec.infoPadding = 10000;
    const std::string unpadded = spec.Pack();
    // The table is packed once to learn its size and again with the padding that brings it to
    // 100000 bytes, which keeps the expected numbers round.
    spec.filePadding = 100000 - static_cast<std::uint32_t>(unpadded.size());
    const std::string bytes = spec.Pack();
    ASSERT_EQ(bytes.size(), 100000u);
    const Source_t source = OpenBytes(bytes);
    const Trimmer_t trimmer{source};
    // Half of 100000 is 50000, and a tenth more makes 55000. With both maps the estimate exceeds
    // the file itself, and an unknown map adds nothing.
    EXPECT_EQ(trimmer.EstimateSize({7}), 55000u);
    EXPECT_EQ(trimmer.EstimateSize({7, 8}), 110000u);
    EXPECT_EQ(trimmer.EstimateSize({9}), 0u);

    // A file whose header is not a traffic table's is read as a table without anything in it.
    const std::function<void(std::string&)> changes[] = {[](std::string& file) { file[3] = 'X'; },
                                                         [](std::string& file) { file[12] = 2; },
                                                         [](std::string& file) { file.resize(1); }};
    // Each change works on a fresh copy: one byte altered at 3, one at 12, and a file cut to a
    // single byte, shorter than a header. None of them may throw.
    for (const auto& change : changes) {
        std::string broken = bytes;
        change(broken);
        const Source_t unparsed = OpenBytes(broken);
        EXPECT_EQ(Trimmer_t{unparsed}.EstimateSize({7}), 0u);
        EXPECT_EQ(unparsed.GetHeader().GetInfoAreaSize(), 0u);
        EXPECT_TRUE(unparsed.ReadMapIds().empty());
    }

    TableSpec_t noInfos;
    noInfos.mapIds = {7};
    const Source_t empty = OpenBytes(noInfos.Pack());
    // A share of an area of 0 bytes would divide by zero; the estimate has to be 0 instead.
    EXPECT_EQ(Trimmer_t{empty}.EstimateSize({7}), 0u) << "an info area of 0 bytes";
}

} // namespace
} // namespace trf
