/*
 * Reads sort descriptions out of an open file and uses their tables to order and search text.
 * MDB_open_srt finds a description through the header's two entry tables, and LoadDescription
 * brings it, its tables and, in mode 2, its trail descriptions into the handle. After that, text
 * passes through Look, which cuts off one character or contraction, and GroupWeights, which turns
 * it into the weights of one level. MDB_collation_type runs two texts through both in step, and
 * comparison and search repeat this level by level. Without an open description they work on plain
 * bytes.
 */
#include "mdb/Sort.h"

#include "mdb/Arith.h"
#include "mdb/WorkArea.h"
#include "mdb/impl/Bytes.h"

#include <algorithm>
#include <cstring>
#include <string>

using namespace mdb::impl;

namespace {

// The last header field read is the 2-byte value at 35, so 37 bytes cover everything ReadHeader
// uses.
constexpr std::uint32_t HeaderBytes = 37;
constexpr std::uint32_t EntryBytes = 16;
// The last description field is the 4-byte value at 88, so 92 bytes cover all of them.
constexpr std::uint32_t DescriptionBytes = 92;
// One record for each byte value from 1 to 255; byte 0 ends a text and has none.
constexpr std::uint32_t CharRecords = 255;
// Room for the weights one group yields at one level. Element and set counts come from 3-bit
// fields plus 1, so a group has at most 8 and nothing is cut off.
constexpr std::uint32_t MaxPending = 10;
/// The tables of one description are read whole; none of ours comes near this.
constexpr std::uint32_t LargestTable = 16u << 20;

// `offset` counts from the start of the file, not from the description. An empty table is valid
// and leaves `out` empty.
MDB_status_type ReadTable(const MDB_sort_type* sort, std::uint32_t offset, std::uint64_t size,
                          std::vector<std::uint8_t>* out)
{
    out->clear();
    if (size == 0)
        return MDB_ok;
    const std::uint32_t fileSize = FileSize(sort->file);
    // The sum is made in 64 bits so that a large offset plus size cannot wrap around and pass as
    // inside the file.
    if (size > LargestTable || std::uint64_t{offset} + size > fileSize)
        return MDB_error;
    out->resize(static_cast<std::size_t>(size));
    return ReadAt(sort->file, 0, offset, out->data(), static_cast<std::uint32_t>(size));
}

/// Reads the 2-byte length at `offset`, then at most `limit` bytes of what it covers.
MDB_status_type ReadCounted(MDB_file_type file, std::uint32_t offset, std::uint8_t* out, std::uint32_t limit)
{
    // Zeroed first because a record may be shorter than `limit`: the fields it lacks then read as
    // 0.
    std::memset(out, 0, limit);
    std::uint8_t length[2] = {};
    if (const auto status = ReadAt(file, 0, offset, length, 2))
        return status;
    // What the file ends before is left 0: the read copies what there is, like a record that says it is shorter.
    const std::uint32_t n = std::min<std::uint32_t>(U16(length), limit);
    // The read starts at `offset` again, so the length word itself lands in out[0..1] and field
    // offsets count from it. A record of length 20 read with limit 92 fills 20 bytes and leaves 72
    // zeros.
    return n ? ReadAt(file, 0, offset, out, n) : MDB_ok;
}

// Fills the byte tables from the offsets and sizes LoadDescription has just stored, so those must
// be set first. The first table that fails stops the rest.
MDB_status_type LoadTables(MDB_sort_type* sort)
{
    // Cleared before the first read and set only at the end, so MDB_srt_is_open never accepts a
    // handle whose tables are partly read.
    sort->loaded = false;
    MDB_status_type status =
        ReadTable(sort, sort->charTable, std::uint64_t{CharRecords} * sort->charRecordSize, &sort->charBytes);
    if (status == MDB_ok)
        status = ReadTable(sort, sort->expansions, sort->expansionsSize, &sort->expansionBytes);
    if (status == MDB_ok)
        status = ReadTable(sort, sort->contractions, sort->contractionsSize, &sort->contractionBytes);
    sort->pageBytes.clear();
    sort->unicodeBytes.clear();
    // A page entry must hold at least the 4-byte offset read below. If the range or entry size
    // does not qualify, the description still loads, but code points above 254 have no record.
    if (status == MDB_ok && sort->pageEntrySize >= 4 && sort->firstHighByte <= sort->lastHighByte &&
        sort->lastHighByte <= 0xFFFF) {
        // Both ends are included: high bytes 1 to 3 make 3 pages.
        const std::uint64_t pages = std::uint64_t{sort->lastHighByte - sort->firstHighByte + 1};
        status = ReadTable(sort, sort->pageTable, pages * sort->pageEntrySize, &sort->pageBytes);
        // The description gives no size for this table, so it is taken from the page that reaches
        // furthest, each page having 256 records. With 2-byte records and pages at 0 and 512, the
        // ends are 512 and 1024, and 1024 bytes are read.
        std::uint64_t end = 0;
        for (std::uint64_t i = 0; status == MDB_ok && i < pages; ++i)
            end = std::max<std::uint64_t>(end, U32(sort->pageBytes.data() + i * sort->pageEntrySize) +
                                                   std::uint64_t{256} * sort->unicodeRecordSize);
        if (status == MDB_ok)
            status = ReadTable(sort, sort->unicodeTable, end, &sort->unicodeBytes);
    }
    sort->loaded = status == MDB_ok;
    return status;
}

// Where the header's two tables of description entries lie. Index 0 is the first table, index 1
// the second, which also supplies the trail descriptions of mode 2.
struct Tables_t {
    std::uint32_t count[2] = {};
    std::uint32_t offset[2] = {};
    std::uint32_t size[2] = {};
};
MDB_status_type ReadHeader(const MDB_sort_type* sort, Tables_t* tables);

// `entryOffset` is a file offset. `second` says that the entry comes from the second table; such a
// description loads no trails of its own, which also ends the recursion after one step.
MDB_status_type LoadDescription(MDB_sort_type* sort, std::uint32_t entryOffset, bool second)
{
    std::uint8_t entry[EntryBytes] = {};
    if (const auto status = ReadCounted(sort->file, entryOffset, entry, EntryBytes))
        return status;
    // The entry stores the description's position relative to sort->base, while the table offsets
    // inside the description are relative to the description itself, hence `at +` below.
    const std::uint32_t at = sort->base + U32(entry + 8);
    std::uint8_t r[DescriptionBytes] = {};
    if (const auto status = ReadCounted(sort->file, at, r, DescriptionBytes))
        return status;
    sort->description = at;
    sort->descriptionCodePage = static_cast<std::uint16_t>(U16(r + 2));
    sort->sortId = static_cast<std::uint16_t>(U16(r + 4));
    sort->codePage = static_cast<std::uint16_t>(U16(r + 6));
    // A first-table description without a code page is treated as 1252; one from the second table
    // keeps 0.
    if (sort->codePage == 0 && !second)
        sort->codePage = 1252;
    sort->flags = U32(r + 8);
    sort->charTable = at + U32(r + 12);
    sort->value16 = U32(r + 16);
    sort->charRecordSize = U32(r + 20);
    sort->value24 = U32(r + 24);
    sort->expansions = at + U32(r + 28);
    sort->expansionsSize = U32(r + 32);
    sort->weightSetSize = U32(r + 36);
    sort->value40 = U32(r + 40);
    sort->contractions = at + U32(r + 44);
    sort->contractionsSize = U32(r + 48);
    sort->firstHighByte = U32(r + 52);
    sort->lastHighByte = U32(r + 56);
    sort->pageTable = at + U32(r + 60);
    sort->value64 = U32(r + 64);
    sort->pageEntrySize = U32(r + 68);
    sort->value72 = U32(r + 72);
    sort->unicodeTable = at + U32(r + 76);
    sort->value80 = U32(r + 80);
    sort->unicodeRecordSize = U32(r + 84);
    sort->value88 = U32(r + 88);
    sort->entryValues[0] = U32(entry);
    sort->entryValues[1] = U32(entry + 4);
    // Must come after all offsets, sizes and flags are stored, since LoadTables takes its input
    // from the handle.
    if (const auto status = LoadTables(sort))
        return status;
    sort->trails.clear();
    // Only mode 2 weighs two-byte characters through separate descriptions for their trail bytes.
    if (second || MDB_srt_mode(sort) != 2)
        return MDB_ok;
    Tables_t tables;
    if (const auto status = ReadHeader(sort, &tables))
        return status;
    // The trails keep the order of the second table because the record of a lead byte refers to
    // them by index. For the same reason an entry that fails ends the load instead of being
    // skipped, which would shift all later ones.
    for (std::uint32_t i = 0; i < tables.count[1]; ++i) {
        MDB_sort_type trail;
        trail.file = sort->file;
        trail.base = sort->base;
        if (const auto status = LoadDescription(&trail, sort->base + tables.offset[1] + i * tables.size[1], true))
            return status;
        sort->trails.push_back(std::move(trail));
    }
    return MDB_ok;
}

// Checks the signature and the 16-bit value 1 behind it before handing out table positions. The
// offsets stored are still relative to sort->base, and callers add it.
MDB_status_type ReadHeader(const MDB_sort_type* sort, Tables_t* tables)
{
    if (!mpl::MdbFileIsOpen(sort->file))
        return MDB_error;
    std::uint8_t h[HeaderBytes] = {};
    // A header shorter than 37 bytes is padded with zeros by ReadCounted, so one too short to hold
    // the signature fails the check below.
    if (ReadCounted(sort->file, sort->base, h, HeaderBytes) != MDB_ok)
        return MDB_error;
    if (std::memcmp(h + 2, "VELMOR SRT", 10) != 0 || U16(h + 12) != 1)
        return MDB_error;
    tables->count[0] = U16(h + 21);
    tables->offset[0] = U32(h + 23);
    tables->size[0] = U16(h + 27);
    tables->count[1] = U16(h + 29);
    tables->offset[1] = U32(h + 31);
    tables->size[1] = U16(h + 35);
    return MDB_ok;
}

// Character records

struct Record_t {
    // Borrowed from a table of the description, so a record must not be used after that
    // description is reloaded or closed.
    const std::uint8_t* bytes = nullptr; ///< the flags byte
    std::uint32_t size = 0;
    // Bits tested in this code: 0x04 a contraction offset follows the flags byte, 0x08 the
    // character can continue a contraction, 0x80 a lead byte's record names a trail description.
    std::uint8_t Flags() const { return bytes[0]; }
    // Bits 4 to 6 hold the count less one: flags 0x20 mean 3 elements.
    std::uint32_t Elements() const { return ((bytes[0] >> 4) & 7u) + 1; }
};

// Records do not say how wide their contraction offset is; it follows from the size of the
// contraction table. Weights and ContractionGroup must both take it from here, or the weights
// would be read from the wrong byte.
std::uint32_t ContractionOffsetBytes(const MDB_sort_type* sort)
{
    std::uint8_t width = 1;
    MDB_byte_width(sort->contractionsSize, &width);
    return width;
}

// Records start with byte 1, so with 6-byte records byte 65 is at 64 * 6 = 384. Returns false and
// leaves `out` alone for byte 0 or when the full set of 255 records is not loaded.
bool ByteRecord(const MDB_sort_type* sort, std::uint32_t byte, Record_t* out)
{
    if (byte == 0 || byte > CharRecords || sort->charRecordSize == 0 ||
        sort->charBytes.size() < std::size_t{CharRecords} * sort->charRecordSize)
        return false;
    out->bytes = sort->charBytes.data() + std::size_t{byte - 1} * sort->charRecordSize;
    out->size = sort->charRecordSize;
    return true;
}

bool CodePointRecord(const MDB_sort_type* sort, std::uint32_t codePoint, Record_t* out)
{
    // The byte table serves code points up to 254; from 255 on they go through the page table, 255
    // itself through high byte 0.
    if (codePoint <= 254)
        return ByteRecord(sort, codePoint, out);
    const std::uint32_t high = codePoint >> 8;
    if (sort->pageBytes.empty() || high < sort->firstHighByte || high > sort->lastHighByte ||
        sort->unicodeRecordSize == 0)
        return false;
    // The page entry is a byte offset into unicodeBytes. For code point 0x0416 with firstHighByte
    // 4 and 5-byte records, entry 0 gives the page and the record lies 0x16 * 5 = 110 bytes into
    // it.
    const std::uint32_t page =
        U32(sort->pageBytes.data() + std::size_t{high - sort->firstHighByte} * sort->pageEntrySize);
    const std::uint64_t at = std::uint64_t{page} + std::uint64_t{codePoint & 0xFF} * sort->unicodeRecordSize;
    if (at + sort->unicodeRecordSize > sort->unicodeBytes.size())
        return false;
    out->bytes = sort->unicodeBytes.data() + at;
    out->size = sort->unicodeRecordSize;
    return true;
}

/// The weight field of a record.
const std::uint8_t* Weights(const MDB_sort_type* sort, const Record_t& record, std::uint32_t* available)
{
    // The weights follow the flags byte and, where flag 0x04 is set, the contraction offset. With
    // a 2-byte offset they start at byte 3, and a 6-byte record leaves 3 bytes for them.
    std::uint32_t skip = 1;
    if (record.Flags() & 0x04)
        skip += ContractionOffsetBytes(sort);
    *available = record.size > skip ? record.size - skip : 0;
    // When `available` is 0 the pointer may lie past the record, so readers must go by
    // `available`, as Weight does.
    return record.bytes + skip;
}

// Position in the contraction table where the entries for this record's character begin. It is
// stored low byte first: 0x34 0x12 means 0x1234. Meaningful only when flag 0x04 is set.
std::uint32_t ContractionGroup(const MDB_sort_type* sort, const Record_t& record)
{
    std::uint32_t offset = 0;
    const std::uint32_t n =
        std::min<std::uint32_t>(ContractionOffsetBytes(sort), record.size > 1 ? record.size - 1 : 0);
    for (std::uint32_t i = 0; i < n; ++i)
        offset |= std::uint32_t{record.bytes[1 + i]} << (8 * i);
    return offset;
}

// Width in bits of the weight at a level. Weight adds these up to find a field, so the widths must
// match the packing of the tables. Levels from 5 on have width 0.
std::uint32_t LevelWidth(std::uint32_t flags, std::uint32_t level)
{
    if (flags & MDB_sort_mixed_widths) {
        constexpr std::uint32_t Widths[5] = {16, 10, 6, 16, 16};
        return level < 5 ? Widths[level] : 0;
    }
    if (level == 0)
        return flags & MDB_sort_wide_primary ? 16 : 8;
    return level < 5 ? (flags & MDB_sort_wide_levels ? 8 : 4) : 0;
}

// The weights of all levels are packed back to back from the lowest bit up. With mixed widths,
// level 2 starts at bit 16 + 10 = 26: that is byte 3, shifted right by 2 and masked to 6 bits.
std::uint32_t Weight(const MDB_sort_type* sort, const std::uint8_t* field, std::uint32_t available, std::uint32_t level)
{
    std::uint32_t bit = 0;
    for (std::uint32_t l = 0; l < level; ++l)
        bit += LevelWidth(sort->flags, l);
    const std::uint32_t width = LevelWidth(sort->flags, level);
    if (width == 0)
        return 0;
    std::uint32_t value = 0;
    // No field here needs more than 16 bits counted from its first byte, shift included, so three
    // bytes hold any of them.
    const std::uint32_t firstByte = bit / 8;
    // Only the bytes of the record (or of the weight set) are read: a field that its description's record size cuts
    // short reads as zeros past it, rather than take the next record's bytes or run past the end of the table.
    for (std::uint32_t i = 0; i < 3 && firstByte + i < available; ++i)
        value |= std::uint32_t{field[firstByte + i]} << (8 * i);
    return (value >> (bit % 8)) & ((1u << width) - 1);
}

// Tells whether a byte opens a two-byte character. Modes 0 and 3 have none: the first goes byte by
// byte, the second decodes UTF-8.
bool IsLead(const MDB_sort_type* sort, std::uint8_t byte)
{
    const std::uint32_t mode = MDB_srt_mode(sort);
    if (mode == 0 || mode == 3)
        return false;
    switch (sort->codePage) {
    case 936:
    case 950:
    case 949:
        return byte >= 0x81 && byte <= 0xFE;
    case 932:
        // In code page 932 the bytes 0xA0 to 0xDF are single characters, which is why the range
        // has a gap.
        return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
    default:
        return false;
    }
}

// When this holds, each byte is one character and one element, so callers may use strlen and
// pointer arithmetic instead of walking the text through Look.
bool Simple(const MDB_sort_type* sort)
{
    return MDB_srt_mode(sort) == 0 && sort->expansionsSize == 0 && sort->contractionsSize == 0;
}

// Code points whose weights GroupWeights computes from their value instead of reading a record.
bool Ideograph(std::uint32_t cp)
{
    return (cp >= 0x3400 && cp <= 0x4DBF) || (cp >= 0x4E00 && cp <= 0x9FBB) || (cp >= 0x20000 && cp <= 0x2A6D6);
}

/// What one step over the text meets.
struct Group_t {
    // How GroupWeights weighs the group: Plain by its byte, at the first level only; Record and
    // Contraction from the tables; Ideograph by a formula; Code by its two-byte value at every
    // level; None not at all.
    enum class Kind_t { Plain, Record, Ideograph, Code, Contraction, None };
    Kind_t kind = Kind_t::Plain;
    std::uint32_t bytes = 1;
    // Weight sets the group stands for; search measures in these, not in characters.
    std::uint32_t elements = 1;
    std::uint32_t value = 0;                   ///< code point or two-byte code
    Record_t record;                           ///< Kind_t::Record
    // Points into the `trails` of the text's description, so it holds only while that vector is
    // unchanged.
    const MDB_sort_type* owner = nullptr;      ///< the description whose tables weigh it, when not the text's
    const std::uint8_t* contraction = nullptr; ///< Kind_t::Contraction: its first weight set
};

/// Whether the character at `t` can continue a contraction. It is one of the text's description, or, for a lead
/// byte in mode 2 whose record names a trail description, its trail byte's character there.
bool ContinuesContraction(const MDB_sort_type* text, const std::uint8_t* t)
{
    Record_t record;
    if (!ByteRecord(text, t[0], &record))
        return false;
    // ByteRecord has refused byte 0 above, so t[1] is still within the text, at worst its
    // terminator.
    if (MDB_srt_mode(text) == 2 && IsLead(text, t[0]) && t[1] != 0 && (record.Flags() & 0x80)) {
        std::uint32_t available = 0;
        // For a lead byte with flag 0x80 the first-level field is an index into `trails`, not a
        // weight.
        const std::uint32_t entry = Weight(text, Weights(text, record, &available), available, 0);
        Record_t trail;
        return entry < text->trails.size() && ByteRecord(&text->trails[entry], t[1], &trail) && (trail.Flags() & 0x08);
    }
    return record.Flags() & 0x08;
}

/// The contraction that starts at `text` among the group of `record`, a record of `sort`, if any; `described` is
/// the description of the text, which weighs the character that follows.
const std::uint8_t* MatchContraction(const MDB_sort_type* described, const MDB_sort_type* sort, const Record_t& record,
                                     const char* text, std::uint32_t charBytes, std::uint32_t* matchedBytes,
                                     std::uint32_t* sets)
{
    const auto* t = reinterpret_cast<const std::uint8_t*>(text);
    // A contraction needs a further character, so the table is searched only if the next one is
    // flagged as able to continue one.
    if (t[charBytes] == 0 || !ContinuesContraction(described, t + charBytes))
        return nullptr;
    const auto& table = sort->contractionBytes;
    std::size_t at = ContractionGroup(sort, record);
    while (at < table.size()) {
        // The entry's first byte packs both counts: bits 3 to 5 the bytes of text less 2, bits 0
        // to 2 the weight sets less 1. For 0x09 that is 3 bytes and 2 sets; with 4-byte sets the
        // entry is 1 + 3 + 8 = 12 bytes long.
        const std::uint8_t h = table[at];
        const std::uint32_t c = ((h >> 3) & 7u) + 2;
        const std::uint32_t weightSets = (h & 7u) + 1;
        const std::size_t length = 1 + c + std::size_t{weightSets} * sort->weightSetSize;
        if (at + length > table.size())
            return nullptr;
        const std::uint8_t* chars = table.data() + at + 1;
        // Entries for one character stand together, so the first that opens with another character
        // ends the group.
        if (chars[0] != t[0] || (charBytes == 2 && chars[1] != t[1]))
            return nullptr;
        std::uint32_t i = 0;
        // The first entry that fits wins. Where one contraction is the beginning of another, the
        // longer is found only if it stands earlier in the table.
        while (i < c && t[i] != 0 && chars[i] == t[i])
            ++i;
        if (i == c) {
            *matchedBytes = c;
            *sets = weightSets;
            return chars + c;
        }
        at += length;
    }
    return nullptr;
}

// Classifies what starts at `text` and tells how many bytes it takes. Stepping, counting and
// weighing all rely on this one function, so they agree on where characters end.
Group_t Look(const MDB_sort_type* sort, const char* text)
{
    Group_t g;
    const auto* t = reinterpret_cast<const std::uint8_t*>(text);
    // The terminator takes no bytes; callers test for it themselves before they advance.
    if (t[0] == 0) {
        g.kind = Group_t::Kind_t::None;
        g.bytes = 0;
        g.elements = 0;
        return g;
    }
    if (!MDB_srt_is_open(sort) || Simple(sort)) {
        // For a Plain group `value` stays 0 here; WithValue puts the byte in before weighing.
        g.kind = MDB_srt_is_open(sort) && ByteRecord(sort, t[0], &g.record) ? Group_t::Kind_t::Record
                                                                            : Group_t::Kind_t::Plain;
        return g;
    }
    const std::uint32_t mode = MDB_srt_mode(sort);
    if (mode == 3) {
        std::uint32_t cp = 0;
        std::uint32_t length = 1;
        const bool good = MDB_utf8_decode(sort, text, &cp, &length) == MDB_ok;
        // The decoder reports a length for malformed input too, so the walk goes on past it.
        g.bytes = std::max<std::uint32_t>(length, 1);
        g.value = cp;
        if (good && Ideograph(cp)) {
            g.kind = Group_t::Kind_t::Ideograph;
            // Two elements because GroupWeights gives an ideograph two weights at each level.
            g.elements = 2;
        } else if (good && CodePointRecord(sort, cp, &g.record)) {
            g.kind = Group_t::Kind_t::Record;
            g.elements = g.record.Elements();
        } else {
            // Malformed sequences and code points without a record are passed over: they yield no
            // weights, so no level sees them.
            g.kind = Group_t::Kind_t::None;
            g.elements = 0;
        }
        // Mode 3 is done here; the contraction table is not consulted for it.
        return g;
    }
    // A lead byte that is last in the text has no partner and goes on as a single byte below.
    if (IsLead(sort, t[0]) && t[1] != 0) {
        // Mode 2: a lead byte's record names the description of its trail bytes. Otherwise, and on any failure,
        // two-byte characters weigh as their code.
        g.kind = Group_t::Kind_t::Code;
        g.bytes = 2;
        // Bytes 0x81 0x40 give 0x8140.
        g.value = t[0] * 256u + t[1];
        Record_t lead;
        if (mode == 2 && ByteRecord(sort, t[0], &lead) && (lead.Flags() & 0x80)) {
            std::uint32_t available = 0;
            const std::uint32_t entry = Weight(sort, Weights(sort, lead, &available), available, 0);
            Record_t trail;
            if (entry < sort->trails.size() && ByteRecord(&sort->trails[entry], t[1], &trail)) {
                const MDB_sort_type* owner = &sort->trails[entry];
                g.kind = Group_t::Kind_t::Record;
                // The trail byte's record, weight widths and expansion table belong to the trail
                // description, so weighing must use that and not the text's.
                g.owner = owner;
                g.record = trail;
                g.elements = trail.Elements();
                std::uint32_t matched = 0;
                std::uint32_t sets = 0;
                if (trail.Flags() & 0x04) {
                    if (const auto* weights = MatchContraction(sort, owner, trail, text, 2, &matched, &sets)) {
                        g.kind = Group_t::Kind_t::Contraction;
                        g.bytes = matched;
                        g.elements = sets;
                        g.contraction = weights;
                    }
                }
            }
        }
        return g;
    }
    // A character whose record lies outside the loaded table weighs as its byte at the first level: a damaged
    // description then still tells different texts apart instead of calling them equal.
    if (!ByteRecord(sort, t[0], &g.record))
        return g;
    g.kind = Group_t::Kind_t::Record;
    g.elements = g.record.Elements();
    // On a match the whole sequence becomes one group: `bytes` covers all its characters, and its
    // weight sets replace their own records.
    if (g.record.Flags() & 0x04) {
        std::uint32_t matched = 0;
        std::uint32_t sets = 0;
        if (const auto* weights = MatchContraction(sort, sort, g.record, text, 1, &matched, &sets)) {
            g.kind = Group_t::Kind_t::Contraction;
            g.bytes = matched;
            g.elements = sets;
            g.contraction = weights;
        } else {
            g.elements = 1;
        }
    }
    return g;
}

/// The weights of a group at a level, zeros dropped; at most `MaxPending`.
std::uint32_t GroupWeights(const MDB_sort_type* text, const Group_t& g, std::uint32_t level, std::uint16_t* out)
{
    // The group's weights are read with the tables and level widths of the description that owns
    // its record.
    const MDB_sort_type* sort = g.owner ? g.owner : text;
    std::uint32_t n = 0;
    // Weight 0 means that an element does not count at this level; dropping it lets the comparison
    // go on to the next real weight.
    auto add = [&](std::uint32_t w) {
        if (w != 0 && n < MaxPending)
            out[n++] = static_cast<std::uint16_t>(w);
    };
    switch (g.kind) {
    case Group_t::Kind_t::None:
        break;
    case Group_t::Kind_t::Plain:
        // Unweighted bytes differ at the first level or not at all.
        add(level == 0 ? g.value : 0);
        break;
    case Group_t::Kind_t::Ideograph: {
        if (level == 0) {
            // Ideographs of the main block get a lower base than the others and so sort before
            // them. U+4E00 gives 0xFB40 and 0xCE00; U+20000 gives 0xFB80 + 4 = 0xFB84 and 0x8000.
            const std::uint32_t base = (g.value >= 0x4E00 && g.value <= 0x9FBB) ? 0xFB40 : 0xFB80;
            add(base + (g.value >> 15));
            add((g.value & 0xFFFF) | 0x8000);
        } else {
            // Past the first level all ideographs weigh the same, so only the first tells them
            // apart.
            add(level == 1 ? 32 : 2);
            add(level == 1 ? 32 : 2);
        }
        break;
    }
    case Group_t::Kind_t::Code:
        add(g.value);
        break;
    case Group_t::Kind_t::Contraction:
        for (std::uint32_t i = 0; i < g.elements; ++i)
            add(Weight(sort, g.contraction + std::size_t{i} * sort->weightSetSize, sort->weightSetSize, level));
        break;
    case Group_t::Kind_t::Record: {
        std::uint32_t available = 0;
        const std::uint8_t* field = Weights(sort, g.record, &available);
        // With several elements the record holds no weight but the position of its first set in
        // the expansion weights, and the sets follow each other. Index 3 with 4-byte sets and 2
        // elements reads the sets at bytes 8 and 12.
        if (g.record.Elements() > 1) {
            const std::uint32_t index = Weight(sort, field, available, 0);
            // The index into the expansion weights counts from 1: 0, or sets past the table, give no weights,
            // as a read beyond the table would.
            for (std::uint32_t i = 0; i < g.record.Elements(); ++i) {
                if (index == 0)
                    break;
                const std::uint64_t at = (std::uint64_t{index} - 1 + i) * sort->weightSetSize;
                if (at + sort->weightSetSize > sort->expansionBytes.size())
                    break;
                add(Weight(sort, sort->expansionBytes.data() + at, sort->weightSetSize, level));
            }
        } else {
            add(Weight(sort, field, available, level));
        }
        break;
    }
    }
    return n;
}

// A place in one text plus the weights already taken from it but not yet compared. `count` 0 means
// that none are waiting and the next group has to be fetched.
struct Cursor_t {
    const char* start = nullptr;
    const char* position = nullptr;
    std::uint16_t pending[MaxPending] = {};
    std::uint32_t next = 0;
    std::uint32_t count = 0;
};

/// Two texts compared on one level of the sort description.
class MDB_collation_type {
public:
    MDB_collation_type(const MDB_sort_type* sort, std::uint32_t level) : sort_(sort), level_(level)
    {
        // Bit 3 + level of the flags makes a level run from the end of the text to its start: bit
        // 4 for level 1.
        backward_ = (sort->flags >> (3 + level)) & 1;
    }

