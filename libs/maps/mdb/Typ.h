#pragma once

#include "mdb/Readers.h"
#include "mpl/MdbFile.h"

#include <cstdint>

// A product's draw-style file: how its polygons, lines and points are drawn (day and night colours, fill
// patterns, line widths, point bitmaps, icon sets in several sizes, label texts in several languages) and the order
// in which polygon types are painted. The caller owns the handle; one thread at a time.
//
// Colours handed out are 32-bit: the low three bytes are the colour as the file stores it, the top byte its
// transparency (0 opaque, 0xFF fully transparent). `MDB_typ_no_colour` stands for no colour.

inline constexpr std::uint32_t MDB_typ_no_colour = 0xFF000000;
inline constexpr std::uint32_t MDB_typ_none = 0xFFFFFFFF; ///< no label, no bitmap

/// A table of the file: where it lies, its record size and its number of records.
struct MDB_typ_table_type {
    std::uint32_t offset = 0;
    std::uint16_t recordSize = 0;
    std::uint32_t count = 0;
};

/// A further table of the header, kept but not used: its record size is a 32-bit field.
struct MDB_typ_kept_table_type {
    std::uint32_t recordSize = 0;
    std::uint32_t count = 0;
};

/// Where a kind's style data lies.
struct MDB_typ_data_type {
    std::uint32_t offset = 0;
    std::uint32_t size = 0;
};

/// An open draw-style file and its header.
struct MDB_typ_type {
    MDB_file_type file = nullptr;
    std::uint16_t headerLength = 0;
    std::uint16_t codePage = 0;
    MDB_typ_data_type pointData, lineData, polygonData;
    std::uint16_t kept47 = 0;
    std::uint8_t kept49 = 0;
    MDB_typ_table_type pointIndex, lineIndex, polygonIndex, drawOrder, iconIndex;
    std::uint8_t iconKeyBits = 0;
    MDB_typ_data_type iconData;
    std::uint32_t kept110 = 0, kept114 = 0, kept118 = 0;
    MDB_typ_kept_table_type further1; ///< at 122-137
    std::uint32_t kept126 = 0, kept130 = 0;
    MDB_typ_kept_table_type further2; ///< at 138-153
    std::uint32_t kept142 = 0, kept146 = 0;
    std::uint16_t kept154 = 0;
};

inline constexpr std::uint8_t MDB_typ_polygon = 0;
inline constexpr std::uint8_t MDB_typ_line = 2;
inline constexpr std::uint8_t MDB_typ_point = 4;
inline constexpr std::uint8_t MDB_typ_icon_set = 8;

/// The style key of a feature type.
struct MDB_typ_key_type {
    std::uint16_t code = 0;
    std::uint8_t subtype = 0;
    std::uint8_t kind = MDB_typ_polygon;
    std::uint32_t iconSet = 0;
};

/// Closes what the handle held, then opens the file in the folder. 0; 1 the file cannot be opened, or a bad
/// magic, version or header length (the file then stays open in the handle); else the read's status.
MDB_status_type MDB_open_typ(MDB_typ_type* handle, const char* fileName, const MDB_user_hndl_type_struct* user);
/// The close hook's status; the handle is cleared.
MDB_status_type MDB_close_typ(MDB_typ_type* handle);
/// The index key of a style key.
std::uint32_t MDB_typ_index_key(const MDB_typ_key_type* key);
/// `*offset` the style's offset in its kind's style data, or -1 when absent (status 0). 1 for a kind without index.
MDB_status_type MDB_find_typ_style(const MDB_typ_type* handle, const MDB_typ_key_type* key, std::int32_t* offset);

struct MDB_typ_labels_request_type {
    const MDB_typ_type* handle = nullptr;
    std::uint32_t position = MDB_typ_none; ///< the style's label block
    std::uint8_t language = 0;
    char* buffer = nullptr;
    std::uint32_t size = 0;
};

/// The label text of the wanted language, else the first. 3 no label block or no complete text.
MDB_status_type MDB_get_typ_labels(const MDB_typ_labels_request_type* request);

