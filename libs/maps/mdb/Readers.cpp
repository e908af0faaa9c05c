#include "mdb/Readers.h"

#include "glo/Assert.h"
#include "mpl/MdbFile.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

void MDB_alloc(std::uint32_t size, void** out)
{
    glo::Assert(out != nullptr);
    // At least one byte: an allocation of none may give null, which every caller takes for a lack of memory.
    *out = std::malloc(std::max<std::uint32_t>(size, 1));
}

void MDB_free(void** p)
{
    if (p && *p)
        std::free(*p);
}

// Byte reader

MDB_status_type MDB_byte_reader_init(MDB_byte_reader_type* reader, MDB_file_type file, std::int32_t start,
                                     std::uint8_t* window, std::uint16_t capacity)
{
    // A window of no bytes would refill nothing, again and again, and read for ever.
    if (!mpl::MdbFileIsOpen(file) || capacity == 0 || !window)
        return MDB_error;
    reader->file = file;
    reader->fetchOffset = start;
    // A file whose end cannot be found has no bytes to hand out, rather than the largest size there is.
    const auto size = mpl::MdbFileSeek(file, 0, 2);
    reader->fileSize = size < 0 ? 0 : static_cast<std::uint32_t>(size);
    reader->capacity = static_cast<std::uint8_t>(std::min<std::uint16_t>(capacity, 255));
    reader->cursor = reader->capacity;
    reader->first = reader->capacity;
    reader->window = window;
    return MDB_ok;
}

MDB_status_type MDB_byte_reader_read(MDB_byte_reader_type* reader, void* destination, std::uint16_t count)
{
    auto* out = static_cast<std::uint8_t*>(destination);
    while (count > 0) {
        if (reader->cursor >= reader->capacity) {
            // A negative offset would read where the file happens to stand: the read hook takes -1 for that.
            if (reader->fetchOffset < 0 || static_cast<std::uint32_t>(reader->fetchOffset) >= reader->fileSize)
                return MDB_error;
            const std::uint32_t left = reader->fileSize - static_cast<std::uint32_t>(reader->fetchOffset);
            const auto b = static_cast<std::uint8_t>(std::min<std::uint32_t>(reader->capacity, left));
            reader->cursor = static_cast<std::uint8_t>(reader->capacity - b);
            reader->first = reader->cursor;
            const auto status = mpl::MdbFileRead(reader->file, reader->fetchOffset, reader->window + reader->cursor, b);
            reader->fetchOffset += b;
            if (status != 0) {
                // The window holds nothing that was read: a later read refills rather than hand out those bytes.
                reader->cursor = reader->first = reader->capacity;
                return status;
            }
        }
        const auto n = std::min<std::uint32_t>(count, reader->capacity - reader->cursor);
        std::memcpy(out, reader->window + reader->cursor, n);
        out += n;
        reader->cursor = static_cast<std::uint8_t>(reader->cursor + n);
        count = static_cast<std::uint16_t>(count - n);
    }
    return MDB_ok;
}

MDB_status_type MDB_byte_reader_seek(MDB_byte_reader_type* reader, std::int32_t offset)
{
    // Only the bytes of the last refill count: a short one at the file's end leaves the front of the window stale.
    const std::int64_t validFrom = std::int64_t{reader->fetchOffset} - (reader->capacity - reader->first);
    if (validFrom <= offset && offset < reader->fetchOffset) {
        reader->cursor = static_cast<std::uint8_t>(reader->capacity - (reader->fetchOffset - offset));
    } else {
        reader->cursor = reader->first = reader->capacity;
        reader->fetchOffset = offset;
    }
    return MDB_ok;
}

// Forward bit reader