    // Waiting weights come first: the position may have reached the end while weights of the last
    // group are still to be compared.
    bool Exhausted(const Cursor_t& c) const
    {
        if (c.count != 0)
            return false;
        return backward_ ? c.position <= c.start : *c.position == 0;
    }

    // Fetches groups until one has a weight at this level, passing over those that have none. It
    // discards what was waiting, so it is called only when `count` is 0.
    void MDB_srt_next_weights(Cursor_t& c) const
    {
        c.next = 0;
        c.count = 0;
        for (;;) {
            if (backward_) {
                if (c.position <= c.start)
                    return;
                const char* p = MDB_srt_prev_char(c.start, sort_, c.position);
                // Groups are taken last to first, but the weights inside one group keep their
                // forward order.
                c.count = GroupWeights(sort_, WithValue(Look(sort_, p), p), level_, c.pending);
                c.position = p;
            } else {
                if (*c.position == 0) {
                    // Reaching the end through characters without weight leaves a single 0. It is
                    // lower than any real weight and equal to the other text's 0, so such
                    // characters at the end make no difference. A backward level reports the same
                    // case with `count` 0.
                    c.pending[0] = 0;
                    c.count = 1;
                    return;
                }
                const auto g = Look(sort_, c.position);
                c.count = GroupWeights(sort_, WithValue(g, c.position), level_, c.pending);
                c.position += std::max<std::uint32_t>(g.bytes, 1);
            }
            if (c.count != 0)
                return;
        }
    }

