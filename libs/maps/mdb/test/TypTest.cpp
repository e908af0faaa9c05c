#include "mdb/Typ.h"

#include "glo/win/Path.h"
#include "mdb/testing/Tile.h"
#include "mdb/testing/Typ.h"
#include "support/Sandbox.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <vector>

namespace {

using mapfixture::TypBitmap_t;
using mapfixture::TypImage_t;

/// A draw-style file in a folder of its own, opened.
struct Opened_t {
    explicit Opened_t(const std::string& bytes, const std::string& name = "STYLES.TYP")
    {
        const auto folder = support::MakeFolder();
        support::WriteFile(folder / name, bytes);
        user.directory = win::FromSystemPath(folder.native());
        status = MDB_open_typ(&typ, name.c_str(), &user);
    }
    ~Opened_t() { MDB_close_typ(&typ); }

    MDB_user_hndl_type_struct user;
    MDB_typ_type typ;
    MDB_status_type status = MDB_error;
};

/// Writes `value` into `file` at `at`, least significant byte first in `width` bytes, growing the file to hold it.
void Put(std::string& file, std::size_t at, std::uint32_t value, std::size_t width)
{
    if (file.size() < at + width)
        file.resize(at + width, '\0');
    for (std::size_t i = 0; i < width; ++i)
        file[at + i] = static_cast<char>(value >> (8 * i));
}

/// A little-endian field of a hand-written file: `value` in `width` bytes at offset `at`.
struct Field_t {
    std::size_t at;
    std::uint32_t value;
    std::size_t width;
};

/// A header of 156 bytes written by hand, not by the fixture writer: its length, signature and version 1, then
/// `fields` in the order given, the file growing for those that lie past the header; every other byte is 0.
std::string HandWrittenHeader(std::initializer_list<Field_t> fields)
{
    std::string h(156, '\0');
    Put(h, 0, 156, 2);
    h.replace(2, 10, "VELMOR TYP");
    Put(h, 12, 1, 2);
    for (const auto& field : fields)
        Put(h, field.at, field.value, field.width);
    return h;
}

TEST(TypHeader, ShortHeadersAreRefusedAndMissingFieldsReadAsZero)
{
    mapfixture::Typ_t typ;
    typ.headerLength = 90;
    EXPECT_EQ(Opened_t{mapfixture::WriteTyp(typ)}.status, MDB_error);
    typ.headerLength = 91;
    typ.polygons.push_back({});
    Opened_t opened{mapfixture::WriteTyp(typ)};
    ASSERT_EQ(opened.status, MDB_ok);
    EXPECT_EQ(opened.typ.polygonIndex.count, 1u);
    EXPECT_EQ(opened.typ.iconIndex.count, 0u);
    EXPECT_EQ(opened.typ.iconData.size, 0u);
    auto wrong = mapfixture::WriteTyp(typ);
    wrong[12] = 2;
    EXPECT_EQ(Opened_t{wrong}.status, MDB_error);
    EXPECT_EQ((Opened_t{mapfixture::WriteTyp(typ), "OTHER.TYP"}.status), MDB_ok);
}

TEST(TypHeader, EachFieldIsReadFromItsOwnOffset)
{
    // A header written by hand, not by the fixture writer, with a value of its own in every field.
    const std::string h = HandWrittenHeader({
        {21, 1250, 2},                               // code page
        {23, 1001, 4},  {27, 1002, 4},               // point styles: offset, size
        {31, 1003, 4},  {35, 1004, 4},               // line styles
        {39, 1005, 4},  {43, 1006, 4},               // polygon styles
        {51, 2001, 4},  {55, 3, 2},     {57, 30, 4}, // point index: offset, record size, bytes
        {61, 2002, 4},  {65, 4, 2},     {67, 40, 4}, // line index
        {71, 2003, 4},  {75, 5, 2},     {77, 55, 4}, // polygon index
        {81, 2004, 4},  {85, 5, 2},     {87, 35, 4}, // draw order
        {91, 2005, 4},  {95, 6, 2},     {97, 66, 4}, // icon index
        {101, 0xE9, 1},                              // icon key width; bits 5-7 are not part of it
        {102, 3001, 4}, {106, 3002, 4},              // icon data
    });
    Opened_t opened{h};
    ASSERT_EQ(opened.status, MDB_ok);
    const auto& t = opened.typ;
    EXPECT_EQ(t.codePage, 1250);
    EXPECT_EQ(
        (std::vector<std::uint32_t>{t.pointData.offset, t.pointData.size, t.lineData.offset, t.lineData.size,
                                    t.polygonData.offset, t.polygonData.size, t.iconData.offset, t.iconData.size}),
        (std::vector<std::uint32_t>{1001, 1002, 1003, 1004, 1005, 1006, 3001, 3002}));
    const MDB_typ_table_type* tables[] = {&t.pointIndex, &t.lineIndex, &t.polygonIndex, &t.drawOrder, &t.iconIndex};
    const std::uint32_t offsets[] = {2001, 2002, 2003, 2004, 2005};
    const std::uint32_t sizes[] = {3, 4, 5, 5, 6};
    const std::uint32_t counts[] = {10, 10, 11, 7, 11};
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(tables[i]->offset, offsets[i]) << i;
        EXPECT_EQ(tables[i]->recordSize, sizes[i]) << i;
        EXPECT_EQ(tables[i]->count, counts[i]) << i;
    }
    EXPECT_EQ(t.iconKeyBits, 9);
}

