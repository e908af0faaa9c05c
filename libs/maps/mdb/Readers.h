#pragma once

#include "mpl/MdbTypes.h"

#include <cstdint>

// The map engine's readers. A map file is outside input: every reader stops at the end of its data with
// status 1 and never reads outside the window that its source handed out.
//
// Status of every engine call that can fail (MDB_status_type): 0 success; 1 error (bad argument, bad format,
// read failure, end of data); 2 out of memory or no room in the caller's buffer; 3 not present, not found or end
// of a walk; 4 stopped by the caller's progress callback. The engine never throws: what the file hooks let
// through (assertions) passes to the caller. Readers are plain records on the caller's stack; they own nothing.

using MDB_status_type = std::uint32_t;

inline constexpr MDB_status_type MDB_ok = 0;
inline constexpr MDB_status_type MDB_error = 1;
inline constexpr MDB_status_type MDB_no_room = 2;
inline constexpr MDB_status_type MDB_not_found = 3;
inline constexpr MDB_status_type MDB_stopped = 4;

/// Stores a heap block of `size` bytes in `*out`, null when there is no memory (the caller then returns 2).
void MDB_alloc(std::uint32_t size, void** out);
/// Frees `*p` when it is set; `*p` is left as it was.
void MDB_free(void** p);

/// A read-ahead window of up to 255 bytes over a file, for records whose field widths a header decides.
/// The window fills at its end: bytes `first .. capacity - 1` are valid after a refill.
struct MDB_byte_reader_type {
    MDB_file_type file = nullptr;
    std::int32_t fetchOffset = 0; ///< the file offset that the next refill fetches
    std::uint32_t fileSize = 0;
    std::uint8_t capacity = 0;
    std::uint8_t cursor = 0; ///< = capacity: empty
    std::uint8_t first = 0;  ///< the first valid byte of the window
    std::uint8_t* window = nullptr;
};

/// 1 when the file is not open or `capacity` is 0. `window` must hold `min(capacity, 255)` bytes.
MDB_status_type MDB_byte_reader_init(MDB_byte_reader_type* reader, MDB_file_type file, std::int32_t start,
                                     std::uint8_t* window, std::uint16_t capacity);
/// The next `count` bytes; 1 at the end of the file.
MDB_status_type MDB_byte_reader_read(MDB_byte_reader_type* reader, void* destination, std::uint16_t count);
/// Always 0.
MDB_status_type MDB_byte_reader_seek(MDB_byte_reader_type* reader, std::int32_t offset);

struct MDB_bit_reader_type;

/// Sets the reader's window and limit for its position; a null window ends the data.
using MDB_bit_refill_type = void (*)(MDB_bit_reader_type* reader);

/// A bit reader. Forward, least significant bit first: `bits` counts the bits of `word` not yet read, which are
/// its top bits. Most significant first (`MDB_bits_make_swapped`) and backward: `bits` counts the bits already
/// read, from the top. Over a file it points into the hooks' cache pages, which stay while the file is open.
struct MDB_bit_reader_type {
    std::uint32_t bits = 0;
    std::uint32_t word = 0;
    std::uint32_t position = 0; ///< offset of the next byte to load
    MDB_file_type file = nullptr;
    const std::uint8_t* window = nullptr; ///< the byte at `position`; null: no more data
    std::uint32_t limit = 0;              ///< forward: just past the window; backward: the offset just below it
    MDB_bit_refill_type refill = nullptr;
    void* context = nullptr;
};

struct MDB_memory_block_type {
    const std::uint8_t* base = nullptr;
    std::uint32_t length = 0;
};

MDB_status_type MDB_bits_start(MDB_file_type file, std::uint32_t offset, std::uint32_t skipBits,
                               MDB_bit_refill_type refill, void* context, MDB_bit_reader_type* reader);
MDB_status_type MDB_bits_start_file(MDB_file_type file, std::uint32_t offset, std::uint32_t skipBits,
                                    MDB_bit_reader_type* reader);
