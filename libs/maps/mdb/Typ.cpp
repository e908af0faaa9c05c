/*
 * Opens a type file, finds styles and icons in its sorted indexes and turns their bitmaps into
 * colours. Opening copies the header's table descriptions into the handle, and the later reads
 * take their offsets and sizes from there. A style getter builds a key, searches the index for the
 * record's offset, then reads the record field by field with a bit reader, its leading flags
 * saying which fields are present. Images take two calls: the first fills the caller's colour and
 * pixel buffers from the file, the second expands them to one colour per pixel, and both need the
 * same style and the same day or night choice.
 */
#include "mdb/Typ.h"

#include "mdb/Arith.h"
#include "mdb/impl/Bytes.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

using namespace mdb::impl;

namespace {

// The shortest header ends right after the ten bytes of the draw order table at 81, so the fields
// from the icon index on may be absent.
constexpr std::uint16_t ShortestHeader = 91;
// The last field read is the two-byte value at 154. A longer header is accepted, but its further
// bytes are not read.
constexpr std::uint16_t LongestHeader = 156;
// One type byte and a four-byte mask.
constexpr std::uint32_t DrawOrderRecord = 5;

// Reads a ten-byte table description: offset, record size at +4, size in bytes at +6. The division
// drops a partial last record, so 23 bytes of 5-byte records count as 4. A record size of 0 gives
// an empty table instead of a division by zero.
MDB_typ_table_type Table(const std::uint8_t* h, std::uint32_t at)
{
    MDB_typ_table_type t;
    t.offset = U32(h + at);
    t.recordSize = static_cast<std::uint16_t>(U16(h + at + 4));
    t.count = t.recordSize ? U32(h + at + 6) / t.recordSize : 0;
    return t;
}

/// The byte offset of a forward reader that stands on a byte boundary.
std::uint32_t Tell(const MDB_bit_reader_type& r)
{
    // The reader's position runs ahead of what has been taken by the bits it still holds: position
    // 104 with 24 bits left means byte 101.
    return r.position - r.bits / 8;
}

// Drops the rest of a byte that was partly read. Three colours of 28 bits take 84 bits, so 4 bits
// are discarded before the next byte-aligned part.
MDB_status_type Align(MDB_bit_reader_type* r)
{
    std::uint32_t discard = 0;
    return r->bits % 8 ? MDB_bits_read(r, &discard, r->bits % 8) : MDB_ok;
}

/// Moves the reader; at the end of the file it is left with nothing to read.
MDB_status_type SeekTo(MDB_bit_reader_type* r, std::uint64_t offset)
{
    // The offset comes in as 64 bits so that a position plus a length read from the file cannot
    // wrap round before this check.
    if (offset > 0x7FFFFFFF)
        return MDB_error;
    // Kept aside because the reader is cleared below before its file is set again.
    const MDB_file_type file = r->file;
    if (MDB_bits_start_file(file, static_cast<std::uint32_t>(offset), 0, r) == MDB_ok)
        return MDB_ok;
    // A record may end exactly where the file ends, so standing there is no error. The reader is
    // then set up by hand without held bits, which makes Tell give this offset, and the next read
    // has to go through the refill.
    if (offset != FileSize(file))
        return MDB_error;
    *r = MDB_bit_reader_type{};
    r->file = file;
    r->position = static_cast<std::uint32_t>(offset);
    r->refill = MDB_bits_refill_file;
    return MDB_ok;
}

// Starts from 0, so that a caller reusing one variable for several fields does not carry the
// earlier value into the next read.
MDB_status_type Read(MDB_bit_reader_type* r, std::uint32_t bits, std::uint32_t* out)
{
    *out = 0;
    return MDB_bits_read(r, out, bits);
}

// Writes the colour only when the read succeeds, so a failed read leaves the caller's default in
// place.
MDB_status_type Colour24(MDB_bit_reader_type* r, std::uint32_t* out)
{
    std::uint32_t v = 0;
    const auto status = Read(r, 24, &v);
    if (status == MDB_ok)
        *out = v & 0xFFFFFF;
    return status;
}

// Mode 2 adds four bits above the 24 colour bits and mode 3 adds eight; MDB_read_typ_colours
// widens the four.
std::uint32_t ColourBits(std::uint32_t mode)
{
    return mode == 2 ? 28 : mode == 3 ? 32 : 24;
}

// Rounds the index width up to 1, 2, 4, 8 or 16 bits: a bit count of 3 gives 4-bit pixels, 5 gives
// 8-bit ones. As rows start on a byte, no index of up to 8 bits crosses a byte boundary.
std::uint32_t PixelBits(std::uint32_t count)
{
    const std::uint32_t bits = MDB_bit_count(count);
    return bits <= 1 ? 1 : bits <= 2 ? 2 : bits <= 4 ? 4 : bits <= 8 ? 8 : 16;
}

/// What a bitmap's colour info word says.
struct Colours_t {
    // 0 means that there is no table and that each pixel is stored as a colour of its own.
    std::uint32_t stored = 0; ///< colours in the table
    std::uint32_t mode = 0;
    std::uint32_t count = 0; ///< with the transparent index
    std::uint32_t colourBits = 0;
    std::uint32_t pixelBits = 0;
    // The table has one more index than stored colours, its last, which stands for a transparent
    // pixel.
    bool transparentIndex = false;
};

// Bits 0-11 are the stored colours and bits 12-13 the mode. The word 0x1003 means 3 stored colours
// in mode 1, so the count is 4 and the pixel width is chosen for 4 indexes. Without stored colours
// only the mode is set, and the count and both widths stay 0.
Colours_t Info(std::uint32_t word)
{
    Colours_t c;
    c.stored = word & 0xFFF;
    c.mode = (word >> 12) & 3;
    if (c.stored > 0) {
        c.transparentIndex = c.mode == 1;
        c.count = c.stored + (c.transparentIndex ? 1 : 0);
        c.colourBits = ColourBits(c.mode);
        c.pixelBits = PixelBits(c.count);
    }
    return c;
}

// Size of what follows the colour info up to the indexed pixels. Three table colours of 28 bits
// take 84 bits, so 11 bytes. Without a table the pixel colours themselves lie here, without
// padding between rows, after a 24-bit transparent colour in mode 1: 10 x 10 pixels take 24 + 2400
// bits, 303 bytes.
std::uint64_t TableBytes(const Colours_t& c, std::uint32_t width, std::uint32_t height)
{
    if (c.stored > 0)
        return (std::uint64_t{c.stored} * c.colourBits + 7) / 8;
    const std::uint64_t bits = (c.mode == 1 ? 24 : 0) + std::uint64_t{width} * height * ColourBits(c.mode);
    return (bits + 7) / 8;
}

// Indexed pixels pad each row to a whole byte: 10 pixels of 2 bits take 3 bytes a row. Without a
// table this is 0, because TableBytes has already counted the pixels, so the sum of the two holds
// for both kinds.
std::uint64_t PixelBytes(const Colours_t& c, std::uint32_t width, std::uint32_t height)
{
    if (c.stored == 0)
        return 0;
    return std::uint64_t{height} * ((std::uint64_t{width} * c.pixelBits + 7) / 8);
}

// Hands out the position of the length prefix, not of the text, because MDB_get_typ_labels reads
// the prefix again. The length counts from the byte after the prefix. The reader must stand on a
// byte boundary here.
MDB_status_type SkipLabels(MDB_bit_reader_type* r, std::uint32_t* position)
{
    *position = Tell(*r);
    std::uint32_t length = 0;
    if (const auto status = MDB_bits_read_prefixed(r, &length))
        return status;
    return SeekTo(r, std::uint64_t{Tell(*r)} + length);
}

/// The stored parts of a bitmap, shared by point styles and icon images.
struct Bitmap_t {
    std::uint32_t position = MDB_typ_none; ///< the day colour table
    std::uint8_t storedFlags = 0;
    std::uint8_t width = 0;
    std::uint8_t height = 0;
    Colours_t day;
    Colours_t night;
};

/// Reads width, height and the colour infos from the reader's position, and leaves the reader after the night
/// pixels (or after the day pixels without night colours).
MDB_status_type ReadBitmap(MDB_bit_reader_type* r, std::uint8_t flags, Bitmap_t* b)
{
    // Of the two low bits, 1 alone is a day image, 2 alone a night colour info that shares the day
    // pixels, and both together a night image with pixels of its own. With neither, nothing is
    // stored and the reader does not move, so the next field follows at once.
    b->storedFlags = flags & 3;
    if (!(flags & 3))
        return MDB_ok;
    std::uint32_t v = 0;
    MDB_status_type status = Read(r, 8, &v);
    b->width = static_cast<std::uint8_t>(v);
    if (status == MDB_ok)
        status = Read(r, 8, &v);
    b->height = static_cast<std::uint8_t>(v);
    if (status == MDB_ok)
        status = Read(r, 16, &v);
    if (status != MDB_ok)
        return status;
    b->day = Info(v);
    b->position = Tell(*r);
    // Only the position is kept and the image data is passed over; DecodeImage goes back to it
    // when the pixels are wanted.
    const std::uint64_t day = TableBytes(b->day, b->width, b->height) + PixelBytes(b->day, b->width, b->height);
    status = SeekTo(r, std::uint64_t{b->position} + day);
    if (status != MDB_ok)
        return status;
    if (flags & 2) {
        status = Read(r, 16, &v);
        if (status != MDB_ok)
            return status;
        b->night = Info(v);
        std::uint64_t night = TableBytes(b->night, b->width, b->height);
        // When the night colours share the day pixels, only the table is passed over. The pixel
        // width of 0 then tells ImagePixels to use the day width.
        if ((flags & 3) == 3)
            night += PixelBytes(b->night, b->width, b->height);
        else
            b->night.pixelBits = 0;
        status = SeekTo(r, std::uint64_t{Tell(*r)} + night);
        if (status != MDB_ok)
            return status;
    }
    return MDB_ok;
}

// Works for point styles and icons, which name these fields alike. The two low bits of the style's
// flags mean transparency, day in bit 0 and night in bit 1, and are not the stored flags of the
// record. The higher bits are kept, since a point style holds its font size there.
template <typename Style>
void StoreBitmap(const Bitmap_t& b, Style* s)
{
    s->bitmap = b.position;
    s->storedFlags = b.storedFlags;
    s->width = b.width;
    s->height = b.height;
    s->dayColours = static_cast<std::uint16_t>(b.day.count);
    s->dayColourBits = static_cast<std::uint8_t>(b.day.colourBits);
    s->dayPixelBits = static_cast<std::uint8_t>(b.day.pixelBits);
    s->dayMode = static_cast<std::uint8_t>(b.day.mode);
    s->flags = static_cast<std::uint8_t>((s->flags & ~3u) | (b.day.transparentIndex ? 1 : 0));
    // Without stored night colours the night fields keep what the caller set, which is 0 in a
    // freshly cleared result.
    if (b.storedFlags & 2) {
        s->nightColours = static_cast<std::uint16_t>(b.night.count);
        s->nightColourBits = static_cast<std::uint8_t>(b.night.colourBits);
        s->nightPixelBits = static_cast<std::uint8_t>(b.night.pixelBits);
        s->nightMode = static_cast<std::uint8_t>(b.night.mode);
        if (b.night.transparentIndex)
            s->flags |= 2;
    }
}

/// The parts of a point style or icon image that decoding needs.
struct Image_t {
    std::uint32_t bitmap = MDB_typ_none;
    std::uint8_t storedFlags = 0;
    std::uint8_t width = 0;
    std::uint8_t height = 0;
    std::uint8_t dayMode = 0;
    std::uint8_t nightMode = 0;
    std::uint16_t dayColours = 0;
    std::uint16_t nightColours = 0;
    bool dayTransparent = false;
    bool nightTransparent = false;
};

// Brings both kinds of style into one form, so that decoding and unpacking need no template.
template <typename Style>
Image_t ImageOf(const Style* s)
{
    Image_t i;
    i.bitmap = s->bitmap;
    i.storedFlags = s->storedFlags;
    i.width = s->width;
    i.height = s->height;
    i.dayMode = s->dayMode;
    i.nightMode = s->nightMode;
    i.dayColours = s->dayColours;
    i.nightColours = s->nightColours;
    i.dayTransparent = s->flags & 1;
    i.nightTransparent = s->flags & 2;
    return i;
}

// The count includes the transparent index, which the file does not store. With a count of 4 and a
// transparent index, three colours are read and entry 3 is set to MDB_typ_no_colour, so the
// caller's table needs room for all four.
MDB_status_type ReadTable(MDB_bit_reader_type* r, std::uint32_t mode, std::uint32_t count, bool transparentIndex,
                          MDB_typ_image_type* image)
{
    if (image->colourCapacity < count || !image->colours)
        return MDB_no_room;
    const std::uint32_t stored = count - (transparentIndex ? 1 : 0);
    if (const auto status = MDB_read_typ_colours(r, ColourBits(mode), image->colours, stored, nullptr))
        return status;
    if (transparentIndex)
        image->colours[stored] = MDB_typ_no_colour;
    image->colourCount = count;
    // The pixels start on a byte boundary, but a table of 28-bit colours can end in the middle of
    // a byte.
    return Align(r);
}

// Copies the rows still packed; MDB_unpack_pixels expands them later. The caller chooses the
// status for a missing or too small buffer: no room for day pixels, not found for night pixels.
MDB_status_type CopyPixels(MDB_bit_reader_type* r, std::uint64_t bytes, MDB_typ_image_type* image,
                           MDB_status_type tooSmall)
{
    if (bytes > image->pixelCapacity || !image->pixels)
        return tooSmall;
    if (const auto status = MDB_bits_read_bytes(r, image->pixels, static_cast<std::uint32_t>(bytes)))
        return status;
    image->pixelBytes = static_cast<std::uint32_t>(bytes);
    return MDB_ok;
}

// Without a table the colours buffer receives one colour for each pixel, so its capacity must
// reach width x height. In mode 1 the first 24 bits name the colour that is replaced by
// MDB_typ_no_colour.
MDB_status_type TrueColour(MDB_bit_reader_type* r, std::uint32_t mode, std::uint32_t pixels, MDB_typ_image_type* image)
{
    if (image->colourCapacity < pixels || !image->colours)
        return MDB_no_room;
    std::uint32_t transparent = 0;
    if (mode == 1)
        if (const auto status = Colour24(r, &transparent))
            return status;
    if (const auto status =
            MDB_read_typ_colours(r, ColourBits(mode), image->colours, pixels, mode == 1 ? &transparent : nullptr))
        return status;
    // A pixel size of 0 is the mark by which ImagePixels knows that the colours are already the
    // finished pixels.
    image->colourCount = pixels;
    image->pixelBytes = 0;
    return MDB_ok;
}

MDB_status_type DecodeImage(MDB_file_type file, const Image_t& i, MDB_typ_image_type* image, bool day)
{
    // A style whose bitmap position is none has no image to read: 1, as for a position that cannot be read.
    if (i.bitmap == MDB_typ_none)
        return MDB_error;
    image->colourCount = image->pixelBytes = 0;
    MDB_bit_reader_type r;
    if (const auto status = MDB_bits_start_file(file, i.bitmap, 0, &r))
        return status;
    const std::uint32_t pixels = std::uint32_t{i.width} * i.height;
    // The style keeps the count with the transparent index, so that index is taken off before the
    // info word is rebuilt. A count of 4 in mode 1 becomes 0x1003 again, from which Info gives the
    // same widths as when the style was read. The transparent flag is set only with stored
    // colours, so a count of 0 is not lowered.
    const std::uint32_t dayStored = i.dayColours - (i.dayTransparent ? 1 : 0);
    Colours_t dayInfo = Info(dayStored | std::uint32_t{i.dayMode} << 12);
    // A night request for an image without night colours gets the day image.
    if (day || !(i.storedFlags & 2)) {
        if (dayInfo.stored == 0)
            return TrueColour(&r, i.dayMode, pixels, image);
        if (const auto status = ReadTable(&r, i.dayMode, dayInfo.count, dayInfo.transparentIndex, image))
            return status;
        return CopyPixels(&r, PixelBytes(dayInfo, i.width, i.height), image, MDB_no_room);
    }
    const std::uint64_t dayPixels = PixelBytes(dayInfo, i.width, i.height);
    // The day pixels are stored before the night colour info also when the night image has no pixels of its own
    // (the style record keeps them there), so they are passed over in either case to reach the night table.
    const std::uint64_t nightInfo = std::uint64_t{i.bitmap} + TableBytes(dayInfo, i.width, i.height) + dayPixels;
    // Passes over the two bytes of the night colour info, whose mode and count are already in the
    // style.
    if (const auto status = SeekTo(&r, nightInfo + 2))
        return status;
    const std::uint32_t nightStored = i.nightColours - (i.nightTransparent ? 1 : 0);
    const Colours_t night = Info(nightStored | std::uint32_t{i.nightMode} << 12);
    if (night.stored == 0)
        return TrueColour(&r, i.nightMode, pixels, image);
    if (const auto status = ReadTable(&r, i.nightMode, night.count, night.transparentIndex, image))
        return status;
    // Night pixels of their own follow the night table directly, so the reader already stands on
    // them.
    if ((i.storedFlags & 3) == 3)
        return CopyPixels(&r, PixelBytes(night, i.width, i.height), image, MDB_not_found);
    // The night table colours the day pixels.
    if (const auto status = SeekTo(&r, std::uint64_t{i.bitmap} + TableBytes(dayInfo, i.width, i.height)))
        return status;
    return CopyPixels(&r, dayPixels, image, MDB_not_found);
}

// Gives the final colours of an image that DecodeImage filled for the same style and the same day
// or night choice. The output must hold width x height colours.
MDB_status_type ImagePixels(const Image_t& i, std::uint32_t dayBits, std::uint32_t nightBits,
                            const MDB_typ_image_type* image, bool day, std::uint32_t* out)
{
    const std::uint32_t pixels = std::uint32_t{i.width} * i.height;
    if (image->pixelBytes == 0) {
        // Colours decoded for another image, or not at all, would be copied from past their end.
        if (image->colourCount < pixels)
            return MDB_error;
        std::copy(image->colours, image->colours + pixels, out);
        return MDB_ok;
    }
    MDB_typ_unpack_type request;
    request.colours = image->colours;
    request.count = image->colourCount;
    // A night width of 0 means that the image has no indexed night pixels of its own, so the
    // indexes have the day width.
    request.bits = day ? dayBits : (nightBits ? nightBits : dayBits);
    request.width = i.width;
    request.height = i.height;
    request.source = image->pixels;
    request.sourceBytes = image->pixelBytes;
    request.out = out;
    return MDB_unpack_pixels(&request);
}

// Offsets in an index count from the start of the kind's data area. The -1 of a failed search and
// an offset at or past the area's end are refused before the two are added.
MDB_status_type StyleReader(const MDB_typ_type* handle, const MDB_typ_data_type& data, std::int32_t offset,
                            MDB_bit_reader_type* r)
{
    if (offset < 0 || static_cast<std::uint32_t>(offset) >= data.size)
        return MDB_error;
    return MDB_bits_start_file(handle->file, data.offset + static_cast<std::uint32_t>(offset), 0, r);
}

// The colours are stored as first day, second day, first night, second night, with the absent ones
// left out. With night colours and no second day colour, three are read, 9 bytes. An absent second
// colour keeps the caller's default, and without night colours the night pair takes the day pair.
MDB_status_type ReadColours(MDB_bit_reader_type* r, std::uint32_t flags, bool noSecond, bool night, bool noSecondNight,
                            std::uint32_t* c1, std::uint32_t* c2, std::uint32_t* n1, std::uint32_t* n2)
{
    (void)flags;
    MDB_status_type status = Colour24(r, c1);
    if (status == MDB_ok && !noSecond)
        status = Colour24(r, c2);
    if (status != MDB_ok)
        return status;
    if (night) {
        status = Colour24(r, n1);
        if (status == MDB_ok && !noSecondNight)
            status = Colour24(r, n2);
    } else {
        *n1 = *c1;
        *n2 = *c2;
    }
    return status;
}

} // namespace