TEST(TypHeader, TheFurtherTablesKeepTheirWholeRecordSizes)
{
    std::string h(156, '\0');
    auto put = [&h](std::size_t at, std::uint32_t value) {
        for (std::size_t i = 0; i < 4; ++i)
            h[at + i] = static_cast<char>(value >> (8 * i));
    };
    h[0] = static_cast<char>(156);
    h.replace(2, 10, "VELMOR TYP");
    h[12] = 1;
    put(122, 0x10000);
    put(134, 0x30000);
    put(138, 0x20005);
    put(150, 0x40000);
    Opened_t opened{h};
    ASSERT_EQ(opened.status, MDB_ok);
    EXPECT_EQ(opened.typ.further1.recordSize, 0x10000u);
    EXPECT_EQ(opened.typ.further1.count, 3u);
    EXPECT_EQ(opened.typ.further2.recordSize, 0x20005u);
    EXPECT_EQ(opened.typ.further2.count, 1u);
}

TEST(TypKeys, ExtendedCodesFoldIntoTheHighRange)
{
    const struct {
        MDB_typ_key_type key;
        std::uint32_t expected;
    } cases[] = {
        {{0x85, 3, MDB_typ_polygon, 0}, (0x105u << 5) | 3},
        {{0x45, 0, MDB_typ_line, 0}, 0x105u << 5},
        {{0x1A2, 0, MDB_typ_point, 0}, 0x1A2u << 5},
        {{0x2F, 7, MDB_typ_point, 0}, (0x2Fu << 5) | 7},
        {{0, 0, MDB_typ_icon_set, 4711}, 4711},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MDB_typ_index_key(&c.key), c.expected) << c.key.code;
}

