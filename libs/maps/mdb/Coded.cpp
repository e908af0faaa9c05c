#include "mdb/Coded.h"

#include "mdb/Arith.h"
#include "mdb/Labels.h"
#include "mdb/impl/Bytes.h"

#include "glo/Char.h"
#include "mpl/Callbacks.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <new>

using namespace mdb::impl;

namespace {

/// The width of a prefixed count by the low three bits of its first byte.
std::uint32_t PrefixWidth(std::uint8_t first)
{
    static constexpr std::uint8_t Widths[8] = {4, 1, 2, 1, 3, 1, 2, 1};
    return Widths[first & 7];
}

std::uint32_t PrefixValue(const std::uint8_t* p, std::uint32_t width)
{
    const std::uint32_t raw = MDB_read_le_value(p, width);
    return width == 4 ? raw >> 3 : raw >> width;
}

} // namespace

std::uint32_t MDB_read_le_value(const std::uint8_t* bytes, std::uint32_t n)
{
    std::uint32_t value = 0;
    for (std::uint32_t i = 0; i < std::min<std::uint32_t>(n, 4); ++i)
        value |= std::uint32_t{bytes[i]} << (8 * i);
    return value;
}

MDB_status_type MDB_parse_code_table(const std::uint8_t* bytes, std::uint32_t size, MDB_code_table_type* t)
{
    if (!bytes || !t || size == 0)
        return MDB_error;
    // The table's bytes come from the map: a table cut before the end of its header or of its lookup and search
    // tables, or whose widths lie outside what its fields can hold, is refused here, so that its decoders never
    // read past its bytes.
    std::uint32_t p = PrefixWidth(bytes[0]);
    if (p + 4 > size)
        return MDB_error;
    t->bytes = bytes;
    t->size = size;
    const std::uint8_t head = bytes[p];
    t->lookupBits = head & 0x0F;
    t->symbolMode = (head & 0x10) ? 1 : 8;
    t->longest = bytes[p + 1];
    t->searchCount = bytes[p + 2];
    t->symbolBits = bytes[p + 3];
    p += 4;
    // A table without search entries is whole only when its lookup table hits every code directly. Symbols of no
    // bits carry nothing: their text would stay empty however much input it consumed, so such a table is refused
    // with those whose symbols are wider than the 32 bits a symbol is handed out in.
    if (t->longest < 1 || t->longest > 32 || t->symbolBits < 1 || t->symbolBits > 32 ||
        (t->searchCount == 0 && t->lookupBits == 0))
        return MDB_error;
    t->codeBytes = static_cast<std::uint8_t>((t->longest + 7) / 8);
    t->symbolBytes = static_cast<std::uint8_t>((t->symbolBits + 7) / 8);
    if (p >= size)
        return MDB_error;
    t->baseBytes = static_cast<std::uint8_t>(PrefixWidth(bytes[p]));
    p += t->baseBytes;
    t->searchOffset = p;
    t->searchEntrySize = static_cast<std::uint8_t>(t->codeBytes + t->baseBytes + 1);
    t->lookupEntrySize = static_cast<std::uint8_t>(1 + t->symbolBytes);
    const std::uint64_t lookupAt = std::uint64_t{p} + std::uint64_t{t->searchCount} * t->searchEntrySize;
    const std::uint64_t symbolsAt =
        lookupAt + (t->lookupBits ? (std::uint64_t{1} << t->lookupBits) * t->lookupEntrySize : 0);
    if (symbolsAt > size)
        return MDB_error;
    t->search = bytes + p;
    t->lookup = t->lookupBits ? bytes + lookupAt : nullptr;
    t->symbols = bytes + symbolsAt;
    return MDB_ok;
}

MDB_status_type MDB_load_code_table(MDB_work_area_tag_type* w, std::uint32_t index, MDB_code_table_type* t)
{
    if (!w || !t)
        return MDB_error;
    bool cached = false;
    const std::vector<std::uint8_t>* bytes = nullptr;
    std::vector<std::uint8_t> buffer;
    if (auto status = MDB_get_table_record(w, index, &cached, &bytes, &buffer))
        return status;
    t->cached = cached;
    if (!cached) {
        t->owned = std::move(buffer);
        bytes = &t->owned;
    } else {
        t->owned.clear();
    }
    return MDB_parse_code_table(bytes->data(), static_cast<std::uint32_t>(bytes->size()), t);
}