/// Moves a forward file reader to the byte at `offset`. A reader moved to the file's end has no data left (its
/// next read fails); that is not itself an error, as a block may end the file. 1 beyond the end.
MDB_status_type MDB_bits_seek_file(MDB_bit_reader_type* reader, std::uint64_t offset);
/// A reader over `block`, which must outlive it; `offset` is counted from the block's start.
MDB_status_type MDB_bits_start_memory(const MDB_memory_block_type* block, std::uint32_t offset, std::uint32_t skipBits,
                                      MDB_bit_reader_type* reader);
void MDB_bits_refill_memory(MDB_bit_reader_type* reader);
void MDB_bits_refill_file(MDB_bit_reader_type* reader);

/// The next n bits (1 to 32).
MDB_status_type MDB_bits_read(MDB_bit_reader_type* reader, std::uint32_t* out, std::uint32_t n);
/// The next `count` bytes in file order; the reader stands on a byte boundary (else 1).
MDB_status_type MDB_bits_read_bytes(MDB_bit_reader_type* reader, void* destination, std::uint32_t count);
/// A little-endian value of as many bytes (1 to 4) as `largest` needs.
MDB_status_type MDB_bits_read_sized(MDB_bit_reader_type* reader, std::uint32_t largest, std::uint32_t* out);
MDB_status_type MDB_bits_read_sized_and_u16(std::uint32_t largest, std::uint16_t* out16, MDB_bit_reader_type* reader,
                                            std::uint32_t* outSized);
/// A number of 1 to 4 bytes whose first byte's low bits give the length (0bxxxxxxx1: 7 bits, 0b...10: 14,
/// 0b..100: 21, 0b..000: 29).
MDB_status_type MDB_bits_read_prefixed(MDB_bit_reader_type* reader, std::uint32_t* out);
/// A type code of one, two or three bytes.
MDB_status_type MDB_bits_read_type_code(MDB_bit_reader_type* reader, std::uint32_t* type, std::uint32_t* subtype,
                                        std::uint32_t* subtypeWidth);
/// Gives back the whole unread bytes of the word and makes `value` the next n bits; 0 without effect for n
/// outside 1 to 32.
MDB_status_type MDB_bits_push_back(MDB_bit_reader_type* reader, std::uint32_t value, std::uint32_t n);

/// Turns a forward reader, started and not yet read, into a most-significant-first one.
void MDB_bits_make_swapped(MDB_bit_reader_type* reader);
/// The next n bits, most significant first.
MDB_status_type MDB_bits_read_swapped(MDB_bit_reader_type* reader, std::uint32_t* out, std::uint32_t n);

/// A reader that walks down from `offset`: the first bit is the top bit of the byte at `offset`.
MDB_status_type MDB_bits_start_backward(MDB_file_type file, std::uint32_t offset, std::uint32_t skipBits,
                                        MDB_bit_reader_type* reader);
void MDB_bits_refill_backward(MDB_bit_reader_type* reader);
MDB_status_type MDB_bits_read_backward(MDB_bit_reader_type* reader, std::uint32_t* out, std::uint32_t n);
/// destination[0] is the byte at the reader's position, then lower offsets.
MDB_status_type MDB_bits_read_bytes_backward(MDB_bit_reader_type* reader, void* destination, std::uint32_t count);
MDB_status_type MDB_bits_read_prefixed_backward(MDB_bit_reader_type* reader, std::uint32_t* out);
MDB_status_type MDB_bits_read_type_code_backward(MDB_bit_reader_type* reader, std::uint32_t* type,
                                                 std::uint32_t* subtype, std::uint32_t* subtypeWidth);

/// A prefix-coded number read through the read hook; `*offset` moves past each byte read.
MDB_status_type MDB_read_prefixed_at(MDB_file_type file, std::int32_t* offset, std::uint32_t* value);

/// Answers 0 when entry `index` equals the key, 1 when the key lies before it, 2 after it, else stops.
using MDB_compare_type = std::uint32_t (*)(void* context, std::int32_t index);

/// The number of entries first..last equal to the key, with the first of them in `*firstMatch`; when none is
/// equal, 0 with the insertion index.
std::int32_t MDB_search_range(MDB_compare_type compare, void* context, std::int32_t first, std::int32_t last,
                              std::int32_t* firstMatch);
