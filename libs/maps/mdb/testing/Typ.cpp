/*
 * Turns a plain description of draw styles into the bytes of one file. WriteTyp encodes each style
 * in a buffer of its own, appends that to its section and notes the start offset under a packed
 * key. It then lays out the header, the style data, the indexes, the draw order and the icon sets,
 * filling in header fields as each block's offset becomes known. Colour, pattern and pixel counts
 * that do not fit end in std::invalid_argument through Refuse.
 */
#include "mdb/testing/Typ.h"

#include "mdb/testing/impl/IndexBytes.h"

#include <algorithm>
#include <map>

namespace mapfixture {

namespace {

using impl::Bytes_t;
using impl::LsbBits_t;
using impl::Refuse;

// The lowest set bit gives the length of the number: bit 0 one byte, bit 1 two, bit 2 three. 144
// becomes 144 << 2 | 2 = 0x242, stored as 42 02. The longest form has room for 21 bits.
void Prefixed(Bytes_t& b, std::uint32_t v)
{
    if (v < 0x80)
        b.U8(v << 1 | 1);
    else if (v < 0x4000)
        b.U16(v << 2 | 2);
    else
        b.U24(v << 3 | 4);
}

void Labels(Bytes_t& b, const std::vector<TypLabel_t>& labels)
{
    // Collected apart because the byte count goes first. It covers language bytes and terminators:
    // a single label "Park" counts 6, so its prefix is 13.
    Bytes_t body;
    for (const auto& label : labels) {
        body.U8(label.language);
        body.Text(label.text);
        body.U8(0);
    }
    Prefixed(b, static_cast<std::uint32_t>(body.Size()));
    b.Append(body.Get());
}

void Font(Bytes_t& b, const TypFont_t& font)
{
    // The size shares its byte with the flags in bits 3 and 4, so it must stay within 0 to 7.
    b.U8(font.size | (font.day ? 8 : 0) | (font.night ? 0x10 : 0));
    if (font.day)
        b.U24(*font.day);
    if (font.night)
        b.U24(*font.night);
}

/// The colour flags of polygons and lines: bit 0 night colours, bit 1 one day colour, bit 2 one night colour.
std::uint32_t ColourFlags(const std::vector<std::uint32_t>& day, const std::vector<std::uint32_t>& night)
{
    if (day.empty() || day.size() > 2 || night.size() > 2)
        Refuse("a style needs one or two colours");
    // One day and one night colour give 7; two day colours without night ones give 0.
    return (night.empty() ? 0 : 1) | (day.size() == 1 ? 2 : 0) | (night.size() == 1 ? 4 : 0);
}

void Colours(Bytes_t& b, const std::vector<std::uint32_t>& day, const std::vector<std::uint32_t>& night)
{
    for (const auto c : day)
        b.U24(c);
    for (const auto c : night)
        b.U24(c);
}

std::uint32_t StoredBits(std::uint8_t mode)
{
    return mode == 2 ? 28 : mode == 3 ? 32 : 24;
}

// Takes the smallest width whose range exceeds `count`, at most 16, and rounds it up to a power of
// two: 3 gives 2 bits, 4 gives 4, and 16 needs 5 and so gives 8.
std::uint32_t IndexBits(std::size_t count)
{
    std::uint32_t bits = 1;
    while ((std::size_t{1} << bits) <= count && bits < 16)
        ++bits;
    // One bit for one colour, then the powers of two.
    if (count <= 1)
        return 1;
    std::uint32_t w = 1;
    while (w < bits)
        w *= 2;
    return w;
}

void Info(Bytes_t& b, const TypBitmap_t& bitmap)
{
    // The count has the low 12 bits, so it must stay below 4096; 16 colours in mode 1 give 0x1010.
    b.U16(static_cast<std::uint32_t>(bitmap.colours.size()) | std::uint32_t{bitmap.mode} << 12);
}

void Table(Bytes_t& b, const TypBitmap_t& bitmap)
{
    LsbBits_t bits;
    for (const auto c : bitmap.colours)
        bits.Bits(c, StoredBits(bitmap.mode));
    // Colours are packed without gaps and only the end is padded: three 28-bit colours take 84
    // bits, stored in 11 bytes.
    b.Append(bits.Finish());
}

void Pixels(Bytes_t& b, const TypBitmap_t& bitmap, const TypBitmap_t& indexed, std::uint32_t width,
            std::uint32_t height)
{
    // The loops below index `pixels` by row and column, so the size must match before they run.
    if (bitmap.pixels.size() != std::size_t{width} * height)
        Refuse("an image whose pixels do not fill it");
    LsbBits_t bits;
    // Without a table the pixels are colours in one unbroken run, preceded in mode 1 by the
    // transparent colour.
    if (indexed.colours.empty()) {
        if (bitmap.mode == 1)
            bits.Bits(bitmap.transparent, 24);
        for (const auto c : bitmap.pixels)
            bits.Bits(c, StoredBits(bitmap.mode));
        b.Append(bits.Finish());
        return;
    }
    // The transparent index counts as one more colour, which can widen every pixel: 3 colours take
    // 2 bits, but 4 bits in mode 1.
    const std::uint32_t w = IndexBits(indexed.colours.size() + (indexed.mode == 1 ? 1 : 0));
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t x = 0; x < width; ++x)
            bits.Bits(bitmap.pixels[y * width + x], w);
        // Each row starts on a byte: 5 pixels of 2 bits take 2 bytes.
        bits.Align();
    }
    b.Append(bits.Finish());
}

