#include "mdb/Labels.h"

#include "mpl/MdbFile.h"

#include <gtest/gtest.h>

#include <clocale>
#include <memory>
#include <string>
#include <utility>

using namespace std::string_literals;

namespace {

std::string Bytes(std::initializer_list<unsigned> values)
{
    std::string bytes;
    for (auto v : values)
        bytes.push_back(static_cast<char>(v));
    return bytes;
}

/// A work area whose label section is the given bytes, read in pages of three bytes.
struct Labels_t {
    Labels_t(std::string bytes, std::uint8_t coding, std::uint16_t codePage = 1252)
    {
        w.label.dataLength = static_cast<std::uint32_t>(bytes.size());
        w.label.coding = coding;
        w.label.codePage = codePage;
        mpl::MdbFileAdopt(&w.label.file,
                          mpl::MakeMemorySource(std::make_shared<const std::string>(std::move(bytes)), 3));
    }

    std::string Read(std::uint32_t reference, std::uint32_t flags = 0, std::uint32_t size = 64,
                     MDB_status_type expected = MDB_ok)
    {
        std::string buffer(size, 'x');
        EXPECT_EQ(MDB_read_label(&w, reference, buffer.data(), size, flags, &end), expected);
        return buffer.c_str();
    }

    MDB_work_area_tag_type w;
    std::uint32_t end = 0;
};

TEST(Labels, DecodeSixBitCodes)
{
    // Offset 0 is the filler; "MAIN ST" at 1; the codes 1, 2, 63 at 7; shifts at 9.
    Labels_t labels{Bytes({0, 0x34, 0x12, 0x4E, 0x01, 0x35, 0x3F, 0x04, 0x2F, 0x6C, 0x17, 0x0D, 0xFF}), 6};
    EXPECT_EQ(labels.Read(1), "MAIN ST");
    EXPECT_EQ(labels.end, 7u);
    EXPECT_EQ(labels.Read(7), "AB");
    EXPECT_EQ(labels.end, 9u) << "the end shows in the second byte";
    EXPECT_EQ(labels.Read(7, 0, 2), "A");
    EXPECT_EQ(labels.Read(9), "a-") << "27 then 1, 28 then 13";
    EXPECT_EQ(labels.Read(0), "") << "no label";
    labels.Read(0xFFFFFFFF, 0, 64, MDB_not_found);
    labels.Read(13, 0, 64, MDB_not_found);

    // Four codes fill three bytes, so the terminator takes a byte of its own, and the label stored next starts
    // after it.
    Labels_t four{Bytes({0, 0x04, 0x20, 0xC4, 0xFC, 0x04, 0x2F}), 6};
    EXPECT_EQ(four.Read(1), "ABCD");
    EXPECT_EQ(four.end, 5u);
    EXPECT_EQ(four.Read(5), "AB");

    char c = 0;
    EXPECT_EQ(MDB_char6(33, &c), MDB_ok);
    EXPECT_EQ(c, '1');
    EXPECT_EQ(MDB_char6(64, &c), MDB_error);
}

TEST(Labels, DecodeSevenAndEightBitCodings)
{
    Labels_t seven{Bytes({0, 'O', 'A', 'K', 0x80 | 'S', 'X'}), 7};
    EXPECT_EQ(seven.Read(1), "OAKS");
    EXPECT_EQ(seven.end, 5u);

    // An embedded pair (0x07, a value, a second value) leaves the text and moves the end.
    Labels_t eight{"\0Rue\x07\x01\x05 de\x10la Paix\0More\x07\x01\x01\x07\x01\x01\x07\x01\x01"s, 9};
    EXPECT_EQ(eight.Read(1), "Rue de la Paix");
    EXPECT_EQ(eight.end, 1u + 18 + 5);
    eight.Read(19, 0, 64, MDB_no_room);

    Labels_t japanese{Bytes({0, 0x81, 0x5C, 'A', 0x10, 0}), 10, 932};
    EXPECT_EQ(japanese.Read(1, MDB_label_whole), Bytes({0x81, 0x5C, 'A', ' '}));
    japanese.w.label.coding = 8;
    EXPECT_EQ(japanese.Read(1), "") << "an unknown coding reads as empty";
    EXPECT_EQ(japanese.end, 1u) << "and takes no bytes: the next label starts where it does";
}

TEST(Labels, TheExtraPartFollowsTheTextAndItsCharactersStandForEntries)
{
    // "HILL" at 1; after it the extra part: count 3 (one byte, 3 << 1 | 1), a header byte of class 5, then the
    // characters 1 and 2. "M" at 10. The extra section at 12: entry 1 the character '8', entry 2 the label at 10
    // set off by a space.
    Labels_t labels{"\0HILL\0\x07\x0A\x01\x02M\0\x38\0\0\x0A\0\xC0"s, 9};
    auto& extra = labels.w.label.later[5];
    extra.offset = 12;
    extra.length = 6;
    extra.recordSize = 3;
    extra.flags = 1 | 1 << 2; // labels have extra parts; one header byte
    EXPECT_EQ(labels.Read(1), "HILL");
    EXPECT_EQ(labels.end, 6u);
    EXPECT_EQ(labels.Read(1, MDB_label_extra | MDB_label_short), "\x05"
                                                                 "8 M");
    EXPECT_EQ(labels.end, 10u);
    // The entries are read once and kept with the open map.
    extra.offset = 0x7FFFFF00;
    EXPECT_EQ(labels.Read(1, MDB_label_extra | MDB_label_short), "\x05"
                                                                 "8 M");
    extra.offset = 12;

    // Without header bytes the class comes from the flags (bits 8-14), and the whole count is text.
    extra.flags = 1 | 0x23 << 8;
    EXPECT_EQ(labels.Read(1, MDB_label_extra), "\x13"
                                               "8 M")
        << "class 0x23 is written as 2 * 8 + 3; the character 0x0A has no entry";
    // As a feature's label: the class byte, then the text in UTF-16.
    std::uint32_t reference = 1;
    char wide[16];
    ASSERT_EQ(MDB_get_feature_label(&labels.w, &reference, MDB_bare_label, wide, sizeof wide, MDB_label_extra), MDB_ok);
    EXPECT_EQ(std::string(wide, 8), Bytes({0x13, '8', 0, ' ', 0, 'M', 0, 0}));
    extra.flags = 0;
    EXPECT_EQ(labels.Read(1, MDB_label_extra), "") << "the map's labels have no extra parts";
}

TEST(Labels, DisplayFlagsShapeTheText)
{
    struct Case_t {
        std::string stored;
        std::uint32_t flags;
        std::string shown;
    };
    const Case_t cases[] = {
        {"Name\x1D"
         "Other",
         0, "Name"},
        {"Name\x1D"
         "Other",
         MDB_label_alternate, "Other"},
        {"Name", MDB_label_only_alternate, ""},
        {"Name\x1D"
         "Other",
         MDB_label_whole, "Name\x1DOther"},
        {"\x02"
         "66",
         MDB_label_shield, "US 66"},
        {"\x05"
         "9",
         MDB_label_shield, " 9"},
        {"\x05"
         "9",
         MDB_label_shield | MDB_label_highway_text, "HWY 9"},
        {"\x01"
         "\x1E"
         "80\x1F"
         "Road",
         MDB_label_short,
         "\x01"
         "80"},
        {"HWY\x1E"
         "80\x1F"
         "Lake Road",
         MDB_label_short, "80"},
        {"HWY\x1E"
         "80\x1F"
         "Lake Road",
         0, "HWY 80 Lake Road"},
        {"HWY\x1E"
         "80\x1F"
         "Lake Road",
         MDB_label_after_short, " Lake Road"},
        {"12\x1E"
         "5",
         MDB_label_number, "12 5"},
        {"1200\x1B", MDB_label_elevation, "1200\x1B"},
        // The part after the short form is asked after the short form itself and after numbers kept as they are:
        // a text without markers stays whole under those.
        {"Name", MDB_label_after_short, ""},
        {"Name", MDB_label_short | MDB_label_after_short, "Name"},
        {"849", MDB_label_elevation | MDB_label_after_short, "849"},
        {"\x01"
         "95",
         MDB_label_shield | MDB_label_mark_prefix,
         "I-\x1B"
         "95"},
    };
    for (const auto& c : cases) {
        std::string buffer = c.stored;
        buffer.resize(32, '\0');
        MDB_format_label_text(nullptr, buffer.data(), 32, c.flags);
        EXPECT_EQ(std::string(buffer.c_str()), c.shown) << c.stored << " with " << c.flags;
    }

    // A prefix that fills the buffer ends with the mark, whether or not text followed it.
    for (const char* stored : {"\x02", "\x02"
                                       "66"}) {
        std::string buffer = stored;
        buffer.resize(4, '\0');
        MDB_format_label_text(nullptr, buffer.data(), 4, MDB_label_shield | MDB_label_mark_prefix);
        EXPECT_EQ(std::string(buffer.c_str()), "US\x1B") << stored;
    }
}

TEST(Labels, RoadLabelsToShow)
{
    const std::string shield1 = "\x01";
    const std::string shield2 = "\x02";
    const std::string shield4 = "\x04";
    EXPECT_TRUE(MDB_accept_road_label(0, "MAIN ST", 0));
    EXPECT_FALSE(MDB_accept_road_label(6, "MAIN ST", 0)) << "class 6 shows none";
    EXPECT_FALSE(MDB_accept_road_label(2, "MAIN ST", 1)) << "class 2 shows the first alone";
    EXPECT_TRUE(MDB_accept_road_label(2, "MAIN ST", 0));
    EXPECT_FALSE(MDB_accept_road_label(0, "", 0));
    EXPECT_TRUE(MDB_accept_road_label(0, (shield1 + "95").c_str(), 0));
    EXPECT_FALSE(MDB_accept_road_label(0, (shield1 + "9 5").c_str(), 0));
    EXPECT_FALSE(MDB_accept_road_label(0, (shield4 + "95").c_str(), 0)) << "with class 0, code 4 is one more shield";
    EXPECT_TRUE(MDB_accept_road_label(5, (shield4 + "95").c_str(), 0));
    EXPECT_FALSE(MDB_accept_road_label(5, (shield4 + "9 5").c_str(), 0));
    EXPECT_FALSE(MDB_accept_road_label(0, (shield2 + "66").c_str(), 0));
    EXPECT_FALSE(MDB_accept_road_label(0, "CO RD 12", 0));
    EXPECT_TRUE(MDB_accept_road_label(0, "co rd 12", 0)) << "without a sort description the prefixes compare as bytes";
    EXPECT_TRUE(MDB_accept_road_label(0, "CO RD 12", 0, 1250));

    // A letter of the code page is a letter whatever the locale of the process: a program started in the "C" locale
    // shows the same shields as one started in a UTF-8 one.
    for (const char* locale : {"C", "C.utf8"}) {
        const char* set = std::setlocale(LC_CTYPE, locale);
        EXPECT_TRUE(MDB_accept_road_label(0,
                                          (shield1 + "\xC9"
                                                     "12")
                                              .c_str(),
                                          0))
            << (set ? set : locale);
    }
    std::setlocale(LC_CTYPE, "C");
}

TEST(Labels, TextHelpersConvertAndSplit)
{
    char text[10] = "Caf\xE9 Noir";
    MDB_code_page_to_wide(text, sizeof text, 1252);
    const auto* units = reinterpret_cast<const char16_t*>(text);
    EXPECT_EQ(std::u16string(units), u"Caf\u00E9") << "at most 4 units in 10 bytes";
    MDB_wide_to_code_page(text, sizeof text, 1252);
    EXPECT_STREQ(text, "Caf\xE9");
    EXPECT_EQ(MDB_code_page_char_at("\xE9t\xE9", 2, 1252), u'\u00E9');
    // A one-byte buffer has room for no unit and no byte of text: both ways leave it holding only the zero.
    for (const bool toWide : {true, false}) {
        char single[2] = {'A', 'B'};
        toWide ? (void)MDB_code_page_to_wide(single, 1, 1252) : (void)MDB_wide_to_code_page(single, 1, 1252);
        EXPECT_EQ(single[0], 0) << toWide;
        EXPECT_EQ(single[1], 'B') << toWide;
    }
    // Counted in UTF-16 units: a character beyond 16 bits takes two.
    const char* cyclist = "\xF0\x9F\x9A\xB4x";
    EXPECT_EQ(MDB_code_page_char_at(cyclist, 0, 65001), u'\xD83D');
    EXPECT_EQ(MDB_code_page_char_at(cyclist, 1, 65001), u'\xDEB4');
    EXPECT_EQ(MDB_code_page_char_at(cyclist, 2, 65001), u'x');

    MDB_work_area_tag_type w;
    char street[] = "MAIN ST-3 4";
    char unit[16];
    EXPECT_EQ(MDB_split_unit_designator(&w, street, unit, sizeof unit), MDB_ok);
    EXPECT_STREQ(street, "MAIN ST");
    EXPECT_STREQ(unit, "DEPT  4");
    char doubled[] = "A--B";
    EXPECT_EQ(MDB_split_unit_designator(&w, doubled, unit, sizeof unit), MDB_ok);
    EXPECT_STREQ(doubled, "A-B");
    EXPECT_STREQ(unit, "");
    char trailing[] = "ELM-";
    MDB_split_unit_designator(&w, trailing, unit, sizeof unit);
    EXPECT_STREQ(trailing, "ELM");
    char tight[] = "ELM-7 100";
    EXPECT_EQ(MDB_split_unit_designator(&w, tight, unit, 6), MDB_no_room);

    char copy[4];
    MDB_copy_text(copy, "ABCDEF", 4);
    EXPECT_STREQ(copy, "ABC");
    char moving[] = "ABCDEF";
    MDB_delete_chars(nullptr, moving, 1, 3, 4, 1252);
    EXPECT_STREQ(moving, "ADEF");
}

} // namespace
