#include "mic/mdr/Trimmer.h"
#include "mic/md2/Builder.h"
#include "mic/mdr/Exception.h"
#include "mic/mdr/impl/Work.h"
#include "mic/test/TrimmerSupport.h"

#include "glo/win/Path.h"
#include "mdb/Mdr.h"
#include "mdb/testing/Mdr.h"
#include "mpl/MapsDatabase.h"
#include "mpl_access/IndexedMap.h"
#include "tests/support/Sandbox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <tuple>

namespace mdr {
namespace {

using namespace trimming;

TEST(Trimmer, KeepsTheEntriesOfTheKeptMapsUnderTheirMapsAndLabels)
{
    const auto input = WithTypeIndex(mapfixture::WriteMdr(Family(5, 2)).bytes);
    const std::vector<std::uint32_t> kept = {0x70004, 0x70002};
    const auto output = Trim(input, kept);
    EXPECT_EQ(Get(output, 0, 2), 708u);
    ExpectSectionsApart(output);

    Index_t before{input};
    Index_t after{output};
    Entries_t expected;
    for (const auto& entry : EntriesOf(*before.directory))
        if (std::get<1>(entry) == 0x70002 || std::get<1>(entry) == 0x70004)
            expected.insert(entry);
    EXPECT_EQ(EntriesOf(*after.directory), expected);
    // The map list in the input's order; no string table.
    auto& d = *after.directory;
    ASSERT_EQ(d.sections[1].count, 2u);
    EXPECT_EQ(Get(output, d.sections[1].offset, 4), 0x70002u);
    EXPECT_EQ(Get(output, d.sections[1].offset + 4, 4), 0x70004u);
    EXPECT_EQ(d.sections[15].size, 0u);
    EXPECT_EQ(d.sections[11].count, 4u);
    EXPECT_EQ(d.sections[10].count, 4u);
}

TEST(Trimmer, NarrowsTheMapNumberWithTheMapList)
{
    const auto output = Trim(mapfixture::WriteMdr(Family(300)).bytes, {0x70001, 0x70000 + 300});
    Index_t before{mapfixture::WriteMdr(Family(300)).bytes};
    Index_t after{output};
    EXPECT_EQ(before.directory->mapIndexWidth, 2);
    EXPECT_EQ(after.directory->mapIndexWidth, 1);
    EXPECT_EQ(after.directory->sections[5].recordSize, 1u + 2 + 3);
    EXPECT_EQ(after.directory->sections[11].recordSize, 1u + 3 + 3);
    const Entries_t entries = EntriesOf(*after.directory);
    EXPECT_EQ(entries.size(), 6u);
    for (const auto& entry : entries)
        EXPECT_TRUE(std::get<1>(entry) == 0x70001 || std::get<1>(entry) == 0x70000 + 300);
}

TEST(Trimmer, WidensTheTypeIndexRecordsAt128Points)
{
    for (const std::uint32_t points : {127u, 128u}) {
        const auto input = WithTypeIndex(mapfixture::WriteMdr(Family(2, points)).bytes);
        const auto output = Trim(input, {0x70002});
        Index_t after{output};
        impl::Header_t header;
        std::copy_n(output.begin(), impl::HeaderSize, header.bytes.begin());
        EXPECT_EQ(header.Length(10), points * (points == 127 ? 2 : 3)) << points;
        EXPECT_EQ(after.directory->section10Width, points == 127 ? 2 : 3);
        // The first record of the one type carries the run's flag, the others not.
        std::uint8_t type = 0;
        std::uint32_t rest = 0;
        ASSERT_EQ(MDB_read_mdr_section10(after.directory.get(), &type, &rest, 1), MDB_ok);
        EXPECT_EQ(type, 0x2A);
        EXPECT_EQ(EntriesOf(*after.directory).size(), points + 2);
    }
}

TEST(Trimmer, RefusesMapsThatTheIndexLacksBeforeItWrites)
{
    // A map that the index lacks, and one named twice, which the map list holds only once.
    for (const std::vector<std::uint32_t>& ids :
         {std::vector<std::uint32_t>{0x70001, 0x79999}, std::vector<std::uint32_t>{0x70002, 0x70001, 0x70002}}) {
        Index_t index{mapfixture::WriteMdr(Family(3)).bytes};
        const auto path = support::MakeFolder() / "00000007.MDR";
        EXPECT_THROW(trimmer_t{*index.directory}.Run(win::FromSystemPath(path.native()), ids, nullptr, nullptr),
                     Assert_t)
            << ids.size();
        EXPECT_FALSE(std::filesystem::exists(path));
    }
}

TEST(Trimmer, StopsWhenTheCallbackAsksAndLeavesTheFileEmpty)
{
    Index_t index{mapfixture::WriteMdr(Family(3)).bytes};
    const auto path = support::MakeFolder() / "00000007.MDR";
    int calls = 0;
    auto stop = [](std::uint8_t, void* context) {
        ++*static_cast<int*>(context);
        return false;
    };
    EXPECT_THROW(trimmer_t{*index.directory}.Run(win::FromSystemPath(path.native()), {0x70001}, stop, &calls), Abort_t);
    EXPECT_EQ(calls, 1);
    ASSERT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(std::filesystem::file_size(path), 0u);
}

TEST(Trimmer, ReportsAfterEverySectionAndStopsWhereAStandingPercentageIsAskedToStop)
{
    // The first layout places 34 sections and steps, each followed by a report, besides those of the copies.
    std::vector<int> seen;
    auto note = [](std::uint8_t percent, void* context) {
        static_cast<std::vector<int>*>(context)->push_back(percent);
        return true;
    };
    Trim(mapfixture::WriteMdr(Family(3)).bytes, {0x70001}, note, &seen);
    EXPECT_GE(seen.size(), 34u);
    EXPECT_NE(std::adjacent_find(seen.begin(), seen.end()), seen.end());

    // A stop asked for in a report whose percentage did not move ends the run there.
    struct Stop_t {
        int last = -1;
        int calls = 0;
    } stop;
    auto stopOnRepeat = [](std::uint8_t percent, void* context) {
        auto& s = *static_cast<Stop_t*>(context);
        ++s.calls;
        const bool repeated = percent == s.last;
        s.last = percent;
        return !repeated;
    };
    Index_t index{mapfixture::WriteMdr(Family(3)).bytes};
    const auto path = support::MakeFolder() / "00000007.MDR";
    EXPECT_THROW(trimmer_t{*index.directory}.Run(win::FromSystemPath(path.native()), {0x70001}, stopOnRepeat, &stop),
                 Abort_t);
    EXPECT_LT(stop.calls, static_cast<int>(seen.size()));
    EXPECT_EQ(std::filesystem::file_size(path), 0u);
}

TEST(Trimmer, ReportsProgressUpToAHundredPercent)
{
    std::vector<int> seen;
    auto note = [](std::uint8_t percent, void* context) {
        static_cast<std::vector<int>*>(context)->push_back(percent);
        return true;
    };
    Trim(mapfixture::WriteMdr(Family(40, 3)).bytes, {0x70001, 0x70020}, note, &seen);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front(), 0);
    EXPECT_EQ(seen.back(), 100);
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
}

/// A family of three maps with a linked stream of `count` records of 8 bits, without map numbers, in section 41.
std::string WithLinkedStream(const std::string& records, std::uint32_t count)
{
    auto input = mapfixture::WriteMdr(Family(3)).bytes;
    const auto stream = static_cast<std::uint32_t>(input.size());
    input += records;
    std::string head(20, '\0');
    Put(head, 0, stream, 4);
    Put(head, 4, count, 4);
    Put(head, 8, 8, 4);
    Put(head, 12, 5 << 24, 4);
    Put(input, 0x258, static_cast<std::uint32_t>(input.size()), 4);
    input += head;
    Put(input, 0x25C, 20, 4);
    Put(input, 0x260, 20, 4);
    return input;
}

/// Counts in `calls` each progress report of the trim's passes.
void CountReports(impl::Work_t& work, int& calls)
{
    work.callback_ = [](std::uint8_t, void* context) {
        ++*static_cast<int*>(context);
        return true;
    };
    work.context_ = &calls;
}

/// A family of seven maps whose trim keeps them all, its sizes estimated: where each pass of the trim starts.
struct SevenMaps_t {
    SevenMaps_t()
    {
        std::vector<std::uint32_t> ids;
        for (std::uint32_t m = 1; m <= 7; ++m)
            ids.push_back(0x70000 + m);
        work.EstimateSize(ids);
    }
    Index_t index{mapfixture::WriteMdr(Family(7)).bytes};
    impl::Work_t work{*index.directory};
};

TEST(Trimmer, TheStreetNameWidthsPassMovesTheProgressOn)
{
    // Reading every kept street for the widths of their partial names takes as long as writing them: the pass moves
    // the progress position 8 on for every second street, so that the bar moves and a cancel is seen meanwhile.
    SevenMaps_t seven;
    impl::Work_t& work = seven.work;
    std::vector<std::uint32_t> kept;
    work.ReadMapReferenceList(kept, 2);
    ASSERT_EQ(kept.size(), 7u);
    std::uint32_t u = 0;
    std::uint32_t l = 0;
    std::uint32_t position = 1000;
    EXPECT_EQ(work.MeasurePartialNames(kept, &u, &l, &position), 0u);
    EXPECT_EQ(position, 1000u + 3 * 8);
    EXPECT_EQ(u, 1u);

    // Streets that share their text with the one before are passed over, but still count for the progress.
    auto mdr = Family(7);
    for (auto& street : mdr.streets)
        street.name = "MILL LANE";
    Index_t same{mapfixture::WriteMdr(mdr).bytes};
    impl::Work_t other{*same.directory};
    std::vector<std::uint32_t> ids;
    for (std::uint32_t m = 1; m <= 7; ++m)
        ids.push_back(0x70000 + m);
    other.EstimateSize(ids);
    other.ReadMapReferenceList(kept, 2);
    ASSERT_EQ(kept.size(), 7u);
    position = 1000;
    EXPECT_EQ(other.MeasurePartialNames(kept, &u, &l, &position), 0u);
    EXPECT_EQ(position, 1000u + 3 * 8);
}

TEST(Trimmer, TheCityPassReportsOnlyWhenItEnds)
{
    // The cities are written in one pass whose end the driver reports; the pass itself tells the callback nothing.
    SevenMaps_t seven;
    impl::Work_t& work = seven.work;
    work.ReadMapReferenceList(work.kept20_, 5);
    int calls = 0;
    CountReports(work, calls);
    work.total_ = 1;
    work.lastPercent_ = 0;
    EXPECT_GT(work.TrimCities(impl::HeaderSize), 0u);
    EXPECT_EQ(calls, 0);
}

TEST(Trimmer, ClearsHeaderPlacesThatPointIntoTheInput)
{
    auto input = mapfixture::WriteMdr(Family(3)).bytes;
    for (const std::uint32_t at : {0x26Cu, 0x270u, 0x284u, 0x294u, 0x298u, 0x29Cu, 0x2A8u, 0x2B4u, 0x2C0u})
        Put(input, at, 2, 4); // the signature: a text, and a block that the engine can read
    const auto output = Trim(input, {0x70003});
    for (const std::uint32_t at : {0x26Cu, 0x270u, 0x284u, 0x294u, 0x298u, 0x29Cu, 0x2A8u, 0x2B4u, 0x2C0u})
        EXPECT_EQ(Get(output, at, 4), 0u) << at;
    Index_t after{output};
    EXPECT_EQ(EntriesOf(*after.directory).size(), 3u);
}

TEST(Trimmer, RefusesAHeaderShorterThanItsLengthField)
{
    auto input = mapfixture::WriteMdr(Family(2)).bytes;
    Put(input, 0, 1, 2);
    Index_t index{input};
    EXPECT_THROW(trimmer_t{*index.directory}.EstimateSize({0x70001}), Exception_t);
}

TEST(Trimmer, RefusesRecordsLongerOrShorterThanTheirReadersTake)
{
    // A type record above 16 bytes and a stream record below 20 bytes.
    for (const auto& [section, size] : {std::pair{4, 17u}, std::pair{32, 17u}, std::pair{41, 19u}}) {
        auto input = WithTypeIndex(mapfixture::WriteMdr(Family(2)).bytes);
        impl::Header_t header;
        std::copy_n(input.begin(), impl::HeaderSize, header.bytes.begin());
        header.SetOffset(section, static_cast<std::uint32_t>(input.size()));
        header.SetLength(section, 2 * size);
        header.SetRecordSize(section, size);
        std::copy(header.bytes.begin(), header.bytes.end(), input.begin());
        input += std::string(2 * size, '\x2A');
        Index_t index{input};
        const auto path = support::MakeFolder() / "00000007.MDR";
        EXPECT_THROW(trimmer_t{*index.directory}.Run(win::FromSystemPath(path.native()), {0x70001}, nullptr, nullptr),
                     Exception_t)
            << section;
    }
}

TEST(Trimmer, RefusesABitTableBeyondTheFileAndLeavesOutAStreamTableBeyondIt)
{
    // The map-keyed bit table (three records of 8 bits) and the stream table (two heads), each past the end.
    auto past = [](std::uint32_t place, std::uint32_t length, std::uint32_t recordSize, std::uint32_t flags) {
        auto input = mapfixture::WriteMdr(Family(3)).bytes;
        Put(input, place, static_cast<std::uint32_t>(input.size()) + 16, 4);
        Put(input, place + 4, length, 4);
        Put(input, place + 8, recordSize, 4);
        Put(input, place + 12, flags, 4);
        return input;
    };
    {
        Index_t index{past(0x238, 3, 8, 4 << 5 | 2 << 24)};
        const auto path = support::MakeFolder() / "00000007.MDR";
        EXPECT_THROW(trimmer_t{*index.directory}.Run(win::FromSystemPath(path.native()), {0x70001}, nullptr, nullptr),
                     Exception_t);
    }
    const auto output = Trim(past(0x258, 40, 20, 7), {0x70001});
    impl::Header_t h;
    std::copy_n(output.begin(), impl::HeaderSize, h.bytes.begin());
    EXPECT_EQ(h.Offset(41), output.size()) << "nothing written for it";
    EXPECT_EQ(h.Length(41), 0u);
    EXPECT_EQ(h.RecordSize(41), 0u);
    EXPECT_EQ(h.Flags(41), 0u);
    Index_t after{output};
    Index_t whole{Trim(mapfixture::WriteMdr(Family(3)).bytes, {0x70001})};
    EXPECT_EQ(EntriesOf(*after.directory), EntriesOf(*whole.directory)) << "the rest of the index is kept";
}

/// The message of the failure of a trim of `input` to these maps; empty when it does not fail.
std::string TrimFailure(const std::string& input, const std::vector<std::uint32_t>& mapIds = {0x70001})
{
    Index_t index{input};
    const auto path = support::MakeFolder() / "00000007.MDR";
    try {
        trimmer_t{*index.directory}.Run(win::FromSystemPath(path.native()), mapIds, nullptr, nullptr);
    } catch (const Exception_t& failure) {
        return failure.what();
    }
    return {};
}

TEST(Trimmer, TheMessageOfADamagedIndexNamesTheFaultAndWhere)
{
    auto shortHeader = mapfixture::WriteMdr(Family(2)).bytes;
    Put(shortHeader, 0, 1, 2);
    auto longTypes = WithTypeIndex(mapfixture::WriteMdr(Family(2)).bytes);
    {
        impl::Header_t header;
        std::copy_n(longTypes.begin(), impl::HeaderSize, header.bytes.begin());
        header.SetOffset(4, static_cast<std::uint32_t>(longTypes.size()));
        header.SetLength(4, 34);
        header.SetRecordSize(4, 17);
        std::copy(header.bytes.begin(), header.bytes.end(), longTypes.begin());
        longTypes += std::string(34, '\x2A');
    }
    // Section 30 and its second part, each stating 64 MiB where the file ends.
    auto longCopy = mapfixture::WriteMdr(Family(3)).bytes;
    const auto copyEnd = static_cast<std::uint32_t>(longCopy.size());
    Put(longCopy, impl::Header_t::Place(30), copyEnd, 4);
    Put(longCopy, impl::Header_t::Place(30) + 4, 64 << 20, 4);
    auto longSecond = mapfixture::WriteMdr(Family(3)).bytes;
    Put(longSecond, impl::Header_t::Place(31) + 14, copyEnd, 4);
    Put(longSecond, impl::Header_t::Place(31) + 18, 64 << 20, 4);
    // Point types stating 64 MiB of records where the file ends.
    auto manyPointTypes = mapfixture::WriteMdr(Family(2)).bytes;
    const auto pointTypesAt = static_cast<std::uint32_t>(manyPointTypes.size());
    {
        impl::Header_t header;
        std::copy_n(manyPointTypes.begin(), impl::HeaderSize, header.bytes.begin());
        header.SetOffset(2, pointTypesAt);
        header.SetLength(2, 64 << 20);
        header.SetRecordSize(2, 2);
        std::copy(header.bytes.begin(), header.bytes.end(), manyPointTypes.begin());
    }
    // A type index stating 64 MiB of types where the file ends.
    const auto typesAt = static_cast<std::uint32_t>(mapfixture::WriteMdr(Family(2)).bytes.size());
    auto manyTypes = WithTypeIndex(mapfixture::WriteMdr(Family(2)).bytes);
    Put(manyTypes, 0x91, 64 << 20, 4);
    auto noNameLevel = mapfixture::WriteMdr(Family(2)).bytes;
    Put(noNameLevel, 0x1D + 10, 1 | 2, 4);

    const struct {
        std::string input;
        std::string named;
    } cases[] = {
        {shortHeader, "gives its length as 1, expected at least 2"},
        {longTypes, "Section 4 has records of 17 bytes, expected at most 16"},
        {longCopy, "but 67108864 bytes from offset " + std::to_string(copyEnd) + " are needed"},
        {longSecond, "but 67108864 bytes from offset " + std::to_string(copyEnd) + " are needed"},
        {manyTypes, "but 67108864 bytes from offset " + std::to_string(typesAt) + " are needed"},
        {manyPointTypes, "but 67108864 bytes from offset " + std::to_string(pointTypesAt) + " are needed"},
        {noNameLevel, "leaves out neither"},
    };
    for (const auto& [input, named] : cases)
        EXPECT_NE(TrimFailure(input).find(named), std::string::npos) << TrimFailure(input) << "\nexpected: " << named;
    EXPECT_EQ(TrimFailure(mapfixture::WriteMdr(Family(3)).bytes, {0x70001, 0x79999}),
              "The search index lists 1 of the 2 maps asked for");

    Index_t index{mapfixture::WriteMdr(Family(1)).bytes};
    impl::Work_t work{*index.directory};
    try {
        work.WriteNumber(12, 0x100, 1);
        ADD_FAILURE() << "a number wider than its field";
    } catch (const Exception_t& failure) {
        EXPECT_STREQ(failure.what(),
                     "The value 256 does not fit the 1-byte field at offset 12 of the trimmed search index");
    }
}

TEST(Trimmer, ReadsAMapsBlockNoFurtherThanItsListsReach)
{
    const auto input = mapfixture::WriteMdr(Family(3)).bytes;
    auto longer = input;
    const std::uint32_t block = Get(longer, Get(longer, 0x1D, 4) + 4, 4);
    Put(longer, block, 0xFFFF, 2);
    EXPECT_EQ(Trim(longer, {0x70001, 0x70003}).substr(impl::HeaderSize),
              Trim(input, {0x70001, 0x70003}).substr(impl::HeaderSize));
}

TEST(Trimmer, EstimatesAtLeastWhatItWrites)
{
    const auto input = WithTypeIndex(mapfixture::WriteMdr(Family(20, 4)).bytes);
    Index_t index{input};
    const std::vector<std::uint32_t> ids = {0x70001, 0x70005, 0x70010};
    const std::uint32_t estimate = trimmer_t{*index.directory}.EstimateSize(ids);
    const auto output = Trim(input, ids);
    EXPECT_GE(estimate, output.size());
    EXPECT_LT(estimate, input.size());
}

TEST(Trimmer, EstimatesTheSectionsThatItCopiesByTheirShareOfKeptMapsWithRoomToSpare)
{
    const auto estimate = [](const mapfixture::Mdr_t& mdr, const std::vector<std::uint32_t>& ids) {
        Index_t index{WithTypeIndex(mapfixture::WriteMdr(mdr).bytes)};
        return static_cast<double>(trimmer_t{*index.directory}.EstimateSize(ids));
    };
    // A section that goes by the share of kept maps, one that goes whole, both with 15 % to spare; one that goes
    // whole and is added as it stands.
    const auto base = Family(2);
    auto shared = base;
    shared.sections[27] = {std::string(1000, 'x'), 1, 0, 1000};
    auto whole = base;
    whole.sections[28] = {std::string(1000, 'x'), 1, 0, 1000};
    auto exact = base;
    exact.sections[30] = {std::string(300, 'y'), 3, 0, 100};
    const struct {
        std::vector<std::uint32_t> ids;
        double shared;
    } cases[] = {{{0x70001, 0x70002}, 1150}, {{0x70002}, 575}};
    for (const auto& c : cases) {
        const double without = estimate(base, c.ids);
        // The sums are cut to whole bytes once, with or without the section.
        EXPECT_NEAR(estimate(shared, c.ids) - without, c.shared, 1) << c.ids.size();
        EXPECT_NEAR(estimate(whole, c.ids) - without, 1150, 1) << c.ids.size();
        EXPECT_EQ(estimate(exact, c.ids) - without, 300) << c.ids.size();
    }
}

/// Adds to an index of three maps, one street each, the state and country levels: states NORTH (maps 1 and 2) and
/// SOUTH (map 3) in the country LAND, with their streets listed by state and by country.
std::string WithPlaces(std::string bytes)
{
    const std::uint32_t strings = Get(bytes, 0xDF, 4);
    auto text = [&](const std::string& name) {
        const auto at = bytes.find(std::string(1, '\0') + name + std::string(1, '\0'), strings);
        EXPECT_NE(at, std::string::npos);
        return static_cast<std::uint32_t>(at + 1 - strings);
    };
    auto section = [&](int k, const std::string& records, std::uint32_t recordSize, std::uint32_t flags) {
        const auto at = static_cast<std::uint32_t>(bytes.size());
        bytes += records;
        const std::uint32_t place = impl::Header_t::Place(k);
        Put(bytes, place, at, 4);
        Put(bytes, place + 4, static_cast<std::uint32_t>(records.size()), 4);
        Put(bytes, place + 8, recordSize, 2);
        Put(bytes, place + 10, flags, 4);
    };
    auto record = [](std::initializer_list<std::pair<std::uint32_t, std::uint32_t>> fields) {
        std::string r;
        for (const auto& [value, width] : fields)
            for (std::uint32_t i = 0; i < width; ++i)
                r += static_cast<char>(value >> (8 * i));
        return r;
    };
    const std::uint32_t north = text("NORTH"), south = text("SOUTH"), land = text("LAND");
    // Streets of maps 1, 2 and 3, in full form with their string offsets.
    std::string streets;
    for (std::uint32_t m = 1; m <= 3; ++m)
        streets += record({{m, 1}, {0x2000 + m, 3}, {text("STREET " + std::to_string(1000 + m)), 3}});
    section(21, streets, 7, 1);
    section(22, streets, 7, 1);
    section(23,
            record({{1, 1}, {1, 2}, {1, 2}, {north, 3}}) + record({{2, 1}, {1, 2}, {1, 2}, {north, 3}}) +
                record({{3, 1}, {1, 2}, {1, 2}, {south, 3}}),
            8, 0);
    section(28, record({{1, 1}, {north, 3}, {1, 1}}) + record({{3, 1}, {south, 3}, {3, 1}}), 5, 3);
    section(24,
            record({{1, 1}, {1, 2}, {land, 3}}) + record({{2, 1}, {1, 2}, {land, 3}}) +
                record({{3, 1}, {1, 2}, {land, 3}}),
            6, 0);
    section(29, record({{1, 1}, {land, 3}, {1, 1}}), 5, 3);
    // Each map lists its street under kinds 6 and 7.
    const std::uint32_t mapList = Get(bytes, 0x1D, 4);
    for (std::uint32_t m = 1; m <= 3; ++m) {
        const std::uint32_t block = Get(bytes, mapList + (m - 1) * 8 + 4, 4);
        const auto list = static_cast<std::uint32_t>(bytes.size());
        bytes += static_cast<char>(m);
        for (const std::uint32_t at : {46u, 54u}) {
            Put(bytes, block + at, list - block, 4);
            Put(bytes, block + at + 4, 1, 4);
        }
    }
    return bytes;
}

TEST(Trimmer, KeepsTheStatesAndCountriesOfTheKeptMaps)
{
    auto family = Family(3);
    family.regions = {{1, 1, 1, "NORTH"}, {2, 1, 1, "NORTH"}, {3, 1, 1, "SOUTH"}};
    family.countries = {{1, 1, "LAND"}, {2, 1, "LAND"}, {3, 1, "LAND"}};
    const auto input = WithPlaces(mapfixture::WriteMdr(family).bytes);
    Index_t before{input};
    ASSERT_EQ(before.directory->sections[28].count, 2u);
    const auto output = Trim(input, {0x70001, 0x70003});
    ExpectSectionsApart(output);
    Index_t after{output};
    auto& d = *after.directory;
    ASSERT_EQ(d.sections[21].count, 2u);
    ASSERT_EQ(d.sections[22].count, 2u);
    ASSERT_EQ(d.sections[23].count, 2u);
    ASSERT_EQ(d.sections[24].count, 2u);
    // The states in name order under their new maps, each starting a name; the country's second record not.
    MDB_mdr_name_entry_type name;
    ASSERT_EQ(MDB_read_mdr_sorted_region(&d, &name, 1), MDB_ok);
    EXPECT_EQ(name.mapIndex, 1u);
    EXPECT_TRUE(name.text & 0x800000);
    ASSERT_EQ(MDB_read_mdr_sorted_region(&d, &name, 2), MDB_ok);
    EXPECT_EQ(name.mapIndex, 2u);
    EXPECT_TRUE(name.text & 0x800000);
    ASSERT_EQ(MDB_read_mdr_sorted_country(&d, &name, 2), MDB_ok);
    EXPECT_EQ(name.mapIndex, 2u);
    EXPECT_FALSE(name.text & 0x800000);
    // Both states kept, pointing at their names and streets.
    ASSERT_EQ(d.sections[28].count, 2u);
    MDB_mdr_place_type state;
    ASSERT_EQ(MDB_read_mdr_region(&d, &state, 2), MDB_ok);
    EXPECT_EQ(state.nameEntry, 2u);
    EXPECT_EQ(state.streets, 2u);
    // The country names its first name and street and the list of its two state-index entries.
    ASSERT_EQ(d.sections[29].count, 1u);
    const std::uint32_t country = d.sections[29].offset;
    EXPECT_EQ(Get(output, country, 1), 1u);
    EXPECT_EQ(Get(output, country + 1, 1), 1u);
    EXPECT_EQ(Get(output, country + 3, 1), 1u);
    ASSERT_EQ(d.sections[26].count, 2u);
    EXPECT_EQ(Get(output, d.sections[26].offset, 1), 1u);
    EXPECT_EQ(Get(output, d.sections[26].offset + 1, 1), 2u);
    // The streets by state keep the streets of maps 1 and 3.
    MDB_mdr_street_type street;
    ASSERT_EQ(MDB_read_mdr_region_street(&d, &street, 2), MDB_ok);
    EXPECT_EQ(street.mapIndex, 2u);
    EXPECT_EQ(street.label & 0x3FFFFF, 0x2003u);
}

TEST(Trimmer, RefusesAStateIndexRecordWhoseNameIsNotThatOfItsStates)
{
    auto family = Family(3);
    family.regions = {{1, 1, 1, "NORTH"}, {2, 1, 1, "NORTH"}, {3, 1, 1, "SOUTH"}};
    family.countries = {{1, 1, "LAND"}, {2, 1, "LAND"}, {3, 1, "LAND"}};
    auto input = WithPlaces(mapfixture::WriteMdr(family).bytes);
    // The first state-index record covers the two NORTH names but is given the text of SOUTH.
    const std::uint32_t index = Get(input, impl::Header_t::Place(28), 4);
    Put(input, index + 1, Get(input, index + 5 + 1, 3), 3);
    Index_t damaged{input};
    EXPECT_THROW(trimmer_t{*damaged.directory}.Run(win::FromSystemPath((support::MakeFolder() / "x.MDR").native()),
                                                   {0x70001, 0x70003}, nullptr, nullptr),
                 Exception_t);
}

TEST(Trimmer, TellsStateOrCountryNamesThatCannotBeReadAsAFailedRead)
{
    const auto base = mapfixture::WriteMdr(Family(3)).bytes;
    for (const int k : {23, 24}) {
        // Three records of 8 bytes from the file's last 4 bytes on: the map engine cannot read them.
        auto input = base;
        Put(input, impl::Header_t::Place(k), static_cast<std::uint32_t>(input.size()) - 4, 4);
        Put(input, impl::Header_t::Place(k) + 4, 24, 4);
        Put(input, impl::Header_t::Place(k) + 8, 8, 2);
        std::string failure = "none";
        try {
            Trim(input, {0x70001});
        } catch (const Assert_t&) {
            failure = "a broken rule";
        } catch (const Exception_t&) {
            failure = "a failed read";
        }
        EXPECT_EQ(failure, "a failed read") << k;
    }
}

TEST(Trimmer, KeepsTheStateNamesOfAnIndexWithoutAStateIndex)
{
    auto family = Family(3);
    family.regions = {{1, 1, 1, "NORTH"}, {2, 1, 1, "NORTH"}, {3, 1, 1, "SOUTH"}};
    family.countries = {{1, 1, "LAND"}, {2, 1, "LAND"}, {3, 1, "LAND"}};
    auto input = WithPlaces(mapfixture::WriteMdr(family).bytes);
    // The state names stay in name order, though no state-index record or street by state names them.
    for (const int k : {21, 28})
        Put(input, impl::Header_t::Place(k) + 4, 0, 4);
    const auto output = Trim(input, {0x70001, 0x70003});
    Index_t after{output};
    auto& d = *after.directory;
    EXPECT_EQ(d.sections[28].count, 0u);
    ASSERT_EQ(d.sections[23].count, 2u);
    for (std::uint32_t i = 1; i <= 2; ++i) {
        MDB_mdr_name_entry_type name;
        ASSERT_EQ(MDB_read_mdr_sorted_region(&d, &name, i), MDB_ok);
        EXPECT_EQ(name.mapIndex, i);
        EXPECT_TRUE(name.text & 0x800000) << i;
    }
}

TEST(Trimmer, StartsAGroupOfStreetsByCountryAtEachStartOfEitherStreetList)
{
    // Streets 1 to 3 by country, each a name of its own. The country ranges start at 3 and their second ranges
    // at 2: each start begins a group and sets the name flag, whichever list gives it.
    auto family = Family(3);
    family.regions = {{1, 1, 1, "NORTH"}, {2, 1, 1, "NORTH"}, {3, 1, 1, "SOUTH"}};
    family.countries = {{1, 1, "LAND"}, {2, 1, "LAND"}, {3, 1, "LAND"}};
    std::string input = WithPlaces(mapfixture::WriteMdr(family).bytes);
    // The three streets by country under one name, so that only the starts of the ranges set the flag.
    const std::uint32_t streets = Get(input, impl::Header_t::Place(22), 4);
    for (std::uint32_t m = 1; m <= 3; ++m)
        Put(input, streets + (m - 1) * 7 + 4, Get(input, streets + 4, 3), 3);
    Index_t index{input};
    impl::Work_t work{*index.directory};
    work.requested_ = {0x70001, 0x70002, 0x70003};
    work.requestedCount_ = 3;
    work.ReadInputHeader();
    work.PrepareOutputHeader();
    work.TrimMapList(0, true);
    work.SumPerMapCounts();
    work.ReadMapReferenceList(work.kept7_, 2);
    work.output_.clear();
    work.TrimStreets(0, 2);
    work.output_.clear();
    work.streetStarts_ = {1, 3};
    work.secondStreetStarts_ = {0, 2};
    const std::uint32_t written = work.TrimStreets(0, 7);
    const std::uint32_t size = work.out_.RecordSize(22);
    ASSERT_EQ(written, 3 * size);
    for (std::uint32_t r = 0; r < 3; ++r)
        EXPECT_TRUE(work.output_[r * size + work.outW_ + 2] & 0x80) << "street " << r + 1;
}

/// The index of `WithPlaces` with its streets by state in compact form, each record the number of its street in
/// name order.
std::string WithCompactStreetsByState()
{
    auto family = Family(3);
    family.regions = {{1, 1, 1, "NORTH"}, {2, 1, 1, "NORTH"}, {3, 1, 1, "SOUTH"}};
    family.countries = {{1, 1, "LAND"}, {2, 1, "LAND"}, {3, 1, "LAND"}};
    std::string bytes = WithPlaces(mapfixture::WriteMdr(family).bytes);
    const auto at = static_cast<std::uint32_t>(bytes.size());
    bytes += std::string{"\x01\x02\x03"};
    const std::uint32_t place = impl::Header_t::Place(21);
    Put(bytes, place, at, 4);
    Put(bytes, place + 4, 3, 4);
    Put(bytes, place + 8, 1, 2);
    Put(bytes, place + 10, 0x1000, 4);
    return bytes;
}

TEST(Trimmer, RefusesCompactStreetsByStateWhenTheStreetsCarryNoPartialNames)
{
    // A compact record copies the partial-name field of the street it names; these streets have none, and the
    // fields that the trim gives the streets anew are not theirs.
    try {
        Trim(WithCompactStreetsByState(), {0x70001, 0x70003});
        ADD_FAILURE() << "trimmed";
    } catch (const Assert_t& error) {
        ADD_FAILURE() << error.what();
    } catch (const Exception_t& error) {
        EXPECT_NE(std::string{error.what()}.find("Section 21 has compact street records"), std::string::npos)
            << error.what();
    }
}

TEST(Trimmer, WritesCompactStreetsByStateWholeWithTheirStreetsPartialNames)
{
    std::string input = WithCompactStreetsByState();
    // Each street gains a one-byte partial-name field with a low part of one bit, here 1.
    const std::uint32_t place = impl::Header_t::Place(7);
    const std::uint32_t offset = Get(input, place, 4);
    const std::uint32_t size = Get(input, place + 8, 2);
    ASSERT_EQ(size, 7u);
    std::string streets;
    for (std::uint32_t r = 0; r < 3; ++r)
        streets += input.substr(offset + r * size, size) + '\x03';
    Put(input, place, static_cast<std::uint32_t>(input.size()), 4);
    Put(input, place + 4, static_cast<std::uint32_t>(streets.size()), 4);
    Put(input, place + 8, size + 1, 2);
    Put(input, place + 10, 0x01 | 1u << 6 | 1u << 9, 4);
    input += streets;

    const auto output = Trim(input, {0x70001, 0x70003});
    ExpectSectionsApart(output);
    Index_t after{output};
    auto& d = *after.directory;
    ASSERT_EQ(d.sections[21].count, 2u);
    for (std::uint32_t i = 1; i <= 2; ++i) {
        MDB_mdr_street_type street;
        ASSERT_EQ(MDB_read_mdr_region_street(&d, &street, i), MDB_ok);
        EXPECT_FALSE(street.indexForm);
        EXPECT_EQ(street.mapIndex, i);
        EXPECT_EQ(street.label & 0x3FFFFF, i == 1 ? 0x2001u : 0x2003u);
        EXPECT_EQ(street.indexBits, 1u);
        EXPECT_TRUE(street.repeat) << "each street is the first of its name";
    }
}

TEST(Trimmer, SecondaryIndexMarksTheStreetsThatStartAStateOrCountry)
{
    auto family = Family(3);
    family.regions = {{1, 1, 1, "NORTH"}, {2, 1, 1, "NORTH"}, {3, 1, 1, "SOUTH"}};
    family.countries = {{1, 1, "LAND"}, {2, 1, "LAND"}, {3, 1, "LAND"}};
    Index_t index{WithPlaces(mapfixture::WriteMdr(family).bytes)};
    const auto path = support::MakeFolder() / "00000007.MD2";
    md2::builder_t{*index.directory}.Build(win::FromSystemPath(path.native()), nullptr, nullptr);
    const auto md2 = support::ReadFile(path);
    // Every street is a run of its own: the first of each state, and a name unlike the one before.
    ASSERT_EQ(Get(md2, 0x37, 4), 1u);
    EXPECT_EQ(Get(md2, Get(md2, 0x33, 4), 1), 0x07u);
    ASSERT_EQ(Get(md2, 0x80, 4), 8u);
    EXPECT_EQ(Get(md2, Get(md2, 0x7C, 4), 4), 0u);
    EXPECT_EQ(Get(md2, Get(md2, 0x7C, 4) + 4, 4), 1u);
    // The three names share one prefix, which the first street of each level starts.
    ASSERT_EQ(Get(md2, 0xA0, 4), 7u);
    EXPECT_EQ(md2.substr(Get(md2, 0x9C, 4), 3), "STR");
    ASSERT_EQ(Get(md2, 0x90, 4), 4u);
    EXPECT_EQ(Get(md2, Get(md2, 0x8C, 4), 4), 0u);
    ASSERT_EQ(Get(md2, 0xB0, 4), 7u);
}

TEST(Trimmer, KeepsTheBitRecordsOfTheKeptMapsAndPointsDroppedOnesAtTheNext)
{
    auto input = mapfixture::WriteMdr(Family(3)).bytes;
    auto append = [&](const std::string& bytes) {
        const auto at = static_cast<std::uint32_t>(input.size());
        input += bytes;
        return at;
    };
    // A table of a 4-bit value, a 2-bit map number and 2 further bits, and the numbers that point into it.
    Put(input, 0x238, append("\x55\xA6\xF7"), 4);
    Put(input, 0x23C, 3, 4);
    Put(input, 0x240, 8, 4);
    Put(input, 0x244, 4 << 5 | 2 << 24, 4);
    Put(input, 0x248, append(std::string("\x01\x02\x03\x04", 4)), 4);
    Put(input, 0x24C, 4, 4);
    Put(input, 0x250, 1, 4);
    // One stream of a 2-bit map number, 5 bits of flags and a further bit: a run of two records whose head is on
    // map 2, then a record of map 3.
    const std::uint32_t stream = append("\x02\x41\x83");
    std::string head(20, '\0');
    Put(head, 0, stream, 4);
    Put(head, 4, 3, 4);
    Put(head, 8, 8, 4);
    Put(head, 12, 2 | 5 << 24, 4);
    Put(input, 0x258, append(head), 4);
    Put(input, 0x25C, 20, 4);
    Put(input, 0x260, 20, 4);

    const auto output = Trim(input, {0x70001, 0x70003});
    ExpectSectionsApart(output);
    impl::Header_t h;
    std::copy_n(output.begin(), impl::HeaderSize, h.bytes.begin());
    ASSERT_EQ(h.Length(39), 2u);
    EXPECT_EQ(Get(output, h.Offset(39), 2), 0xE755u);
    EXPECT_EQ(h.RecordSize(39), 8u);
    ASSERT_EQ(h.Length(40), 4u);
    EXPECT_EQ(Get(output, h.Offset(40), 4), 0x03020201u);
    // The continuation whose head was dropped heads its own run now.
    ASSERT_EQ(h.Length(41), 20u);
    const std::uint32_t newStream = Get(output, h.Offset(41), 4);
    ASSERT_EQ(Get(output, h.Offset(41) + 4, 4), 2u);
    EXPECT_EQ(Get(output, newStream, 2), 0x8201u);
    EXPECT_EQ(Get(output, h.Offset(41) + 12, 4), 2u | 5 << 24);
}

TEST(Trimmer, AnEmptyBitTableLeavesOutItsNumbersWhenNoPointIsKept)
{
    // No record in section 39, and two numbers into it in section 40.
    for (const std::uint32_t points : {0u, 1u}) {
        auto input = mapfixture::WriteMdr(Family(3, points)).bytes;
        Put(input, 0x238, static_cast<std::uint32_t>(input.size()), 4);
        Put(input, 0x240, 8, 4);
        Put(input, 0x244, 4 << 5 | 2 << 24, 4);
        Put(input, 0x248, static_cast<std::uint32_t>(input.size()), 4);
        input += std::string("\x00\x01", 2);
        Put(input, 0x24C, 2, 4);
        Put(input, 0x250, 1, 4);
        const auto output = Trim(input, {0x70001, 0x70003});
        impl::Header_t h;
        std::copy_n(output.begin(), impl::HeaderSize, h.bytes.begin());
        EXPECT_EQ(h.Length(39), 0u) << points;
        EXPECT_EQ(h.Length(40), points ? 2u : 0u) << points;
        EXPECT_EQ(h.RecordSize(39), points ? 8u : 0u) << points;
        EXPECT_EQ(h.RecordSize(40), points ? 1u : 0u) << points;
    }
}

TEST(Trimmer, NumbersIntoTheBitTableOfNoWidthAreNoneAndPassAsTheyStand)
{
    auto input = mapfixture::WriteMdr(Family(3)).bytes;
    Put(input, 0x238, static_cast<std::uint32_t>(input.size()), 4);
    input += "\x55\xA6\xF7";
    Put(input, 0x23C, 3, 4);
    Put(input, 0x240, 8, 4);
    Put(input, 0x244, 4 << 5 | 2 << 24, 4);
    Put(input, 0x248, static_cast<std::uint32_t>(input.size()), 4);
    input += "\x07\x09\x0B";
    Put(input, 0x24C, 3, 4);
    Put(input, 0x250, 0, 4);
    const auto output = Trim(input, {0x70001, 0x70003});
    impl::Header_t h;
    std::copy_n(output.begin(), impl::HeaderSize, h.bytes.begin());
    ASSERT_EQ(h.Length(40), 3u);
    EXPECT_EQ(h.RecordSize(40), 0u);
    EXPECT_EQ(output.substr(h.Offset(40), 3), "\x07\x09\x0B");
}

TEST(Trimmer, KeepsAStreamWithoutMapNumbersAsItIs)
{
    // Two records of 5 bits of flags and 3 further bits, no map number.
    const auto input = WithLinkedStream("\x08\xE8", 2);

    const auto output = Trim(input, {0x70001, 0x70003});
    impl::Header_t h;
    std::copy_n(output.begin(), impl::HeaderSize, h.bytes.begin());
    ASSERT_EQ(h.Length(41), 20u);
    ASSERT_EQ(Get(output, h.Offset(41) + 4, 4), 2u);
    EXPECT_EQ(Get(output, Get(output, h.Offset(41), 4), 2), 0xE808u);
    EXPECT_EQ(Get(output, h.Offset(41) + 8, 4), 8u) << "the record length of the records as written";
    EXPECT_EQ(Get(output, h.Offset(41) + 12, 4), 5u << 24) << "still no map number";
}

TEST(Trimmer, ReportsProgressInsideALongStream)
{
    // A stream of one-byte records without map numbers, all of them kept: one of 9000 bytes is reported twice on
    // its way (after 4096 and after 8192 bytes), one of 4000 bytes not at all; the section's end is the driver's
    // to tell.
    const auto reports = [](std::uint32_t records) {
        Index_t index{WithLinkedStream(std::string(records, '\x08'), records)};
        impl::Work_t work{*index.directory};
        work.EstimateSize({0x70001, 0x70003});
        int calls = 0;
        CountReports(work, calls);
        work.total_ = 100000;
        work.TrimLinkedStreams(impl::HeaderSize);
        return calls;
    };
    EXPECT_EQ(reports(4000), 0);
    EXPECT_EQ(reports(9000), 2);
}

/// Reads bit fields low first from a byte offset, as the streams hold them.
struct Bits_t {
    const std::string& bytes;
    std::uint64_t at;