// Clears the whole handle even when closing fails, so it can be opened again. A handle without a
// file gives MDB_error.
MDB_status_type MDB_close_typ(MDB_typ_type* handle)
{
    const auto status = handle->file ? static_cast<MDB_status_type>(mpl::MdbFileClose(&handle->file)) : MDB_error;
    *handle = MDB_typ_type{};
    return status;
}

// The handle must be cleared or hold an open file before the call, because a file found in it is
// closed first.
MDB_status_type MDB_open_typ(MDB_typ_type* handle, const char* fileName, const MDB_user_hndl_type_struct* user)
{
    if (handle->file)
        MDB_close_typ(handle);
    *handle = MDB_typ_type{};
    // No name is a file that cannot be opened, and gives the open hook's 1 for that.
    if (!fileName)
        return MDB_error;
    if (const auto status = mpl::MdbFileOpen(user, &handle->file, fileName))
        return static_cast<MDB_status_type>(status);
    // A failure from here on leaves the file in the handle, until MDB_close_typ or the next open
    // closes it. The buffer starts as zeros, so fields past the end of a short header read as 0:
    // with a length of 110, the values from byte 110 on are 0 and both further tables are empty.
    std::uint8_t h[LongestHeader] = {};
    if (const auto status = ReadAt(handle->file, 0, 0, h, 2))
        return status;
    const std::uint32_t length = U16(h);
    if (length < ShortestHeader)
        return MDB_error;
    if (const auto status = ReadAt(handle->file, 0, 0, h, std::min<std::uint32_t>(length, LongestHeader)))
        return status;
    if (std::memcmp(h + 2, "VELMOR TYP", 10) != 0 || U16(h + 12) != 1)
        return MDB_error;
    handle->headerLength = static_cast<std::uint16_t>(length);
    handle->codePage = static_cast<std::uint16_t>(U16(h + 21));
    handle->pointData = {U32(h + 23), U32(h + 27)};
    handle->lineData = {U32(h + 31), U32(h + 35)};
    handle->polygonData = {U32(h + 39), U32(h + 43)};
    handle->kept47 = static_cast<std::uint16_t>(U16(h + 47));
    handle->kept49 = h[49];
    handle->pointIndex = Table(h, 51);
    handle->lineIndex = Table(h, 61);
    handle->polygonIndex = Table(h, 71);
    handle->drawOrder = Table(h, 81);
    handle->iconIndex = Table(h, 91);
    // Five bits, so 0 to 31, from which the search works out how many bytes an icon key takes.
    handle->iconKeyBits = h[101] & 0x1F;
    handle->iconData = {U32(h + 102), U32(h + 106)};
    handle->kept110 = U32(h + 110);
    handle->kept114 = U32(h + 114);
    handle->kept118 = U32(h + 118);
    handle->further1.recordSize = U32(h + 122);
    handle->kept126 = U32(h + 126);
    handle->kept130 = U32(h + 130);
    // The size in bytes comes after other fields here, so Table cannot read this description, but
    // the count is worked out the same way.
    handle->further1.count = handle->further1.recordSize ? U32(h + 134) / handle->further1.recordSize : 0;
    handle->further2.recordSize = U32(h + 138);
    handle->kept142 = U32(h + 142);
    handle->kept146 = U32(h + 146);
    handle->further2.count = handle->further2.recordSize ? U32(h + 150) / handle->further2.recordSize : 0;
    handle->kept154 = static_cast<std::uint16_t>(U16(h + 154));
    return MDB_ok;
}