    // Compares at most `steps` weights of each text and returns -1, 0 or 1. A text that runs out
    // first is the lesser: "ab" against "abc" gives -1 when both begin with the same weights.
    std::int8_t MDB_srt_compare_level(const char* a, const char* b, std::uint32_t steps) const
    {
        Cursor_t ca{a, a};
        Cursor_t cb{b, b};
        if (backward_) {
            // A backward level first walks `steps` characters forward, or to the end of the text,
            // and compares from there towards the start.
            ca.position = MDB_srt_skip_chars(sort_, a, steps);
            cb.position = MDB_srt_skip_chars(sort_, b, steps);
        }
        for (std::uint32_t step = 0; step < steps; ++step) {
            const bool ea = Exhausted(ca);
            const bool eb = Exhausted(cb);
            if (ea)
                return eb ? 0 : -1;
            if (eb)
                return 1;
            if (ca.count == 0)
                MDB_srt_next_weights(ca);
            if (cb.count == 0)
                MDB_srt_next_weights(cb);
            // Only a backward level gets here with nothing fetched: the rest of that text has no
            // weights at this level, so it counts as ended.
            if (ca.count == 0 || cb.count == 0)
                return ca.count == cb.count ? 0 : ca.count == 0 ? -1 : 1;
            const auto wa = ca.pending[ca.next];
            const auto wb = cb.pending[cb.next];
            if (wa < wb)
                return -1;
            if (wb < wa)
                return 1;
            // Resetting `count` with the last weight is what makes Exhausted look at the position
            // again and the next step fetch a new group.
            if (++ca.next >= ca.count)
                ca.next = ca.count = 0;
            if (++cb.next >= cb.count)
                cb.next = cb.count = 0;
        }
        return 0;
    }

private:
    static Group_t WithValue(Group_t g, const char* p)
    {
        // Taken as unsigned, so bytes from 0x80 up sort after ASCII where char is signed.
        if (g.kind == Group_t::Kind_t::Plain)
            g.value = static_cast<std::uint8_t>(*p);
        return g;
    }