namespace {

/// n bits (1 to 32) of `word` starting at bit `from`.
inline std::uint32_t Field(std::uint32_t word, std::uint32_t from, std::uint32_t n)
{
    return static_cast<std::uint32_t>((std::uint64_t{word} >> from) & ((std::uint64_t{1} << n) - 1));
}

inline std::uint32_t WindowLeft(const MDB_bit_reader_type* reader)
{
    return reader->window && reader->limit > reader->position ? reader->limit - reader->position : 0;
}

/// The next byte of the source, refilling at the window's end; false at the end of the data.
bool NextByte(MDB_bit_reader_type* reader, std::uint8_t& byte)
{
    if (!reader->window)
        return false;
    if (WindowLeft(reader) == 0) {
        reader->refill(reader);
        if (WindowLeft(reader) == 0) {
            reader->window = nullptr;
            return false;
        }
    }
    byte = *reader->window++;
    ++reader->position;
    return true;
}

/// Loads the next four bytes little-endian into the word. Fails only when the data had ended before; bytes
/// missing at the end read as 0.
bool LoadWord(MDB_bit_reader_type* reader)
{
    if (WindowLeft(reader) >= 4) {
        reader->word = static_cast<std::uint32_t>(reader->window[0]) | reader->window[1] << 8 |
                       reader->window[2] << 16 | static_cast<std::uint32_t>(reader->window[3]) << 24;
        reader->window += 4;
        reader->position += 4;
        return true;
    }
    if (!reader->window)
        return false;
    std::uint32_t word = 0;
    for (std::uint32_t i = 0; i < 4; ++i) {
        std::uint8_t byte = 0;
        if (!NextByte(reader, byte))
            break;
        word |= std::uint32_t{byte} << (8 * i);
    }
    reader->word = word;
    return true;
}

} // namespace

MDB_status_type MDB_bits_start(MDB_file_type file, std::uint32_t offset, std::uint32_t skipBits,
                               MDB_bit_refill_type refill, void* context, MDB_bit_reader_type* reader)
{
    *reader = MDB_bit_reader_type{};
    reader->position = offset;
    reader->file = file;
    reader->context = context;
    reader->refill = refill;
    // Without a refill there is no window to read from: the reader starts as one whose data has ended.
    if (!refill)
        return MDB_error;
    refill(reader);
    if (!reader->window)
        return MDB_error;
    if (skipBits > 0) {
        std::uint32_t discard = 0;
        return MDB_bits_read(reader, &discard, std::min<std::uint32_t>(skipBits, 32));
    }
    return MDB_ok;
}

MDB_status_type MDB_bits_start_file(MDB_file_type file, std::uint32_t offset, std::uint32_t skipBits,
                                    MDB_bit_reader_type* reader)
{
    return MDB_bits_start(file, offset, skipBits, MDB_bits_refill_file, nullptr, reader);
}

MDB_status_type MDB_bits_seek_file(MDB_bit_reader_type* reader, std::uint64_t offset)
{
    const MDB_file_type file = reader->file;
    const auto size = mpl::MdbFileSeek(file, 0, 2);
    if (size < 0 || offset > static_cast<std::uint64_t>(size))
        return MDB_error;
    if (offset == static_cast<std::uint64_t>(size)) {
        *reader = MDB_bit_reader_type{};
        reader->file = file;
        reader->refill = MDB_bits_refill_file;
        reader->position = static_cast<std::uint32_t>(offset);
        return MDB_ok;
    }
    return MDB_bits_start_file(file, static_cast<std::uint32_t>(offset), 0, reader);
}

MDB_status_type MDB_bits_start_memory(const MDB_memory_block_type* block, std::uint32_t offset, std::uint32_t skipBits,
                                      MDB_bit_reader_type* reader)
{
    return MDB_bits_start(nullptr, offset, skipBits, MDB_bits_refill_memory, const_cast<MDB_memory_block_type*>(block),
                          reader);
}

// The block stays in the context, so that a reader that pushed bits back can find its window again; the data
// still ends at the block's end.
void MDB_bits_refill_memory(MDB_bit_reader_type* reader)
{
    const auto* block = static_cast<const MDB_memory_block_type*>(reader->context);
    if (block && block->base && reader->position < block->length) {
        reader->limit = block->length;
        reader->window = block->base + reader->position;
    } else {
        reader->window = nullptr;
    }
}