TEST(TypStyles, PolygonColoursPatternsLabelsAndFonts)
{
    mapfixture::Typ_t typ;
    mapfixture::TypPolygon_t plain;
    plain.code = 0x85;
    plain.subtype = 3;
    plain.day = {0x112233};
    typ.polygons.push_back(plain);
    mapfixture::TypPolygon_t patterned;
    patterned.code = 0x14;
    patterned.day = {0x0000FF, 0x00FF00};
    patterned.night = {0x000010, 0x001000};
    patterned.pattern.assign(128, 0);
    patterned.pattern[0] = 0x05; // pixels 0 and 2 of the first row
    patterned.labels = {{1, "Park"}, {2, "Parc"}};
    patterned.font = mapfixture::TypFont_t{3, 0x010203, std::nullopt};
    typ.polygons.push_back(patterned);
    mapfixture::TypPolygon_t named;
    named.code = 0x17;
    named.day = {0x445566};
    named.labels = {{1, "Park"}, {2, "Parc"}, {0, "Any"}};
    typ.polygons.push_back(named);
    for (int code = 1; code < 40; code += 3) {
        mapfixture::TypPolygon_t more;
        more.code = static_cast<std::uint16_t>(code);
        more.day = {static_cast<std::uint32_t>(code)};
        typ.polygons.push_back(more);
    }
    Opened_t opened{mapfixture::WriteTyp(typ)};
    ASSERT_EQ(opened.status, MDB_ok);

    MDB_typ_polygon_result_type result;
    ASSERT_EQ(MDB_get_typ_polygon_style(&opened.typ, 0x85, 3, &result), MDB_ok);
    EXPECT_EQ(result.style.dayColour1, 0x112233u);
    EXPECT_EQ(result.style.dayColour2, MDB_typ_no_colour);
    EXPECT_EQ(result.style.nightColour1, 0x112233u);
    EXPECT_EQ(result.style.nightColour2, MDB_typ_no_colour);
    EXPECT_EQ(result.style.labels, MDB_typ_none);
    std::vector<std::uint32_t> pixels(1024);
    ASSERT_EQ(MDB_get_typ_polygon_pixels(&result.style, true, pixels.data()), MDB_ok);
    EXPECT_EQ(pixels[1023], 0x112233u);

    ASSERT_EQ(MDB_get_typ_polygon_style(&opened.typ, 0x14, 0, &result), MDB_ok);
    EXPECT_EQ(result.style.nightColour2, 0x001000u);
    EXPECT_EQ(result.style.flags, 2 | 3 << 2);
    EXPECT_EQ(result.style.fontDayColour, 0x010203u);
    EXPECT_EQ(result.style.fontNightColour, MDB_typ_no_colour);
    ASSERT_EQ(MDB_get_typ_polygon_pixels(&result.style, false, pixels.data()), MDB_ok);
    EXPECT_EQ(pixels[0], 0x000010u);
    EXPECT_EQ(pixels[1], 0x001000u);
    EXPECT_EQ(pixels[2], 0x000010u);

    char text[16] = {};
    MDB_typ_labels_request_type labels{&opened.typ, result.style.labels, 2, text, sizeof text};
    ASSERT_EQ(MDB_get_typ_labels(&labels), MDB_ok);
    EXPECT_STREQ(text, "Parc");
    labels.language = 7;
    ASSERT_EQ(MDB_get_typ_labels(&labels), MDB_ok);
    EXPECT_STREQ(text, "Park");
    labels.size = 3;
    ASSERT_EQ(MDB_get_typ_labels(&labels), MDB_ok);
    EXPECT_STREQ(text, "Pa");
    labels.position = MDB_typ_none;
    EXPECT_EQ(MDB_get_typ_labels(&labels), MDB_not_found);

    // The search ends with a whole text in the wanted language; a text of language 0 serves any other.
    ASSERT_EQ(MDB_get_typ_polygon_style(&opened.typ, 0x17, 0, &result), MDB_ok);
    labels.position = result.style.labels;
    labels.size = sizeof text;
    for (const auto& [language, expected] :
         {std::pair<std::uint8_t, const char*>{1, "Park"}, {2, "Parc"}, {7, "Any"}}) {
        labels.language = language;
        ASSERT_EQ(MDB_get_typ_labels(&labels), MDB_ok) << int{language};
        EXPECT_STREQ(text, expected) << int{language};
    }

    EXPECT_EQ(MDB_get_typ_polygon_style(&opened.typ, 0x15, 0, &result), MDB_not_found);
    EXPECT_EQ(result.offset, -1);
    // A handle that holds no file has empty indexes: nothing is found, and nothing is an error.
    const MDB_typ_type closed;
    std::int32_t offset = 0;
    const MDB_typ_key_type key{0x85, 3, MDB_typ_polygon, 0};
    EXPECT_EQ(MDB_find_typ_style(&closed, &key, &offset), MDB_ok);
    EXPECT_EQ(offset, -1);
    EXPECT_EQ(MDB_get_typ_polygon_style(&closed, 0x85, 3, &result), MDB_not_found);
    for (int code = 1; code < 40; code += 3) {
        ASSERT_EQ(MDB_get_typ_polygon_style(&opened.typ, static_cast<std::uint16_t>(code), 0, &result), MDB_ok);
        EXPECT_EQ(result.style.dayColour1, static_cast<std::uint32_t>(code));
    }
}

