#pragma once

#include "mdb/Features.h"
#include "mdb/WorkArea.h"

#include <cstdint>
#include <string>

// Labels: each name is stored once in the label section of the LBL subfile (or, for a reference with bit 31
// set, at that offset of the RGN subfile) in the map's coding: 6 (six-bit codes), 7 (seven-bit characters), 9
// (eight-bit text ending in a zero byte) or 10 (the same, aware of double-byte code pages). Codings 11 and 12
// are prefix-coded and read by the prefix-code readers. Texts hold marker characters: 0x01-0x06 a shield code
// (first character only), 0x1B/0x1E start and 0x1C/0x1F end a short form, 0x1D separates a name from its
// alternate name; the display flags below say what becomes of them.
//
// Buffers are byte arrays of a stated size; a narrow text ends in a zero byte, UTF-16 text (char16_t units,
// converted in place) in a zero unit. Nothing is written beyond the stated size.

inline constexpr std::uint32_t MDB_label_whole = 0x1;           ///< no split, no clean-up of markers
inline constexpr std::uint32_t MDB_label_short = 0x2;           ///< only the short form
inline constexpr std::uint32_t MDB_label_shield = 0x4;          ///< expand a leading shield code
inline constexpr std::uint32_t MDB_label_type_name = 0x8;       ///< an empty label becomes the type's name
inline constexpr std::uint32_t MDB_label_alternate = 0x10;      ///< the alternate name
inline constexpr std::uint32_t MDB_label_road_choice = 0x20;    ///< lines: choose among the road's labels
inline constexpr std::uint32_t MDB_label_ramp_name = 0x40;      ///< as 0x8, for line types 8 and 9 only
inline constexpr std::uint32_t MDB_label_only_alternate = 0x80; ///< the alternate name, empty without one
inline constexpr std::uint32_t MDB_label_elevation = 0x100;
inline constexpr std::uint32_t MDB_label_number = 0x200;
inline constexpr std::uint32_t MDB_label_capitalize = 0x800;
inline constexpr std::uint32_t MDB_label_depth = 0x1000;
inline constexpr std::uint32_t MDB_label_number2 = 0x2000;
inline constexpr std::uint32_t MDB_label_route_direction =
    0x8000; ///< lines: the road label's direction letter after it
inline constexpr std::uint32_t MDB_label_user_language =
    0x10000; ///< the label in the user's language where there is one
inline constexpr std::uint32_t MDB_label_mark_prefix = 0x20000;
inline constexpr std::uint32_t MDB_label_after_short = 0x40000;
inline constexpr std::uint32_t MDB_label_highway_text = 0x80000;
inline constexpr std::uint32_t MDB_label_base_chars =
    0x100000; ///< each character its sort description's base character
inline constexpr std::uint32_t MDB_label_extra = 0x200000;
inline constexpr std::uint32_t MDB_label_narrow = 0x800000; ///< leave the text in the map's code page

/// Reads a label into `buffer` (at most size - 1 bytes and a zero, empty on error): 0; 3 for reference
/// 0xFFFFFFFF or one outside the label section; 1 for a read failure; 2 for too many embedded pairs.
/// `endOffset`, when given, receives the file offset just past the stored label.
MDB_status_type MDB_read_label(MDB_work_area_tag_type* workArea, std::uint32_t reference, char* buffer,
                               std::uint32_t size, std::uint32_t flags, std::uint32_t* endOffset);

/// A six-bit code as the first table has it; 1 above 63.
MDB_status_type MDB_char6(std::uint32_t code, char* out);

/// Applies the display flags to a narrow text in place.
MDB_status_type MDB_format_label_text(const MDB_sort_type* sort, char* buffer, std::uint32_t size, std::uint32_t flags);