void MDB_bits_refill_file(MDB_bit_reader_type* reader)
{
    reader->window = nullptr;
    // The seek hook takes a signed 32-bit offset: a position beyond it, or one the hook refuses, has no data.
    if (reader->position > 0x7FFFFFFF ||
        mpl::MdbFileSeek(reader->file, static_cast<std::int32_t>(reader->position), 0) < 0)
        return;
    const std::uint8_t* window = nullptr;
    const auto n = mpl::MdbFileContents(reader->file, &window, nullptr);
    if (n == 0 || !window)
        return;
    reader->window = window;
    reader->limit = reader->position + n;
}

MDB_status_type MDB_bits_read(MDB_bit_reader_type* reader, std::uint32_t* out, std::uint32_t n)
{
    // A width outside 1 to 32 has no field to give and would shift past the word: an error, the reader untouched.
    if (n == 0 || n > 32)
        return MDB_error;
    if (reader->bits >= n) {
        *out = Field(reader->word, 32 - reader->bits, n);
        reader->bits -= n;
        return MDB_ok;
    }
    const std::uint32_t have = reader->bits;
    const std::uint32_t low = have ? Field(reader->word, 32 - have, have) : 0;
    reader->bits = have + 32 - n;
    if (!LoadWord(reader))
        return MDB_error;
    *out = low | (Field(reader->word, 0, n - have) << have);
    return MDB_ok;
}

MDB_status_type MDB_bits_read_bytes(MDB_bit_reader_type* reader, void* destination, std::uint32_t count)
{
    // Bytes are only read on a byte boundary; off it a read would split bytes, so it fails instead.
    if (reader->bits % 8 != 0)
        return MDB_error;
    auto* out = static_cast<std::uint8_t*>(destination);
    while (count > 0 && reader->bits > 0) {
        *out++ = static_cast<std::uint8_t>(Field(reader->word, 32 - reader->bits, 8));
        reader->bits -= 8;
        --count;
    }
    while (count > 0) {
        const auto left = WindowLeft(reader);
        if (left == 0) {
            if (!reader->window)
                return MDB_error;
            reader->refill(reader);
            if (WindowLeft(reader) == 0) {
                reader->window = nullptr;
                return MDB_error;
            }
            continue;
        }
        const auto n = std::min(left, count);
        std::memcpy(out, reader->window, n);
        out += n;
        reader->window += n;
        reader->position += n;
        count -= n;
    }
    return MDB_ok;
}

namespace {

std::uint32_t SizedWidth(std::uint32_t largest)
{
    return largest < 0x100 ? 1 : largest < 0x10000 ? 2 : largest < 0x1000000 ? 3 : 4;
}

std::uint32_t LittleEndian(const std::uint8_t* bytes, std::uint32_t width)
{
    std::uint32_t value = 0;
    for (std::uint32_t i = 0; i < width; ++i)
        value |= std::uint32_t{bytes[i]} << (8 * i);
    return value;
}

} // namespace

MDB_status_type MDB_bits_read_sized(MDB_bit_reader_type* reader, std::uint32_t largest, std::uint32_t* out)
{
    const auto width = SizedWidth(largest);
    if (reader->bits == 0 && WindowLeft(reader) >= width) {
        *out = LittleEndian(reader->window, width);
        reader->window += width;
        reader->position += width;
        return MDB_ok;
    }
    std::uint8_t bytes[4] = {};
    const auto status = MDB_bits_read_bytes(reader, bytes, width);
    if (status == MDB_ok)
        *out = LittleEndian(bytes, width);
    return status;
}

MDB_status_type MDB_bits_read_sized_and_u16(std::uint32_t largest, std::uint16_t* out16, MDB_bit_reader_type* reader,
                                            std::uint32_t* outSized)
{
    auto status = MDB_bits_read_sized(reader, largest, outSized);
    if (status != MDB_ok)
        return status;
    std::uint32_t value = 0;
    status = MDB_bits_read_sized(reader, 0xFFFF, &value);
    if (status == MDB_ok)
        *out16 = static_cast<std::uint16_t>(value);
    return status;
}

