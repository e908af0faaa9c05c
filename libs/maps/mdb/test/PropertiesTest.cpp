#include "mdb/Properties.h"
#include "mdb/Coded.h"
#include "mdb/Features.h"
#include "mdb/Labels.h"
#include "mdb/Poi.h"

#include "mdb/testing/Tile.h"
#include "mpl/Callbacks.h"
#include "mpl/MapsDatabase.h"

#include <gtest/gtest.h>

#include <cstring>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using mapfixture::Feature_t;
using mapfixture::Kind_t;

/// Bits least significant first, as the property records store them.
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

const std::string LongName(200, 'L');

const std::vector<std::string> Texts = {"MAIN ST",   "5551234567", "3-3-4", "HAUPTSTRASSE",
                                        "GRAND RUE", "KORRI CAFE", LongName};

/// A tile with the texts as point labels and one extended point of type 0x10B whose attribute block is built
/// from the texts' label offsets. The label header's phone-pattern section is one record naming "3-3-4".
struct Properties_t {
    using Build_t = std::string (*)(const std::map<std::string, std::uint32_t>& labels);

    explicit Properties_t(Build_t build, std::uint32_t poiFlags)
    {
        Open("\xF0\x01");
        for (const auto& text : Texts) {
            std::uint32_t offset = 0;
            for (std::uint32_t candidate = 0; candidate < 0x400 && !offset; ++candidate) {
                char buffer[256] = {};
                if (MDB_read_label(w.get(), candidate, buffer, sizeof buffer, MDB_label_narrow, nullptr) == MDB_ok &&
                    text == buffer)
                    offset = candidate;
            }
            labels[text] = offset;
        }
        const std::uint32_t pattern = labels.at("3-3-4");
        Open(build(labels), std::string{static_cast<char>(pattern), static_cast<char>(pattern >> 8),
                                        static_cast<char>(pattern >> 16), 0});
        w->label.poiProperties.flags = poiFlags;
        MDB_point_type found;
        for (auto s = MDB_first_point_in_window(w.get(), &found, nullptr); s == MDB_ok;
             s = MDB_next_point_in_window(w.get(), &found, nullptr))
            if (found.type == 0x10B)
                point = MDB_poi_point_type{found.type, found.poiReference, 0, found.id, found.label};
    }

    void Open(const std::string& attributes, const std::string& patterns = {})
    {
        mapfixture::Tile_t tile;
        tile.levels = {{24, 1, 1}, {18, 1, 1}};
        double at = 0.01;
        for (const auto& text : Texts) {
            Feature_t labelled;
            labelled.type = 0x2A;
            labelled.label = text;
            labelled.points = {{at, 0.01}};
            at += 0.01;
            tile.features.push_back(labelled);
        }
        Feature_t extended;
        extended.kind = Kind_t::ExtendedPoint;
        extended.type = 0x10B;
        extended.label = "OTHER NAME"; // in the record's label field, which an address-carrying point does not use
        extended.attributes = attributes;
        extended.points = {{0.01, 0.02}};
        tile.features.push_back(extended);
        auto written = mapfixture::WriteTile(tile);
        auto& lbl = written.files["12345678.LBL"];
        const auto patternsAt = static_cast<std::uint32_t>(lbl.size());
        lbl += patterns;
        database = std::make_unique<mpl::MemoryMapsDatabase_t>(false, 16);
        for (const auto& [name, bytes] : written.files)
            database->Add(name, bytes);
        w = std::make_unique<MDB_work_area_tag_type>();
        ASSERT_EQ(MDB_open_map(w.get(), "12345678", nullptr, database.get()), MDB_ok);
        auto& section = w->label.later[21];
        section.offset = patternsAt - w->label.base;
        section.length = static_cast<std::uint32_t>(patterns.size());
        section.recordSize = 4;
        section.count = section.length / 4;
    }

    std::map<std::string, std::uint32_t> labels;
    std::unique_ptr<mpl::MemoryMapsDatabase_t> database;
    std::unique_ptr<MDB_work_area_tag_type> w;
    MDB_poi_point_type point;
};