// Builds the value that the index is sorted by: the code above five subtype bits. Higher codes are
// folded into a second range marked by 0x100, from 128 for polygons, 64 for lines and 256 for
// points. Polygon code 130 with subtype 3 gives (2 | 0x100) << 5 | 3 = 8259, while code 2 gives
// 67. The largest such key is 0x3FFF, which fits the two key bytes. An icon set is its own key.
std::uint32_t MDB_typ_index_key(const MDB_typ_key_type* key)
{
    const std::uint32_t code = key->code;
    const std::uint32_t sub = key->subtype & 0x1Fu;
    switch (key->kind) {
    case MDB_typ_polygon:
        return (code >= 128 ? (((code - 128) & 0xFF) | 0x100) << 5 : code << 5) | sub;
    case MDB_typ_line:
        return (code >= 64 ? (((code - 64) & 0xFF) | 0x100) << 5 : code << 5) | sub;
    case MDB_typ_point:
        return (code >= 256 ? ((code & 0xFF) | 0x100) << 5 : code << 5) | sub;
    default:
        return key->iconSet;
    }
}

// A key that is not in the index is no error: the result is MDB_ok with an offset of -1, so
// callers must test the offset as well as the status. The search relies on the records being in
// ascending key order.
MDB_status_type MDB_find_typ_style(const MDB_typ_type* handle, const MDB_typ_key_type* key, std::int32_t* offset)
{
    *offset = -1;
    const MDB_typ_table_type* index = nullptr;
    const MDB_typ_data_type* data = nullptr;
    std::uint32_t keyBytes = 2;
    switch (key->kind) {
    case MDB_typ_polygon:
        index = &handle->polygonIndex;
        data = &handle->polygonData;
        break;
    case MDB_typ_line:
        index = &handle->lineIndex;
        data = &handle->lineData;
        break;
    case MDB_typ_point:
        index = &handle->pointIndex;
        data = &handle->pointData;
        break;
    case MDB_typ_icon_set:
        index = &handle->iconIndex;
        data = &handle->iconData;
        // Rounds to whole bytes with one bit to spare: 7 gives 1 byte, 8 gives 2 and 31 gives 4.
        keyBytes = (handle->iconKeyBits + 8u) / 8;
        break;
    default:
        return MDB_error;
    }
    // Offsets are stored in as few whole bytes as the size of the data area needs, so the record
    // layout differs from file to file.
    const std::uint32_t offsetBytes = (MDB_bit_count(data->size) + 7) / 8;
    // A record too short for its key and offset would read the next record's bytes as its own: the index is
    // damaged, and looking anything up in it is an error rather than a wrong style.
    if (index->count > 0 && index->recordSize < keyBytes + offsetBytes)
        return MDB_error;
    const std::uint32_t wanted = MDB_typ_index_key(key);
    std::uint32_t lo = 0;
    std::uint32_t hi = index->count;
    std::uint32_t probe = index->count / 2;
    // The key, if present, lies in records lo to hi - 1. With 5 records the first probe is 2; a
    // larger key sets lo to 3 and probes 4, then a smaller one sets hi to 4 and probes 3. An empty
    // index does not enter the loop.
    while (probe < index->count && lo < hi) {
        // Room for the longest case, four key bytes and four offset bytes.
        std::uint8_t record[8] = {};
        const std::uint64_t at = index->offset + std::uint64_t{probe} * index->recordSize;
        if (const auto status = ReadAt(handle->file, 0, at, record, keyBytes + offsetBytes))
            return status;
        std::uint32_t stored = 0;
        // Both numbers are stored with their lowest byte first.
        for (std::uint32_t i = 0; i < keyBytes; ++i)
            stored |= std::uint32_t{record[i]} << (8 * i);
        if (wanted < stored) {
            hi = probe;
        } else if (wanted > stored) {
            lo = probe + 1;
        } else {
            std::uint32_t value = 0;
            for (std::uint32_t i = 0; i < offsetBytes; ++i)
                value |= std::uint32_t{record[keyBytes + i]} << (8 * i);
            *offset = static_cast<std::int32_t>(value);
            return MDB_ok;
        }
        probe = (lo + hi) / 2;
    }
    return MDB_ok;
}