namespace {

/// Decodes a prefix-coded number from bytes that `next` hands out in reading order.
template <typename Next>
MDB_status_type DecodePrefixed(Next&& next, std::uint32_t* out)
{
    std::uint32_t b = 0;
    if (auto status = next(b))
        return status;
    std::uint32_t further = 0;
    std::uint32_t shift = 0;
    if (b & 1) {
        *out = b >> 1;
        return MDB_ok;
    }
    if (b & 2) {
        further = 1;
        shift = 6;
    } else if (b & 4) {
        further = 2;
        shift = 5;
    } else {
        further = 3;
        shift = 5;
    }
    std::uint32_t rest = 0;
    for (std::uint32_t i = 0; i < further; ++i) {
        std::uint32_t byte = 0;
        if (auto status = next(byte))
            return status;
        rest |= byte << (8 * i);
    }
    *out = (b >> (8 - shift)) | (rest << shift);
    return MDB_ok;
}

template <typename Next>
MDB_status_type DecodeTypeCode(Next&& next, std::uint32_t* type, std::uint32_t* subtype, std::uint32_t* width)
{
    std::uint32_t f = 0;
    if (auto status = next(f))
        return status;
    if (!(f & 1)) {
        *type = f >> 3;
        *subtype = (f >> 1) & 3;
        *width = 2;
        return MDB_ok;
    }
    std::uint32_t second = 0;
    if (auto status = next(second))
        return status;
    if (!(f & 2)) {
        *type = second;
        *subtype = f >> 2;
        *width = 6;
        return MDB_ok;
    }
    std::uint32_t third = 0;
    if (auto status = next(third))
        return status;
    const std::uint32_t w = second | third << 8;
    *type = (w >> 4) & 0xFFF;
    *subtype = (f >> 2) + ((w & 0xF) << 6);
    *width = 10;
    return MDB_ok;
}

} // namespace

MDB_status_type MDB_bits_read_prefixed(MDB_bit_reader_type* reader, std::uint32_t* out)
{
    return DecodePrefixed([&](std::uint32_t& byte) { return MDB_bits_read(reader, &byte, 8); }, out);
}

MDB_status_type MDB_bits_read_type_code(MDB_bit_reader_type* reader, std::uint32_t* type, std::uint32_t* subtype,
                                        std::uint32_t* subtypeWidth)
{
    return DecodeTypeCode([&](std::uint32_t& byte) { return MDB_bits_read(reader, &byte, 8); }, type, subtype,
                          subtypeWidth);
}

MDB_status_type MDB_bits_push_back(MDB_bit_reader_type* reader, std::uint32_t value, std::uint32_t n)
{
    if (n == 0 || n > 32)
        return MDB_ok;
    const std::uint32_t back = reader->bits / 8;
    reader->position -= back;
    reader->bits = 0;
    reader->word = 0;
    // A reader whose data had ended looks for its window again too: the bits given back lie before that end.
    if (back > 0 || !reader->window || reader->position >= reader->limit) {
        reader->refill(reader);
        if (!reader->window)
            return MDB_error;
    }
    reader->bits = n;
    reader->word = n == 32 ? value : value << (32 - n);
    return MDB_ok;
}

// Most significant first

void MDB_bits_make_swapped(MDB_bit_reader_type* reader)
{
    reader->bits = 32 - reader->bits;
    reader->word = __builtin_bswap32(reader->word);
}

