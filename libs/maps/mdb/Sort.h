#pragma once

#include "mdb/Readers.h"
#include "mpl/MdbTypes.h"

#include <cstdint>
#include <vector>

// Sort descriptions: the tables that give each character of a code page its collation weights, one weight per
// level (primary, secondary, tertiary, ...), with expansions (a character of several elements) and contractions
// (several characters of one element). A map and a search index each name one in an SRT file. Texts are compared
// level by level; with no description open, they compare as bytes.
//
// The description's tables are read into memory when it is selected, so comparisons never touch the file.

struct MDB_work_area_tag_type;

/// An SRT file and its selected description. Offsets are absolute in the file.
struct MDB_sort_type {
    MDB_file_type file = nullptr;
    std::uint32_t base = 0;        ///< where the SRT header lies in its file
    std::uint32_t description = 0; ///< the description record
    std::uint16_t codePage = 0;    ///< of the sorted texts
    std::uint32_t flags = 0;
    std::uint16_t descriptionCodePage = 0;
    std::uint16_t sortId = 0;
    std::uint32_t charTable = 0;
    std::uint32_t value16 = 0;
    std::uint32_t charRecordSize = 0;
    std::uint32_t value24 = 0;
    std::uint32_t expansions = 0;
    std::uint32_t expansionsSize = 0;
    std::uint32_t weightSetSize = 0;
    std::uint32_t value40 = 0;
    std::uint32_t contractions = 0;
    std::uint32_t contractionsSize = 0;
    std::uint32_t firstHighByte = 0;
    std::uint32_t lastHighByte = 0;
    std::uint32_t pageTable = 0;
    std::uint32_t value64 = 0;
    std::uint32_t pageEntrySize = 0;
    std::uint32_t value72 = 0;
    std::uint32_t unicodeTable = 0;
    std::uint32_t value80 = 0;
    std::uint32_t unicodeRecordSize = 0;
    std::uint32_t value88 = 0;
    std::uint32_t entryValues[2] = {}; ///< the two values of the description's table entry
    // The tables, read once.
    std::vector<std::uint8_t> charBytes; ///< 255 records, for bytes 1 to 255
    std::vector<std::uint8_t> expansionBytes;
    std::vector<std::uint8_t> contractionBytes;
    std::vector<std::uint8_t> pageBytes;
    std::vector<std::uint8_t> unicodeBytes; ///< from `unicodeTable` to the end of the description's tables
    /// Character mode 2: the descriptions of the second table, which weigh the trail bytes of lead bytes. They
    /// read through this record's file and do not own it.
    std::vector<MDB_sort_type> trails;
    bool loaded = false;
};

inline constexpr std::uint32_t MDB_sort_levels_mask = 0x7;
inline constexpr std::uint32_t MDB_sort_wide_primary = 0x100;
inline constexpr std::uint32_t MDB_sort_wide_levels = 0x200;
inline constexpr std::uint32_t MDB_sort_mixed_widths = 0x4000;
inline constexpr std::uint32_t MDB_sort_mode_shift = 10;

/// Selects the first description of the code page whose sort id is at least `sortId`, from the first table, then
/// the second. 0; 1 file not open, read failure, wrong magic or version; 3 no such description.
MDB_status_type MDB_open_srt(MDB_sort_type* sort, std::uint16_t codePage, std::uint16_t sortId);
/// Loads description `entry` of the first or second table. 0; 1; 3 entry beyond the table.
MDB_status_type MDB_read_srt_description(MDB_sort_type* sort, std::uint32_t entry, bool second);
/// Opens the named subfile of the map's database as the map's sort description, chosen by the LBL header's code
/// page and first sort id; closed again on failure.
MDB_status_type MDB_open_srt_in_image(MDB_work_area_tag_type* workArea, const char* name);
/// Closes the file and clears the record.
void MDB_close_srt(MDB_sort_type* sort);

/// The character mode of a description: 0 single byte, 1 two-byte code, 2 lead-byte tables, 3 UTF-8.
std::uint32_t MDB_srt_mode(const MDB_sort_type* sort);
bool MDB_srt_is_open(const MDB_sort_type* sort);

/// 0; 1 a byte that cannot start a character, a sequence cut short or a bad further byte (`*length` says how
/// many bytes to skip).
MDB_status_type MDB_utf8_decode(const MDB_sort_type* sort, const char* text, std::uint32_t* codePoint,
                                std::uint32_t* length);
/// The next character; `*elements` its collation elements.
const char* MDB_srt_next_char(const char* text, std::uint32_t* elements, const MDB_sort_type* sort);
/// The start of the last character before `end`.
const char* MDB_srt_prev_char(const char* start, const MDB_sort_type* sort, const char* end);
/// Characters of the text; `*elements` their collation elements.
std::uint32_t MDB_srt_char_count(const MDB_sort_type* sort, const char* text, std::uint32_t* elements);
const char* MDB_srt_skip_chars(const MDB_sort_type* sort, const char* text, std::uint32_t n);
std::uint32_t MDB_srt_prefix_bytes(const MDB_sort_type* sort, const char* text, std::uint32_t n);
/// The first byte with the same primary weight.
std::uint8_t MDB_srt_base_char(const MDB_sort_type* sort, std::uint8_t byte);

/// -1, 0 or 1: the texts compared on levels 0 to `strength`, then, when equal on every level, as at most `n` bytes.
std::int8_t MDB_collate_compare(const MDB_sort_type* sort, const char* a, const char* b, std::uint32_t n,
                                std::uint32_t strength);
/// The first place in `text` where `pattern` matches; position and length in characters. Null when none.
const char* MDB_collate_find(const char* text, const MDB_sort_type* sort, const char* pattern, std::uint32_t* position,
                             std::uint32_t* length, std::uint32_t strength);
/// Strength 0, or a byte search (position and length in bytes) without a description.
const char* MDB_collate_find_text(const MDB_sort_type* sort, const char* text, const char* pattern,
                                  std::uint32_t* position, std::uint32_t* length);
