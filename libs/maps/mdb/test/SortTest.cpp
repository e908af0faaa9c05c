#include "mdb/Sort.h"
#include "mdb/WorkArea.h"

#include "mdb/testing/Srt.h"
#include "mdb/testing/Tile.h"
#include "mpl/MapsDatabase.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

/// A sort description opened from an SRT file in memory.
struct Sorted_t {
    explicit Sorted_t(const mapfixture::Srt_t& srt, std::uint16_t codePage = 1252, std::uint16_t sortId = 1)
    {
        status = static_cast<MDB_status_type>(mpl::MdbFileAdopt(
            &sort.file, mpl::MakeMemorySource(std::make_shared<const std::string>(mapfixture::WriteSrt(srt)), 9)));
        if (status == MDB_ok)
            status = MDB_open_srt(&sort, codePage, sortId);
    }
    ~Sorted_t() { MDB_close_srt(&sort); }

    MDB_sort_type sort;
    MDB_status_type status = MDB_error;
};

mapfixture::Srt_t Latin(bool backward = false)
{
    mapfixture::Srt_t srt;
    srt.first.emplace_back();
    srt.first.back().backwardSecondary = backward;
    return srt;
}

TEST(SortOrder, WithoutADescriptionTextsCompareAsBytes)
{
    MDB_sort_type none;
    EXPECT_EQ(MDB_collate_compare(&none, "abc", "abd", 3, 0), -1);
    EXPECT_EQ(MDB_collate_compare(&none, "abc", "abd", 2, 0), 0);
    EXPECT_EQ(MDB_srt_char_count(&none, "\xE9t\xE9", nullptr), 3u);
    std::uint32_t position = 0, length = 0;
    EXPECT_STREQ(MDB_collate_find_text(&none, "OLD MILL", "MILL", &position, &length), "MILL");
    EXPECT_EQ(position, 4u);
}

TEST(SortOrder, LevelsSeparateAccentsOnlyWhenAskedFor)
{
    Sorted_t sorted{Latin()};
    ASSERT_EQ(sorted.status, MDB_ok);
    const auto* sort = &sorted.sort;
    EXPECT_EQ(MDB_collate_compare(sort, "\xE9t\xE9", "ete", 16, 0), 0);
    EXPECT_EQ(MDB_collate_compare(sort, "\xE9t\xE9", "ete", 16, 1), 1);
    EXPECT_EQ(MDB_collate_compare(sort, "main st", "MAIN ST", 16, 0), 0);
    EXPECT_EQ(MDB_collate_compare(sort, "MAIN", "MAIN ST", 16, 0), -1);
    EXPECT_EQ(MDB_collate_compare(sort, "b", "\xE9", 16, 0), -1);
    // Equal on both levels: the bytes decide.
    EXPECT_EQ(MDB_collate_compare(sort, "A", "A", 16, 2), 0);
    std::uint32_t position = 0, length = 0;
    const char* text = "OLD M\xC9LL";
    EXPECT_EQ(MDB_collate_find_text(sort, text, "mell", &position, &length), text + 4);
    EXPECT_EQ(position, 4u);
    EXPECT_EQ(length, 4u);
    EXPECT_EQ(MDB_collate_find(text, sort, "mell", &position, &length, 1), nullptr);
    EXPECT_EQ(MDB_srt_base_char(sort, 0xE9), 'E');
    EXPECT_EQ(MDB_srt_base_char(sort, 31), 31);
    EXPECT_EQ(MDB_srt_base_char(sort, 65), 65);
}

TEST(SortOrder, ABackwardLevelComparesFromTheEnd)
{
    Sorted_t forward{Latin()};
    Sorted_t backward{Latin(true)};
    ASSERT_EQ(backward.status, MDB_ok);
    EXPECT_EQ(MDB_collate_compare(&forward.sort, "\xE9te", "et\xE9", 3, 1), 1);
    EXPECT_EQ(MDB_collate_compare(&backward.sort, "\xE9te", "et\xE9", 3, 1), -1);
}