TEST(TypStyles, ALabelBlockWithoutAWholeTextGivesNoText)
{
    mapfixture::Typ_t typ;
    mapfixture::TypPolygon_t named;
    named.labels = {{0, "Mill"}};
    typ.polygons.push_back(named);
    auto bytes = mapfixture::WriteTyp(typ);
    std::uint32_t position = MDB_typ_none;
    {
        Opened_t opened{bytes};
        MDB_typ_polygon_result_type result;
        ASSERT_EQ(MDB_get_typ_polygon_style(&opened.typ, 0, 0, &result), MDB_ok);
        position = result.style.labels;
    }
    ASSERT_LT(position, bytes.size());
    ASSERT_EQ(bytes[position], 6 << 1 | 1) << "a language byte and five characters";
    bytes[position] = 5 << 1 | 1; // the block now ends before the text's NUL
    Opened_t opened{bytes};
    char text[16] = {};
    const MDB_typ_labels_request_type labels{&opened.typ, position, 0, text, sizeof text};
    EXPECT_EQ(MDB_get_typ_labels(&labels), MDB_not_found);
}

TEST(TypStyles, ALaterTextCutShortLeavesTheWholeOneBefore)
{
    mapfixture::Typ_t typ;
    mapfixture::TypPolygon_t named;
    named.labels = {{1, "Mill"}, {2, "Moulin"}};
    typ.polygons.push_back(named);
    const auto bytes = mapfixture::WriteTyp(typ);
    std::uint32_t position = MDB_typ_none;
    {
        Opened_t opened{bytes};
        MDB_typ_polygon_result_type result;
        ASSERT_EQ(MDB_get_typ_polygon_style(&opened.typ, 0, 0, &result), MDB_ok);
        position = result.style.labels;
    }
    ASSERT_LT(position, bytes.size());
    // "Mill" takes 6 bytes with its language byte and NUL; the block ends after the second language byte, then
    // after two letters of the second text.
    for (const std::uint8_t length : {7, 9}) {
        auto cut = bytes;
        cut[position] = static_cast<char>(length << 1 | 1);
        Opened_t opened{cut};
        char text[16] = {};
        const MDB_typ_labels_request_type labels{&opened.typ, position, 2, text, sizeof text};
        EXPECT_EQ(MDB_get_typ_labels(&labels), MDB_ok) << int{length};
        EXPECT_STREQ(text, "Mill") << int{length};
    }
}

TEST(TypStyles, LinesWithPatternRowsOrWidths)
{
    mapfixture::Typ_t typ;
    mapfixture::TypLine_t patterned;
    patterned.code = 0x45;
    patterned.pattern = {0xFF, 0, 0, 0, 0, 0, 0, 0, 0x0F, 0, 0, 0};
    patterned.day = {1, 2};
    patterned.patternFlag = true;
    typ.lines.push_back(patterned);
    mapfixture::TypLine_t plain;
    plain.code = 6;
    plain.day = {5};
    plain.night = {6};
    plain.width = 4;
    typ.lines.push_back(plain);
    Opened_t opened{mapfixture::WriteTyp(typ)};
    ASSERT_EQ(opened.status, MDB_ok);
    MDB_typ_line_result_type result;
    ASSERT_EQ(MDB_get_typ_line_style(&opened.typ, 0x45, 0, &result), MDB_ok);
    EXPECT_EQ(result.style.rows, 3);
    EXPECT_EQ(result.style.width, 0);
    EXPECT_EQ(result.style.flags & 1, 1);
    std::vector<std::uint32_t> pixels(32 * 3);
    ASSERT_EQ(MDB_get_typ_line_pixels(&result.style, true, pixels.data()), MDB_ok);
    EXPECT_EQ(pixels[7], 1u);
    EXPECT_EQ(pixels[8], 2u);
    EXPECT_EQ(pixels[64 + 3], 1u);
    // Flags 0x06 with no rows: a width and no border.
    ASSERT_EQ(MDB_get_typ_line_style(&opened.typ, 6, 0, &result), MDB_ok);
    EXPECT_EQ(result.style.rows, 0);
    EXPECT_EQ(result.style.width, 4);
    EXPECT_EQ(result.style.borderWidth, 0);
    EXPECT_EQ(result.style.nightColour1, 6u);
    EXPECT_EQ(MDB_get_typ_line_pixels(&result.style, true, pixels.data()), MDB_error);
}