/// Feature kinds of `MDB_get_feature_label`, and what `feature` points at for each.
enum MDB_label_kind : std::uint8_t {
    MDB_area_label = 0,     ///< MDB_feature_type
    MDB_exit_label = 1,     ///< MDB_exit_label_type
    MDB_line_label = 2,     ///< MDB_feature_type
    MDB_road_label = 3,     ///< MDB_feature_type (road offset)
    MDB_point_label = 4,    ///< MDB_point_type
    MDB_bare_label = 5,     ///< std::uint32_t, the label reference
    MDB_postcode_label = 6, ///< std::uint32_t, the 1-based index of the postcode
    MDB_segment_label = 7,  ///< MDB_segment_label_type
};

struct MDB_exit_label_type {
    std::uint32_t record = MDB_none;
    std::uint32_t label = MDB_none;
};

struct MDB_segment_label_type {
    std::uint32_t segment = MDB_none;
    std::uint32_t roadOffset = MDB_none;
    std::uint32_t label = MDB_none;
};

/// The text of a feature's label for display: UTF-16 in `buffer` (unless MDB_label_narrow), at most `size` bytes
/// with the terminator; empty when the feature has no label. 0 or the first error.
MDB_status_type MDB_get_feature_label(MDB_work_area_tag_type* workArea, void* feature, std::uint8_t kind, void* buffer,
                                      std::uint32_t size, std::uint32_t flags);

/// True when a road label is a name to show: the low 4 bits of the road class reject every label (6) or those at
/// `index` and beyond (1 to 4); a shield label needs letters and digits after its code; route-number prefixes
/// of code page 1252 are rejected, compared under the map's sort description (as bytes without one).
bool MDB_accept_road_label(std::uint8_t roadClass, const char* text, std::uint32_t index, std::uint32_t codePage = 1252,
                           const MDB_sort_type* sort = nullptr);

/// The road that a NET segment record names: 3 for no segment or one outside the section.
MDB_status_type MDB_read_segment_road(MDB_work_area_tag_type* workArea, std::uint32_t segment,
                                      std::uint32_t* roadOffset);
/// 0 with reference 0 for index 0; 3 with none beyond the table.
MDB_status_type MDB_read_zip_label_ref(MDB_work_area_tag_type* workArea, std::uint32_t index, std::uint32_t* reference);
MDB_status_type MDB_read_poi_label_ref(MDB_work_area_tag_type* workArea, std::uint32_t index, std::uint32_t* reference);

// Text helpers

/// Converts the narrow text in `buffer` to UTF-16 in place: at most size / 2 - 1 units, zeros after them.
std::uint32_t MDB_code_page_to_wide(void* buffer, std::uint32_t size, std::uint32_t codePage);
/// Converts the UTF-16 text in `buffer` to the code page in place: at most size - 1 bytes, zeros after them.
bool MDB_wide_to_code_page(void* buffer, std::uint32_t size, std::uint32_t codePage);
/// Whether the byte begins a character of two bytes in the double-byte code page; false in any other code page.
bool MDB_is_lead_byte(std::uint8_t byte, std::uint32_t codePage);
/// The UTF-16 unit at `index` of the converted text; 0 past its end.
char16_t MDB_code_page_char_at(const char* text, std::uint32_t index, std::uint32_t codePage);
inline constexpr std::uint32_t MDB_unicode_code_page()
{
    return 1200;
}
std::uint32_t MDB_string_length(const char* text);
/// Copies at most n bytes and, for n > 1, ends the copy at n - 1.
void MDB_copy_text(char* destination, const char* source, std::uint32_t n);
/// Moves the text that starts at character `from` to character `to` (to < from); `count` characters and the byte
/// after them are moved. Positions are characters of the sort description's code page when it is the text's,
/// else bytes.
void MDB_delete_chars(const MDB_sort_type* sort, char* buffer, std::uint32_t to, std::uint32_t from,
                      std::uint32_t count, std::uint32_t codePage);