    const MDB_sort_type* sort_;
    std::uint32_t level_;
    bool backward_ = false;
};

// Compares unsigned bytes up to `n` or to a terminator that both texts share; a shorter text is
// the lesser because its 0 is below any byte.
std::int8_t ByteCompare(const char* a, const char* b, std::uint32_t n)
{
    for (std::uint32_t i = 0; i < n; ++i) {
        const auto ca = static_cast<std::uint8_t>(a[i]);
        const auto cb = static_cast<std::uint8_t>(b[i]);
        if (ca != cb)
            return ca < cb ? -1 : 1;
        if (ca == 0)
            return 0;
    }
    return 0;
}

} // namespace

// Accepts null. A handle counts as open only while its file is open and its tables were read in
// full.
bool MDB_srt_is_open(const MDB_sort_type* sort)
{
    return sort && mpl::MdbFileIsOpen(sort->file) && sort->loaded;
}

std::uint32_t MDB_srt_mode(const MDB_sort_type* sort)
{
    return (sort->flags >> MDB_sort_mode_shift) & 7;
}

// Loads a description by its place in the first or second table, whereas MDB_open_srt searches by
// code page and sort id. The file and sort->base must be set beforehand.
MDB_status_type MDB_read_srt_description(MDB_sort_type* sort, std::uint32_t entry, bool second)
{
    Tables_t tables;
    if (const auto status = ReadHeader(sort, &tables))
        return status;
    const int t = second ? 1 : 0;
    if (entry >= tables.count[t])
        return MDB_not_found;
    return LoadDescription(sort, sort->base + tables.offset[t] + entry * tables.size[t], second);
}