MDB_status_type MDB_get_typ_labels(const MDB_typ_labels_request_type* q)
{
    // A request without a handle or without a buffer of at least one byte, room for the closing NUL, is the
    // caller's error; a style without labels is simply not found.
    if (!q || !q->handle || q->position == MDB_typ_none || !q->buffer || q->size == 0)
        return q && q->position == MDB_typ_none ? MDB_not_found : MDB_error;
    // An empty text is in place before the first read, so the buffer is terminated whatever status
    // follows.
    q->buffer[0] = 0;
    MDB_bit_reader_type r;
    if (const auto status = MDB_bits_start_file(q->handle->file, q->position, 0, &r))
        return status;
    std::uint32_t length = 0;
    if (const auto status = MDB_bits_read_prefixed(&r, &length))
        return status;
    bool complete = false;
    bool first = true;
    std::uint32_t used = 0;
    while (used < length) {
        std::uint32_t language = 0;
        if (const auto status = Read(&r, 8, &language))
            return status;
        ++used;
        // The first text is the fallback, and a text in language 0 or in the wanted language
        // replaces it. With texts in languages 2, 0 and 5, a request for 5 ends with the third and
        // a request for 7 with the second.
        const bool copy = first || language == q->language || language == 0;
        std::string text;
        bool ended = false;
        while (used < length) {
            std::uint32_t c = 0;
            if (const auto status = Read(&r, 8, &c))
                return status;
            ++used;
            if (c == 0) {
                ended = true;
                break;
            }
            // A text longer than the buffer is cut to size - 1 bytes, but reading goes on to its
            // NUL so that the next language byte is found. It still counts as a whole text.
            if (copy && text.size() + 1 < q->size)
                text.push_back(static_cast<char>(c));
        }
        // A text that the block's end cuts short replaces no whole text found before it: a damaged block would
        // otherwise name the feature with a fragment, or with nothing.
        if (copy && (ended || !complete)) {
            std::memcpy(q->buffer, text.data(), text.size());
            q->buffer[text.size()] = 0;
            if (ended)
                complete = true;
        }
        first = false;
        // The wanted language cannot be bettered, so the rest of the block is not read.
        if (copy && ended && language == q->language)
            break;
    }
    return complete ? MDB_ok : MDB_not_found;
}