/// Width, height, the day colour info, table and pixels, then the night ones.
void Image(Bytes_t& b, const TypImage_t& image)
{
    b.U8(image.width);
    b.U8(image.height);
    Info(b, image.day);
    Table(b, image.day);
    Pixels(b, image.day, image.day, image.width, image.height);
    if (image.night) {
        Info(b, *image.night);
        Table(b, *image.night);
        if (!image.night->pixels.empty())
            Pixels(b, *image.night, *image.night, image.width, image.height);
    }
}

// Has to agree with what Image writes: 1 day only, 2 a night table over the day pixels, 3 night
// pixels as well.
std::uint8_t ImageFlags(const TypImage_t& image)
{
    if (!image.night)
        return 1;
    return image.night->pixels.empty() ? 2 : 3;
}

// Codes from 128 up are rebased and marked with 0x100: code 0x85 with subtype 3 gives 0x105 << 5 |
// 3 = 0x20A3. Of the rebased code only 8 bits are kept, so codes 256 apart share a key.
std::uint32_t PolygonKey(std::uint32_t code, std::uint32_t sub)
{
    return (code >= 128 ? (((code - 128) & 0xFF) | 0x100) << 5 : code << 5) | (sub & 0x1F);
}
std::uint32_t LineKey(std::uint32_t code, std::uint32_t sub)
{
    return (code >= 64 ? (((code - 64) & 0xFF) | 0x100) << 5 : code << 5) | (sub & 0x1F);
}
std::uint32_t PointKey(std::uint32_t code, std::uint32_t sub)
{
    return (code >= 256 ? ((code & 0xFF) | 0x100) << 5 : code << 5) | (sub & 0x1F);
}

struct Section_t {
    std::string data;
    // The map keeps the keys ascending, so index records come out sorted whatever the order of the
    // styles. A repeated key keeps the last offset.
    std::map<std::uint32_t, std::uint32_t> index; ///< key to offset in `data`
};

// Bytes needed to hold `size` itself, at least one: 255 gives 1, 256 gives 2.
std::uint32_t WidthOf(std::uint64_t size)
{
    std::uint32_t bits = 1;
    while (bits < 32 && (std::uint64_t{1} << bits) <= size)
        ++bits;
    return (bits + 7) / 8;
}

} // namespace