MDB_status_type MDB_prepare_code_table(MDB_work_area_tag_type* w, std::uint32_t index, MDB_code_table_type* t)
{
    if (!w || !t)
        return MDB_error;
    // Only a record that still points at the cached bytes of this very table keeps them; any other is loaded.
    if (t->cached && index < 4 && !w->region.tables[index].empty() && t->bytes == w->region.tables[index].data()) {
        t->search = t->bytes + t->searchOffset;
        t->lookup = t->lookupBits ? t->search + std::uint32_t{t->searchCount} * t->searchEntrySize : nullptr;
        t->symbols = t->search + std::uint32_t{t->searchCount} * t->searchEntrySize +
                     (t->lookupBits ? (1u << t->lookupBits) * t->lookupEntrySize : 0);
        return MDB_ok;
    }
    return MDB_load_code_table(w, index, t);
}

MDB_status_type MDB_decode_code_symbol(const MDB_code_table_type* t, std::uint32_t window, std::uint32_t* symbol,
                                       std::uint8_t* length)
{
    *symbol = 0;
    *length = 0;
    // A damaged table fails the symbol rather than decoding it from bytes it does not have: a code of length 0
    // (which would consume no bits, so a text decoder would never end), a lookup entry whose low search bound lies
    // past the search table, a window below the code found, or a symbol index past the symbol table. A high bound
    // past the table is cut to its last entry: the search then stays within the entries there are.
    if (!t || !t->search || (t->searchCount == 0 && !t->lookupBits))
        return MDB_error;
    std::uint32_t low = 0, high = t->searchCount ? t->searchCount - 1u : 0;
    if (t->lookupBits) {
        const std::uint8_t* entry = t->lookup + std::size_t{window >> (32 - t->lookupBits)} * t->lookupEntrySize;
        if (entry[0] & 1) {
            *symbol = MDB_read_le_value(entry + 1, t->symbolBytes);
            *length = static_cast<std::uint8_t>((entry[0] >> 1) & 0x1F);
            return *length == 0 ? MDB_error : MDB_ok;
        }
        if (t->searchCount == 0)
            return MDB_error;
        low = (entry[0] >> 1) & 0x1F;
        high = std::min<std::uint32_t>(t->lookupEntrySize > 1 ? entry[1] : high, t->searchCount - 1u);
        if (low > high)
            return MDB_error;
    }
    const std::uint32_t v = t->longest == 32 ? window : window >> (32 - t->longest);
    const auto code = [&](std::uint32_t i) {
        return MDB_read_le_value(t->search + std::size_t{i} * t->searchEntrySize, t->codeBytes);
    };
    while (low < high) {
        const std::uint32_t mid = (low + high + 1) / 2;
        const std::uint32_t c = code(mid);
        if (c < v) {
            low = mid;
        } else if (c == v) {
            low = mid;
            break;
        } else {
            high = mid - 1;
        }
    }
    const std::uint8_t* entry = t->search + std::size_t{low} * t->searchEntrySize;
    const std::uint32_t c = code(low);
    const std::uint32_t l = entry[t->codeBytes];
    const std::uint32_t base = MDB_read_le_value(entry + t->codeBytes + 1, t->baseBytes);
    if (l == 0 || l > t->longest || v < c)
        return MDB_error;
    const std::uint64_t index = std::uint64_t{base} + (std::uint64_t{v - c} >> (t->longest - l));
    const std::uint64_t available = t->size - static_cast<std::uint64_t>(t->symbols - t->bytes);
    if (t->symbolMode == 8) {
        if ((index + 1) * t->symbolBytes > available)
            return MDB_error;
        *symbol = MDB_read_le_value(t->symbols + index * t->symbolBytes, t->symbolBytes);
    } else {
        const std::uint64_t first = index * t->symbolBits;
        if (first + t->symbolBits > available * 8)
            return MDB_error;
        std::uint64_t value = 0;
        for (std::uint32_t b = 0; b < t->symbolBits; ++b) {
            const std::uint64_t at = first + b;
            value |= std::uint64_t{(t->symbols[at / 8] >> (at % 8)) & 1u} << b;
        }
        *symbol = static_cast<std::uint32_t>(value);
    }
    *length = static_cast<std::uint8_t>(l);
    return MDB_ok;
}