// Hands out one group of types per call; a record whose type byte is 0 separates groups. The
// caller starts with position 0 and passes the position back unchanged until MDB_not_found. The
// types and masks arrays must each hold the given capacity.
MDB_status_type MDB_next_draw_order(const MDB_typ_type* h, std::uint32_t* position, std::uint16_t* types,
                                    std::int32_t* masks, std::uint32_t* count, std::uint32_t capacity, bool backwards)
{
    *count = 0;
    const auto& order = h->drawOrder;
    const std::uint64_t start = order.offset;
    // The draw order ends after its last whole record: a size that is no multiple of the record size leaves a
    // tail too short for a record, and reading backwards from offset + size - record size would start inside a
    // record. A record size below a record's five bytes (or 0, which gives no count) would make the records
    // overlap or never advance, so such a table reads as empty, as does a position before the table, which no
    // earlier call hands out.
    const std::uint64_t end = start + std::uint64_t{order.count} * order.recordSize;
    if (order.count == 0 || order.recordSize < DrawOrderRecord)
        return MDB_not_found;
    // Position 0 means the first record in the chosen direction, which is the last whole record
    // when going backwards.
    std::uint64_t at = *position;
    if (at == 0)
        at = backwards ? end - order.recordSize : start;
    if (at >= end || at < start)
        return MDB_not_found;
    for (;;) {
        // Checked before a record is read, so that a call without room does not pass over one untaken.
        if (*count >= capacity) {
            *position = static_cast<std::uint32_t>(at);
            return MDB_ok;
        }
        std::uint8_t record[DrawOrderRecord] = {};
        if (const auto status = ReadAt(h->file, 0, at, record, DrawOrderRecord))
            return status;
        // After the last record in either direction the position becomes the table's end, which
        // the next call answers with MDB_not_found.
        const bool atEnd = backwards ? at < start + order.recordSize : at + order.recordSize >= end;
        const std::uint64_t next = atEnd ? end : backwards ? at - order.recordSize : at + order.recordSize;
        if (record[0] == 0) {
            // Separators before the first type of a group are passed over, so two in a row do not
            // give an empty group.
            if (*count > 0) {
                *position = static_cast<std::uint32_t>(next);
                return MDB_ok;
            }
        } else {
            const std::uint32_t mask = U32(record + 1);
            // A type with a mask is moved up by 128: type 0x13 with mask 6 gives 0x93 and 6.
            // Without a mask it stays 0x13, and the mask becomes -1, all bits set.
            types[*count] = static_cast<std::uint16_t>(record[0] + (mask ? 128 : 0));
            masks[*count] = mask ? static_cast<std::int32_t>(mask) : -1;
            ++*count;
        }
        at = next;
        // The count can be 0 here, when only separators were left, so a caller must not take
        // MDB_ok to mean that there is a type.
        if (atEnd) {
            *position = static_cast<std::uint32_t>(at);
            return MDB_ok;
        }
    }
}

