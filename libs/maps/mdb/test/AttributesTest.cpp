#include "mdb/Attributes.h"

#include "mpl/MdbFile.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

std::string Bytes(std::initializer_list<unsigned> values)
{
    std::string bytes;
    for (auto v : values)
        bytes.push_back(static_cast<char>(v));
    return bytes;
}

struct Region_t {
    explicit Region_t(const std::string& bytes)
    {
        mpl::MdbFileAdopt(&w.region.file, mpl::MakeMemorySource(std::make_shared<const std::string>(bytes), 2));
    }
    MDB_work_area_tag_type w;
};

TEST(Attributes, ReadBlocksRecordsAndValues)
{
    // 0: a block of 3 bytes; 4: an attribute record; 12: an attribute value; 16: a 16-bit pair; 18: an empty block.
    Region_t r{
        Bytes({0x07, 1, 2, 3, 0x0F, 0x12, 0x04, 0, 0, 0xAA, 0xBB, 0xCC, 0x07, 0x08, 0x34, 0x12, 0x85, 0x03, 0x01})};
    auto& w = r.w;
    std::uint32_t start = 0, end = 0;
    ASSERT_EQ(MDB_read_rgn_block(&w, 0, &start, &end), MDB_ok);
    EXPECT_EQ(start, 1u);
    EXPECT_EQ(end, 4u);
    ASSERT_EQ(MDB_read_rgn_block(&w, 18, &start, &end), MDB_ok);
    EXPECT_EQ(start, 0xFFFFFFFFu);

    // Count 7, then flags 0x412, whose fields give the four values widths of 1, 1, 0 and 1 bytes.
    std::uint32_t slots[5];
    ASSERT_EQ(MDB_read_attr_record(&w, 4, slots), MDB_ok);
    EXPECT_EQ(slots[0], 0x412u);
    EXPECT_EQ(slots[1], 0xAAu);
    EXPECT_EQ(slots[2], 0xBBu);
    EXPECT_EQ(slots[3], 0u);
    EXPECT_EQ(slots[4], 0xCCu);
    ASSERT_EQ(MDB_read_attr_record(&w, MDB_no_offset, slots), MDB_ok);
    EXPECT_EQ(slots[0], 0u);

    std::uint8_t flags = 0;
    std::uint32_t value = 0;
    ASSERT_EQ(MDB_read_attr_value(&w, 12, &flags, &value), MDB_ok);
    EXPECT_EQ(flags, 0x08);
    EXPECT_EQ(value, 0x1234u);
    EXPECT_EQ(MDB_read_attr_value(&w, 18, &flags, &value), MDB_error) << "runs past the file";

    std::uint32_t high = 0, low = 0, third = 0;
    EXPECT_EQ(MDB_read_line_attr_pair(&w, 16, &high, &low), MDB_error) << "layout 0";
    w.region.extended[1].words[3] = 1;
    ASSERT_EQ(MDB_read_line_attr_pair(&w, 16, &high, &low), MDB_ok);
    EXPECT_EQ(high, (0x0385u >> 6) & 0xF);
    EXPECT_EQ(low, 0x05u);
    w.region.extended[0].words[3] = 2;
    ASSERT_EQ(MDB_read_area_attr_triple(&w, 16, &high, &low, &third), MDB_ok);
    EXPECT_EQ(high, 0u);

    value = MDB_no_offset;
    w.region.extended[2].words[0] = 9;
    MDB_read_rgn_byte_opt(&w, MDB_no_offset, 0, &value);
    EXPECT_EQ(value, 9u) << "the map's default";
    value = MDB_no_offset;
    MDB_read_rgn_byte_opt(&w, 1, 4, &value);
    EXPECT_EQ(value, 1u);
}