/// Bits past the stream's end read as zeros: no byte beyond it is touched.
std::uint32_t MDB_read_msb_bits(MDB_msb_reader_type* r, std::uint32_t n)
{
    std::uint32_t value = 0;
    for (std::uint32_t i = 0; i < std::min<std::uint32_t>(n, 32); ++i, ++r->bit) {
        const std::uint32_t byte = r->bit / 8;
        const std::uint32_t bit = byte < r->length ? (r->bytes[byte] >> (7 - r->bit % 8)) & 1u : 0;
        value = value << 1 | bit;
    }
    return value;
}

std::uint32_t MDB_write_bits(MDB_bit_writer_type* w, std::uint32_t value, std::uint32_t n)
{
    const auto store = [&](std::uint8_t byte) {
        if (w->free <= 0)
            return false;
        w->out[w->written++] = byte;
        --w->free;
        return w->free > 0 && !(w->stopAtZero && byte == 0);
    };
    if (n % 8 == 0) {
        for (std::uint32_t i = 0; i < n / 8; ++i)
            if (!store(static_cast<std::uint8_t>(value >> (8 * i))))
                return 0;
        return 1;
    }
    for (std::uint32_t i = 0; i < n; ++i) {
        w->partial = static_cast<std::uint8_t>(w->partial | ((value >> i & 1u) << (8 - w->missing)));
        if (--w->missing == 0) {
            const std::uint8_t byte = w->partial;
            w->partial = 0;
            w->missing = 8;
            if (!store(byte))
                return 0;
        }
    }
    return 1;
}

std::uint32_t MDB_decode_code_text(std::uint8_t* out, std::int32_t length, const MDB_code_table_type* table,
                                   const std::uint8_t* input, std::uint32_t inputLength, std::uint32_t* window,
                                   std::uint32_t* windowBits, std::uint32_t* consumed)
{
    if (consumed)
        *consumed = 0;
    if (!out || length == 0 || !table || !table->search)
        return 0;
    MDB_bit_writer_type writer;
    writer.out = out;
    writer.free = length > 0 ? length : -length;
    writer.stopAtZero = length < 0;
    const bool resumable = window && windowBits;
    std::uint64_t held = 0; // bits at the top
    std::uint32_t have = 0;
    if (resumable && *windowBits > 0) {
        held = std::uint64_t{*window} << 32;
        have = std::min<std::uint32_t>(*windowBits, 32);
    }
    std::uint32_t next = 0;
    std::uint32_t used = 0;
    bool handBack = false;
    const std::uint32_t longest = table->longest;
    for (;;) {
        // The input is taken a whole byte at a time straight into the window, most significant bit first, rather
        // than through MDB_read_msb_bits: the window then holds up to seven bits more than the longest code, and
        // only those a code consumes are counted.
        while (have < longest && next < inputLength) {
            held |= std::uint64_t{input[next++]} << (56 - have);
            have += 8;
        }
        if (have < longest && resumable) {
            handBack = true;
            break;
        }
        if (have == 0)
            break;
        std::uint32_t symbol = 0;
        std::uint8_t codeLength = 0;
        if (MDB_decode_code_symbol(table, static_cast<std::uint32_t>(held >> 32), &symbol, &codeLength) != MDB_ok ||
            codeLength > have)
            break;
        held <<= codeLength;
        have -= codeLength;
        used += codeLength;
        if (!MDB_write_bits(&writer, symbol, table->symbolBits))
            break;
    }
    if (resumable) {
        *window = handBack ? static_cast<std::uint32_t>(held >> 32) : 0;
        *windowBits = handBack ? have : 0;
    }
    if (consumed)
        *consumed = used;
    return writer.written;
}

// The table store

MDB_status_type MDB_locate_table_record(MDB_work_area_tag_type* w, std::uint32_t number, std::uint32_t* start,
                                        std::uint32_t* size)
{
    auto& region = w->region;
    const std::uint32_t storeOffset = region.words[0], storeLength = region.words[1];
    if (!region.file || storeLength == 0)
        return MDB_not_found;
    // Records are found one after the other from the store's start; each is found once.
    auto& index = region.tableIndex;
    if (index.offset != storeOffset || index.length != storeLength) {
        index.records.clear();
        index.offset = storeOffset;
        index.length = storeLength;
    }
    if (number < index.records.size()) {
        *start = index.records[number].first;
        *size = index.records[number].second;
        return MDB_ok;
    }
    const std::uint64_t end = std::uint64_t{storeOffset} + storeLength;
    std::uint64_t at = index.records.empty() ? std::uint64_t{storeOffset}
                                             : std::uint64_t{index.records.back().first} + index.records.back().second;
    for (auto i = static_cast<std::uint32_t>(index.records.size());; ++i) {
        if (at >= end)
            return MDB_not_found;
        std::uint8_t head[4] = {};
        const auto n = static_cast<std::uint32_t>(std::min<std::uint64_t>(4, end - at));
        if (auto status = ReadAt(region.file, region.base, at, head, n))
            return status;
        const std::uint32_t width = PrefixWidth(head[0]);
        if (width > n)
            return MDB_not_found;
        const std::uint64_t recordSize = width + std::uint64_t{PrefixValue(head, width)};
        if (at + recordSize > end)
            return MDB_not_found;
        index.records.emplace_back(static_cast<std::uint32_t>(at), static_cast<std::uint32_t>(recordSize));
        if (i == number) {
            *start = static_cast<std::uint32_t>(at);
            *size = static_cast<std::uint32_t>(recordSize);
            return MDB_ok;
        }
        at += recordSize;
    }
}