// Bits 0-2 of the first byte are the size, where values above 4 count as 0; bits 3 and 4 say
// whether a day and a night colour follow. The byte 0x0B means size 3 and a day colour only. A
// colour that is not stored becomes MDB_typ_no_colour.
MDB_status_type MDB_read_typ_font(MDB_bit_reader_type* r, std::uint8_t* size, std::uint32_t* day, std::uint32_t* night)
{
    std::uint32_t flags = 0;
    if (const auto status = Read(r, 8, &flags))
        return status;
    *size = (flags & 7) > 4 ? 0 : static_cast<std::uint8_t>(flags & 7);
    *day = *night = MDB_typ_no_colour;
    if (flags & 8)
        if (const auto status = Colour24(r, day))
            return status;
    if (flags & 0x10)
        if (const auto status = Colour24(r, night))
            return status;
    return MDB_ok;
}

MDB_status_type MDB_get_typ_polygon_style(const MDB_typ_type* handle, std::uint16_t code, std::uint8_t subtype,
                                          MDB_typ_polygon_result_type* out)
{
    *out = MDB_typ_polygon_result_type{};
    const MDB_typ_key_type key{code, subtype, MDB_typ_polygon, 0};
    if (const auto status = MDB_find_typ_style(handle, &key, &out->offset))
        return status;
    // The search reports a missing style through the offset, which is turned into MDB_not_found
    // here, before StyleReader would answer it with MDB_error.
    if (out->offset < 0 || static_cast<std::uint32_t>(out->offset) >= handle->polygonData.size)
        return MDB_not_found;
    MDB_bit_reader_type r;
    if (const auto status = StyleReader(handle, handle->polygonData, out->offset, &r))
        return status;
    auto& s = out->style;
    // The fields are stored one after the other without offsets, so they must be read in this
    // order and none may be skipped. After a failed read the style is only partly filled, and the
    // status says so.
    std::uint32_t f = 0;
    MDB_status_type status = Read(&r, 8, &f);
    if (status == MDB_ok)
        status =
            ReadColours(&r, f, f & 2, f & 1, f & 4, &s.dayColour1, &s.dayColour2, &s.nightColour1, &s.nightColour2);
    if (status == MDB_ok && (f & 8))
        status = MDB_bits_read_bytes(&r, s.pattern, sizeof s.pattern);
    // Flag 2 marks a two-colour pattern and 1 a plain fill; MDB_get_typ_polygon_pixels decides by
    // it. The font size goes above these two bits, so size 3 with a pattern gives 2 | 3 << 2 = 14.
    s.flags = f & 8 ? 2 : 1;
    if (status == MDB_ok && (f & 0x10))
        status = SkipLabels(&r, &s.labels);
    if (status == MDB_ok && (f & 0x20)) {
        std::uint8_t size = 0;
        status = MDB_read_typ_font(&r, &size, &s.fontDayColour, &s.fontNightColour);
        s.flags = static_cast<std::uint8_t>(s.flags | size << 2);
    }
    return status;
}