/// One group of the draw order: `types[i]` with `masks[i]` (-1: all subtypes; an extended type has 128 added).
/// `*position` 0 starts at the end that `backwards` chooses; on return the position of the next record, or the
/// end of the draw order. 3 with a count of 0 when the position is at the end.
MDB_status_type MDB_next_draw_order(const MDB_typ_type* handle, std::uint32_t* position, std::uint16_t* types,
                                    std::int32_t* masks, std::uint32_t* count, std::uint32_t capacity, bool backwards);
/// The label font block: size 0 to 4, and the font colours or no colour.
MDB_status_type MDB_read_typ_font(MDB_bit_reader_type* reader, std::uint8_t* size, std::uint32_t* dayColour,
                                  std::uint32_t* nightColour);

struct MDB_typ_polygon_style_type {
    std::uint32_t labels = MDB_typ_none;
    std::uint32_t dayColour1 = MDB_typ_no_colour;
    std::uint32_t dayColour2 = MDB_typ_no_colour;
    std::uint32_t nightColour1 = MDB_typ_no_colour;
    std::uint32_t nightColour2 = MDB_typ_no_colour;
    std::uint8_t flags = 0; ///< bit 0 solid fill, bit 1 pattern, bits 2-4 font size
    std::uint32_t fontDayColour = MDB_typ_no_colour;
    std::uint32_t fontNightColour = MDB_typ_no_colour;
    std::uint8_t pattern[128] = {}; ///< 32 rows of 32 bits
};

struct MDB_typ_line_style_type {
    std::uint32_t labels = MDB_typ_none;
    std::uint32_t dayColour1 = MDB_typ_no_colour;
    std::uint32_t dayColour2 = MDB_typ_no_colour;
    std::uint32_t nightColour1 = MDB_typ_no_colour;
    std::uint32_t nightColour2 = MDB_typ_no_colour;
    std::uint8_t flags = 0; ///< bit 0 from the style's flag bit 9 when it has pattern rows; bits 1-3 font size
    std::uint8_t width = 0;
    std::uint8_t borderWidth = 0;
    std::uint8_t rows = 0; ///< pattern rows; 0: a plain line of `width`
    std::uint32_t fontDayColour = MDB_typ_no_colour;
    std::uint32_t fontNightColour = MDB_typ_no_colour;
    std::uint8_t pattern[31 * 4] = {};
};

struct MDB_typ_point_style_type {
    std::uint32_t bitmap = MDB_typ_none; ///< where the day colour table starts
    std::uint32_t labels = MDB_typ_none;
    std::uint16_t dayColours = 0; ///< transparent index included
    std::uint16_t nightColours = 0;
    std::uint8_t dayColourBits = 0; ///< 24, 28, 32; 0 true colour
    std::uint8_t nightColourBits = 0;
    std::uint8_t dayPixelBits = 0;
    std::uint8_t nightPixelBits = 0;
    std::uint8_t flags = 0; ///< bit 0 the day image, bit 1 the night image has a transparent index; bits 2-4 font size
    std::uint8_t width = 0;
    std::uint8_t height = 0;
    std::uint32_t fontDayColour = MDB_typ_no_colour;
    std::uint32_t fontNightColour = MDB_typ_no_colour;
    // What the decoders need of the stored style, beyond its record.
    std::uint8_t storedFlags = 0; ///< bits 0-1 of the stored flags: day image, night colours
    std::uint8_t dayMode = 0;
    std::uint8_t nightMode = 0;
};

/// An image of an icon set: a point style without label and font.
struct MDB_typ_icon_type {
    std::uint32_t bitmap = MDB_typ_none;
    std::uint16_t dayColours = 0;
    std::uint16_t nightColours = 0;
    std::uint8_t dayColourBits = 0;
    std::uint8_t nightColourBits = 0;
    std::uint8_t dayPixelBits = 0;
    std::uint8_t nightPixelBits = 0;
    std::uint8_t flags = 0;
    std::uint8_t width = 0;
    std::uint8_t height = 0;
    std::uint8_t storedFlags = 0;
    std::uint8_t dayMode = 0;
    std::uint8_t nightMode = 0;
};

