#pragma once

#include "mdb/WorkArea.h"

#include <cstdint>

// Optional parts of extended objects in the RGN subfile: attribute bytes, property records, and the lists of a
// feature's labels in several languages. Offsets are counted from the RGN subfile's header; -1 (all ones) is
// "none". Every read stays within the file; a count that runs past the data gives 1.

inline constexpr std::uint32_t MDB_no_offset = 0xFFFFFFFF;

/// A byte at `start` when `*value` is unknown (-1) and start lies below `end`, else the map's default byte.
MDB_status_type MDB_read_rgn_byte_opt(MDB_work_area_tag_type* workArea, std::uint32_t start, std::uint32_t end,
                                      std::uint32_t* value);
/// A prefixed count at `offset`: the block runs from just after it for that many bytes; start -1 and end 0 when
/// there is none.
MDB_status_type MDB_read_rgn_block(MDB_work_area_tag_type* workArea, std::uint32_t offset, std::uint32_t* start,
                                   std::uint32_t* end);
/// Bits 6-9 and 0-5 of a 16-bit value; 1 unless the extended lines have layout 1.
MDB_status_type MDB_read_line_attr_pair(MDB_work_area_tag_type* workArea, std::uint32_t offset, std::uint32_t* high,
                                        std::uint32_t* low);
/// Bits 10-15, 0-5 and 6-9 of a 16-bit value; 1 when the extended areas have layout 0.
MDB_status_type MDB_read_area_attr_triple(MDB_work_area_tag_type* workArea, std::uint32_t offset, std::uint32_t* first,
                                          std::uint32_t* second, std::uint32_t* third);
/// slots[0] the flags word, slots[1..4] its four values; all zero without an offset.
MDB_status_type MDB_read_attr_record(MDB_work_area_tag_type* workArea, std::uint32_t offset, std::uint32_t slots[5]);
MDB_status_type MDB_read_attr_value(MDB_work_area_tag_type* workArea, std::uint32_t offset, std::uint8_t* flags,
                                    std::uint32_t* value);
MDB_status_type MDB_read_point_attr(MDB_work_area_tag_type* workArea, std::uint32_t offset, std::uint32_t* value);

/// Which of up to 29 fields a type's property records define (bits 0-28; bit 29: each record starts with a
/// presence prefix) and their 2-bit size codes, sixteen a word, in field order: 0 one byte, 1 two, 2 three,
/// 3 a prefixed count and that many bytes.
struct MDB_property_layout_type {
    std::uint32_t mask = 0;
    std::uint32_t sizes[2] = {};
};

/// Where a property record's fields lie. Positions start at -1; A, B, C, V and the code keep what the caller set.
struct MDB_property_record_type {
    std::uint8_t kind = 0; ///< 0, 2 or 4, set by the caller
    std::uint32_t a = MDB_no_offset, b = MDB_no_offset, c = MDB_no_offset;
    std::uint32_t v = 0;
    std::uint32_t d = MDB_no_offset, e = MDB_no_offset, f = MDB_no_offset;
    std::uint16_t code = 0;
    std::uint32_t g = MDB_no_offset, h = MDB_no_offset;
};

/// Walks a property record from `*position`, storing where each present field lies (when `record` is given), and
/// leaves `*position` after it.
MDB_status_type MDB_read_property_positions(MDB_work_area_tag_type* workArea, const MDB_property_layout_type* layout,
                                            std::uint32_t* position, MDB_property_record_type* record);

/// The property layout of an extended type: `kind` 0 extended areas, 1 lines, 2 points, `type` the stored type byte.
/// 3 when the map gives the type none.
MDB_status_type MDB_find_property_layout(MDB_work_area_tag_type* workArea, std::uint32_t kind, std::uint32_t type,
                                         MDB_property_layout_type* layout);
/// Reads the reference list of an extended object at `*position` with its type's layout into `record` (may be null)
/// and leaves `*position` after it: 1 when the type has no layout, since the list's length is then unknown.
MDB_status_type MDB_read_reference_list(MDB_work_area_tag_type* workArea, std::uint32_t kind, std::uint32_t type,
                                        std::uint32_t* position, MDB_property_record_type* record);

struct MDB_language_list_type {
    std::uint8_t firstLanguage = 0;
    std::uint32_t defaultLabel = MDB_no_offset;
    std::uint32_t next = MDB_no_offset; ///< the next 4-byte entry; -1 none
    std::uint32_t end = 0;
    bool defaultGiven = false;
};

struct MDB_language_label_type {
    std::uint8_t language = 0xFF;
    std::uint8_t kind = 0xFF;
    std::uint32_t label = MDB_no_offset;
    std::uint8_t flag = 0xFF;
};

MDB_status_type MDB_open_language_labels(MDB_work_area_tag_type* workArea, std::uint32_t listOffset,
                                         std::uint32_t defaultLabel, MDB_language_list_type* list);
/// Up to `capacity` entries, the default label first; 3 when none was left.
MDB_status_type MDB_next_language_label(MDB_work_area_tag_type* workArea, MDB_language_list_type* list,
                                        MDB_language_label_type* entries, std::uint32_t capacity, std::uint32_t* count);
/// The first label of kind 0 or 1 in the program's map language, else the default; `label` and `index` may be
/// null.
MDB_status_type MDB_find_label_for_language(MDB_work_area_tag_type* workArea, std::uint32_t listOffset,
                                            std::uint32_t defaultLabel, std::uint32_t* label, std::uint32_t* index);
/// The same for a given language code.
MDB_status_type MDB_find_label_in_language(MDB_work_area_tag_type* workArea, std::uint32_t listOffset,
                                           std::uint32_t defaultLabel, std::uint8_t language, std::uint32_t* label,
                                           std::uint32_t* index);