// Takes the first entry, in file order and first table before second, whose code page matches and
// whose sort id is not below the one asked for. Asked for 3, ids 2, 5, 4 give 5, not the nearest.
MDB_status_type MDB_open_srt(MDB_sort_type* sort, std::uint16_t codePage, std::uint16_t sortId)
{
    Tables_t tables;
    if (const auto status = ReadHeader(sort, &tables))
        return status;
    for (int t = 0; t < 2; ++t) {
        for (std::uint32_t i = 0; i < tables.count[t]; ++i) {
            const std::uint32_t at = sort->base + tables.offset[t] + i * tables.size[t];
            std::uint8_t entry[EntryBytes] = {};
            if (ReadCounted(sort->file, at, entry, EntryBytes) != MDB_ok)
                return MDB_error;
            // Six bytes are enough for the code page at 2 and the sort id at 4, so the tables of
            // rejected descriptions are never read.
            std::uint8_t head[6] = {};
            if (ReadCounted(sort->file, sort->base + U32(entry + 8), head, sizeof head) != MDB_ok)
                return MDB_error;
            if (U16(head + 2) == codePage && U16(head + 4) >= sortId)
                return LoadDescription(sort, at, t == 1) == MDB_ok ? MDB_ok : MDB_error;
        }
    }
    return MDB_not_found;
}