namespace {

/// The top-first read shared by the swapped and the backward reader: `bits` counts the bits used.
template <typename Load>
MDB_status_type ReadTopFirst(MDB_bit_reader_type* reader, std::uint32_t* out, std::uint32_t n, Load&& load)
{
    if (n == 0 || n > 32)
        return MDB_error;
    const std::uint32_t used = reader->bits;
    if (32 - used >= n) {
        *out = static_cast<std::uint32_t>(((std::uint64_t{reader->word} << used) & 0xFFFFFFFF) >> (32 - n));
        reader->bits = used + n;
        return MDB_ok;
    }
    const std::uint32_t have = 32 - used;
    const std::uint32_t high = have ? reader->word & ((std::uint32_t{1} << have) - 1) : 0;
    reader->bits = used + n - 32;
    if (!load(reader))
        return MDB_error;
    const std::uint32_t lowBits = n - have;
    const std::uint32_t low = static_cast<std::uint32_t>(std::uint64_t{reader->word} >> (32 - lowBits));
    *out = static_cast<std::uint32_t>((std::uint64_t{high} << lowBits) | low);
    return MDB_ok;
}

bool LoadSwapped(MDB_bit_reader_type* reader)
{
    if (!LoadWord(reader))
        return false;
    reader->word = __builtin_bswap32(reader->word);
    return true;
}

} // namespace

MDB_status_type MDB_bits_read_swapped(MDB_bit_reader_type* reader, std::uint32_t* out, std::uint32_t n)
{
    return ReadTopFirst(reader, out, n, LoadSwapped);
}

// Backward reader

namespace {

/// Bytes left in a backward window: from the position down to just above the limit.
inline std::uint32_t BackLeft(const MDB_bit_reader_type* reader)
{
    if (!reader->window)
        return 0;
    const std::int64_t left = std::int64_t{static_cast<std::int32_t>(reader->position)} -
                              std::int64_t{static_cast<std::int32_t>(reader->limit)};
    return left > 0 ? static_cast<std::uint32_t>(left) : 0;
}

bool PreviousByte(MDB_bit_reader_type* reader, std::uint8_t& byte)
{
    if (!reader->window)
        return false;
    if (BackLeft(reader) == 0) {
        reader->refill(reader);
        if (BackLeft(reader) == 0) {
            reader->window = nullptr;
            return false;
        }
    }
    byte = *reader->window;
    --reader->window;
    --reader->position;
    return true;
}

bool LoadBackward(MDB_bit_reader_type* reader)
{
    if (!reader->window)
        return false;
    std::uint32_t word = 0;
    for (std::uint32_t i = 0; i < 4; ++i) {
        std::uint8_t byte = 0;
        if (!PreviousByte(reader, byte))
            break;
        word |= std::uint32_t{byte} << (24 - 8 * i);
    }
    reader->word = word;
    return true;
}

} // namespace

void MDB_bits_refill_backward(MDB_bit_reader_type* reader)
{
    reader->window = nullptr;
    // As forward: a position the signed seek offset cannot hold has no data.
    if (reader->position > 0x7FFFFFFF ||
        mpl::MdbFileSeek(reader->file, static_cast<std::int32_t>(reader->position), 0) < 0)
        return;
    const std::uint8_t* window = nullptr;
    std::uint32_t before = 0;
    if (mpl::MdbFileContents(reader->file, &window, &before) == 0 || !window || before == 0)
        return;
    reader->window = window;
    reader->limit = reader->position - before;
}

MDB_status_type MDB_bits_start_backward(MDB_file_type file, std::uint32_t offset, std::uint32_t skipBits,
                                        MDB_bit_reader_type* reader)
{
    *reader = MDB_bit_reader_type{};
    reader->bits = 32;
    reader->position = offset;
    reader->file = file;
    reader->refill = MDB_bits_refill_backward;
    MDB_bits_refill_backward(reader);
    if (!reader->window)
        return MDB_error;
    while (skipBits > 0) {
        std::uint32_t discard = 0;
        const auto n = std::min<std::uint32_t>(skipBits, 32);
        if (auto status = MDB_bits_read_backward(reader, &discard, n))
            return status;
        skipBits -= n;
    }
    return MDB_ok;
}

MDB_status_type MDB_bits_read_backward(MDB_bit_reader_type* reader, std::uint32_t* out, std::uint32_t n)
{
    return ReadTopFirst(reader, out, n, LoadBackward);
}