    std::uint32_t Read(std::uint32_t width)
    {
        std::uint32_t value = 0;
        for (std::uint32_t i = 0; i < width; ++i, ++at)
            value |= std::uint32_t{(static_cast<std::uint8_t>(bytes.at(at / 8)) >> (at % 8)) & 1u} << i;
        return value;
    }
};

TEST(Trimmer, RenumbersTheLinksOfAStreamToItsOwnLaterRecordsAndIntoAnotherStream)
{
    auto input = mapfixture::WriteMdr(Family(3)).bytes;
    auto append = [&](const std::string& bytes) {
        const auto at = static_cast<std::uint32_t>(input.size());
        input += bytes;
        return at;
    };
    auto head = [](std::uint32_t at, std::uint32_t length, std::uint32_t bits, std::uint32_t w, std::uint32_t v) {
        std::string h(20, '\0');
        Put(h, 0, at, 4);
        Put(h, 4, length, 4);
        Put(h, 8, bits, 4);
        Put(h, 12, w, 4);
        Put(h, 16, v, 4);
        return h;
    };
    // Stream 2: records of a 2-bit map number alone, on maps 1, 2, 3 and 3.
    const std::uint32_t second = append("\xF9");
    // Stream 1: a 2-bit map number, a 3-bit link, a 2-bit link count, 3 bits of flags naming a stream, a 1-bit
    // value p and 5 bits of rest. Its first record links to its own third (p set); the third and fourth link into
    // stream 2: its records 1 to 3, and its record 4; the fifth to stream 2's record 2 alone, which is dropped.
    // Each record as {map, link, link count, stream, p, rest}.
    using Record_t = std::array<std::uint32_t, 6>;
    const Record_t records[] = {
        {1, 3, 0, 0, 1, 21}, {2, 1, 0, 0, 1, 0}, {3, 1, 3, 2, 0, 9}, {1, 4, 1, 2, 0, 30}, {1, 2, 1, 2, 0, 7}};
    std::string first;
    for (const Record_t& r : records) {
        const std::uint32_t bits = r[0] | r[1] << 2 | r[2] << 5 | r[3] << 7 | r[4] << 10 | r[5] << 11;
        first += static_cast<char>(bits & 0xFF);
        first += static_cast<char>(bits >> 8);
    }
    const std::uint32_t firstAt = append(first);
    const std::uint32_t w = 2 | 3 << 18 | 3 << 24;
    const std::uint32_t v = 2 | 1 << 11;
    const std::uint32_t table = append(head(firstAt, 10, 16, w, v) + head(second, 1, 2, 2, 0));
    Put(input, 0x258, table, 4);
    Put(input, 0x25C, 40, 4);
    Put(input, 0x260, 20, 4);

    const auto output = Trim(input, {0x70001, 0x70003});
    ExpectSectionsApart(output);
    impl::Header_t h;
    std::copy_n(output.begin(), impl::HeaderSize, h.bytes.begin());
    ASSERT_EQ(h.Length(41), 40u);
    const std::uint32_t heads = h.Offset(41);
    // Stream 2 keeps its records 1, 3 and 4, as 1 to 3, on the new map numbers 1, 2 and 2.
    ASSERT_EQ(Get(output, heads + 24, 4), 1u);
    EXPECT_EQ(Get(output, Get(output, heads + 20, 4), 1), 0x29u);
    // Stream 1 keeps its records 1, 3, 4 and 5.
    ASSERT_EQ(Get(output, heads + 4, 4), 8u);
    EXPECT_EQ(Get(output, heads + 8, 4), 16u);
    Bits_t kept{output, std::uint64_t{Get(output, heads, 4)} * 8};
    const Record_t expected[] = {
        {1, 2, 0, 0, 1, 21}, // its own record 3, numbered 2 only after it was written
        {2, 1, 2, 2, 0, 9},  // stream 2's records 1 and 3 of the range 1 to 3
        {1, 3, 1, 2, 0, 30}, // stream 2's record 4, now 3
        {1, 0, 0, 2, 0, 7},  // nothing of its range is kept, though stream 2's record 3 follows it
    };
    for (const Record_t& e : expected) {
        Record_t r;
        for (std::size_t i = 0; const std::uint32_t width : {2, 3, 2, 3, 1, 5})
            r[i++] = kept.Read(width);
        EXPECT_EQ(r, e);
    }
}

/// The street-name prefix index of an index of one map: three-byte prefixes, each with the old number of the first
/// street that has it in two bytes, one entry every `kibiRecords` × 1024 streets.
std::vector<std::uint8_t> TrimmedPrefixIndex(const std::vector<std::pair<std::string, std::uint16_t>>& entries,
                                             std::uint32_t kibiRecords, const std::vector<std::uint32_t>& kept)
{
    auto mdr = Family(1);
    std::string records;
    for (const auto& [prefix, start] : entries)
        records += prefix + static_cast<char>(start & 0xFF) + static_cast<char>(start >> 8);
    mdr.sections[8] = {records, 5, 3 << 8 | kibiRecords, static_cast<std::uint32_t>(entries.size())};
    Index_t index{mapfixture::WriteMdr(mdr).bytes};
    impl::Work_t work{*index.directory};
    work.ReadInputHeader();
    const std::uint32_t written = work.TrimPrefixIndex(0, 8, kept);
    EXPECT_EQ(written, work.output_.size());
    return work.output_;
}

std::vector<std::uint32_t> Numbers(std::uint32_t from, std::uint32_t to)
{
    std::vector<std::uint32_t> numbers;
    for (std::uint32_t n = from; n <= to; ++n)
        numbers.push_back(n);
    return numbers;
}

TEST(Trimmer, ThinsAPrefixIndexToAnEntryAboutEveryIntervalOfKeptRecords)
{
    const std::vector<std::pair<std::string, std::uint16_t>> entries = {{"AAA", 1}, {"BBB", 3}, {"CCC", 5}, {"DDD", 9}};
    using Bytes = std::vector<std::uint8_t>;
    // Without an interval each entry that a kept record precedes stands, at the new number of the first kept record
    // from its start on; the first entry leads with number 1.
    EXPECT_EQ(TrimmedPrefixIndex(entries, 0, {2, 3, 4, 6, 10}),
              (Bytes{'A', 'A', 'A', 1, 'B', 'B', 'B', 2, 'C', 'C', 'C', 4, 'D', 'D', 'D', 5}));
    // No kept record before BBB's start: it is dropped, and CCC's records count from the first.
    EXPECT_EQ(TrimmedPrefixIndex(entries, 0, {3, 4, 6}), (Bytes{'A', 'A', 'A', 1, 'C', 'C', 'C', 3}));
    // The kept records end before the next entry: nothing more is written, nor anything at all here.
    EXPECT_EQ(TrimmedPrefixIndex(entries, 0, {2, 4}), (Bytes{'A', 'A', 'A', 1, 'B', 'B', 'B', 2}));
    EXPECT_EQ(TrimmedPrefixIndex(entries, 0, {2}), Bytes{});
    EXPECT_EQ(TrimmedPrefixIndex({{"AAA", 1}}, 0, {1, 2}), Bytes{}) << "one entry makes no index";

    // With an interval of 1024, an entry stands once more than 921 kept records lie behind the last one written:
    // 499 do not, 999 do, the 500 after them do not. 2000 kept records take numbers of two bytes.
    const std::vector<std::pair<std::string, std::uint16_t>> spaced = {
        {"AAA", 1}, {"BBB", 500}, {"CCC", 1000}, {"DDD", 1500}, {"EEE", 2500}};
    EXPECT_EQ(TrimmedPrefixIndex(spaced, 1, Numbers(1, 2000)), (Bytes{'A', 'A', 'A', 1, 0, 'C', 'C', 'C', 0xE8, 0x03}));
    EXPECT_EQ(TrimmedPrefixIndex(spaced, 1, Numbers(78, 1999)), (Bytes{'A', 'A', 'A', 1, 0, 'C', 'C', 'C', 0x9B, 0x03}))
        << "922 kept records before CCC";
    EXPECT_EQ(TrimmedPrefixIndex(spaced, 1, Numbers(79, 1999)), (Bytes{'A', 'A', 'A', 1, 0, 'D', 'D', 'D', 0x8E, 0x05}))
        << "921 are not enough, and count towards the next entry";
    // Four entries stand: 255 kept records take numbers of one byte, 256 of two.
    EXPECT_EQ(TrimmedPrefixIndex(entries, 0, Numbers(2, 256)).size(), 4u * 4);
    EXPECT_EQ(TrimmedPrefixIndex(entries, 0, Numbers(2, 257)).size(), 4u * 5);
}

TEST(Trimmer, RefusesToCopyPointsOfTheSecondLayoutWithoutItsPointSwitch)
{
    Index_t index{mapfixture::WriteMdr(Family(2)).bytes};
    impl::Work_t work{*index.directory};
    work.requested_ = {0x70001};
    work.requestedCount_ = 1;
    work.ReadInputHeader();
    work.TrimMapList(impl::HeaderSize, true);
    work.version2_ = true;
    work.switch11_ = false;
    EXPECT_THROW(work.TrimPoints(impl::HeaderSize), Exception_t);
    work.switch11_ = true;
    EXPECT_NO_THROW(work.TrimPoints(impl::HeaderSize)) << "the first layout's records, with the switch on";
}

TEST(Trimmer, RenumbersThePointsCitiesAndCopiesTheirOverflowedLabelsOncePerPoint)
{
    // Map 2's points, each with a city field of two bytes whose top bit says that the rest names a city record,
    // and two of them with labels overflowed to the same record of section 34.
    mapfixture::Mdr_t mdr;
    mdr.headerLength = 708;
    mdr.mapIds = {0x70001, 0x70002};
    mdr.cities = {{1, 3, 0x101, "CITY A"}, {2, 7, 0x102, "CITY B"}};
    mdr.streets = {{1, 0x2001, "STREET A"}, {2, 0x2002, "STREET B"}};
    mdr.points = {{2, 1, 1, 0x2A, 0x4001, "POINT A"},
                  {2, 1, 2, 0x2A, 0x4002, "POINT B"},
                  {2, 1, 3, 0x2A, 0x4003, "POINT C"},
                  {1, 1, 1, 0x2A, 0x4004, "POINT D"}};
    const std::string plain = mapfixture::WriteMdr(mdr).bytes;
    Index_t written{plain};
    const auto& points = written.directory->sections[11];
    ASSERT_EQ(points.recordSize, 1u + 3 + 3 + 3);
    const std::uint32_t labels[] = {0x400002, 0x400002, 0x1234, 0x4004};
    const std::uint32_t cities[] = {0x8000, 0x8002, 0x0005, 0x8001};
    std::string records;
    for (std::uint32_t r = 0; r < points.count; ++r) {
        std::string record = plain.substr(points.offset + r * points.recordSize, points.recordSize);
        Put(record, 4, labels[r], 3);
        record.insert(7, 2, '\0');
        Put(record, 7, cities[r], 2);
        records += record;
    }
    mdr.sections[11] = {records, 12, 0x1 | 0x2 | 0x10 | 0x800, points.count};
    mdr.sections[34] = {"AAAABBBB", 4, 0, 2};
    const std::string output = Trim(mapfixture::WriteMdr(mdr).bytes, {0x70002});
    Index_t after{output};
    const auto& kept = after.directory->sections[11];
    ASSERT_EQ(kept.recordSize, 1u + 3 + 3 + 2);
    ASSERT_EQ(kept.count, 3u);
    // A flag without a number stays; CITY B, record 2, is the first city of the trimmed index.
    const std::uint32_t keptCities[] = {0x8000, 0x8001, 0x0005};
    // Each overflowed label gets its own copy, numbered in the order of the points.
    const std::uint32_t keptLabels[] = {0x400001, 0x400002, 0x1234};
    for (std::uint32_t i = 0; i < 3; ++i) {
        const std::uint32_t at = kept.offset + i * kept.recordSize;
        EXPECT_EQ(Get(output, at + 4, 3), keptLabels[i]) << i;
        EXPECT_EQ(Get(output, at + 7, 2), keptCities[i]) << i;
    }
    constexpr std::uint32_t Section34 = 0x1F2;
    EXPECT_EQ(Get(output, Section34, 4), kept.offset + 3 * kept.recordSize) << "behind the points";
    ASSERT_EQ(Get(output, Section34 + 4, 4), 8u);
    EXPECT_EQ(output.substr(Get(output, Section34, 4), 8), "BBBBBBBB");
}

TEST(Trimmer, ThePointTableNamesItsOwnPrefixSubsectionOrNoneWhateverTheInputNamed)
{
    // Bits 5-7 of the point table's flags name its prefix subsection: the input's number is one of the input's.
    auto family = Family(2);
    family.points = {{1, 1, 1, 0x2A, 0x4101, "ALPHA"}};
    const auto output = [&](std::uint32_t bits, std::uint32_t map) {
        std::string input = mapfixture::WriteMdr(family).bytes;
        impl::Header_t header;
        std::copy_n(input.begin(), impl::HeaderSize, header.bytes.begin());
        header.SetFlags(11, (header.Flags(11) & ~0xE0u) | bits);
        std::copy_n(header.bytes.begin(), impl::HeaderSize, input.begin());
        const std::string trimmed = Trim(input, {map});
        std::copy_n(trimmed.begin(), impl::HeaderSize, header.bytes.begin());
        return header.Flags(11) & 0xE0;
    };
    const std::uint32_t own = output(0, 0x70001);
    ASSERT_NE(own, 0u) << "the kept point's name gives a subsection";
    for (const std::uint32_t bits : {0x80u, 0xE0u}) {
        EXPECT_EQ(output(bits, 0x70001), own) << bits;
        EXPECT_EQ(output(bits, 0x70002), 0u) << bits << ", no point kept";
    }
}

TEST(Trimmer, ListsTheKeptPointsByTypeWithoutEmptiedTypesAndByTypeKeyEndingInTheLastKey)
{
    // Three types over the six points of three maps: 1 from the first, 3 from the third, 2 from the fourth.
    auto input = mapfixture::WriteMdr(Family(3, 2)).bytes;
    const auto types = static_cast<std::uint32_t>(input.size());
    input += std::string("\x01\x01\x03\x03\x02\x04", 6);
    Put(input, 0x8D, types, 4);
    Put(input, 0x91, 6, 4);
    Put(input, 0x95, 2, 2);
    Put(input, 0x97, 0, 4);
    // Map 2 keeps the second and the fifth point, one of type 1 and one of type 2; type 3 keeps none.
    const std::string output = Trim(input, {0x70002});
    impl::Header_t header;
    std::copy_n(output.begin(), impl::HeaderSize, header.bytes.begin());
    const auto bytes = [&](int k) {
        const auto section = output.substr(header.Offset(k), header.Length(k));
        return std::vector<std::uint8_t>(section.begin(), section.end());
    };
    using Bytes = std::vector<std::uint8_t>;
    EXPECT_EQ(bytes(9), (Bytes{1, 1, 2, 2}));
    EXPECT_EQ(bytes(10), (Bytes{0x2A, 0x81, 0x2A, 0x82})) << "each the first of its type";
    EXPECT_EQ(bytes(19), (Bytes{0x81, 0x82}));
    // The keys of (kind 2, type 42, no subtype) and (kind 2, type 42, subtype 42), then the end.
    EXPECT_EQ(bytes(18), (Bytes{0x40, 0x45, 1, 0x6A, 0x45, 2, 0xFF, 0xFF, 3}));
    EXPECT_EQ(header.RecordSize(18), 3u);
    EXPECT_EQ(header.Flags(18), 4u);
}

TEST(Trimmer, ReportsTheKeyIndexOfManyPointsAsItGoes)
{
    const auto input = WithTypeIndex(mapfixture::WriteMdr(Family(2, 3000)).bytes);
    std::vector<int> seen;
    auto note = [](std::uint8_t percent, void* context) {
        static_cast<std::vector<int>*>(context)->push_back(percent);
        return true;
    };
    const std::string output = Trim(input, {0x70002}, note, &seen);
    Index_t index{input};
    const std::uint32_t tenths = trimmer_t{*index.directory}.EstimateSize({0x70002}) / 10;
    impl::Header_t header;
    std::copy_n(output.begin(), impl::HeaderSize, header.bytes.begin());
    const auto percent = [&](std::uint32_t bytes) { return static_cast<int>(bytes / 10 * 100 / tenths); };
    const int start = percent(header.Offset(19));
    const int end = percent(header.Offset(19) + header.Length(19));
    ASSERT_GT(end - start, 1) << "the key index spans several percent";
    EXPECT_TRUE(std::any_of(seen.begin(), seen.end(), [&](int p) { return p > start && p < end; }))
        << start << " to " << end;
}

TEST(Trimmer, TheKeyIndexTellsTheProgressAfterEachBlockOfEitherListAndAfterEachListsLast)
{
    Index_t index{WithTypeIndex(mapfixture::WriteMdr(Family(2)).bytes)};
    impl::Work_t work{*index.directory};
    work.ReadInputHeader();
    std::vector<int> seen;
    work.callback_ = [](std::uint8_t percent, void* context) {
        static_cast<std::vector<int>*>(context)->push_back(percent);
        return true;
    };
    work.context_ = &seen;
    // A percent per 100 bytes: 1100 keys of 2 bytes, then 1101 entries of 4 bytes, each list in 1024-byte blocks.
    work.total_ = 10000;
    work.kept11_.assign(1100, 1);
    for (std::uint32_t i = 0; i < 1100; ++i)
        work.keyPairs_.emplace_back(static_cast<std::uint16_t>(i), i + 1);
    work.flagMask_ = 0x7FFF;
    work.out_.SetRecordSize(19, 2);
    work.out_.SetFlags(19, 1);
    work.out_.SetRecordSize(18, 4);
    work.out_.SetFlags(18, 5);
    std::uint32_t mdr18 = 0;
    std::uint32_t mdr19 = 0;
    work.WritePointKeyIndex(0, &mdr18, &mdr19);
    EXPECT_EQ(mdr19, 2200u);
    EXPECT_EQ(mdr18, 4404u);
    EXPECT_EQ(seen, (std::vector<int>{10, 20, 22, 32, 42, 52, 62, 66})) << "22: the last keys, a block short";
}

TEST(Trimmer, RefusesAMapsPointBeyondThePointTableAsDamage)
{
    auto input = mapfixture::WriteMdr(Family(2, 3)).bytes;
    impl::Header_t header;
    std::copy_n(input.begin(), impl::HeaderSize, header.bytes.begin());
    // The first point of the second map's list names a record past the table's last.
    const std::uint32_t block = Get(input, header.Offset(1) + header.RecordSize(1) + 4, 4);
    const std::uint32_t list = block + Get(input, block + 2, 4);
    Put(input, list, header.Count(11) + 1, 1);
    try {
        Trim(input, {0x70002});
        FAIL();
    } catch (const Assert_t&) {
        FAIL() << "damage in the file, not a fault of the trimmer";
    } catch (const Exception_t& error) {
        EXPECT_NE(std::string_view{error.what()}.find("section 11"), std::string_view::npos) << error.what();
    }
}

TEST(TrimmerCodes, BitFieldsArePatchedInPlaceAtAnyWidth)
{
    Index_t index{mapfixture::WriteMdr(Family(1)).bytes};
    impl::Work_t work{*index.directory};
    // A 10-bit field from bit 7 spans three bytes, a 32-bit field five; the bits around them stay.
    work.output_.assign(4, 0xFF);
    work.PatchBitField(0, 7, 0x155, 10);
    EXPECT_EQ(work.output_, (std::vector<std::uint8_t>{0xFF, 0xAA, 0xFE, 0xFF}));
    work.output_.assign(6, 0);
    work.PatchBitField(1, 3, 0xFFFFFFFF, 32);
    EXPECT_EQ(work.output_, (std::vector<std::uint8_t>{0, 0xF8, 0xFF, 0xFF, 0xFF, 0x07}));
}

TEST(TrimmerCodes, ANumberThatItsFieldCannotHoldIsRefusedNotCut)
{
    // A secondary city's link to its primary one is as wide as the street lists by city are long: the 256th city
    // behind lists of 200 bytes would be read back as the first.
    Index_t index{mapfixture::WriteMdr(Family(1)).bytes};
    impl::Work_t work{*index.directory};
    work.WriteNumber(0, 0xFF, 1);
    work.WriteNumber(1, 0xFFFFFF, 3);
    work.WriteNumber(4, 0xFFFFFFFF, 4);
    work.WriteNumber(8, 0, 0);
    EXPECT_EQ(work.output_, std::vector<std::uint8_t>(8, 0xFF));
    EXPECT_THROW(work.WriteNumber(0, 0x100, 1), Exception_t);
    EXPECT_THROW(work.WriteNumber(0, 0x1000000, 3), Exception_t);
    EXPECT_THROW(work.WriteNumber(0, 1, 0), Exception_t);
    EXPECT_EQ(work.output_, std::vector<std::uint8_t>(8, 0xFF)) << "nothing written";
}

TEST(TrimmerCodes, LengthCodesAndTypeKeys)
{
    struct {
        std::uint32_t value, code, bytes;
    } const lengths[] = {
        {127, 0xFF, 1}, {128, 0x202, 2}, {0x3FFF, 0xFFFE, 2}, {0x4000, 0x20004, 3}, {0x200000, 0x1000000, 4}};
    for (const auto& l : lengths) {
        std::uint32_t bytes = 0;
        EXPECT_EQ(impl::Work_t::EncodeVarLength(l.value, &bytes), l.code) << l.value;
        EXPECT_EQ(bytes, l.bytes) << l.value;
    }
    using Key = impl::TypeKey_t;
    EXPECT_EQ(impl::Work_t::MakeTypeKey(1, 0x2A, false), (Key{2, 0x2A, 0}));
    EXPECT_EQ(impl::Work_t::MakeTypeKey(3, 7, false), (Key{2, 43, 7}));
    EXPECT_EQ(impl::Work_t::MakeTypeKey(12, 7, false), (Key{2, 101, 7}));
    EXPECT_EQ(impl::Work_t::MakeTypeKey(65, 7, false), (Key{4, 7, 0}));
    EXPECT_EQ(impl::Work_t::MakeTypeKey(10, 7, true), (Key{3, 16, 7}));
    EXPECT_EQ(impl::Work_t::MakeTypeKey(66, 7, true), (Key{5, 11, 7}));
    EXPECT_EQ(impl::Work_t::MakeTypeKey(9, 7, true)[0], 255);
    EXPECT_EQ(impl::Work_t::MakePrefixDescriptor(100, 4, 4), 1 + 0 + 3 * 8 + 3 * 256);
    EXPECT_EQ(impl::Work_t::MakePrefixDescriptor(300, 2, 1), 1 + 2 + 2 * 8 + 256 + 4096);
    EXPECT_THROW(impl::Work_t::MakePrefixDescriptor(1, 16, 16), Assert_t);
}

} // namespace
} // namespace mdr