MDB_status_type MDB_load_table_record(std::uint32_t number, MDB_work_area_tag_type* w,
                                      std::vector<std::uint8_t>* buffer)
{
    buffer->clear();
    std::uint32_t start = 0, size = 0;
    if (auto status = MDB_locate_table_record(w, number, &start, &size))
        return status;
    // The buffer is the caller's vector rather than a block of the engine's allocator; an allocation that fails
    // gives 1 all the same, as nothing may be thrown through the engine's C entries.
    try {
        buffer->resize(size);
    } catch (const std::bad_alloc&) {
        return MDB_error;
    }
    if (auto status = ReadAt(w->region.file, w->region.base, start, buffer->data(), size)) {
        buffer->clear();
        return status;
    }
    return MDB_ok;
}

MDB_status_type MDB_get_table_record(MDB_work_area_tag_type* w, std::uint32_t number, bool* cached,
                                     const std::vector<std::uint8_t>** bytes, std::vector<std::uint8_t>* buffer)
{
    *cached = false;
    *bytes = nullptr;
    if (number < 4) {
        auto& slot = w->region.tables[number];
        if (w->region.tableLoading[number])
            slot.clear();
        if (slot.empty()) {
            w->region.tableLoading[number] = true;
            if (auto status = MDB_load_table_record(number, w, &slot))
                return status;
            w->region.tableLoading[number] = false;
        }
        *cached = true;
        *bytes = &slot;
        return MDB_ok;
    }
    if (auto status = MDB_load_table_record(number, w, buffer))
        return status;
    *bytes = buffer;
    return MDB_ok;
}

// Sorted roads

MDB_status_type MDB_read_sorted_road(MDB_work_area_tag_type* w, std::uint32_t index, MDB_sorted_road_type* entry)
{
    *entry = MDB_sorted_road_type{};
    const auto& network = w->network;
    const auto& table = network.sortedRoads;
    if (table.recordSize == 0 || index >= table.count || !network.file)
        return MDB_error;
    MDB_bit_reader_type reader;
    if (!network.sortedRoadsInBits) {
        const std::uint64_t at = std::uint64_t{network.base} + table.offset + std::uint64_t{index} * table.recordSize;
        // The file hooks take signed 32-bit offsets: an entry beyond 2 GiB lies in no file they can read.
        if (at > 0x7FFFFFFF)
            return MDB_error;
        if (auto status = MDB_bits_start_file(network.file, static_cast<std::uint32_t>(at), 0, &reader))
            return status;
        std::uint32_t road = 0, label = 0;
        if (auto status = MDB_bits_read(&reader, &road, 22))
            return status;
        if (auto status = MDB_bits_read(&reader, &label, 2))
            return status;
        entry->road = road;
        entry->labelNumber = label;
        return MDB_ok;
    }
    const std::uint64_t bit = std::uint64_t{index} * table.recordSize;
    const std::uint64_t at = std::uint64_t{network.base} + table.offset + bit / 8;
    // As above: past the hooks' signed 32-bit offsets.
    if (at > 0x7FFFFFFF)
        return MDB_error;
    if (auto status = MDB_bits_start_file(network.file, static_cast<std::uint32_t>(at),
                                          static_cast<std::uint32_t>(bit % 8), &reader))
        return status;
    const auto field = [&](std::uint32_t width, std::uint32_t& out) -> MDB_status_type {
        out = 0;
        return width == 0 ? MDB_ok : MDB_bits_read(&reader, &out, std::min<std::uint32_t>(width, 32));
    };
    std::uint32_t label = 0, road = 0, zip = 0, city = 0;
    // A road offset shift past 24 bits comes from a damaged header, as the road readers take it (no road but the
    // first would lie in any subfile): the road index then has the least width, 1 bit.
    const std::uint32_t roads = network.roadShift <= 24 ? network.roads.length >> network.roadShift : 0;
    if (auto status = field(2, label))
        return status;
    if (auto status = field(std::max<std::uint32_t>(MDB_bit_count(roads), 1), road))
        return status;
    if (w->label.zips.count)
        if (auto status = field(MDB_bit_count(w->label.zips.count), zip))
            return status;
    if (w->label.cities.count)
        if (auto status = field(MDB_bit_count(w->label.cities.count), city))
            return status;
    entry->labelNumber = label;
    entry->road = road;
    entry->zip = zip == 0 ? -1 : static_cast<std::int32_t>(zip);
    entry->city = city == 0 ? -1 : static_cast<std::int32_t>(city);
    return MDB_ok;
}