/// The head, the length and the fields up to the phone: the name's label offset (not in place), the house number
/// "12-34" as digit pairs, the street, no city or ZIP, the phone as a label.
BitWriter_t UpToThePhone(const std::map<std::string, std::uint32_t>& labels)
{
    BitWriter_t bits;
    bits.Put(labels.at("KORRI CAFE"), 22);
    bits.Put(1, 1);
    bits.Put(0x8D, 8); // "12"
    bits.Put(113, 8);  // "-3"
    bits.Put(0xB6, 8); // "4-", the last pair
    bits.Put(1, 1);
    bits.Put(labels.at("MAIN ST"), 22);
    bits.Put(0, 2);
    bits.Put(1, 1);
    bits.Put(0, 1);
    bits.Put(labels.at("5551234567"), 22);
    return bits;
}

std::string Record(const BitWriter_t& bits)
{
    return std::string("\xF0", 1) + static_cast<char>(bits.bytes.size() << 1 | 1) + bits.bytes;
}

constexpr std::uint32_t ValueAFourBits = 3u << 14;
constexpr std::uint32_t AllFields = ValueAFourBits | 1u << 13 | 1u << 22 | 1u << 8 | 1u << 20 | 1u << 21;

TEST(ExtendedPointProperties, EveryFieldBehindThePhoneIsReadAndTheUnitEndsTheAddress)
{
    static std::uint8_t language = mpl::MdbGetLanguage();
    Properties_t properties(
        [](const std::map<std::string, std::uint32_t>& labels) {
            auto bits = UpToThePhone(labels);
            bits.Put(1, 1);
            bits.Put(9, 4); // value A
            bits.Put(1, 1);
            bits.Put(0x12345, 22); // value B
            bits.Put(1, 2);        // pattern 1: a single 1 bit and the 0 that ends the count
            bits.Put(1, 1);
            bits.Put(3 << 1 | 1, 8); // a nested record of three bytes
            bits.Put(0xAB, 8);
            bits.Put(0xFFFF, 16);
            bits.Put(0, 1); // no house number in other languages
            bits.Put(1, 1);
            const std::uint32_t other = language == 1 ? 2 : 1;
            bits.Put(labels.at("GRAND RUE") | other << 22 | 1u << 28, 29);
            bits.Put(labels.at("HAUPTSTRASSE") | std::uint32_t{language} << 22, 29);
            return Record(bits);
        },
        AllFields);
    MDB_poi_info_type info;
    ASSERT_EQ(MDB_read_poi_info(properties.w.get(), &info, &properties.point, MDB_label_narrow), MDB_ok);
    // The point is named by its attribute block, the record that holds its address.
    char name[32] = {};
    ASSERT_EQ(MDB_read_label(properties.w.get(), info.name, name, sizeof name, MDB_label_narrow, nullptr), MDB_ok);
    EXPECT_STREQ(name, "KORRI CAFE");
    const std::string street = language ? "HAUPTSTRASSE" : "MAIN ST";
    EXPECT_EQ(std::string(info.address), "12 " + street + " DEPT 4");
    EXPECT_EQ(info.houseNumberLength, 2);
    EXPECT_EQ(info.streetLength, street.size());
    EXPECT_EQ(info.unitLength, 6);
    EXPECT_STREQ(info.phone, "5551234567");
    EXPECT_EQ(info.valueA, 9u);
    EXPECT_EQ(info.valueB, 0x12345u);
    EXPECT_EQ(info.nested.first, 0xAB);
    EXPECT_NE(info.nested.position, MDB_poi_none);
    // The formatted phone is converted in any case.
    const auto* formatted = reinterpret_cast<const char16_t*>(info.formattedPhone);
    EXPECT_EQ(std::u16string(formatted), u"555-123-4567");
}

TEST(ExtendedPointProperties, ARecordThatEndsAfterThePhoneHasNoFieldsBehindIt)
{
    Properties_t properties(
        [](const std::map<std::string, std::uint32_t>& labels) {
            auto bits = UpToThePhone(labels);
            // Padding bits that would announce value A, were they inside the record.
            return Record(bits) + std::string("\xFF\xFF\xFF\xFF", 4);
        },
        AllFields);
    MDB_poi_info_type info;
    ASSERT_EQ(MDB_read_poi_info(properties.w.get(), &info, &properties.point, MDB_label_narrow), MDB_ok);
    EXPECT_EQ(info.valueA, MDB_poi_none);
    EXPECT_EQ(info.valueB, MDB_poi_none);
    EXPECT_EQ(info.nested.first, 0xFF);
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(info.formattedPhone)), u"5551234567");
}