/// Splits "street-3 4" into the street and "<designator of 3> 4": 1 for a missing argument or size 0, 2 when the
/// unit text does not fit.
MDB_status_type MDB_split_unit_designator(MDB_work_area_tag_type* workArea, char* street, char* unit,
                                          std::uint32_t size);
/// The prefix-coded number through a byte reader.
MDB_status_type MDB_read_varint(MDB_byte_reader_type* reader, std::uint32_t* value);

/// Prefix-coded text (codings 11 and 12) at `offset` of `file`, with dictionary words expanded and embedded pairs
/// taken out; `*taken` receives the bytes it used and `*pairSum` grows by the pairs' byte counts.
MDB_status_type MDB_read_coded_label(MDB_work_area_tag_type* workArea, MDB_file_type file, std::uint32_t offset,
                                     std::uint32_t end, char* buffer, std::uint32_t size, std::uint32_t* taken,
                                     std::uint32_t* pairSum);
/// The bytes of an eight-bit text as labels hold them in the map's code page: with coding 12 a lead byte of a
/// double-byte code page must be followed by a trail byte (1 otherwise), and the pair stays as it is; an embedded
/// pair is taken out (more than four give 2) and its byte count added to `pairSum`; bytes 8 to 26 and 127 become
/// blanks.
MDB_status_type MDB_scan_label_bytes(std::string& text, std::uint8_t coding, std::uint32_t codePage,
                                     std::uint32_t& pairSum);
/// What the extra part of a label is read for: the map (its label subfile's extra section) and the buffer.
struct MDB_label_extra_request_type {
    MDB_work_area_tag_type* workArea = nullptr;
    char* buffer = nullptr;
    std::uint32_t size = 0;
    std::uint32_t flags = 0; ///< the label flags of the request
};
/// The extra part that follows a label's text at `*offset` of `file`: a prefixed byte count, the header bytes that
/// the extra section's flags announce, then the text, prefix-coded or in bytes, each character of which stands for
/// an entry of the section (a character or the text of a label). The buffer receives the class byte and the
/// expanded text, terminated; `*offset` moves past the part. 0, or 1 for a count shorter than its header bytes,
/// an unusable code table or a read failure.
MDB_status_type MDB_read_label_extra(const MDB_label_extra_request_type* request, MDB_file_type file,
                                     std::uint32_t* offset);
/// The label of a road to show among its labels: the first that `MDB_accept_road_label` accepts, else its first;
/// with `shieldShortcut` a first label that is a shield at once. With `followFurther` the labels of the road's
/// further records count too (Roads.h); `*roadOffset` then receives the record that holds the chosen label.
MDB_status_type MDB_select_road_label(MDB_work_area_tag_type* workArea, std::uint32_t* roadOffset, std::uint32_t* label,
                                      std::uint32_t* index, bool followFurther, bool shieldShortcut);
/// A label of a road: the road's NET record and the label's reference.
struct MDB_road_label_ref_type {
    std::uint32_t road = MDB_none;
    std::uint32_t label = MDB_none;
};
/// Appends a blank and the direction letter ("N", "S", "E", "W", "O") that the road gives the label, to the narrow
/// `text` of `size` bytes in any code page; false when nothing was appended (road or label -1, no direction, an
/// empty text or fewer than four bytes free).
bool MDB_append_direction_letter(MDB_work_area_tag_type* workArea, const MDB_road_label_ref_type* reference, char* text,
                                 std::uint32_t size);
/// The same for the label `line->label` of the road of `line` (its road offset), the text in code page `codePage`:
/// in the map's code page it needs room for two more characters only, in another `MDB_append_direction_letter`
/// does the work.
bool MDB_append_route_direction(MDB_work_area_tag_type* workArea, const MDB_feature_type* line, char* text,
                                std::uint32_t size, std::uint32_t codePage);
/// The label of exit record `record` (1-based) of the label subfile's exit section.
MDB_status_type MDB_read_exit_label_ref(MDB_work_area_tag_type* workArea, std::uint32_t record,
                                        std::uint32_t* reference);