// Character classes

namespace {

/// The character of the code page as one UTF-16 unit; 0 when it has none.
char16_t Unit(std::uint32_t character, std::uint32_t codePage)
{
    char text[3] = {};
    if (character > 0xFF) {
        text[0] = static_cast<char>(character >> 8);
        text[1] = static_cast<char>(character & 0xFF);
    } else {
        text[0] = static_cast<char>(character);
    }
    return MDB_code_page_char_at(text, 0, codePage);
}

} // namespace

// The character classes are looked up with the code page's locale, as the label code expects; the platform's
// classes and its plain upper case are the same in every locale, so only a failure of that lookup counts. The label
// code hands over characters of the map's code page (a byte, or the two bytes of a double-byte character), so each
// is first turned into its UTF-16 unit and an upper case back into the code page: taken as a UTF-16 unit as it
// stands, a byte above 127 would be classed as the Latin-1 character of that number, which in most code pages is
// another one (Cyrillic "ch" as a division sign), and a lone byte of UTF-8 text would be changed into a byte that
// breaks the text. A byte that is no character of the code page has no class and no upper case.
std::uint32_t MDB_char_is_alnum(std::uint32_t character, std::uint32_t codePage)
{
    try {
        (void)mpl::CodePageToLocale(static_cast<glo::CodePage_t>(codePage));
        const char16_t unit = Unit(character, codePage);
        return unit && glo::IsAlnum(static_cast<wchar_t>(unit)) ? 1 : 0;
    } catch (...) {
        // A C entry of the map engine: nothing may cross it, and a code page it cannot read has no letters.
        return 0;
    }
}

std::uint32_t MDB_char_is_digit(std::uint32_t character, std::uint32_t codePage)
{
    try {
        (void)mpl::CodePageToLocale(static_cast<glo::CodePage_t>(codePage));
        const char16_t unit = Unit(character, codePage);
        return unit && glo::IsDigit(static_cast<wchar_t>(unit)) ? 1 : 0;
    } catch (...) {
        // A C entry of the map engine: nothing may cross it, and a code page it cannot read has no digits.
        return 0;
    }
}

std::uint32_t MDB_char_upper(std::uint32_t character, std::uint32_t codePage)
{
    try {
        (void)mpl::CodePageToLocale(static_cast<glo::CodePage_t>(codePage));
        const char16_t unit = Unit(character, codePage);
        if (!unit)
            return character;
        const auto upper = static_cast<char16_t>(glo::ToUpperChar(static_cast<wchar_t>(unit)));
        if (upper == unit)
            return character;
        char16_t wide[2] = {upper, 0};
        char narrow[4] = {};
        std::memcpy(narrow, wide, sizeof wide);
        MDB_wide_to_code_page(narrow, sizeof narrow, codePage);
        const auto first = static_cast<unsigned char>(narrow[0]);
        if (first == 0 || narrow[0] == '?')
            return character;
        return narrow[1] ? (std::uint32_t{first} << 8 | static_cast<unsigned char>(narrow[1])) : first;
    } catch (...) {
        // A C entry of the map engine: nothing may cross it, and a character it cannot convert stays as it is.
        return character;
    }
}

// Coded number labels