TEST(TypImages, IndexedTrueColourAndNightImages)
{
    mapfixture::Typ_t typ;
    mapfixture::TypPoint_t indexed;
    indexed.code = 0x2A;
    TypImage_t image;
    image.width = 3;
    image.height = 2;
    image.day.mode = 1; // three colours and a transparent index: 4-bit pixels
    image.day.colours = {0x0000FF, 0x00FF00, 0xFF0000};
    image.day.pixels = {0, 1, 2, 3, 2, 1};
    image.night = TypBitmap_t{0, {0x111111, 0x222222, 0x333333, 0x444444}, {}, 0};
    indexed.image = image;
    indexed.labels = {{0, "Inn"}};
    typ.points.push_back(indexed);
    mapfixture::TypPoint_t trueColour;
    trueColour.code = 0x1A2;
    TypImage_t rgba;
    rgba.width = 2;
    rgba.height = 1;
    rgba.day.mode = 2; // 28 bits: transparency nibbles 15 and 1
    rgba.day.pixels = {0xF123456, 0x1ABCDEF};
    trueColour.image = rgba;
    typ.points.push_back(trueColour);
    Opened_t opened{mapfixture::WriteTyp(typ)};
    ASSERT_EQ(opened.status, MDB_ok);

    MDB_typ_point_result_type point;
    ASSERT_EQ(MDB_get_typ_point_style(&opened.typ, 0x2A, 0, &point), MDB_ok);
    EXPECT_EQ(point.style.dayColours, 4);
    EXPECT_EQ(point.style.dayPixelBits, 4);
    EXPECT_EQ(point.style.nightColours, 4);
    EXPECT_EQ(point.style.nightPixelBits, 0);
    EXPECT_NE(point.style.labels, MDB_typ_none);
    std::uint32_t colours[8] = {};
    std::uint8_t bytes[8] = {};
    MDB_typ_image_type decoded{colours, 8, bytes, 8};
    ASSERT_EQ(MDB_read_typ_point_image(&opened.typ, &point.style, &decoded, true), MDB_ok);
    std::uint32_t pixels[6] = {};
    ASSERT_EQ(MDB_get_typ_image_pixels(&point.style, &decoded, true, pixels), MDB_ok);
    EXPECT_EQ(std::vector<std::uint32_t>(pixels, pixels + 6),
              (std::vector<std::uint32_t>{0x0000FF, 0x00FF00, 0xFF0000, MDB_typ_no_colour, 0xFF0000, 0x00FF00}));
    ASSERT_EQ(MDB_read_typ_point_image(&opened.typ, &point.style, &decoded, false), MDB_ok);
    ASSERT_EQ(MDB_get_typ_image_pixels(&point.style, &decoded, false, pixels), MDB_ok);
    EXPECT_EQ(pixels[3], 0x444444u);
    MDB_typ_image_type small{colours, 3, bytes, 8};
    EXPECT_EQ(MDB_read_typ_point_image(&opened.typ, &point.style, &small, true), MDB_no_room);

    ASSERT_EQ(MDB_get_typ_point_style(&opened.typ, 0x1A2, 0, &point), MDB_ok);
    EXPECT_EQ(point.style.dayColourBits, 0);
    ASSERT_EQ(MDB_read_typ_point_image(&opened.typ, &point.style, &decoded, true), MDB_ok);
    ASSERT_EQ(MDB_get_typ_image_pixels(&point.style, &decoded, true, pixels), MDB_ok);
    EXPECT_EQ(pixels[0], 0xFF123456u);
    EXPECT_EQ(pixels[1], 0x10ABCDEFu);
}

TEST(TypImages, PixelWidthsFollowTheColourCount)
{
    const struct {
        std::uint8_t mode;
        std::size_t colours;
        std::uint8_t bits;
    } cases[] = {{0, 1, 1}, {0, 2, 2}, {0, 3, 2}, {1, 3, 4}, {0, 15, 4}, {0, 16, 8}};
    for (const auto& c : cases) {
        mapfixture::Typ_t typ;
        mapfixture::TypPoint_t point;
        TypImage_t image;
        image.width = image.height = 1;
        image.day.mode = c.mode;
        image.day.colours.assign(c.colours, 0x123456);
        image.day.pixels = {0};
        point.image = image;
        typ.points.push_back(point);
        Opened_t opened{mapfixture::WriteTyp(typ)};
        MDB_typ_point_result_type result;
        ASSERT_EQ(MDB_get_typ_point_style(&opened.typ, 0, 0, &result), MDB_ok);
        EXPECT_EQ(result.style.dayPixelBits, c.bits) << c.colours;
    }
}