TEST(ExtendedPointProperties, ARecordWithoutItsMarkerOrWithACityOfAMapWithoutCitiesIsRefused)
{
    Properties_t marker([](const std::map<std::string, std::uint32_t>&) { return std::string("\xE0\x03\x00", 3); }, 0);
    MDB_poi_info_type info;
    EXPECT_EQ(MDB_read_poi_info(marker.w.get(), &info, &marker.point, MDB_label_narrow), MDB_error);
    Properties_t city(
        [](const std::map<std::string, std::uint32_t>&) {
            BitWriter_t bits;
            bits.Put(0, 22);
            bits.Put(0, 2); // no house number or street
            bits.Put(1, 1); // a city, of a map that lists none
            return Record(bits);
        },
        0);
    EXPECT_EQ(MDB_read_poi_info(city.w.get(), &info, &city.point, MDB_label_narrow), MDB_error);
}

/// A record of the long name alone: as its street, or as its house number from a label.
std::string LongAddress(const std::map<std::string, std::uint32_t>& labels, bool street)
{
    BitWriter_t bits;
    bits.Put(0, 22);
    bits.Put(street ? 0 : 1, 1);
    if (!street) {
        const std::uint32_t label = labels.at(LongName);
        bits.Put(label >> 16 & 0x3F, 8); // bit 7 clear: a label offset
        bits.Put(label & 0xFFFF, 16);
    }
    bits.Put(street ? 1 : 0, 1);
    if (street)
        bits.Put(labels.at(LongName), 22);
    bits.Put(0, 3); // no city, ZIP or phone
    return Record(bits);
}

TEST(ExtendedPointProperties, AnAddressPastItsLengthIsRefusedNotCut)
{
    const Properties_t::Build_t builds[] = {
        [](const std::map<std::string, std::uint32_t>& labels) { return LongAddress(labels, true); },
        [](const std::map<std::string, std::uint32_t>& labels) { return LongAddress(labels, false); }};
    for (const auto build : builds) {
        Properties_t properties(build, 0);
        MDB_poi_info_type info;
        EXPECT_EQ(MDB_read_poi_info(properties.w.get(), &info, &properties.point, MDB_label_narrow), MDB_no_room)
            << (build == builds[0] ? "street" : "house number") << ": " << std::strlen(info.address);
    }
}

TEST(ExtendedPointProperties, PhonePatternsExpandDigitCountsAndDropZeros)
{
    Properties_t properties([](const std::map<std::string, std::uint32_t>&) { return std::string("\xF0\x01"); }, 0);
    const struct {
        std::string phone, expected;
    } cases[] = {
        {"5551234567", "555-123-4567"},
        {"555 123 4567", "555-123-4567"}, // blanks after each taken run are skipped
        {"5551", "555-1-"},
    };
    for (const auto& c : cases) {
        // A single 1 bit selects record 0.
        const std::uint8_t stream[8] = {0x01};
        MDB_memory_block_type block{stream, sizeof stream};
        MDB_bit_reader_type reader;
        ASSERT_EQ(MDB_bits_start_memory(&block, 0, 0, &reader), MDB_ok);
        char formatted[152] = {};
        ASSERT_EQ(MDB_format_phone_number(properties.w.get(), &reader, c.phone.c_str(), formatted, sizeof formatted),
                  MDB_ok);
        EXPECT_EQ(std::string(formatted), c.expected) << c.phone;
    }
    // A pattern beyond the section.
    const std::uint8_t second[8] = {0x03};
    MDB_memory_block_type block{second, sizeof second};
    MDB_bit_reader_type reader;
    ASSERT_EQ(MDB_bits_start_memory(&block, 0, 0, &reader), MDB_ok);
    char formatted[152] = {};
    EXPECT_EQ(MDB_format_phone_number(properties.w.get(), &reader, "1", formatted, sizeof formatted), MDB_error);
}

TEST(ExtendedPointProperties, AHouseNumberOfManyPairsIsReadToItsLastPair)
{
    // Seventy pairs "11": 140 digits, which the address still holds.
    Properties_t properties(
        [](const std::map<std::string, std::uint32_t>&) {
            BitWriter_t bits;
            bits.Put(0, 22);
            bits.Put(1, 1);
            bits.Put(0x8C, 8);
            for (int i = 0; i < 68; ++i)
                bits.Put(0x0C, 8);
            bits.Put(0x8C, 8);
            bits.Put(0, 5); // no street, city, ZIP or phone
            return Record(bits);
        },
        0);
    MDB_poi_info_type info;
    ASSERT_EQ(MDB_read_poi_info(properties.w.get(), &info, &properties.point, MDB_label_narrow), MDB_ok);
    EXPECT_EQ(std::string(info.address), std::string(140, '1'));
    EXPECT_EQ(info.houseNumberLength, 140);
}