MDB_status_type MDB_get_typ_line_style(const MDB_typ_type* handle, std::uint16_t code, std::uint8_t subtype,
                                       MDB_typ_line_result_type* out)
{
    *out = MDB_typ_line_result_type{};
    const MDB_typ_key_type key{code, subtype, MDB_typ_line, 0};
    if (const auto status = MDB_find_typ_style(handle, &key, &out->offset))
        return status;
    if (out->offset < 0 || static_cast<std::uint32_t>(out->offset) >= handle->lineData.size)
        return MDB_not_found;
    MDB_bit_reader_type r;
    if (const auto status = StyleReader(handle, handle->lineData, out->offset, &r))
        return status;
    auto& s = out->style;
    std::uint32_t g = 0;
    MDB_status_type status = Read(&r, 16, &g);
    if (status == MDB_ok)
        status =
            ReadColours(&r, g, g & 2, g & 1, g & 4, &s.dayColour1, &s.dayColour2, &s.nightColour1, &s.nightColour2);
    // Bits 3-7 give the pattern's rows, at most 31. A value of 0x28 means 5 rows, so 20 bytes of
    // pattern follow the colours. With 0 rows the line is described by its widths instead.
    s.rows = static_cast<std::uint8_t>((g >> 3) & 0x1F);
    std::uint32_t v = 0;
    if (status == MDB_ok && s.rows > 0) {
        status = MDB_bits_read_bytes(&r, s.pattern, s.rows * 4u);
        s.flags = static_cast<std::uint8_t>((g >> 9) & 1);
    } else if (status == MDB_ok) {
        status = Read(&r, 8, &v);
        s.width = static_cast<std::uint8_t>(v);
        // The border width is left out only when neither day nor night has a second colour.
        if (status == MDB_ok && !((g & 2) && (g & 4))) {
            status = Read(&r, 8, &v);
            s.borderWidth = static_cast<std::uint8_t>(v);
        }
    }
    if (status == MDB_ok && (g & 0x100))
        status = SkipLabels(&r, &s.labels);
    if (status == MDB_ok && (g & 0x400)) {
        std::uint8_t size = 0;
        status = MDB_read_typ_font(&r, &size, &s.fontDayColour, &s.fontNightColour);
        // The size starts at bit 1 here, since a line style uses only bit 0 for another purpose.
        s.flags = static_cast<std::uint8_t>(s.flags | (size & 7) << 1);
    }
    return status;
}

MDB_status_type MDB_get_typ_point_style(const MDB_typ_type* handle, std::uint16_t code, std::uint8_t subtype,
                                        MDB_typ_point_result_type* out)
{
    *out = MDB_typ_point_result_type{};
    const MDB_typ_key_type key{code, subtype, MDB_typ_point, 0};
    if (const auto status = MDB_find_typ_style(handle, &key, &out->offset))
        return status;
    if (out->offset < 0 || static_cast<std::uint32_t>(out->offset) >= handle->pointData.size)
        return MDB_not_found;
    MDB_bit_reader_type r;
    if (const auto status = StyleReader(handle, handle->pointData, out->offset, &r))
        return status;
    auto& s = out->style;
    std::uint32_t p = 0;
    MDB_status_type status = Read(&r, 8, &p);
    // Starts out with no position and no stored flags, so a point style without a bitmap passes
    // through StoreBitmap as one whose position is MDB_typ_none.
    Bitmap_t bitmap;
    if (status == MDB_ok)
        status = ReadBitmap(&r, static_cast<std::uint8_t>(p), &bitmap);
    StoreBitmap(bitmap, &s);
    if (status == MDB_ok && (p & 4))
        status = SkipLabels(&r, &s.labels);
    if (status == MDB_ok && (p & 8)) {
        std::uint8_t size = 0;
        status = MDB_read_typ_font(&r, &size, &s.fontDayColour, &s.fontNightColour);
        // Bits 0 and 1 hold the transparency flags from StoreBitmap, so the size starts at bit 2.
        s.flags = static_cast<std::uint8_t>(s.flags | (size & 7) << 2);
    }
    return status;
}

namespace {

/// 1 bits of a pattern row in colour 1, 0 bits in colour 2; bit 0 of each byte is its first pixel.
void Pattern(const std::uint8_t* rows, std::uint32_t count, std::uint32_t c1, std::uint32_t c2, std::uint32_t* out)
{
    // A row is 32 pixels in four bytes, so the output must hold count x 32 colours.
    for (std::uint32_t y = 0; y < count; ++y)
        for (std::uint32_t x = 0; x < 32; ++x)
            out[y * 32 + x] = (rows[y * 4 + x / 8] >> (x % 8)) & 1 ? c1 : c2;
}

} // namespace

// The output must hold 1024 colours, a tile of 32 x 32, for a plain fill too.
MDB_status_type MDB_get_typ_polygon_pixels(const MDB_typ_polygon_style_type* s, bool day, std::uint32_t* out)
{
    const std::uint32_t c1 = day ? s->dayColour1 : s->nightColour1;
    const std::uint32_t c2 = day ? s->dayColour2 : s->nightColour2;
    if (s->flags & 2)
        Pattern(s->pattern, 32, c1, c2, out);
    else
        std::fill(out, out + 1024, c1);
    return MDB_ok;
}

MDB_status_type MDB_get_typ_line_pixels(const MDB_typ_line_style_type* s, bool day, std::uint32_t* out)
{
    // A line without pattern rows has only widths and colours, so there are no pixels to give.
    if (s->rows == 0)
        return MDB_error;
    Pattern(s->pattern, s->rows, day ? s->dayColour1 : s->nightColour1, day ? s->dayColour2 : s->nightColour2, out);
    return MDB_ok;
}

// The caller sets the buffers and their capacities in the image beforehand. The result goes to
// MDB_get_typ_image_pixels with the same style and day value.
MDB_status_type MDB_read_typ_point_image(const MDB_typ_type* handle, const MDB_typ_point_style_type* style,
                                         MDB_typ_image_type* image, bool day)
{
    return DecodeImage(handle->file, ImageOf(style), image, day);
}

MDB_status_type MDB_read_typ_icon_image(const MDB_typ_type* handle, const MDB_typ_icon_type* icon,
                                        MDB_typ_image_type* image, bool day)
{
    return DecodeImage(handle->file, ImageOf(icon), image, day);
}

MDB_status_type MDB_get_typ_image_pixels(const MDB_typ_point_style_type* s, const MDB_typ_image_type* image, bool day,
                                         std::uint32_t* out)
{
    return ImagePixels(ImageOf(s), s->dayPixelBits, s->nightPixelBits, image, day, out);
}

MDB_status_type MDB_get_typ_icon_pixels(const MDB_typ_icon_type* icon, const MDB_typ_image_type* image, bool day,
                                        std::uint32_t* out)
{
    return ImagePixels(ImageOf(icon), icon->dayPixelBits, icon->nightPixelBits, image, day, out);
}