TEST(SortFile, ChoosesTheDescriptionAndChecksTheHeader)
{
    mapfixture::Srt_t srt;
    srt.first.resize(3);
    srt.first[0].codePage = 1250;
    srt.first[1].sortId = 5;
    srt.first[1].textCodePage = 0;
    srt.first[2].sortId = 7;
    Sorted_t chosen{srt, 1252, 3};
    ASSERT_EQ(chosen.status, MDB_ok);
    EXPECT_EQ(chosen.sort.sortId, 5);
    EXPECT_EQ(chosen.sort.codePage, 1252);
    EXPECT_EQ(chosen.sort.entryValues[1], 0xC0FFEEu);
    EXPECT_EQ((Sorted_t{srt, 1252, 8}.status), MDB_not_found);
    mapfixture::Srt_t second;
    second.second.emplace_back();
    second.second[0].textCodePage = 0;
    Sorted_t inSecond{second};
    ASSERT_EQ(inSecond.status, MDB_ok);
    EXPECT_EQ(inSecond.sort.codePage, 0);
    srt.version = 2;
    EXPECT_EQ((Sorted_t{srt, 1252, 3}.status), MDB_error);
}

TEST(SortFile, ARecordThatTheFileEndsInReadsAsZerosPastTheEnd)
{
    // A description whose tables are all empty, its record cut after 80 of its 92 bytes: the two fields that the
    // file no longer holds are 0, as they would be in a shorter record.
    std::string bytes = mapfixture::WriteSrt(Latin());
    const auto u32 = [&](std::size_t at) {
        return std::uint32_t{static_cast<std::uint8_t>(bytes[at])} | static_cast<std::uint8_t>(bytes[at + 1]) << 8 |
               static_cast<std::uint8_t>(bytes[at + 2]) << 16 |
               std::uint32_t{static_cast<std::uint8_t>(bytes[at + 3])} << 24;
    };
    const std::size_t record = u32(u32(23) + 8);
    for (const std::size_t field : {20, 32, 48})
        bytes.replace(record + field, 4, 4, '\0');
    bytes.resize(record + 80);
    MDB_sort_type sort;
    ASSERT_EQ(mpl::MdbFileAdopt(&sort.file, mpl::MakeMemorySource(std::make_shared<const std::string>(bytes), 9)), 0);
    EXPECT_EQ(MDB_open_srt(&sort, 1252, 1), MDB_ok);
    EXPECT_EQ(sort.unicodeRecordSize, 0u);
    EXPECT_EQ(sort.value88, 0u);
    EXPECT_EQ(sort.sortId, 1);
    MDB_close_srt(&sort);
}

TEST(SortOrder, LeadBytesTakeTheirTrailWeightsFromTheSecondTable)
{
    mapfixture::Srt_t srt;
    srt.first.emplace_back();
    auto& d = srt.first[0];
    d.codePage = d.textCodePage = 932;
    d.mode = 2;
    d.recordFlags[0x81] = 0x80;
    d.weights[0x81] = {1, 0}; // the trail bytes of 0x81 are weighed by the second description of the second table
    srt.second.resize(2);
    srt.second[1].codePage = 932;
    srt.second[1].weights[0x40] = {0x90, 0};
    srt.second[1].weights[0x41] = {0x20, 0};
    Sorted_t sorted{srt, 932, 1};
    ASSERT_EQ(sorted.status, MDB_ok);
    ASSERT_EQ(sorted.sort.trails.size(), 2u);
    // By their codes 0x8140 would come first; their trail weights put it last.
    EXPECT_EQ(MDB_collate_compare(&sorted.sort, "\x81\x40", "\x81\x41", 8, 0), 1);
    EXPECT_EQ(MDB_collate_compare(&sorted.sort, "\x81\x41", "A", 8, 0), -1);
    EXPECT_EQ(MDB_srt_char_count(&sorted.sort, "\x81\x40\x81\x41", nullptr), 2u);
}

/// A contraction record of one weight set (primary weight only) over the given bytes.
std::vector<std::uint8_t> Contraction(const std::string& bytes, std::uint8_t primary)
{
    std::vector<std::uint8_t> r{static_cast<std::uint8_t>((bytes.size() - 2) << 3)};
    r.insert(r.end(), bytes.begin(), bytes.end());
    r.push_back(primary);
    r.push_back(0);
    return r;
}