// Opens the named file inside the work area's database and looks for the description its label
// names, in two ways.
MDB_status_type MDB_open_srt_in_image(MDB_work_area_tag_type* w, const char* name)
{
    MDB_clear_sort_handle(&w->sort);
    if (!w->database || !name)
        return MDB_error;
    if (const auto status = mpl::MdbFileOpenInImage(w->database, &w->sort.file, name))
        return static_cast<MDB_status_type>(status);
    auto status = MDB_open_srt(&w->sort, w->label.codePage, static_cast<std::uint16_t>(w->label.sortIds[0] & 0x7FFF));
    // Map compilers name the description in the label header as the search index header does: the two words
    // after the code page are the description's sort code page and its sort id (bit 15 cleared). Looked for by
    // the code page alone, the description beside a unit's tiles is never found and the tile cannot be opened.
    if (status == MDB_not_found)
        status = MDB_open_srt(&w->sort, w->label.sortIds[0], static_cast<std::uint16_t>(w->label.sortIds[1] & 0x7FFF));
    if (status != MDB_ok) {
        // On failure the file is closed while the handle still holds it, and then the handle is
        // cleared, so nothing half open stays in the work area.
        mpl::MdbFileClose(&w->sort.file);
        MDB_clear_sort_handle(&w->sort);
    }
    return status;
}