MDB_status_type MDB_bits_read_bytes_backward(MDB_bit_reader_type* reader, void* destination, std::uint32_t count)
{
    if (reader->bits % 8 != 0)
        return MDB_error;
    auto* out = static_cast<std::uint8_t*>(destination);
    while (count > 0 && reader->bits < 32) {
        *out++ = static_cast<std::uint8_t>(((std::uint64_t{reader->word} << reader->bits) & 0xFFFFFFFF) >> 24);
        reader->bits += 8;
        --count;
    }
    for (; count > 0; --count)
        if (!PreviousByte(reader, *out++))
            return MDB_error;
    return MDB_ok;
}

MDB_status_type MDB_bits_read_prefixed_backward(MDB_bit_reader_type* reader, std::uint32_t* out)
{
    return DecodePrefixed([&](std::uint32_t& byte) { return MDB_bits_read_backward(reader, &byte, 8); }, out);
}

MDB_status_type MDB_bits_read_type_code_backward(MDB_bit_reader_type* reader, std::uint32_t* type,
                                                 std::uint32_t* subtype, std::uint32_t* subtypeWidth)
{
    return DecodeTypeCode([&](std::uint32_t& byte) { return MDB_bits_read_backward(reader, &byte, 8); }, type, subtype,
                          subtypeWidth);
}

MDB_status_type MDB_read_prefixed_at(MDB_file_type file, std::int32_t* offset, std::uint32_t* value)
{
    return DecodePrefixed(
        [&](std::uint32_t& byte) -> MDB_status_type {
            std::uint8_t b = 0;
            // A read at or past the end copies nothing and still succeeds, and -1 reads where the file stands:
            // neither gives a byte of the number.
            if (*offset < 0 || mpl::MdbFileSeek(file, 0, 2) <= *offset)
                return MDB_error;
            if (auto status = mpl::MdbFileRead(file, *offset, &b, 1))
                return static_cast<MDB_status_type>(status);
            ++*offset;
            byte = b;
            return MDB_ok;
        },
        value);
}

std::int32_t MDB_search_range(MDB_compare_type compare, void* context, std::int32_t first, std::int32_t last,
                              std::int32_t* firstMatch)
{
    if (last < first) {
        *firstMatch = first;
        return 0;
    }
    std::int64_t lo = 0;
    std::int64_t hi = std::int64_t{last} - first;
    std::int64_t mid = 0;
    std::uint32_t answer = 1;
    bool found = false;
    while (lo <= hi) {
        mid = (lo + hi) / 2;
        answer = compare(context, static_cast<std::int32_t>(first + mid));
        if (answer == 0) {
            found = true;
            break;
        }
        if (answer == 1)
            hi = mid - 1;
        else if (answer == 2)
            lo = mid + 1;
        else
            break;
    }
    if (!found) {
        *firstMatch = static_cast<std::int32_t>(first + mid + (answer == 2 ? 1 : 0));
        return 0;
    }
    // The last equal entry, between the found one and hi.
    std::int64_t c = mid;
    std::int64_t top = hi;
    while (c < top) {
        const std::int64_t m = (c + top + 1) / 2;
        const auto a = compare(context, static_cast<std::int32_t>(first + m));
        if (a == 0)
            c = m;
        else if (a == 1)
            top = m - 1;
        else
            break;
    }
    const std::int64_t lastEqual = c;
    // The first equal entry, between lo and the found one.
    std::int64_t bottom = lo;
    std::int64_t f = mid;
    while (bottom < f) {
        const std::int64_t m = (bottom + f) / 2;
        const auto a = compare(context, static_cast<std::int32_t>(first + m));
        if (a == 0)
            f = m;
        else if (a == 2)
            bottom = m + 1;
        else
            break;
    }
    *firstMatch = static_cast<std::int32_t>(first + f);
    return static_cast<std::int32_t>(lastEqual - f + 1);
}