TEST(SortOrder, ContractionsWeighAsOneCharacter)
{
    auto srt = Latin();
    auto& d = srt.first[0];
    // "ch" and "sch" sort after every letter; h and c can continue a contraction, z cannot.
    d.contractions = Contraction("ch", 0xA0);
    const auto sch = Contraction("sch", 0xA1);
    d.contractions.insert(d.contractions.end(), sch.begin(), sch.end());
    d.recordFlags['c'] = 0x04 | 0x08;
    d.recordFlags['h'] = 0x08;
    d.recordFlags['s'] = 0x04;
    d.contractionGroups['s'] = 5;
    Sorted_t sorted{srt};
    ASSERT_EQ(sorted.status, MDB_ok);
    EXPECT_EQ(MDB_collate_compare(&sorted.sort, "cha", "cz", 8, 0), 1);
    EXPECT_EQ(MDB_collate_compare(&sorted.sort, "cz", "d", 8, 0), -1);
    EXPECT_EQ(MDB_collate_compare(&sorted.sort, "scha", "schb", 8, 0), -1);
    const char* text = "scha";
    std::uint32_t elements = 0;
    EXPECT_EQ(MDB_srt_next_char(text, &elements, &sorted.sort), text + 3);
    EXPECT_EQ(elements, 1u);
    EXPECT_EQ(MDB_srt_char_count(&sorted.sort, "scha", nullptr), 2u);
    EXPECT_EQ(MDB_srt_char_count(&sorted.sort, "czch", nullptr), 3u);
    // A find counts the contraction as one character of the text.
    std::uint32_t position = 0, length = 0;
    const char* haystack = "xxcha";
    EXPECT_EQ(MDB_collate_find(haystack, &sorted.sort, "ch", &position, &length, 0), haystack + 2);
    EXPECT_EQ(position, 2u);
    EXPECT_EQ(length, 1u);
    EXPECT_EQ(MDB_collate_find(haystack, &sorted.sort, "hx", &position, &length, 0), nullptr);
}

TEST(SortOrder, ExpansionsWeighAsSeveralElements)
{
    auto srt = Latin();
    auto& d = srt.first[0];
    // The ligature of A and E (0xC6) weighs as A then E.
    d.expansions = {'A', 0, 'E', 0};
    d.recordFlags[0xC6] = 0x10;
    d.weights[0xC6] = {1, 0};
    Sorted_t sorted{srt};
    ASSERT_EQ(sorted.status, MDB_ok);
    EXPECT_EQ(MDB_collate_compare(&sorted.sort, "\xC6", "ae", 8, 0), 0);
    EXPECT_EQ(MDB_collate_compare(&sorted.sort, "\xC6", "AF", 8, 0), -1);
    EXPECT_EQ(MDB_collate_compare(&sorted.sort, "\xC6x", "AEB", 8, 0), 1);
    std::uint32_t elements = 0;
    EXPECT_EQ(MDB_srt_char_count(&sorted.sort, "\xC6x", &elements), 2u);
    EXPECT_EQ(elements, 3u);
    // The base of a character with several elements is itself; others fold onto the first byte of their weight.
    EXPECT_EQ(MDB_srt_base_char(&sorted.sort, 0xC6), 0xC6);
    EXPECT_EQ(MDB_srt_base_char(&sorted.sort, 0xE9), 'E');
    EXPECT_EQ(MDB_srt_base_char(&sorted.sort, 'e'), 'E');
    EXPECT_EQ(MDB_srt_base_char(&sorted.sort, 'A'), 'A');
    EXPECT_EQ(MDB_srt_base_char(&sorted.sort, 31), 31);
}