void MDB_close_srt(MDB_sort_type* sort)
{
    // Resetting the handle also drops its tables and trails, which ends the life of any record or
    // weight pointer taken from them.
    mpl::MdbFileClose(&sort->file);
    *sort = MDB_sort_type{};
}

// Writes `length` in every case but `codePoint` only on success, so callers must check the status
// before using the value.
MDB_status_type MDB_utf8_decode(const MDB_sort_type*, const char* text, std::uint32_t* codePoint, std::uint32_t* length)
{
    const auto* t = reinterpret_cast<const std::uint8_t*>(text);
    const std::uint8_t lead = t[0];
    std::uint32_t n = 0;
    std::uint32_t value = 0;
    if (lead < 0x80) {
        *codePoint = lead;
        *length = 1;
        return MDB_ok;
    }
    if ((lead & 0xE0) == 0xC0) {
        n = 2;
        value = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        n = 3;
        value = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        n = 4;
        value = lead & 0x07;
    } else {
        *length = 1;
        return MDB_error;
    }
    for (std::uint32_t i = 1; i < n; ++i) {
        // The text ends inside the sequence; length `i` puts the caller on the terminator, so E4
        // B8 followed by 0 gives 2.
        if (t[i] == 0) {
            *length = i;
            return MDB_error;
        }
        if ((t[i] & 0xC0) != 0x80) {
            *length = n;
            return MDB_error;
        }
        // Each further byte adds 6 bits: E4 B8 80 goes 4, 0x138, 0x4E00.
        value = value << 6 | (t[i] & 0x3F);
    }
    *codePoint = value;
    *length = n;
    return MDB_ok;
}

// Steps over one character, a contraction counting as one. At the terminator it stays where it is,
// so a repeated call cannot leave the text.
const char* MDB_srt_next_char(const char* text, std::uint32_t* elements, const MDB_sort_type* sort)
{
    if (*text == 0) {
        if (elements)
            *elements = 0;
        return text;
    }
    const auto g = Look(sort, text);
    if (elements)
        *elements = g.elements;
    return text + std::max<std::uint32_t>(g.bytes, 1);
}

// `end` must lie after `start`; MDB_srt_next_weights checks this before it calls.
const char* MDB_srt_prev_char(const char* start, const MDB_sort_type* sort, const char* end)
{
    if (!MDB_srt_is_open(sort) || start >= end || Simple(sort))
        return end - 1;
    const char* p = start;
    const char* last = start;
    // A byte alone does not show whether it opens a character, so the text is walked from the
    // start and the last character begun before `end` is returned. Each step back therefore costs
    // a walk over the text before it.
    while (p < end && *p != 0) {
        last = p;
        p = MDB_srt_next_char(p, nullptr, sort);
    }
    return last;
}

// Returns characters and, on request, elements. They differ where a character expands: two
// characters, one of them with 2 elements, count as 2 and 3.
std::uint32_t MDB_srt_char_count(const MDB_sort_type* sort, const char* text, std::uint32_t* elements)
{
    if (!MDB_srt_is_open(sort) || Simple(sort)) {
        const auto n = static_cast<std::uint32_t>(std::strlen(text));
        if (elements)
            *elements = n;
        return n;
    }
    std::uint32_t chars = 0;
    std::uint32_t total = 0;
    while (*text != 0) {
        std::uint32_t e = 0;
        text = MDB_srt_next_char(text, &e, sort);
        total += e;
        ++chars;
    }
    if (elements)
        *elements = total;
    return chars;
}

const char* MDB_srt_skip_chars(const MDB_sort_type* sort, const char* text, std::uint32_t n)
{
    for (std::uint32_t i = 0; i < n && *text != 0; ++i)
        text = MDB_srt_next_char(text, nullptr, sort);
    return text;
}

