#pragma once

#include "mdb/Features.h"
#include "mdb/WorkArea.h"

#include <cstdint>

// Extended lines and areas, and the attribute blocks of extended objects.
//
// A subdivision may hold extended areas, lines and points, each kind in a section of its own that the tree's
// table of extended offsets locates. Their types are full types: areas are the stored type + 0x80, lines + 0x40,
// points + 0x100; an extended object's identifier carries bit 15. A line or area record is a six-byte head, the
// length of its coordinate stream, the stream, and after it an optional label, attribute block and reference list
// and the trailing fields that the section descriptor announces.
//
// An attribute block is a head byte and 0 to n attribute bytes. Its meaning follows from a class that the
// object's kind, full type and subtype choose; class 1 is a block that is not decoded.

/// The kind codes of the attribute classes. Extended areas have the full types from 0x80 up and extended lines
/// those from 0x40 up, by the type numbering of the whole engine (its walks, filters and overviews); the class
/// rows of types 0x80 and up are therefore those of areas, under kind 2, and the rows of types 0x40 to 0x7F those
/// of lines, under kind 12. What the classes hold agrees (see the table in Extended.cpp): lines get the colour,
/// pattern and ticks of the chart's line styles, areas their fill colours and raster images. So a line of type
/// 0x41 decodes as class 6 with subtype 8, 11 with subtype 9 and 3 with subtypes 5 to 7.
inline constexpr std::uint8_t MDB_area_kind = 2;
inline constexpr std::uint8_t MDB_line_kind = 12;
inline constexpr std::uint8_t MDB_point_kind = 18;

/// A decoded attribute block. Which fields hold values depends on `attributeClass`; the others stay as cleared.
struct MDB_object_attributes_type {
    std::uint8_t attributeClass = 1;
    // Measured values and ranges (classes 2, 3, 13)
    std::uint8_t unit = 0;
    std::int32_t first = 0;
    std::int32_t second = 0;
    std::uint8_t code = 0;
    // Codes of classes 4, 5, 8, 9 and of lights (7)
    std::uint8_t codeA = 0, codeB = 0, codeC = 0, codeD = 8, codeE = 0;
    std::uint8_t codeF = 0, codeG = 0, codeK = 0, codeL = 0, codeM = 0, codeN = 0, codeO = 0;
    // Class 6
    std::uint16_t value16 = 0;
    bool secondFlag = false;
    bool extraFlag = false;
    std::uint16_t second16 = 0;
    std::uint16_t extra16 = 0;
    // Lights and their like (classes 7, 8)
    bool flag = false;
    std::uint32_t values[3] = {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF};
    std::uint32_t extra12 = 0xFFFFFFFF;
    std::uint32_t valueP = 0, valueQ = 0;
    std::uint16_t valueR = 0;
    std::uint32_t sectorList = 0;  ///< RGN offset of a light's sector list; 0 none
    std::uint32_t colourTable = 0; ///< RGN offset of its colour table; 0 none
    std::uint32_t pairList = 0;    ///< RGN offset of a paired-value list; 0 none
    std::uint8_t count = 0;
    // Plain values (classes 10, 11, 12, 14, 17, 18)
    std::uint32_t value = 0;
    // Indexed records (classes 15, 16)
    std::uint32_t index = 0;
    std::uint32_t more[5] = {};
    std::uint8_t codeX = 0, codeY = 0;
    std::uint32_t after = 0;
    // Bit fields (class 19)
    std::uint32_t fields[9] = {};
};

/// 1 when no row of the class table matches.
std::uint8_t MDB_attribute_class(std::uint32_t subtype, std::uint32_t kind, std::uint32_t fullType);
/// Bytes for the numbers 0 to count - 1: 0 for 0, 1 up to 256, 2 up to 65536, 3 up to 2^24, else 4.
std::uint32_t MDB_count_byte_width(std::uint32_t count);
/// Reads the block at `*position` (an RGN offset), decodes it into `record` when given, and leaves `*position`
/// after it.
MDB_status_type MDB_read_object_attributes(MDB_work_area_tag_type* workArea, std::uint32_t kind, std::uint32_t fullType,
                                           std::uint32_t subtype, std::uint32_t* position,
                                           MDB_object_attributes_type* record);

/// Adds the byte counts of a section's trailing fields to `*position`. `section` is 0 areas, 1 lines, 2 points.
void MDB_skip_trailing_fields(const MDB_work_area_tag_type* workArea, std::uint32_t section, std::uint32_t* position);

/// Reads the extended line or area whose index (bits 0-11) and subdivision are in `feature->id`; `cursor` is the
/// loaded subdivision's cursor of that kind. Detail as for the classic readers. `attributes` may be null. 3 for
/// an empty section, an index beyond it or a rejected object; 2 when its geometry yields no point.
MDB_status_type MDB_read_extended_line(MDB_work_area_tag_type* workArea, MDB_kind_cursor_type* cursor,
                                       MDB_feature_type* feature, std::uint32_t detail,
                                       MDB_object_attributes_type* attributes, MDB_kind_cursor_type* second,
                                       bool secondPass);

/// The region subfile's coding byte; extended geometry is prefix-coded when its table field is not 0.
std::uint8_t MDB_region_coding(const MDB_work_area_tag_type* workArea);

/// Decodes the prefix-coded geometry of an extended line or area: `object` holds its first point; `flags` bits
/// 0-14 are the points wanted, bit 15 keeps per-point values in the latitudes. With `continuation` the stream has no
/// head and `state` (kept by the caller between calls) holds the previous head. 1 when the stream ends inside a
/// field or a kept value is wider than the free bits.
struct MDB_coded_line_state_type {
    int lonSign = 0; ///< 0 each delta has its sign bit; 1 or -1 common
    int latSign = 0;
    bool values = false;
    bool conditional = false;
    bool codedValues = false;
    std::uint32_t valueBits = 0;
};
MDB_status_type MDB_read_coded_line(MDB_work_area_tag_type* workArea, std::uint32_t position, std::uint8_t levelBits,
                                    std::uint8_t extraBits, std::uint32_t length, MDB_feature_type* object,
                                    std::uint32_t flags, bool continuation, MDB_coded_line_state_type* state);