TEST(Attributes, PropertyRecordsPlaceTheirFields)
{
    // Fields 0, 2 and 5 defined, with a presence prefix of one byte (bits 0 and 2: fields 0 and 5); field 0 is
    // two bytes, field 2 one, field 5 two.
    Region_t r{Bytes({0x0B, 0x11, 0x22, 0x35, 0x0C})};
    MDB_property_layout_type layout;
    layout.mask = 1u << 0 | 1u << 2 | 1u << 5 | 1u << 29;
    layout.sizes[0] = 1 | 0 << 2 | 1 << 4;
    MDB_property_record_type record;
    record.kind = 4;
    std::uint32_t position = 0;
    ASSERT_EQ(MDB_read_property_positions(&r.w, &layout, &position, &record), MDB_ok);
    EXPECT_EQ(position, 5u);
    EXPECT_EQ(record.d, 1u) << "field 0 of kind 4";
    EXPECT_EQ(record.a, 0xFFFFFFFFu) << "field 2 is absent";
    EXPECT_EQ(record.code, 0x0C35) << "an accepted code";
    record = {};
    record.kind = 0;
    position = 0;
    ASSERT_EQ(MDB_read_property_positions(&r.w, &layout, &position, &record), MDB_ok);
    EXPECT_EQ(record.a, 1u);
    EXPECT_EQ(record.f, 3u);
}

TEST(Attributes, FieldSixOfKindZeroIsAValueAsWideAsTheSectionAt446Needs)
{
    // Field 6 alone, of size code 3: a count of 3 (one byte, 3 << 1 | 1), then its data. The value takes as many of
    // the data's first bytes as the length of the label section at header offset 446 needs; with none, the value
    // the caller set stays.
    Region_t r{Bytes({0x07, 0x21, 0x43, 0x65})};
    MDB_property_layout_type layout;
    layout.mask = 1u << 6;
    layout.sizes[0] = 3;
    const struct {
        std::uint32_t length, value;
    } cases[] = {{0, 1234}, {0xFF, 0x21}, {0x100, 0x4321}, {0xFFFFFF, 0x654321}};
    for (const auto& c : cases) {
        r.w.label.later[19].length = c.length;
        MDB_property_record_type record;
        record.kind = 0;
        record.v = 1234;
        std::uint32_t position = 0;
        ASSERT_EQ(MDB_read_property_positions(&r.w, &layout, &position, &record), MDB_ok) << c.length;
        EXPECT_EQ(position, 4u) << c.length;
        EXPECT_EQ(record.v, c.value) << c.length;
    }
}

TEST(Attributes, LabelsInSeveralLanguages)
{
    // A count of 9: the header (language 3, entries follow), then two entries: label 0x100 in language 5 of
    // kind 2, and the last, label 0x200 in language 5 of kind 1.
    const std::uint32_t first = 0x100 | 2u << 22 | 5u << 24;
    const std::uint32_t last = 0x200 | 1u << 22 | 5u << 24 | 1u << 31;
    std::string bytes = Bytes({0x13, 0x43});
    for (const auto v : {first, last})
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<char>(v >> (8 * i)));
    Region_t r{bytes};
    MDB_language_list_type list;
    ASSERT_EQ(MDB_open_language_labels(&r.w, 0, 0x42, &list), MDB_ok);
    MDB_language_label_type entries[4];
    std::uint32_t count = 0;
    ASSERT_EQ(MDB_next_language_label(&r.w, &list, entries, 4, &count), MDB_ok);
    ASSERT_EQ(count, 3u);
    EXPECT_EQ(entries[0].label, 0x42u);
    EXPECT_EQ(entries[0].language, 3);
    EXPECT_EQ(entries[1].kind, 2);
    EXPECT_EQ(entries[2].label, 0x200u);
    EXPECT_EQ(entries[3].label, 0xFFFFFFFFu);
    EXPECT_EQ(MDB_next_language_label(&r.w, &list, entries, 4, &count), MDB_not_found);

    std::uint32_t label = 0, index = 0;
    ASSERT_EQ(MDB_find_label_in_language(&r.w, 0, 0x42, 5, &label, &index), MDB_ok);
    EXPECT_EQ(label, 0x200u) << "the entry of kind 2 is skipped";
    EXPECT_EQ(index, 2u);
    ASSERT_EQ(MDB_find_label_in_language(&r.w, 0, 0x42, 9, &label, &index), MDB_ok);
    EXPECT_EQ(label, 0x42u);
}

} // namespace