TEST(SortOrder, IdeographsInUtf8TakeTheImplicitWeights)
{
    auto srt = Latin();
    srt.first[0].mode = 3;
    srt.first[0].codePage = srt.first[0].textCodePage = 65001;
    Sorted_t sorted{srt, 65001, 1};
    ASSERT_EQ(sorted.status, MDB_ok);
    const char* u4E00 = "\xE4\xB8\x80";
    const char* u4E01 = "\xE4\xB8\x81";
    const char* u3400 = "\xE3\x90\x80";
    // 0xFB40 0xCE00 against 0xFB40 0xCE01, and against 0xFB80 0xB400: the extension block weighs after.
    EXPECT_EQ(MDB_collate_compare(&sorted.sort, u4E00, u4E01, 8, 0), -1);
    EXPECT_EQ(MDB_collate_compare(&sorted.sort, u3400, u4E01, 8, 0), 1);
    EXPECT_EQ(MDB_collate_compare(&sorted.sort, u4E00, "Z", 8, 0), 1);
    std::uint32_t elements = 0;
    EXPECT_EQ(MDB_srt_char_count(&sorted.sort, "a\xE4\xB8\x80", &elements), 2u);
    EXPECT_EQ(elements, 3u);
}

TEST(SortOrder, ATwoByteCharacterContractsWithTheLeadByteCharacterAfterIt)
{
    mapfixture::Srt_t srt;
    srt.first.emplace_back();
    auto& d = srt.first[0];
    d.codePage = d.textCodePage = 932;
    d.mode = 2;
    d.recordFlags[0x81] = 0x80;
    d.weights[0x81] = {1, 0};
    srt.second.resize(2);
    auto& trail = srt.second[1];
    trail.codePage = 932;
    trail.weights[0x40] = {0x30, 0};
    trail.weights[0x41] = {0x31, 0};
    // 0x8140 followed by 0x8141 contracts: whether 0x8141 may continue one is told by its trail byte's record,
    // not by the record of byte 0x81 in the trail description.
    trail.contractions = Contraction("\x81\x40\x81\x41", 0x90);
    trail.recordFlags[0x40] = 0x04;
    trail.recordFlags[0x41] = 0x08;
    Sorted_t sorted{srt, 932, 1};
    ASSERT_EQ(sorted.status, MDB_ok);
    EXPECT_EQ(MDB_srt_char_count(&sorted.sort, "\x81\x40\x81\x41", nullptr), 1u);
    EXPECT_EQ(MDB_srt_char_count(&sorted.sort, "\x81\x40\x81\x40", nullptr), 2u);
    // The contraction weighs after 0x8141 alone.
    EXPECT_EQ(MDB_collate_compare(&sorted.sort, "\x81\x40\x81\x41", "\x81\x41", 8, 0), 1);

    // A trail character that starts contractions but meets none keeps its own record's count of elements.
    trail.recordFlags[0x40] = 0x14;
    trail.weights[0x40] = {1, 0};
    trail.expansions = {0x30, 0x00, 0x32, 0x00};
    Sorted_t expanding{srt, 932, 1};
    ASSERT_EQ(expanding.status, MDB_ok);
    std::uint32_t elements = 0;
    MDB_srt_next_char("\x81\x40\x81\x40", &elements, &expanding.sort);
    EXPECT_EQ(elements, 2u);
}

TEST(SortFile, AMapOpensWithItsSortDescriptionOrNotAtAll)
{
    mpl::MemoryMapsDatabase_t database{false, 16};
    for (const auto& [file, bytes] : mapfixture::WriteTile(mapfixture::Tile_t{}).files)
        database.Add(file, bytes);
    database.Add("LATIN.SRT", mapfixture::WriteSrt(Latin()));
    database.Add("BROKEN.SRT", "VELMOR SRT");
    MDB_work_area_tag_type w;
    ASSERT_EQ(MDB_open_map(&w, "12345678", "LATIN", &database), MDB_ok);
    EXPECT_TRUE(MDB_srt_is_open(&w.sort));
    EXPECT_EQ(MDB_collate_compare(&w.sort, "caf\xE9", "CAFE", 8, 0), 0);
    EXPECT_NE(MDB_open_map(&w, "12345678", "BROKEN", &database), MDB_ok);
    EXPECT_NE(MDB_open_map(&w, "12345678", "ABSENT", &database), MDB_ok);
    EXPECT_EQ(MDB_open_map(&w, "12345678", nullptr, &database), MDB_ok);
}

} // namespace