// Finds the image of an icon set that is nearest to the wanted size and fills the icon with its
// bitmap description. Every failure, a missing icon set included, gives MDB_error.
MDB_status_type MDB_find_typ_icon(const MDB_typ_icon_request_type* q)
{
    if (!q || !q->handle || !q->icon)
        return MDB_error;
    *q->icon = MDB_typ_icon_type{};
    // A width or height of 0 asks for the default of 16.
    const std::int32_t wantedWidth = q->width ? q->width : 16;
    const std::int32_t wantedHeight = q->height ? q->height : 16;
    const MDB_typ_key_type key{0, 0, MDB_typ_icon_set, q->iconSet};
    std::int32_t offset = -1;
    if (MDB_find_typ_style(q->handle, &key, &offset) != MDB_ok || offset < 0 ||
        static_cast<std::uint32_t>(offset) >= q->handle->iconData.size)
        return MDB_error;
    MDB_bit_reader_type r;
    if (StyleReader(q->handle, q->handle->iconData, offset, &r) != MDB_ok)
        return MDB_error;
    std::uint32_t flags = 0;
    if (Read(&r, 8, &flags) != MDB_ok)
        return MDB_error;
    const std::uint32_t images = flags & 0x3F;
    std::int32_t bestWidth = 255;
    std::int32_t bestHeight = 255;
    std::uint32_t best = MDB_typ_none;
    for (std::uint32_t i = 0; i < images; ++i) {
        // An exact match in both directions ends the search.
        if (i > 0 && bestWidth == 0 && bestHeight == 0)
            break;
        std::uint32_t length = 0;
        if (MDB_bits_read_prefixed(&r, &length) != MDB_ok)
            return MDB_error;
        // The length counts from here, after its prefix, and this position is also what is kept
        // for the chosen image.
        const std::uint32_t start = Tell(r);
        // The image's flags, width and height; only the size is used for the choice, and the flags
        // are read again later.
        std::uint8_t head[3] = {};
        if (MDB_bits_read_bytes(&r, head, 3) != MDB_ok)
            return MDB_error;
        const std::int32_t dw = std::abs(wantedWidth - head[1]);
        const std::int32_t dh = std::abs(wantedHeight - head[2]);
        // An image must be closer in both width and height to replace the best so far, and on a
        // tie the earlier one stays. For 16 x 16, a 24 x 24 image is 8 off each way; a following
        // 16 x 32 image does not replace it, as its height is 16 off.
        if (dw < bestWidth && dh < bestHeight) {
            bestWidth = dw;
            bestHeight = dh;
            best = start;
        }
        // Only a following image is moved to: nothing is read after the last one, so its length is not held to
        // the end of the file.
        if (i + 1 < images && SeekTo(&r, std::uint64_t{start} + length) != MDB_ok)
            return MDB_error;
    }
    if (best == MDB_typ_none || best >= q->handle->iconData.offset + q->handle->iconData.size)
        return MDB_error;
    // Goes back to the chosen image and takes its flags first, because ReadBitmap starts at the
    // width.
    if (SeekTo(&r, best) != MDB_ok || Read(&r, 8, &flags) != MDB_ok)
        return MDB_error;
    Bitmap_t bitmap;
    if (ReadBitmap(&r, static_cast<std::uint8_t>(flags), &bitmap) != MDB_ok) {
        *q->icon = MDB_typ_icon_type{};
        return MDB_error;
    }
    StoreBitmap(bitmap, q->icon);
    // Without a table Info leaves the pixel width at 0. A night image with pixels of its own gets
    // the width of a stored colour instead, 24, 28 or 32 bits.
    if ((flags & 3) == 3 && bitmap.night.stored == 0)
        q->icon->nightPixelBits = static_cast<std::uint8_t>(ColourBits(bitmap.night.mode));
    return MDB_ok;
}

MDB_status_type MDB_read_typ_colours(MDB_bit_reader_type* r, std::uint32_t bits, std::uint32_t* out,
                                     std::uint32_t count, const std::uint32_t* transparent)
{
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint32_t v = 0;
        if (const auto status = Read(r, bits, &v))
            return status;
        if (bits == 28) {
            // The four extra bits become the high byte in steps of 16, so 3 gives 48. The top
            // value 15 would give 240 and is raised to 255, so that the full range is reached.
            const std::uint32_t n = v >> 24;
            v = (v & 0xFFFFFF) | (n == 15 ? 0xFFu : n * 16) << 24;
        } else if (bits == 24) {
            v &= 0xFFFFFF;
        }
        // Compared after the conversion. TrueColour passes a transparent colour only in mode 1,
        // where both sides are plain 24-bit values.
        if (transparent && v == *transparent)
            v = MDB_typ_no_colour;
        out[i] = v;
    }
    return MDB_ok;
}

// Expands packed indexes row by row into colours. The output must hold width x height colours.
MDB_status_type MDB_unpack_pixels(const MDB_typ_unpack_type* q)
{
    if (!q || !q->out || !q->source)
        return MDB_error;
    // A source shorter than its rows is refused before any pixel is written to the caller's colours. Read on, the
    // bit reader would hand out the bytes missing from its last word as zeros, so that the last pixels took the
    // table's first colour from bytes the source does not hold, and it would fail only a word further on.
    const std::uint64_t rowBits = std::uint64_t{q->width} * q->bits;
    if ((rowBits + 7) / 8 * q->height > q->sourceBytes)
        return MDB_error;
    const MDB_memory_block_type block{q->source, q->sourceBytes};
    MDB_bit_reader_type r;
    // An image without width or height has nothing to unpack, so a reader that cannot start on its
    // source is no error then.
    if (const auto status = MDB_bits_start_memory(&block, 0, 0, &r))
        return q->width && q->height ? status : MDB_ok;
    for (std::uint32_t y = 0; y < q->height; ++y) {
        for (std::uint32_t x = 0; x < q->width; ++x) {
            std::uint32_t index = 0;
            if (const auto status = Read(&r, q->bits, &index))
                return status;
            // An index beyond the table would read past the caller's colours.
            if (index >= q->count)
                return MDB_error;
            q->out[y * q->width + x] = q->colours[index];
        }
        // Rows are padded to whole bytes: 10 pixels of 2 bits take 20 bits, so 4 bits are skipped
        // before the next row. Without this the next row would start inside the padding.
        if (const auto padding = rowBits % 8) {
            std::uint32_t discard = 0;
            // The last row's padding is never read: nothing follows it.
            if (y + 1 < q->height)
                if (const auto status = Read(&r, static_cast<std::uint32_t>(8 - padding), &discard))
                    return status;
        }
    }
    return MDB_ok;
}