/// A decoded image: the colour table (or, for a true-colour image, one colour per pixel) and the pixel indices.
struct MDB_typ_image_type {
    std::uint32_t* colours = nullptr;
    std::uint32_t colourCapacity = 0; ///< entries
    std::uint8_t* pixels = nullptr;
    std::uint32_t pixelCapacity = 0; ///< bytes
    std::uint32_t colourCount = 0;   ///< filled
    std::uint32_t pixelBytes = 0;    ///< filled; 0 for a true-colour image
};

template <typename Style>
struct MDB_typ_styled_type {
    std::int32_t offset = -1; ///< the style's offset in its style data
    Style style;
};
using MDB_typ_polygon_result_type = MDB_typ_styled_type<MDB_typ_polygon_style_type>;
using MDB_typ_line_result_type = MDB_typ_styled_type<MDB_typ_line_style_type>;
using MDB_typ_point_result_type = MDB_typ_styled_type<MDB_typ_point_style_type>;

/// 0; 3 no such style (also in a handle that holds no file), or a style offset at or beyond its kind's data; else
/// the reader's status.
MDB_status_type MDB_get_typ_polygon_style(const MDB_typ_type* handle, std::uint16_t code, std::uint8_t subtype,
                                          MDB_typ_polygon_result_type* out);
MDB_status_type MDB_get_typ_line_style(const MDB_typ_type* handle, std::uint16_t code, std::uint8_t subtype,
                                       MDB_typ_line_result_type* out);
MDB_status_type MDB_get_typ_point_style(const MDB_typ_type* handle, std::uint16_t code, std::uint8_t subtype,
                                        MDB_typ_point_result_type* out);

/// 32 x 32 colours: the pattern's 1 bits in colour 1, 0 bits in colour 2; without a pattern all colour 1.
MDB_status_type MDB_get_typ_polygon_pixels(const MDB_typ_polygon_style_type* style, bool day, std::uint32_t* out);
/// 32 x rows colours likewise; 1 for a style without pattern rows.
MDB_status_type MDB_get_typ_line_pixels(const MDB_typ_line_style_type* style, bool day, std::uint32_t* out);

/// Decode the colour table and pixel data of the day or night image. 2 a buffer too small (3 for the night
/// pixels); else the reader's status.
MDB_status_type MDB_read_typ_point_image(const MDB_typ_type* handle, const MDB_typ_point_style_type* style,
                                         MDB_typ_image_type* image, bool day);
MDB_status_type MDB_read_typ_icon_image(const MDB_typ_type* handle, const MDB_typ_icon_type* icon,
                                        MDB_typ_image_type* image, bool day);
/// One colour per pixel, width x height, from a decoded image. 1 an index beyond the table.
MDB_status_type MDB_get_typ_image_pixels(const MDB_typ_point_style_type* style, const MDB_typ_image_type* image,
                                         bool day, std::uint32_t* out);
MDB_status_type MDB_get_typ_icon_pixels(const MDB_typ_icon_type* icon, const MDB_typ_image_type* image, bool day,
                                        std::uint32_t* out);

struct MDB_typ_icon_request_type {
    std::uint32_t iconSet = 0;
    const MDB_typ_type* handle = nullptr;
    MDB_typ_icon_type* icon = nullptr;
    bool day = true;
    std::uint8_t width = 16; ///< wanted; 0 counts as 16
    std::uint8_t height = 16;
};

/// The image of the icon set that fits the wanted size best. 1 no such set, no image, or none within 255.
MDB_status_type MDB_find_typ_icon(const MDB_typ_icon_request_type* request);

/// Reads `count` colours of `bits` (24, 28 or 32); one equal to `*transparent` becomes no colour.
MDB_status_type MDB_read_typ_colours(MDB_bit_reader_type* reader, std::uint32_t bits, std::uint32_t* out,
                                     std::uint32_t count, const std::uint32_t* transparent);

struct MDB_typ_unpack_type {
    const std::uint32_t* colours = nullptr;
    std::uint32_t count = 0;
    std::uint32_t bits = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    const std::uint8_t* source = nullptr;
    std::uint32_t sourceBytes = 0;
    std::uint32_t* out = nullptr;
};

/// Rows of `bits`-wide indices, each row padded to a byte, into colours. 1 an index beyond the table.
MDB_status_type MDB_unpack_pixels(const MDB_typ_unpack_type* request);