TEST(ExtendedPointProperties, ARecordWithoutItsMarkerWritesNoField)
{
    Properties_t marker([](const std::map<std::string, std::uint32_t>&) { return std::string("\xE0\x03\x00", 3); }, 0);
    ASSERT_NE(marker.point.label, 0u);
    MDB_poi_info_type info;
    ASSERT_EQ(MDB_read_extended_poi_properties(marker.w.get(), &marker.point, &info, MDB_label_narrow), MDB_error);
    EXPECT_EQ(info.name, MDB_poi_info_type{}.name);
    EXPECT_EQ(info.info, MDB_poi_none);
}

TEST(ExtendedPointProperties, PhonePatternsPastTheFirstRecordsAndWideSelectorsReachTheWholeSection)
{
    Properties_t properties([](const std::map<std::string, std::uint32_t>&) { return std::string("\xF0\x01"); }, 0);
    // Forty records, each naming the pattern "3-3-4".
    const std::uint32_t pattern = properties.labels.at("3-3-4");
    std::string records;
    for (int i = 0; i < 40; ++i)
        records += std::string{static_cast<char>(pattern), static_cast<char>(pattern >> 8),
                               static_cast<char>(pattern >> 16), 0};
    properties.Open("\xF0\x01", records);
    auto& section = properties.w->label.later[21];
    const struct {
        std::uint32_t flags;
        std::vector<std::uint8_t> stream;
        MDB_status_type status;
    } cases[] = {
        {0, {0xFF, 0xFF, 0xFF, 0xFF, 0x07}, MDB_ok},                 // 35 one bits: record 34
        {0, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}, MDB_error},        // 47: past the section
        {28 << 1, {0x02, 0, 0, 0, 0}, MDB_ok},                       // a 28-bit selector of 0: pattern 7
        {32 << 1, {0x02 | 0xE8, 0xFF, 0xFF, 0xFF, 0x03}, MDB_error}, // 0xFFFFFFFA + 7 lies past the section
        {40 << 1, {0x06, 0, 0, 0, 0, 0, 0}, MDB_ok},                 // a 40-bit selector of 1: pattern 8
    };
    for (const auto& c : cases) {
        section.flags = c.flags;
        std::vector<std::uint8_t> stream = c.stream;
        stream.resize(16);
        MDB_memory_block_type block{stream.data(), static_cast<std::uint32_t>(stream.size())};
        MDB_bit_reader_type reader;
        ASSERT_EQ(MDB_bits_start_memory(&block, 0, 0, &reader), MDB_ok);
        char formatted[152] = {};
        EXPECT_EQ(MDB_format_phone_number(properties.w.get(), &reader, "5551234567", formatted, sizeof formatted),
                  c.status)
            << c.flags << " " << int{c.stream[0]};
        if (c.status == MDB_ok)
            EXPECT_STREQ(formatted, "555-123-4567");
    }
}

TEST(ExtendedPointProperties, ANestedRecordOfAnySizeIsSkipped)
{
    Properties_t properties([](const std::map<std::string, std::uint32_t>&) { return std::string("\xF0\x01"); }, 0);
    properties.w->label.poiProperties.flags = 1u << 8;
    for (const std::uint32_t length : {2u, 0x10001u}) {
        BitWriter_t bits;
        bits.Put(0, 1); // no value A
        bits.Put(1, 1);
        bits.Put((length & 0x1F) << 3 | 4, 8); // a count of three bytes
        bits.Put(length >> 5, 16);
        bits.Put(0xAB, 8);
        for (std::uint32_t i = 1; i < length; ++i)
            bits.Put(0x55, 8);
        bits.bytes += std::string(8, '\0');
        MDB_memory_block_type block{reinterpret_cast<const std::uint8_t*>(bits.bytes.data()),
                                    static_cast<std::uint32_t>(bits.bytes.size())};
        MDB_bit_reader_type reader;
        ASSERT_EQ(MDB_bits_start_memory(&block, 0, 0, &reader), MDB_ok);
        MDB_poi_info_type info;
        MDB_property_tail_type tail;
        EXPECT_EQ(MDB_read_property_tail(properties.w.get(), &reader, bits.bytes.size(), &info, &tail), MDB_ok)
            << length;
        EXPECT_EQ(info.nested.first, 0xAB) << length;
    }
}

