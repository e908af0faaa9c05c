#pragma once

#include "mdb/Roads.h"
#include "mdb/WorkArea.h"

#include <cstdint>

// House numbers of roads, and labels stored as numbers.
//
// A road with house numbers has a number block right after its segment references: run-length lists of the ZIP
// code and city of each side, per numbering stretch, and one or two number streams that give each stretch the
// range of numbers of its two sides, A and B. A side's style says which numbers it has: 0 none, 1 even, 2 odd,
// 3 all. The streams are bit streams read least significant bit first.

/// How a number of the stream is read: bits 0-5 its width; bit 6 negated; bit 7 two's complement.
using MDB_width_code_type = std::uint8_t;

struct MDB_number_state_type {
    std::int32_t current[2] = {};
    std::int32_t start[2] = {};
    std::int32_t end[2] = {};
    std::int32_t lastLength[2] = {};
    MDB_width_code_type lengthCode = 0;
    MDB_width_code_type deltaCode = 0;
    std::uint8_t style[2] = {};
    std::uint32_t buffer = 0;
    std::uint32_t position = 0; ///< NET offset of the stream's next byte
    std::uint16_t remaining = 0;
    std::uint16_t skip = 0;
    std::uint8_t buffered = 0;
    std::uint8_t extra[2] = {};
    bool changed = false;
    bool ended = false;
    std::uint8_t maskWidth = 0;
    std::uint16_t labelMask = 0xFF;
    bool started = false; ///< the stream's header has been read
};

/// A run-length list of ZIP codes or cities. A plain list moves `position` on and counts `remaining` down; a
/// packed one (a bit stream, stepped by `MDB_next_packed_side_item`) keeps `position` at its start, counts in
/// `remaining` the bytes used and ends at `length`.
struct MDB_side_item_type {
    std::uint32_t values[2] = {MDB_none, MDB_none};
    std::uint16_t run = 0;
    std::uint16_t remaining = 0;
    std::uint16_t width = 1;
    bool done = false;
    std::uint32_t position = 0;      ///< NET offset of the next byte
    std::uint32_t single = MDB_none; ///< part code 2, or a packed block without the list: every stretch's value
    bool packed = false;
    std::uint16_t length = 0;          ///< packed: the list's bytes
    std::uint32_t fallback = MDB_none; ///< packed: the value that the list's kinds 0 to 3 refer to
};

struct MDB_extra_entry_type {
    std::uint8_t kind = 0;
    bool flag = false;
    std::uint32_t value = 0;
    std::uint32_t position = MDB_none; ///< a block's bytes
    std::uint32_t length = 0;
    std::uint32_t count = 0;
    std::uint16_t width = 1;
};

struct MDB_number_block_type {
    std::uint16_t stretches = 0;
    std::uint8_t extraCount = 0;
    MDB_side_item_type zips;
    MDB_side_item_type cities;
    MDB_number_state_type first;
    MDB_number_state_type second;
    MDB_extra_entry_type extras[7];
    std::uint32_t trailingStart = MDB_none;
    std::uint32_t trailingLength = 0;
    std::uint16_t headerSize = 0;
    std::uint32_t roadValue = MDB_none;
};

/// ZIP and city of a packed road's stretches when its block has no tables.
struct MDB_number_defaults_type {
    std::uint32_t zip = MDB_none;
    std::uint32_t city = MDB_none;
};

/// The road's number block, set up to step through; 3 when the road has no house numbers. `defaults` may be null:
/// a packed block without ZIP or city lists then takes them from the road's entry in the sorted-road table.
/// 1 for a packed block whose header runs past its stated length, or whose lists are too long.
MDB_status_type MDB_read_road_numbers(MDB_work_area_tag_type* workArea, const MDB_road_type* road,
                                      MDB_number_block_type* block, std::uint32_t labelCount,
                                      const MDB_number_defaults_type* defaults);
/// The next stretch's values of a ZIP or city list; both -1 once the list is done. Plain lists only: a packed
/// one is stepped by `MDB_step_side_item`.
MDB_status_type MDB_next_side_item(MDB_work_area_tag_type* workArea, MDB_side_item_type* item);
/// The next stretch's values of any list of a number block, plain or packed.
MDB_status_type MDB_step_side_item(MDB_work_area_tag_type* workArea, MDB_side_item_type* item);
/// The packed form of a list step; `reader` stands on the list's next byte. 1 for a kind the form lacks.
MDB_status_type MDB_next_packed_side_item(MDB_side_item_type* item, MDB_bit_reader_type* reader,
                                          std::uint32_t defaultValue);

struct MDB_value_run_type {
    std::uint16_t remaining = 0;
    std::uint32_t value = 0;
    std::uint16_t run = 0;
    std::uint32_t position = 0;
};
MDB_status_type MDB_next_value_run(MDB_work_area_tag_type* workArea, MDB_value_run_type* run, std::uint32_t shift);

/// The next `count` (0 to 32) bits of a number stream; zeros once it is used up.
MDB_status_type MDB_read_number_bits(MDB_work_area_tag_type* workArea, MDB_number_state_type* state, std::uint32_t* out,
                                     std::uint32_t count);
MDB_status_type MDB_read_number_delta(MDB_work_area_tag_type* workArea, MDB_width_code_type code,
                                      MDB_number_state_type* state, std::int32_t* value);
/// The next stretch of the stream (kind 0 the first stream, 1 the second): `start`/`end` of each side, inclusive,
/// 0 and 0 for an unnumbered side; `ended` once the stream is used up.
MDB_status_type MDB_next_number_stretch(MDB_work_area_tag_type* workArea, MDB_number_state_type* state,
                                        std::uint32_t kind);
/// Orders a stored range (exclusive end) and fits its ends to the style.
void MDB_fix_range_parity(std::int32_t* end, std::int32_t* start, std::uint32_t style);
/// The number at `distance` of `total` along a stretch from `start` to `end`.
std::int32_t MDB_interpolate_number(std::int32_t end, std::uint32_t distance, std::uint32_t total, std::int32_t start,
                                    std::uint32_t style);

/// Turns a number with a format code (exit numbers, kilometre posts, grid references) into text of at most
/// size - 1 characters and a zero; empty for a format above 16.
void MDB_format_number_label(char* buffer, std::uint32_t size, std::int32_t number, std::uint8_t format);