MDB_status_type MDB_read_coded_number_label(MDB_work_area_tag_type* w, MDB_bit_reader_type* reader, char* buffer,
                                            std::uint32_t size, std::uint32_t* bitsUsed)
{
    size &= 0xFFFF;
    // Not even the empty text fits a buffer of no bytes.
    if (!buffer || size == 0)
        return MDB_no_room;
    buffer[0] = 0;
    const auto read = [&](std::uint32_t n, std::uint32_t& out) -> MDB_status_type {
        out = 0;
        if (n == 0)
            return MDB_ok;
        if (auto status = MDB_bits_read(reader, &out, n))
            return status;
        if (bitsUsed)
            *bitsUsed += n;
        return MDB_ok;
    };
    std::uint32_t coded = 0;
    if (auto status = read(1, coded))
        return status;
    if (!coded) {
        std::uint32_t reference = 0;
        if (auto status = read(22, reference))
            return status;
        return MDB_read_label(w, reference, buffer, size, 0, nullptr);
    }
    const auto& label = w->label;
    const MDB_section_type& a = label.later[9];  // header offset 306
    const MDB_section_type& b = label.later[10]; // header offset 320
    if (a.count == 0 || b.count == 0 || a.recordSize == 0 || b.recordSize == 0)
        return MDB_not_found;
    std::uint32_t c = 0;
    // The unary number stops once it has passed the table: a longer run of ones names no record either way.
    if (a.count >= 2)
        for (std::uint32_t bit = 1; bit && c <= a.count;) {
            if (auto status = read(1, bit))
                return status;
            if (bit)
                ++c;
        }
    if (c >= a.count)
        return MDB_error;
    const std::uint32_t t = a.flags & 7, k = (a.flags >> 3) & 3, u = b.flags & 7;
    // Records narrower than the fields that the flags announce come from a damaged header: their text and number
    // would run into the next record.
    if (t + k > a.recordSize || u > b.recordSize)
        return MDB_error;
    const auto recordA = [&](std::uint32_t i, char* text, std::uint32_t& start) -> MDB_status_type {
        std::uint8_t bytes[16] = {};
        if (auto status = ReadAt(label.file, label.base, a.offset + std::uint64_t{i} * a.recordSize, bytes, t + k))
            return status;
        if (text)
            std::memcpy(text, bytes, t);
        start = MDB_read_le_value(bytes + t, k);
        return MDB_ok;
    };
    char text[16] = {};
    std::uint32_t s = 0, nextStart = 0;
    if (auto status = recordA(c, text, s))
        return status;
    if (c + 1 < a.count) {
        if (auto status = recordA(c + 1, nullptr, nextStart))
            return status;
    } else {
        nextStart = b.count;
    }
    // A starting number below the one before it (a damaged table) gives a range of no records, as an equal one does.
    if (nextStart <= s)
        return MDB_error;
    const std::uint32_t range = nextStart - s;
    std::uint32_t offset = 0;
    if (range >= 2) {
        const std::uint32_t bits = MDB_bit_count(range - 1);
        if (bits > 32)
            return MDB_no_room;
        if (auto status = read(bits, offset))
            return status;
    }
    if (std::uint64_t{s} + offset >= b.count)
        return MDB_error;
    // The table texts are stored as the bytes of a label, so they take the form that the map's label decoders give
    // eight-bit text: control bytes become blanks, and double-byte characters stay whole.
    std::uint32_t pairSum = 0;
    std::string result(text, strnlen(text, t));
    if (auto status = MDB_scan_label_bytes(result, label.coding, label.codePage, pairSum))
        return status;
    char more[16] = {};
    if (auto status = ReadAt(label.file, label.base, b.offset + (std::uint64_t{s} + offset) * b.recordSize, more, u))
        return status;
    std::string tail(more, strnlen(more, u));
    if (auto status = MDB_scan_label_bytes(tail, label.coding, label.codePage, pairSum))
        return status;
    result += tail;
    const std::uint32_t digits = (label.poiProperties.flags >> 9) & 0x0F;
    // Up to fifteen digits: 10^D - 1 may need more than 32 bits, which no field can hold.
    std::uint64_t limit = 1;
    for (std::uint32_t i = 0; i < digits; ++i)
        limit *= 10;
    const auto valueBits = static_cast<std::uint32_t>(std::bit_width(limit - 1));
    if (valueBits > 32 || result.size() + digits + 1 > size)
        return MDB_no_room;
    // A digit count of 0 reads no bits and still gives the number 0, as "%0*u" of width 0 writes it.
    std::uint32_t value = 0;
    if (auto status = read(valueBits, value))
        return status;
    char number[16] = {};
    std::snprintf(number, sizeof number, "%0*u", static_cast<int>(digits), value);
    result += number;
    MDB_copy_text(buffer, result.c_str(), size);
    return MDB_ok;
}