TEST(CodedNumberLabels, JoinATextOfTableATextOfTableBAndAZeroPaddedNumber)
{
    // Table A: "AB" from 0 and "CD" from 2, two text bytes and one number byte each; table B: "P", "Q", "R".
    const std::string tableA("AB\x00"
                             "CD\x02",
                             6);
    struct Case_t {
        std::vector<std::pair<std::uint32_t, std::uint32_t>> fields; ///< value, bits
        std::uint32_t digits;
        MDB_status_type status;
        const char* text;
        std::uint32_t bits;
        std::string tableA;
        std::string tableB = "PQR";
        std::uint8_t coding = 9;
        std::uint16_t codePage = 1252;
    };
    const std::vector<Case_t> cases = {
        // Coded, record 1 (the unary 1, 0): "CD" and the one record of its range, "R"; then 42 in 17 bits.
        {{{1, 1}, {1, 2}, {42, 17}}, 5, MDB_ok, "CDR00042", 20, tableA},
        // Record 0 ranges over two records of table B: one bit picks "Q".
        {{{1, 1}, {0, 1}, {1, 1}, {7, 17}}, 5, MDB_ok, "ABQ00007", 20, tableA},
        // Without digits no bits are read, and the number 0 still ends the text.
        {{{1, 1}, {1, 2}}, 0, MDB_ok, "CDR0", 3, tableA},
        // Ten digits would need 34 bits.
        {{{1, 1}, {1, 2}}, 10, MDB_no_room, "", 3, tableA},
        // The texts take the form of label text: control bytes become blanks and an embedded pair goes.
        {{{1, 1}, {1, 2}, {3, 4}},
         1,
         MDB_ok,
         "C  3",
         7,
         std::string("AB\x00"
                     "C\x09\x02",
                     6),
         "PQ\x7F"},
        {{{1, 1}, {1, 2}, {3, 4}}, 1, MDB_ok, "CD3", 7, tableA, std::string("PQ\x07", 3)},
        // With double-byte text a lead byte needs its trail byte within the record.
        {{{1, 1}, {1, 2}, {3, 4}}, 1, MDB_ok, "\x81\x40R3", 7, std::string("AB\x00\x81\x40\x02", 6), "PQR", 12, 932},
        {{{1, 1}, {1, 2}, {3, 4}}, 1, MDB_error, "", 3, std::string("AB\x00\x41\x81\x02", 6), "PQR", 12, 932},
    };
    for (const auto& c : cases) {
        BitWriter_t stream;
        for (const auto& [value, n] : c.fields)
            stream.Put(value, n);
        mapfixture::Tile_t tile;
        tile.levels = {{24, 1, 1}};
        auto written = mapfixture::WriteTile(tile);
        auto& lbl = written.files["12345678.LBL"];
        const auto aAt = static_cast<std::uint32_t>(lbl.size());
        lbl += c.tableA + c.tableB;
        const auto streamAt = static_cast<std::uint32_t>(lbl.size());
        lbl += stream.bytes + std::string(8, '\0');
        mpl::MemoryMapsDatabase_t database(false, 16);
        for (const auto& [name, bytes] : written.files)
            database.Add(name, bytes);
        MDB_work_area_tag_type w;
        ASSERT_EQ(MDB_open_map(&w, "12345678", nullptr, &database), MDB_ok);
        w.label.coding = c.coding;
        w.label.codePage = c.codePage;
        auto& a = w.label.later[9];
        a = {};
        a.offset = aAt - w.label.base;
        a.length = 6;
        a.recordSize = 3;
        a.count = 2;
        a.flags = 2 | 1 << 3;
        auto& b = w.label.later[10];
        b = {};
        b.offset = aAt + 6 - w.label.base;
        b.length = 3;
        b.recordSize = 1;
        b.count = 3;
        b.flags = 1;
        w.label.poiProperties.flags = c.digits << 9;
        MDB_bit_reader_type reader;
        ASSERT_EQ(MDB_bits_start_file(w.label.file, w.label.base + streamAt, 0, &reader), MDB_ok);
        char text[32] = {};
        std::uint32_t used = 0;
        EXPECT_EQ(MDB_read_coded_number_label(&w, &reader, text, sizeof text, &used), c.status) << c.text;
        EXPECT_STREQ(text, c.text);
        EXPECT_EQ(used, c.bits) << c.text;
    }
}

} // namespace