TEST(TypImages, UnpackingTakesEveryIndexWidthThatTheBitReaderReads)
{
    const std::uint32_t colours[3] = {10, 11, 12};
    const std::uint8_t source[8] = {1, 0, 0, 2, 0, 0, 0, 0};
    const struct {
        std::uint32_t bits;
        std::uint32_t width;
        MDB_status_type status;
    } cases[] = {{24, 2, MDB_ok}, {16, 1, MDB_ok}, {0, 0, MDB_ok}, {0, 2, MDB_error}, {33, 1, MDB_error}};
    for (const auto& c : cases) {
        std::uint32_t out[2] = {};
        const MDB_typ_unpack_type request{colours, 3, c.bits, c.width, 1, source, sizeof source, out};
        EXPECT_EQ(MDB_unpack_pixels(&request), c.status) << c.bits << " bits, " << c.width << " wide";
        if (c.status == MDB_ok && c.width > 0)
            EXPECT_EQ(out[0], 11u) << c.bits;
    }
}

TEST(TypIcons, TheClosestSizeWinsAndAnExactFitEndsTheSearch)
{
    mapfixture::Typ_t typ;
    mapfixture::TypIconSet_t set;
    set.id = 77;
    for (std::uint8_t size : {8, 16, 24}) {
        TypImage_t image;
        image.width = image.height = size;
        image.day.colours = {size};
        image.day.pixels.assign(std::size_t{size} * size, 0);
        set.images.push_back(image);
    }
    typ.iconSets.push_back(set);
    Opened_t opened{mapfixture::WriteTyp(typ)};
    ASSERT_EQ(opened.status, MDB_ok);
    MDB_typ_icon_type icon;
    MDB_typ_icon_request_type request{77, &opened.typ, &icon, true, 0, 0};
    ASSERT_EQ(MDB_find_typ_icon(&request), MDB_ok);
    EXPECT_EQ(icon.width, 16);
    request.width = request.height = 22;
    ASSERT_EQ(MDB_find_typ_icon(&request), MDB_ok);
    EXPECT_EQ(icon.width, 24);
    std::uint32_t colours[2] = {};
    std::vector<std::uint8_t> bytes(24 * 24);
    MDB_typ_image_type decoded{colours, 2, bytes.data(), static_cast<std::uint32_t>(bytes.size())};
    ASSERT_EQ(MDB_read_typ_icon_image(&opened.typ, &icon, &decoded, true), MDB_ok);
    EXPECT_EQ(colours[0], 24u);
    request.iconSet = 78;
    EXPECT_EQ(MDB_find_typ_icon(&request), MDB_error);
    EXPECT_EQ(icon.width, 0);

    // An exact fit ends the search before the next image is read: a file cut right after the 16 x 16 image (the
    // 24 x 24 one takes 81 bytes: its length byte, 5 bytes of head, one colour and 24 rows of 3 bytes) still gives it.
    auto cut = mapfixture::WriteTyp(typ);
    cut.resize(cut.size() - 81);
    Opened_t shorter{cut};
    ASSERT_EQ(shorter.status, MDB_ok);
    MDB_typ_icon_request_type exact{77, &shorter.typ, &icon, true, 16, 16};
    ASSERT_EQ(MDB_find_typ_icon(&exact), MDB_ok);
    EXPECT_EQ(icon.width, 16);
    exact.width = exact.height = 22;
    EXPECT_EQ(MDB_find_typ_icon(&exact), MDB_error);
}

TEST(TypStyles, AStyleOffsetBeyondTheSignedRangeFindsNoStyle)
{
    // Style data of 16 MiB takes four-byte offsets; one with the top bit set lies past any data and must not
    // fold onto the style at its low 31 bits.
    const std::string h = HandWrittenHeader({
        {39, 300, 4},             // polygon styles at 300,
        {43, 0x01000000, 4},      // 16 MiB of them
        {71, 200, 4},             // the polygon index at 200,
        {75, 6, 2},               // in records of 6 bytes,
        {77, 6, 4},               // one record long
        {200, 0x105 << 5 | 3, 2}, // the record's key: type 0x85, subtype 3
        {202, 0x80000010u, 4},    // and its style offset, the top bit set
        {316, 0x01, 1},           // a solid style at offset 16
        {317, 0x112233, 4},       // and its colour
    });
    Opened_t opened{h};
    ASSERT_EQ(opened.status, MDB_ok);
    std::int32_t offset = 0;
    const MDB_typ_key_type key{0x85, 3, MDB_typ_polygon, 0};
    ASSERT_EQ(MDB_find_typ_style(&opened.typ, &key, &offset), MDB_ok);
    EXPECT_EQ(offset, static_cast<std::int32_t>(0x80000010u));
    MDB_typ_polygon_result_type result;
    EXPECT_EQ(MDB_get_typ_polygon_style(&opened.typ, 0x85, 3, &result), MDB_not_found);
}

