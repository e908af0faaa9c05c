#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

/// Draw-style files written from a plain description of their styles.
namespace mapfixture {

struct TypLabel_t {
    std::uint8_t language = 0;
    std::string text;
};

struct TypFont_t {
    std::uint8_t size = 0; ///< 0 to 7
    std::optional<std::uint32_t> day;
    std::optional<std::uint32_t> night;
};

/// Colours are 24-bit values as the file stores them (0xBBGGRR when read as a little-endian number).
struct TypPolygon_t {
    std::uint16_t code = 0;
    std::uint8_t subtype = 0;
    std::vector<std::uint32_t> day{0x00FF00}; ///< one or two colours
    std::vector<std::uint32_t> night;         ///< none, one or two
    std::vector<std::uint8_t> pattern;        ///< empty, or 128 bytes
    std::vector<TypLabel_t> labels;
    std::optional<TypFont_t> font;
};

struct TypLine_t {
    std::uint16_t code = 0;
    std::uint8_t subtype = 0;
    std::vector<std::uint32_t> day{0x0000FF};
    std::vector<std::uint32_t> night;
    std::vector<std::uint8_t> pattern; ///< 4 bytes a row, up to 31 rows; empty: a plain line
    bool patternFlag = false;          ///< flag bit 9 of a patterned line
    std::uint8_t width = 2;
    std::optional<std::uint8_t> border;
    std::vector<TypLabel_t> labels;
    std::optional<TypFont_t> font;
};

/// An image: a colour table with one index a pixel, or (no table) one colour a pixel.
struct TypBitmap_t {
    std::uint8_t mode = 0;              ///< 0 24-bit, 1 24-bit with a transparent index, 2 28-bit, 3 32-bit
    std::vector<std::uint32_t> colours; ///< the stored table; with mode 1 the transparent index is one more
    std::vector<std::uint32_t> pixels;  ///< width x height: indices, or colours without a table
    std::uint32_t transparent = 0;      ///< a true-colour image of mode 1: the colour that stands for none
};

struct TypImage_t {
    std::uint8_t width = 0;
    std::uint8_t height = 0;
    TypBitmap_t day;
    std::optional<TypBitmap_t> night; ///< its pixels may be empty: the day pixels serve
};

struct TypPoint_t {
    std::uint16_t code = 0;
    std::uint8_t subtype = 0;
    std::optional<TypImage_t> image;
    std::vector<TypLabel_t> labels;
    std::optional<TypFont_t> font;
};

struct TypIconSet_t {
    std::uint32_t id = 0;
    std::vector<TypImage_t> images;
};

struct Typ_t {
    std::uint16_t codePage = 1252;
    std::uint16_t headerLength = 156;
    std::vector<TypPolygon_t> polygons;
    std::vector<TypLine_t> lines;
    std::vector<TypPoint_t> points;
    std::vector<TypIconSet_t> iconSets;
    std::uint8_t iconKeyBits = 8;                                  ///< key width (bits + 8) / 8 bytes
    std::vector<std::pair<std::uint8_t, std::uint32_t>> drawOrder; ///< type and subtype mask; type 0 separates
};

std::string WriteTyp(const Typ_t& typ);

} // namespace mapfixture