// Turns a count of characters into the bytes they take, fewer characters if the text ends first.
std::uint32_t MDB_srt_prefix_bytes(const MDB_sort_type* sort, const char* text, std::uint32_t n)
{
    return static_cast<std::uint32_t>(MDB_srt_skip_chars(sort, text, n) - text);
}

std::uint8_t MDB_srt_base_char(const MDB_sort_type* sort, std::uint8_t byte)
{
    // Control bytes stand for themselves, as do bytes up to 'Z' (90) in code page 1252 and all
    // bytes without an open description.
    if (byte < 32 || !MDB_srt_is_open(sort) || (sort->codePage == 1252 && byte < 91))
        return byte;
    Record_t record;
    if (!ByteRecord(sort, byte, &record) || record.Elements() > 1)
        return byte;
    std::uint32_t available = 0;
    const std::uint32_t weight = Weight(sort, Weights(sort, record, &available), available, 0);
    // Searches upwards for the lowest byte with the same first-level weight. If 0xE9 shares it
    // with 'E' and with nothing lower, the result is 'E'; a byte that finds no partner is returned
    // as it is.
    for (std::uint32_t b = 1; b < byte; ++b) {
        if (b == 30 || b == 31)
            continue;
        // An earlier byte whose record cannot be read, or whose weight field holds an index into the expansion
        // weights rather than a weight, is no base letter.
        Record_t other;
        if (!ByteRecord(sort, b, &other) || other.Elements() > 1)
            continue;
        std::uint32_t otherAvailable = 0;
        if (Weight(sort, Weights(sort, other, &otherAvailable), otherAvailable, 0) == weight)
            return static_cast<std::uint8_t>(b);
    }
    return byte;
}

// The lowest level that differs decides; later levels are looked at only when all before them are
// equal. With 3 levels, strength 1 compares levels 0 and 1, and strength 3 compares all three and
// then the bytes. On a level `n` limits weights, in the byte comparison bytes.
std::int8_t MDB_collate_compare(const MDB_sort_type* sort, const char* a, const char* b, std::uint32_t n,
                                std::uint32_t strength)
{
    if (!MDB_srt_is_open(sort))
        return ByteCompare(a, b, n);
    const std::uint32_t levels = (sort->flags & MDB_sort_levels_mask) + 1;
    for (std::uint32_t level = 0; level <= strength && level < levels; ++level)
        if (const auto r = MDB_collation_type{sort, level}.MDB_srt_compare_level(a, b, n))
            return r;
    // Strength counts levels from 0, so strength `levels - 1` already compares every level of the description;
    // only a strength past it asks for the bytes too, which then order texts that all levels call equal.
    return strength >= levels ? ByteCompare(a, b, n) : 0;
}

// Tries each character of the text as a start and returns the first where the pattern is equal on
// all levels asked for, or null. An empty pattern matches at once with length 0. The outputs may
// be null and are written only on a match.
const char* MDB_collate_find(const char* text, const MDB_sort_type* sort, const char* pattern, std::uint32_t* position,
                             std::uint32_t* length, std::uint32_t strength)
{
    std::uint32_t p = 0;
    std::uint32_t t = 0;
    // Measured in elements, since that is what the comparison steps through; a pattern with more
    // elements than the text cannot occur in it.
    MDB_srt_char_count(sort, pattern, &p);
    MDB_srt_char_count(sort, text, &t);
    if (p > t)
        return nullptr;
    const std::uint32_t levels = MDB_srt_is_open(sort) ? (sort->flags & MDB_sort_levels_mask) + 1 : 1;
    const char* at = text;
    for (std::uint32_t moves = 0; moves <= t - p; ++moves) {
        bool equal = true;
        for (std::uint32_t level = 0; level <= strength && level < levels && equal; ++level) {
            if (!MDB_srt_is_open(sort))
                equal = std::strncmp(at, pattern, p) == 0;
            else
                equal = MDB_collation_type{sort, level}.MDB_srt_compare_level(at, pattern, p) == 0;
        }
        if (equal) {
            // Counted in characters from the start of the text, not in bytes.
            if (position)
                *position = moves;
            if (length) {
                // The element count stands for the characters only where every character is one element: a
                // single-byte description without expansions and contractions. A UTF-8 one weighs an ideograph
                // as two elements (and a character without a record as none) even without either table, so there
                // the characters are counted, as for any other description: an ideograph found is one character
                // long, not two.
                if (!MDB_srt_is_open(sort) || Simple(sort)) {
                    *length = p;
                } else {
                    std::uint32_t sum = 0;
                    std::uint32_t chars = 0;
                    const char* q = at;
                    // Adds up characters from the match until they cover the pattern's elements. A
                    // pattern of 2 elements that matched one ideograph stops after 1 character.
                    while (sum < p && *q != 0) {
                        std::uint32_t e = 0;
                        q = MDB_srt_next_char(q, &e, sort);
                        sum += e;
                        ++chars;
                    }
                    *length = chars;
                }
            }
            return at;
        }
        // The loop's limit is in elements but each move is one character, so a text with
        // expansions can end before the limit is reached.
        if (*at == 0)
            break;
        at = MDB_srt_next_char(at, nullptr, sort);
    }
    return nullptr;
}

// Search on the first level only, so differences that show on later levels do not prevent a match.
const char* MDB_collate_find_text(const MDB_sort_type* sort, const char* text, const char* pattern,
                                  std::uint32_t* position, std::uint32_t* length)
{
    // Without a description the position and length are in bytes, which here are the characters as
    // well.
    if (!MDB_srt_is_open(sort)) {
        const char* found = std::strstr(text, pattern);
        if (found) {
            if (position)
                *position = static_cast<std::uint32_t>(found - text);
            if (length)
                *length = static_cast<std::uint32_t>(std::strlen(pattern));
        }
        return found;
    }
    return MDB_collate_find(text, sort, pattern, position, length, 0);
}