TEST(TypDrawOrder, GroupsEndAtSeparatorsInBothDirections)
{
    mapfixture::Typ_t typ;
    typ.drawOrder = {{1, 0}, {2, 0x10}, {0, 0}, {3, 0}};
    Opened_t opened{mapfixture::WriteTyp(typ)};
    ASSERT_EQ(opened.status, MDB_ok);
    const auto end = opened.typ.drawOrder.offset + 20;
    std::uint16_t types[4] = {};
    std::int32_t masks[4] = {};
    std::uint32_t count = 0;
    std::uint32_t position = 0;
    ASSERT_EQ(MDB_next_draw_order(&opened.typ, &position, types, masks, &count, 4, false), MDB_ok);
    ASSERT_EQ(count, 2u);
    EXPECT_EQ(types[0], 1);
    EXPECT_EQ(masks[0], -1);
    EXPECT_EQ(types[1], 130);
    EXPECT_EQ(masks[1], 0x10);
    EXPECT_EQ(position, opened.typ.drawOrder.offset + 15);
    ASSERT_EQ(MDB_next_draw_order(&opened.typ, &position, types, masks, &count, 4, false), MDB_ok);
    ASSERT_EQ(count, 1u);
    EXPECT_EQ(types[0], 3);
    EXPECT_EQ(position, end);
    EXPECT_EQ(MDB_next_draw_order(&opened.typ, &position, types, masks, &count, 4, false), MDB_not_found);
    EXPECT_EQ(count, 0u);
    position = 0;
    ASSERT_EQ(MDB_next_draw_order(&opened.typ, &position, types, masks, &count, 4, true), MDB_ok);
    ASSERT_EQ(count, 1u);
    EXPECT_EQ(types[0], 3);
    ASSERT_EQ(MDB_next_draw_order(&opened.typ, &position, types, masks, &count, 4, true), MDB_ok);
    ASSERT_EQ(count, 2u);
    EXPECT_EQ(types[0], 130);
    EXPECT_EQ(position, end);
    // A call with no room reads nothing, so the record it stands on is still there for the next one.
    position = 0;
    ASSERT_EQ(MDB_next_draw_order(&opened.typ, &position, types, masks, &count, 0, false), MDB_ok);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(position, opened.typ.drawOrder.offset);
    ASSERT_EQ(MDB_next_draw_order(&opened.typ, &position, types, masks, &count, 1, false), MDB_ok);
    ASSERT_EQ(count, 1u);
    EXPECT_EQ(types[0], 1);
}

TEST(TypDamage, CutFilesGiveAStatus)
{
    mapfixture::Typ_t typ;
    mapfixture::TypPoint_t point;
    TypImage_t image;
    image.width = image.height = 4;
    image.day.colours = {1, 2, 3};
    image.day.pixels.assign(16, 2);
    point.image = image;
    point.labels = {{0, "Mill"}};
    typ.points.push_back(point);
    typ.polygons.push_back({});
    const auto good = mapfixture::WriteTyp(typ);
    for (std::size_t cut = 2; cut < good.size(); ++cut) {
        Opened_t opened{good.substr(0, cut)};
        MDB_typ_point_result_type result;
        if (opened.status != MDB_ok || MDB_get_typ_point_style(&opened.typ, 0, 0, &result) != MDB_ok)
            continue;
        std::uint32_t colours[4] = {};
        std::uint8_t bytes[16] = {};
        MDB_typ_image_type decoded{colours, 4, bytes, 16};
        if (MDB_read_typ_point_image(&opened.typ, &result.style, &decoded, true) == MDB_ok) {
            std::uint32_t pixels[16] = {};
            MDB_get_typ_image_pixels(&result.style, &decoded, true, pixels);
        }
    }
}

} // namespace