std::string WriteTyp(const Typ_t& typ)
{
    Section_t polygons, lines, points, icons;
    for (const auto& p : typ.polygons) {
        Bytes_t b;
        const std::uint32_t f = ColourFlags(p.day, p.night) | (p.pattern.empty() ? 0 : 8) |
                                (p.labels.empty() ? 0 : 0x10) | (p.font ? 0x20 : 0);
        b.U8(f);
        Colours(b, p.day, p.night);
        if (!p.pattern.empty()) {
            if (p.pattern.size() != 128)
                Refuse("a polygon pattern of 128 bytes");
            b.Append(std::string(p.pattern.begin(), p.pattern.end()));
        }
        if (!p.labels.empty())
            Labels(b, p.labels);
        if (p.font)
            Font(b, *p.font);
        // Taken before the append, so it is where this style starts.
        polygons.index[PolygonKey(p.code, p.subtype)] = static_cast<std::uint32_t>(polygons.data.size());
        polygons.data += b.Get();
    }
    for (const auto& l : typ.lines) {
        Bytes_t b;
        const std::uint32_t rows = static_cast<std::uint32_t>(l.pattern.size() / 4);
        // The row count gets bits 3 to 7 of the flags; 32 rows would spill into bit 8, the label
        // flag.
        if (l.pattern.size() % 4 != 0 || rows > 31)
            Refuse("line pattern rows of 4 bytes, at most 31");
        std::uint32_t g = ColourFlags(l.day, l.night) | rows << 3 | (l.labels.empty() ? 0 : 0x100) |
                          (l.font ? 0x400 : 0) | (l.patternFlag ? 0x200 : 0);
        // Only a plain line with exactly one day and one night colour goes without a border byte.
        // Any other, even one with a single day colour and no night, must bring a border, which is
        // dereferenced below.
        if (rows == 0 && !l.border && !((g & 2) && (g & 4)))
            Refuse("a plain line with two colours needs a border width");
        b.U16(g);
        Colours(b, l.day, l.night);
        if (rows > 0) {
            b.Append(std::string(l.pattern.begin(), l.pattern.end()));
        } else {
            b.U8(l.width);
            if (!((g & 2) && (g & 4)))
                b.U8(*l.border);
        }
        if (!l.labels.empty())
            Labels(b, l.labels);
        if (l.font)
            Font(b, *l.font);
        lines.index[LineKey(l.code, l.subtype)] = static_cast<std::uint32_t>(lines.data.size());
        lines.data += b.Get();
    }
    for (const auto& p : typ.points) {
        Bytes_t b;
        b.U8((p.image ? ImageFlags(*p.image) : 0) | (p.labels.empty() ? 0 : 4) | (p.font ? 8 : 0));
        if (p.image)
            Image(b, *p.image);
        if (!p.labels.empty())
            Labels(b, p.labels);
        if (p.font)
            Font(b, *p.font);
        points.index[PointKey(p.code, p.subtype)] = static_cast<std::uint32_t>(points.data.size());
        points.data += b.Get();
    }
    for (const auto& set : typ.iconSets) {
        Bytes_t b;
        b.U8(static_cast<std::uint32_t>(set.images.size()));
        for (const auto& image : set.images) {
            // Each image is encoded apart because its length, flag byte included, precedes it.
            Bytes_t one;
            one.U8(ImageFlags(image));
            Image(one, image);
            Prefixed(b, static_cast<std::uint32_t>(one.Size()));
            b.Append(one.Get());
        }
        icons.index[set.id] = static_cast<std::uint32_t>(icons.data.size());
        icons.data += b.Get();
    }

    Bytes_t file = Bytes_t::Header(typ.headerLength, "TYP");
    if (typ.headerLength >= 23)
        file.Put16(21, typ.codePage);
    auto put = [&](std::size_t at, std::uint32_t offset, std::uint32_t size) {
        // A field beyond a short header is skipped, while the block it would describe is still
        // appended.
        if (at + 8 <= typ.headerLength) {
            file.Put32(at, offset);
            file.Put32(at + 4, size);
        }
    };
    auto data = [&](std::size_t at, const Section_t& s) {
        const auto offset = static_cast<std::uint32_t>(file.Size());
        file.Append(s.data);
        put(at, offset, static_cast<std::uint32_t>(s.data.size()));
    };
    data(23, points);
    data(31, lines);
    data(39, polygons);
    auto index = [&](std::size_t at, const Section_t& s, std::uint32_t keyBytes) {
        // Offsets are as wide as the section's size demands: 300 bytes of data need 2, so with
        // 2-byte keys a record takes 4.
        const std::uint32_t offsetBytes = WidthOf(s.data.size());
        const std::uint32_t record = keyBytes + offsetBytes;
        const auto offset = static_cast<std::uint32_t>(file.Size());
        for (const auto& [key, where] : s.index) {
            file.Sized(key, keyBytes);
            file.Sized(where, offsetBytes);
        }
        if (at + 10 <= typ.headerLength) {
            file.Put32(at, offset);
            file.Put16(at + 4, record);
            file.Put32(at + 6, static_cast<std::uint32_t>(s.index.size() * record));
        }
    };
    // Two bytes suffice, as the packed keys of extended codes reach at most 0x1FF << 5 | 0x1F =
    // 0x3FFF.
    index(51, points, 2);
    index(61, lines, 2);
    index(71, polygons, 2);
    {
        const auto offset = static_cast<std::uint32_t>(file.Size());
        for (const auto& [type, mask] : typ.drawOrder) {
            file.U8(type);
            file.U32(mask);
        }
        if (91 <= typ.headerLength) {
            file.Put32(81, offset);
            file.Put16(85, 5);
            file.Put32(87, static_cast<std::uint32_t>(typ.drawOrder.size() * 5));
        }
    }
    // Unlike the other sections, icon sets are left out entirely when the header cannot hold their
    // last field, which ends at 110.
    if (typ.headerLength >= 110) {
        // 8 key bits give 2 bytes, 7 give 1.
        const std::uint32_t keyBytes = (typ.iconKeyBits + 8u) / 8;
        file.Put8(101, typ.iconKeyBits);
        index(91, icons, keyBytes);
        data(102, icons);
    }
    return file.Get();
}

} // namespace mapfixture
