#pragma once

#include "mdb/Features.h"
#include "mdb/WorkArea.h"

#include <cstdint>
#include <vector>

// Prefix codes and the small readers around them.
//
// Newer maps store some label text, index strings and coordinate deltas as canonical prefix codes. Their code
// tables are records of the RGN subfile's table store: numbered records, each a prefixed byte count and that
// many bytes; the work area keeps records 0 to 3 once read. A code table holds a search table of the codes sorted
// by value, an optional lookup table indexed by the top bits of the code window, and the symbols.
//
// Everything here is outside input: a table whose parts run past its record, or a code that names a symbol
// beyond the table, gives status 1.

/// A code table parsed once for its decoders. Its pointers point into `owned` or into the work area's cache of
/// records 0 to 3 (`cached`); the record is not copied.
struct MDB_code_table_type {
    std::uint8_t lookupBits = 0;
    std::uint8_t lookupEntrySize = 0;
    std::uint8_t longest = 0;
    std::uint8_t codeBytes = 0;
    const std::uint8_t* bytes = nullptr; ///< the whole record, its count included
    std::uint32_t size = 0;
    std::uint32_t searchOffset = 0;
    bool cached = false;
    const std::uint8_t* lookup = nullptr;
    const std::uint8_t* search = nullptr;
    const std::uint8_t* symbols = nullptr;
    std::uint8_t searchEntrySize = 0;
    std::uint8_t searchCount = 0;
    std::uint8_t symbolMode = 8; ///< 1 bit-packed, 8 byte-aligned
    std::uint8_t symbolBits = 0;
    std::uint8_t symbolBytes = 0;
    std::uint8_t baseBytes = 0;
    std::vector<std::uint8_t> owned;
};

/// The n (1 to 4) bytes as a little-endian number.
std::uint32_t MDB_read_le_value(const std::uint8_t* bytes, std::uint32_t n);

/// Parses a stored table of `size` bytes (its count first) that `table` refers to without owning.
MDB_status_type MDB_parse_code_table(const std::uint8_t* bytes, std::uint32_t size, MDB_code_table_type* table);
/// Fetches table record `index` from the table store and parses it.
MDB_status_type MDB_load_code_table(MDB_work_area_tag_type* workArea, std::uint32_t index, MDB_code_table_type* table);
/// Re-derives the pointers of a table that is still loaded, else loads it.
MDB_status_type MDB_prepare_code_table(MDB_work_area_tag_type* workArea, std::uint32_t index,
                                       MDB_code_table_type* table);
/// The symbol whose code starts at bit 31 of `window`, and the code's length.
MDB_status_type MDB_decode_code_symbol(const MDB_code_table_type* table, std::uint32_t window, std::uint32_t* symbol,
                                       std::uint8_t* length);

/// Bits of a byte string, most significant first.
struct MDB_msb_reader_type {
    const std::uint8_t* bytes = nullptr;
    std::uint32_t length = 0;
    std::uint32_t bit = 0; ///< the next bit, counted from the start
};
/// The next n (0 to 32) bits; zeros past the end.
std::uint32_t MDB_read_msb_bits(MDB_msb_reader_type* reader, std::uint32_t n);

struct MDB_bit_writer_type {
    std::uint8_t* out = nullptr;
    std::int32_t free = 0;
    bool stopAtZero = false;
    std::uint8_t missing = 8;
    std::uint8_t partial = 0;
    std::uint32_t written = 0;
};
/// Writes the n low bits of value; 0 once the writer is full or wrote its zero byte, else 1.
std::uint32_t MDB_write_bits(MDB_bit_writer_type* writer, std::uint32_t value, std::uint32_t n);

/// Decodes a coded byte string: `length` > 0 asks for exactly that many bytes, < 0 for at most -length bytes up
/// to and including the first zero byte. With `window` and `windowBits`, a string cut across blocks resumes: the
/// bits left over are handed back for the next block. Returns the bytes written. The table comes parsed, as the
/// symbol decoder takes it: a cached table is then only prepared, not parsed again, for each string.
std::uint32_t MDB_decode_code_text(std::uint8_t* out, std::int32_t length, const MDB_code_table_type* table,
                                   const std::uint8_t* input, std::uint32_t inputLength, std::uint32_t* window,
                                   std::uint32_t* windowBits, std::uint32_t* consumed);

// The table store

/// The file offset of record `number` and its size with its count; 3 beyond the store.
MDB_status_type MDB_locate_table_record(MDB_work_area_tag_type* workArea, std::uint32_t number, std::uint32_t* start,
                                        std::uint32_t* size);
MDB_status_type MDB_load_table_record(std::uint32_t number, MDB_work_area_tag_type* workArea,
                                      std::vector<std::uint8_t>* buffer);
/// Records 0 to 3 from the work area's cache (`*cached` true; `*bytes` stays valid while the map is open), others
/// read into `buffer`.
MDB_status_type MDB_get_table_record(MDB_work_area_tag_type* workArea, std::uint32_t number, bool* cached,
                                     const std::vector<std::uint8_t>** bytes, std::vector<std::uint8_t>* buffer);

// Sorted roads

struct MDB_sorted_road_type {
    std::uint32_t labelNumber = 0;
    std::uint32_t road = MDB_none;
    std::int32_t city = -1;
    std::int32_t zip = -1;
};
/// Entry `index` of the NET sorted-road table; 1 beyond the table or for a record size of 0. It takes no file
/// handle of its own: every caller reads the entries at random, through the work area's NET handle for random
/// reads, so that the handle of the sequential walks keeps its place.
MDB_status_type MDB_read_sorted_road(MDB_work_area_tag_type* workArea, std::uint32_t index,
                                     MDB_sorted_road_type* entry);

// Character classes of a code page's text

std::uint32_t MDB_char_is_alnum(std::uint32_t character, std::uint32_t codePage);
std::uint32_t MDB_char_is_digit(std::uint32_t character, std::uint32_t codePage);
std::uint32_t MDB_char_upper(std::uint32_t character, std::uint32_t codePage);
inline std::uint32_t MDB_char_is_ascii(std::uint32_t character)
{
    return character < 128 ? 1 : 0;
}

/// A label built from a prefix text, a table text and a zero-padded number, or a plain label reference.
MDB_status_type MDB_read_coded_number_label(MDB_work_area_tag_type* workArea, MDB_bit_reader_type* reader, char* buffer,
                                            std::uint32_t size, std::uint32_t* bitsUsed);
