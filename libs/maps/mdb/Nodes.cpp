/*
 * Turns a road number into a record of the node data section and follows that road from node to
 * node. The index gives the record, the record's level table gives the shape position and first
 * node, and each node's arc list gives the arc that leads on. MDB_first_node_arc sets up a walker
 * this way, and MDB_next_node_arc moves it to the arc's target and searches the list there. The
 * walker carries the road, node, level and arc between the two calls, so the first must succeed
 * before the second is used. Recently used roads, ranges and class records are kept in small
 * caches hanging from the nod state.
 */
#include "mdb/Nodes.h"

#include "mdb/Coded.h"
#include "mdb/Layout.h"
#include "mdb/RoadShapes.h"
#include "mdb/impl/Bytes.h"

#include <algorithm>
#include <bit>
#include <cstring>

using namespace mdb::impl;

/// The three caches of the node readers, four entries each, most recently used first.
struct MDB_node_caches_type {
    // Each entry holds the whole record with its bytes. It is stored before MDB_get_node_road
    // fills in the road number, so a cached copy is identified by `record` and its `road` field
    // must not be relied on.
    std::vector<MDB_node_road_type> roads;
    // A road's stretch of the node data in bytes, both ends included: from the previous road's
    // record to its own record, with the road's index number.
    struct Range_t {
        std::uint32_t first = 0, last = 0, number = 0;
    };
    std::vector<Range_t> ranges;
    // Level ranges of different roads overlap, so `record` is part of the key and has to be
    // compared along with the levels.
    struct Class_t {
        std::uint32_t record = 0;
        std::uint8_t from = 0, to = 0; ///< the levels the class record covers, to excluded
        MDB_node_class_type value;
    };
    std::vector<Class_t> classes;
};

namespace {

constexpr std::size_t CacheEntries = 4;
// The fixed fields at the front of a road record: flags 2, longitude 4, latitude 4, NET base 4,
// level entry bits 2, then three one-byte counts, 19 in all.
constexpr std::uint32_t HeadLength = 19;
constexpr std::uint32_t BlockHeadLength = 7;
/// A road record is read whole into memory; one past 64 KiB (its counts are bytes, so a real one stays far below)
/// comes from a damaged head and gives 1 rather than a read of megabytes.
constexpr std::uint32_t MostRecordBytes = 0x10000;
/// A node's arc list is read in one go of at most this many bytes, and walked for at most this many arcs: a list
/// without its last-arc mark (damaged data) then ends with 1 instead of reading on through the node data.
constexpr std::uint32_t MostArcListBytes = 1024;
constexpr int MostArcs = 4096;
// Where each optional one-bit field of a level entry lands in the entry's flags. The positions
// stay clear of bits 0 to 7 and 16 to 19, filled from the entry's first 12 bits, and of bits 8 to
// 11, which hold the speed.
constexpr std::uint8_t ClassBitPositions[6] = {12, 13, 14, 20, 21, 22};
/// Longitude and latitude widths of a node's position by its size code.
constexpr std::uint8_t CoordinateWidths[7][2] = {{12, 12}, {8, 16}, {16, 8}, {16, 16}, {12, 20}, {20, 12}, {20, 20}};

/// Bits of a byte string, least significant first; a read past the end fails.
struct Bits_t {
    const std::uint8_t* bytes = nullptr;
    std::uint32_t size = 0;
    // The next bit to read, counted from the start of `bytes`. A reader may begin in the middle of
    // a byte, as those for level entries and class bits do.
    std::uint64_t bit = 0;

    // With the byte 0xB4, reading 3 bits gives 4 and reading 5 more gives 22. A width of 0
    // succeeds with 0 and consumes nothing, which lets callers pass computed widths for absent
    // fields. On failure `out` is 0 and the position has not moved.
    bool Read(std::uint32_t n, std::uint32_t& out)
    {
        out = 0;
        if (n == 0)
            return true;
        if (n > 32 || bit + n > std::uint64_t{size} * 8)
            return false;
        for (std::uint32_t i = 0; i < n; ++i, ++bit)
            out |= std::uint32_t{(bytes[bit / 8] >> (bit % 8)) & 1u} << i;
        return true;
    }
    // Skipping exactly to the end succeeds; only a later read of at least one bit then fails.
    bool Skip(std::uint64_t n)
    {
        if (bit + n > std::uint64_t{size} * 8)
            return false;
        bit += n;
        return true;
    }
};

// Flipping the sign bit and subtracting it again carries the sign upward: 0xFFE of width 12
// becomes 0x7FE, and less 0x800 that is -2. The value must have no bits set above `width`.
std::int32_t SignExtend(std::uint32_t value, std::uint32_t width)
{
    // These widths would make the shift below undefined. A 32-bit value already has its sign in
    // place.
    if (width == 0 || width >= 32)
        return static_cast<std::int32_t>(value);
    const std::uint32_t sign = 1u << (width - 1);
    return static_cast<std::int32_t>((value ^ sign) - sign);
}

// The caches are made on first use and held by a shared pointer, so a copy of the nod state taken
// afterwards works on the same entries.
MDB_node_caches_type& Caches(MDB_nod_state_type* nod)
{
    if (!nod->caches)
        nod->caches = std::make_shared<MDB_node_caches_type>();
    return *nod->caches;
}

std::uint32_t DataOffset(const MDB_nod_state_type* nod)
{
    return nod->later[0].offset;
}
// The length of the node data section in bytes; ReadData measures every read against it.
std::uint32_t DataLength(const MDB_nod_state_type* nod)
{
    return nod->networkWord;
}
// The size of one class record, used both to lay out a road record and to step through its class
// records.
std::uint32_t LevelRecordSize(const MDB_nod_state_type* nod)
{
    return nod->later[0].recordSize;
}
std::uint32_t IndexOffset(const MDB_nod_state_type* nod)
{
    return nod->later[1].offset;
}
std::uint32_t IndexEntrySize(const MDB_nod_state_type* nod)
{
    return nod->later[1].recordSize;
}
// Index entries hold 1 to 4 bytes of value, stored as 0 to 3. An entry may be wider than its
// value, so positions step by the entry size and not by this width.
std::uint32_t IndexWidth(const MDB_nod_state_type* nod)
{
    return (nod->laterWords[1] & 3) + 1;
}

/// Reads `length` bytes at `position` of the node data section; 1 when they do not lie inside it.
MDB_status_type ReadData(const MDB_nod_state_type* nod, std::uint64_t position, std::uint32_t length, void* out)
{
    // The sum is made in 64 bits, so a large position cannot wrap round and pass as a small one.
    if (!nod->file || position + length > DataLength(nod))
        return MDB_error;
    return ReadAt(nod->file, nod->base, DataOffset(nod) + position, out, length);
}

/// Makes `bytes` hold at least `needed` bytes of the record at `position`.
MDB_status_type Ensure(const MDB_nod_state_type* nod, std::uint64_t position, std::vector<std::uint8_t>& bytes,
                       std::uint64_t needed)
{
    if (needed > MostRecordBytes)
        return MDB_error;
    if (bytes.size() >= needed)
        return MDB_ok;
    // Only the bytes not yet held are read, which lets the record grow piece by piece as its
    // counts become known. The vector is enlarged before the read, so after a failure its tail
    // holds zeros and the record has to be dropped.
    const auto have = static_cast<std::uint32_t>(bytes.size());
    bytes.resize(static_cast<std::size_t>(needed));
    return ReadData(nod, position + have, static_cast<std::uint32_t>(needed) - have, bytes.data() + have);
}

std::uint64_t RecordPosition(const MDB_nod_state_type* nod, std::uint32_t record)
{
    // Records are numbered in units of the road shift: record 0x120 with a shift of 2 lies at byte
    // 0x480. The result is 64 bits wide so that the shift loses nothing.
    return std::uint64_t{record} << std::min<std::uint32_t>(MDB_node_road_shift(nod), 31);
}

// The bits needed to store any number from 0 to n: 0 for 0, 3 for 5, 4 for 8.
std::uint32_t BitWidth(std::uint32_t n)
{
    return static_cast<std::uint32_t>(std::bit_width(n));
}

} // namespace

// A shift of 32 or more comes from a damaged header; 31 puts every record beyond the section.
std::uint32_t MDB_node_road_shift(const MDB_nod_state_type* nod)
{
    return std::min<std::uint32_t>(nod->nodeShift, 31);
}

// Node numbers scale by a shift of their own, apart from that of road records. Mixing the two up
// gives positions inside other data.
std::uint32_t MDB_node_shift(const MDB_nod_state_type* nod)
{
    return std::min<std::uint32_t>(nod->byte34, 31);
}

std::uint32_t MDB_node_road_count(const MDB_nod_state_type* nod)
{
    const std::uint32_t size = IndexEntrySize(nod);
    // The index width is at least 1, so an entry size of 0 takes the other branch and never
    // reaches the division. An index of 120 bytes with 3-byte entries counts 40 roads.
    return size >= IndexWidth(nod) ? nod->laterWords[0] / size : 0;
}

// Road records

MDB_status_type MDB_read_node_road_header(MDB_nod_state_type* nod, MDB_node_road_type* road)
{
    // The caller sets `road->record` beforehand. The other fields come from the record, and the
    // tables are kept as offsets into `bytes`, so they stay valid when the road is copied.
    const std::uint64_t at = RecordPosition(nod, road->record);
    auto& b = road->bytes;
    b.clear();
    if (at >= DataLength(nod))
        return MDB_error;
    if (auto status = Ensure(nod, at, b, HeadLength))
        return status;
    road->flags = static_cast<std::uint16_t>(U16(b.data()));
    road->referenceLon = static_cast<std::int32_t>(U32(b.data() + 2));
    road->referenceLat = static_cast<std::int32_t>(U32(b.data() + 6));
    road->netBase = U32(b.data() + 10);
    road->levelEntryBits = static_cast<std::uint16_t>(U16(b.data() + 14));
    road->levels = b[16];
    road->nodeCount = b[17];
    road->classCount = b[18];
    // `p` runs through the record in storage order. Each optional part moves all that follows it,
    // so parts must be taken in this order, and a count has to be loaded by Ensure before it can
    // move `p`.
    std::uint64_t p = HeadLength;
    road->shortCount = 0;
    if (road->flags & 0x800) {
        if (auto status = Ensure(nod, at, b, p + 1))
            return status;
        road->shortCount = b[p++];
    }
    const std::uint32_t recordSize = LevelRecordSize(nod);
    // Each class record begins with its 2-byte key: a record size below 2 (a damaged header) holds none.
    if (road->classCount && recordSize < 2)
        return MDB_error;
    road->levelTable = static_cast<std::uint32_t>(p);
    // Level entries are packed without gaps, and only the table as a whole is rounded up to a
    // byte: 3 levels of 45 bits are 135 bits, so 17 bytes.
    p += (std::uint64_t{road->levels} * road->levelEntryBits + 7) / 8;
    road->nodeTable = static_cast<std::uint32_t>(p);
    p += 3u * road->nodeCount;
    road->classRecords = static_cast<std::uint32_t>(p);
    p += std::uint64_t{road->classCount} * recordSize;
    road->shortEntries = static_cast<std::uint32_t>(p);
    p += 2u * road->shortCount;
    road->sizeCount = 0;
    // The two low flag bits give the width in bytes of a size that precedes a run of that many
    // bytes. The run is stepped over here; 0 means that neither is present.
    if (const std::uint32_t w = road->flags & 3) {
        if (auto status = Ensure(nod, at, b, p + w))
            return status;
        road->sizeCount = MDB_read_le_value(b.data() + p, w);
        p += w + std::uint64_t{road->sizeCount};
    }
    road->classBitByte = 0;
    if (road->flags & 0x1000) {
        if (auto status = Ensure(nod, at, b, p + 1))
            return status;
        road->classBitByte = b[p++] & 0x3F;
    }
    road->blockHead = 0;
    road->blockEntries = 0;
    road->blockEntryBits = 0;
    road->depositMask = 0;
    if (road->flags & 0x8000) {
        if (auto status = Ensure(nod, at, b, p + BlockHeadLength))
            return status;
        road->blockHead = b[p];
        // Stored less one, so the byte 0xFF means 256 entries and the result needs more than 8
        // bits.
        road->blockEntries = static_cast<std::uint16_t>(b[p + 1] + 1u);
        road->blockEntryBits = static_cast<std::uint8_t>(b[p + 2] + 1u);
        road->depositMask = U32(b.data() + p + 3);
        // The entries follow all seven bytes of the block's head: its head byte, then the six of count, width and
        // mask.
        p += BlockHeadLength;
        // Set only when the block is present. MDB_read_class_bits therefore tests flag 0x8000 and
        // the head's lowest bit before it uses this offset.
        road->classBitEntries = static_cast<std::uint32_t>(p);
        if (road->blockHead & 1)
            p += (std::uint64_t{road->blockEntries} * road->blockEntryBits + 7) / 8;
    }
    // Loads whatever the steps above only counted, so that the tables can then be read from
    // memory.
    return Ensure(nod, at, b, p);
}

MDB_status_type MDB_get_node_road_at(MDB_nod_state_type* nod, std::uint32_t record, MDB_node_road_type* road)
{
    auto& cache = Caches(nod).roads;
    for (std::size_t i = 0; i < cache.size(); ++i)
        if (cache[i].record == record) {
            // Moves entry i to the front and keeps the order of the others: A B C D with i = 2
            // becomes C A B D. The last entry is thus the least recently used, the one that
            // pop_back drops.
            std::rotate(cache.begin(), cache.begin() + static_cast<std::ptrdiff_t>(i),
                        cache.begin() + static_cast<std::ptrdiff_t>(i) + 1);
            *road = cache.front();
            return MDB_ok;
        }
    MDB_node_road_type read;
    read.record = record;
    if (auto status = MDB_read_node_road_header(nod, &read))
        return status;
    if (cache.size() == CacheEntries)
        cache.pop_back();
    // The cache takes its copy first, since the move below empties `read`. A record that failed to
    // read has already returned above and is never cached.
    cache.insert(cache.begin(), read);
    *road = std::move(read);
    return MDB_ok;
}

// Gives the index value of the road before `number` and that of `number` itself. With the entries
// 5, 9, 14, number 1 gives {5, 9} and number 0 gives {0, 5}, there being no earlier road.
MDB_status_type MDB_read_index_pair(MDB_nod_state_type* nod, std::uint32_t pair[2], std::uint32_t number)
{
    if (!nod->file || number >= MDB_node_road_count(nod))
        return MDB_error;
    const std::uint32_t width = IndexWidth(nod);
    for (int k = 0; k < 2; ++k) {
        pair[k] = 0;
        if (k == 0 && number == 0)
            continue;
        const std::uint32_t i = number - 1 + static_cast<std::uint32_t>(k);
        std::uint8_t bytes[4] = {};
        if (auto status =
                ReadAt(nod->file, nod->base, IndexOffset(nod) + std::uint64_t{i} * IndexEntrySize(nod), bytes, width))
            return status;
        pair[k] = MDB_read_le_value(bytes, width);
    }
    return MDB_ok;
}

MDB_status_type MDB_get_node_road(MDB_nod_state_type* nod, std::uint32_t number, MDB_node_road_type* road)
{
    std::uint32_t pair[2] = {};
    if (auto status = MDB_read_index_pair(nod, pair, number))
        return status;
    // The second value of the pair is the road's own record; the first only marks where its
    // stretch of node data begins.
    if (auto status = MDB_get_node_road_at(nod, pair[1], road))
        return status;
    road->road = number;
    return MDB_ok;
}

// Finds the road in whose stretch of node data a byte position lies. `range` receives the first
// and last byte positions and the road's number, and is left alone on failure.
MDB_status_type MDB_find_node_road_number(MDB_nod_state_type* nod, std::uint32_t position, std::uint32_t range[3])
{
    auto& cache = Caches(nod).ranges;
    const std::uint32_t shift = std::min<std::uint32_t>(MDB_node_road_shift(nod), 31);
    for (std::size_t i = 0; i < cache.size(); ++i)
        if (cache[i].first < cache[i].last && position >= cache[i].first && position <= cache[i].last) {
            std::rotate(cache.begin(), cache.begin() + static_cast<std::ptrdiff_t>(i),
                        cache.begin() + static_cast<std::ptrdiff_t>(i) + 1);
            range[0] = cache.front().first;
            range[1] = cache.front().last;
            range[2] = cache.front().number;
            return MDB_ok;
        }
    // The first road whose range ends at or after the position.
    std::uint32_t low = 0, high = MDB_node_road_count(nod);
    if (high == 0)
        return MDB_error;
    std::uint32_t pair[2] = {};
    // With the records 5, 9, 14 and a shift of 1 the stretches end at 10, 18 and 28. Position 12
    // first tries road 1 (18, not below 12), then road 0 (10, below), and settles on road 1. The
    // search relies on index values that ascend.
    while (low < high) {
        const std::uint32_t middle = low + (high - low) / 2;
        if (auto status = MDB_read_index_pair(nod, pair, middle))
            return status;
        if ((std::uint64_t{pair[1]} << shift) < position)
            low = middle + 1;
        else
            high = middle;
    }
    if (low >= MDB_node_road_count(nod))
        return MDB_error;
    // `pair` still holds the last road tried, which need not be the one found, so it is read
    // again.
    if (auto status = MDB_read_index_pair(nod, pair, low))
        return status;
    const std::uint64_t first = std::uint64_t{pair[0]} << shift;
    const std::uint64_t last = std::uint64_t{pair[1]} << shift;
    if (position < first || last > 0xFFFFFFFF)
        return MDB_error;
    MDB_node_caches_type::Range_t found{static_cast<std::uint32_t>(first), static_cast<std::uint32_t>(last), low};
    if (cache.size() == CacheEntries)
        cache.pop_back();
    cache.insert(cache.begin(), found);
    range[0] = found.first;
    range[1] = found.last;
    range[2] = found.number;
    return MDB_ok;
}

// Levels and classes

MDB_status_type MDB_decode_node_level(MDB_nod_state_type* nod, const MDB_node_road_type* road, std::uint32_t level,
                                      MDB_node_level_type* entry, bool detail, bool nodeWanted)
{
    *entry = MDB_node_level_type{};
    // Filled in ahead of the checks: node distances are counted back from the record's position
    // further down.
    entry->record = road->record;
    entry->position = static_cast<std::uint32_t>(RecordPosition(nod, road->record));
    if (level >= road->levels)
        return MDB_error;
    const std::uint32_t tableEnd =
        road->levelTable + static_cast<std::uint32_t>((std::uint64_t{road->levels} * road->levelEntryBits + 7) / 8);
    if (tableEnd > road->bytes.size())
        return MDB_error;
    // Entries can start in mid-byte: level 2 of 45-bit entries starts at bit 90 of the table.
    Bits_t in{road->bytes.data() + road->levelTable, tableEnd - road->levelTable,
              std::uint64_t{level} * road->levelEntryBits};
    std::uint32_t g = 0;
    if (!in.Read(12, g))
        return MDB_error;
    const bool external = g & 0x100;
    // An external entry splits the d bits of an internal one into d - k bits of NET value and k
    // bits of node distance. With flags 0x228, d is 18 and k is 4, so 14 + 4 bits against 18.
    // Either way the detail fields begin at the same place.
    const std::uint32_t d = ((road->flags >> 2) & 0x1F) + 8;
    const std::uint32_t k = (road->flags >> 7) & 0xF;
    if (d < k)
        return MDB_error;
    std::uint32_t value = 0;
    if (!in.Read(external ? d - k : d, value))
        return MDB_error;
    entry->netValue = external ? value + road->netBase : value;
    if (external) {
        // The node distance is a field of every external entry, whether or not its node is wanted: the detail
        // fields follow it. A distance that would place the node before the start of the node data names none.
        std::uint32_t u = 0;
        if (!in.Read(k, u))
            return MDB_error;
        if (nodeWanted) {
            if (u > entry->position)
                return MDB_error;
            // Nodes lie before their road's record: with the record at 0x480, a distance of 0x10
            // and a node shift of 1, the node is at 0x470 and has number 0x238.
            entry->firstNode = static_cast<std::int32_t>((entry->position - u) >> MDB_node_shift(nod));
        }
    } else if (nodeWanted) {
        // An internal level starts at the first node of the road's node table (our layout choice).
        std::uint32_t node = 0;
        if (auto status = MDB_read_node_number(nod, road, 0, &node))
            return status;
        entry->firstNode = static_cast<std::int32_t>(node);
    }
    std::uint32_t speed = 0, classBits = 0;
    // The detail fields have no markers of their own, so each one present must be read or skipped
    // in this order. Without `detail` the speed and class bits of the flags stay 0.
    if (detail) {
        if (road->flags & 0x800) {
            // The entry names one of the record's 2-byte entries, counting from 1; 0 names none.
            std::uint32_t number = 0;
            // Five short entries need 3 bits. The numbers 6 and 7 then fit the field but name no
            // entry, and `shortEntry` keeps its default.
            if (!in.Read(std::min<std::uint32_t>(BitWidth(road->shortCount), 8), number))
                return MDB_error;
            if (number >= 1 && number <= road->shortCount &&
                road->shortEntries + 2 * std::uint64_t{number} <= road->bytes.size())
                entry->shortEntry = U16(road->bytes.data() + road->shortEntries + 2 * (number - 1));
        }
        if ((nod->flags & 0x4000) && !in.Skip(6))
            return MDB_error;
        // Two flag bits of the road choose how the speed is stored: no bits and a fixed 7, 3 bits
        // for 0 to 7, 3 bits for 8 to 15, or 4 bits for the full range.
        switch ((road->flags >> 13) & 3) {
        case 0:
            speed = 7;
            break;
        case 1:
            if (!in.Read(3, speed))
                return MDB_error;
            break;
        case 2:
            if (!in.Read(3, speed))
                return MDB_error;
            speed += 8;
            break;
        default:
            if (!in.Read(4, speed))
                return MDB_error;
        }
        // Each set bit of `classBitByte` means one more bit in the entry, lowest first. With 0x05
        // two bits are read, and they go to flag positions 12 and 14.
        for (int bit = 0; bit < 6; ++bit)
            if (road->classBitByte >> bit & 1) {
                std::uint32_t b = 0;
                if (!in.Read(1, b))
                    return MDB_error;
                classBits |= b << ClassBitPositions[bit];
            }
        if ((road->flags & 0x8000) && (road->blockHead & 1)) {
            std::uint32_t number = 0;
            if (!in.Read(((road->blockHead >> 1) & 7) + 1u, number))
                return MDB_error;
            entry->classBits = MDB_read_class_bits(nod, road, number);
        }
    }
    // The entry's first 12 bits are split here: the low eight stay at the bottom, the upper four,
    // with the external mark lowest, go to bits 16 to 19.
    entry->flags = (g & 0xFF) | (speed & 0xF) << 8 | classBits | ((g >> 8) & 0xF) << 16;
    return MDB_ok;
}

MDB_status_type MDB_find_level_class(MDB_nod_state_type* nod, const MDB_node_road_type* road, std::uint32_t level,
                                     MDB_node_class_type* out)
{
    auto& cache = Caches(nod).classes;
    for (std::size_t i = 0; i < cache.size(); ++i)
        if (cache[i].record == road->record && level >= cache[i].from && level < cache[i].to) {
            std::rotate(cache.begin(), cache.begin() + static_cast<std::ptrdiff_t>(i),
                        cache.begin() + static_cast<std::ptrdiff_t>(i) + 1);
            *out = cache.front().value;
            return MDB_ok;
        }
    const std::uint32_t size = LevelRecordSize(nod);
    if (road->classCount == 0 || size < 2 ||
        road->classRecords + std::uint64_t{size} * road->classCount > road->bytes.size())
        return MDB_error;
    // A key holds the lowest level a class record covers in its high byte and the road class in
    // its low six bits. The keys must ascend by level for the search below.
    const auto key = [&](std::uint32_t i) { return U16(road->bytes.data() + road->classRecords + i * size); };
    // The last record whose lowest level is not above the level.
    std::uint32_t low = 0, high = road->classCount;
    while (low < high) {
        const std::uint32_t middle = low + (high - low) / 2;
        if ((key(middle) >> 8) <= level)
            low = middle + 1;
        else
            high = middle;
    }
    // The level lies below the first record's lowest one, so no record covers it.
    if (low == 0)
        return MDB_error;
    const std::uint32_t found = key(low - 1);
    MDB_node_class_type value;
    value.roadClass = static_cast<std::uint8_t>(found & 0x3F);
    value.lowestLevel = static_cast<std::uint8_t>(found >> 8);
    // A record covers the levels up to the next record's lowest, the last one up to the road's
    // level count. With the keys 0x0003 and 0x0205 and 4 levels, level 1 gives class 3 for levels
    // 0 and 1, and level 3 gives class 5 for 2 and 3.
    value.nextLevel = low < road->classCount ? static_cast<std::uint8_t>(key(low) >> 8) : road->levels;
    value.nextLevel = std::min(value.nextLevel, road->levels);
    // An empty range could never match a later lookup and would only push out a useful entry. The
    // value is still returned to the caller.
    if (value.nextLevel > value.lowestLevel) {
        if (cache.size() == CacheEntries)
            cache.pop_back();
        cache.insert(cache.begin(), {road->record, value.lowestLevel, value.nextLevel, value});
    }
    *out = value;
    return MDB_ok;
}

MDB_status_type MDB_read_node_number(MDB_nod_state_type*, const MDB_node_road_type* road, std::uint32_t index,
                                     std::uint32_t* out)
{
    if (index >= road->nodeCount || road->nodeTable + 3u * (index + 1) > road->bytes.size())
        return MDB_error;
    *out = U24(road->bytes.data() + road->nodeTable + 3 * index);
    return MDB_ok;
}

std::uint32_t MDB_read_class_bits(MDB_nod_state_type*, const MDB_node_road_type* road, std::uint32_t entry)
{
    // An entry number past the block's count names none of its entries: 0, as for an absent block, rather than bits
    // of whatever follows the block.
    if (entry == 0 || !(road->flags & 0x8000) || !(road->blockHead & 1) || entry > road->blockEntries ||
        road->bytes.empty())
        return 0;
    // Entries count from 1: entry 3 of 5-bit entries starts at bit 10.
    Bits_t in{road->bytes.data() + road->classBitEntries,
              static_cast<std::uint32_t>(road->bytes.size()) - road->classBitEntries,
              std::uint64_t{entry - 1} * road->blockEntryBits};
    std::uint32_t value = 0;
    if (!in.Read(std::min<std::uint32_t>(road->blockEntryBits, 32), value))
        return 0;
    std::uint32_t result = 0;
    // Deals the entry's bits out, lowest first, to the places set in the mask. With the mask 0x12
    // (bits 1 and 4) and the value 2, bit 1 receives 0 and bit 4 receives 1, so the result is
    // 0x10.
    for (std::uint32_t bit = 0, taken = 0; bit < 32; ++bit)
        if (road->depositMask >> bit & 1)
            result |= ((value >> taken++) & 1u) << bit;
    return result;
}

// Nodes and arcs

MDB_status_type MDB_decode_node(MDB_nod_state_type* nod, const MDB_node_road_type* road, MDB_node_type* node,
                                std::uint32_t roundingBits)
{
    if (node->number < 0)
        return MDB_error;
    const std::uint64_t at = std::uint64_t{static_cast<std::uint32_t>(node->number)}
                             << std::min<std::uint32_t>(MDB_node_shift(nod), 31);
    std::uint8_t head = 0;
    // The head byte is read alone because its low four bits decide how long the rest is. The
    // second read takes it again together with the coordinates.
    if (auto status = ReadData(nod, at, 1, &head))
        return status;
    const std::uint32_t code = head & 7;
    if (code == 7)
        return MDB_error;
    const std::uint32_t lonBits = CoordinateWidths[code][0], latBits = CoordinateWidths[code][1];
    const bool extra = head & 8;
    // The two widths add up to 24, 32 or 40 bits, always whole bytes, so a node head takes at most
    // 7 bytes and fits the buffer.
    const std::uint32_t length = 1 + (lonBits + latBits) / 8 + (extra ? 1 : 0);
    std::uint8_t bytes[8] = {};
    if (auto status = ReadData(nod, at, length, bytes))
        return status;
    Bits_t in{bytes + 1, length - 1, 0};
    std::uint32_t lon = 0, lat = 0;
    if (!in.Read(lonBits, lon) || !in.Read(latBits, lat))
        return MDB_error;
    const std::uint32_t c = 24 + ((nod->flags >> 10) & 7);
    // A node is stored as a signed offset from the road's reference point in units of 2^(32 - c).
    // The sum is unsigned so that wrapping round the 32-bit circle is well defined.
    std::uint32_t x = static_cast<std::uint32_t>(road->referenceLon) +
                      (static_cast<std::uint32_t>(SignExtend(lon, lonBits)) << (32 - c));
    std::uint32_t y = static_cast<std::uint32_t>(road->referenceLat) +
                      (static_cast<std::uint32_t>(SignExtend(lat, latBits)) << (32 - c));
    // The extra byte refines both coordinates to 28 bits. At c = 24 each takes 4 bits, which fill
    // bits 4 to 7, just below the unit of 256. From c = 28 on it carries nothing for the position.
    if (extra && c < 28) {
        std::uint32_t ex = 0, ey = 0;
        if (!in.Read(28 - c, ex) || !in.Read(28 - c, ey))
            return MDB_error;
        x += ex << 4;
        y += ey << 4;
    }
    // Rounds to the nearest multiple of the unit, halves upward: with 24 bits the unit is 0x100,
    // so 0x1234 becomes 0x1200 and 0x1280 becomes 0x1300. A request finer than the data's
    // resolution leaves the position alone.
    if (roundingBits > 0 && roundingBits < 32 && roundingBits <= c) {
        const std::uint32_t unit = 1u << (32 - roundingBits);
        x = (x + unit / 2) & ~(unit - 1);
        y = (y + unit / 2) & ~(unit - 1);
    }
    node->record = road->record;
    node->position = {static_cast<std::int32_t>(y), static_cast<std::int32_t>(x)};
    // The low three bits were only the size code. Bits 0x20 and 0x40 are needed later to read the
    // arc list, which starts `headLength` bytes into the node.
    node->flags = head & 0xF8;
    node->headLength = static_cast<std::uint8_t>(length);
    return MDB_ok;
}

namespace {

/// The link of an arc: its target node and whether it is relative.
bool ReadLink(Bits_t& in, const MDB_node_walker_type& walker, MDB_nod_state_type* nod, std::int32_t& target,
              bool& relative)
{
    const std::uint32_t f = (walker.node.flags & 0x40) ? 1 : 0;
    std::uint32_t u = 0;
    if (!in.Read(9, u))
        return false;
    // On a node with flag 0x40 a set lowest bit means that the other eight index the road's node
    // table, which gives an absolute node number.
    if (f && (u & 1)) {
        std::uint32_t node = 0;
        if (MDB_read_node_number(nod, &walker.road, u >> 1, &node) != MDB_ok)
            return false;
        target = static_cast<std::int32_t>(node);
        relative = false;
        return true;
    }
    // Lines the bits up with those of the flagged form, so that the length field sits in bits 1 to
    // 3 in both cases.
    if (!f)
        u <<= 1;
    const std::uint32_t more = ((u >> 1) & 7) + 1 + f;
    std::uint32_t w = 0;
    if (!in.Read(more, w))
        return false;
    const std::uint32_t low = 6 - f;
    const std::uint32_t width = more + low;
    // The number is a signed distance of 7 to 14 bits, its low part in the first nine bits read.
    // Without flag 0x40, first bits of 0x1F8 and one further bit of 1 give 0x7F in 7 bits, which
    // is -1: the node numbered one lower.
    const std::uint32_t value = (w << low) | ((u >> 4) & ((1u << low) - 1));
    const std::int64_t t = std::int64_t{walker.node.number} + SignExtend(value, width);
    // Negative targets are kept out because -1 stands for "no arc" in the walker.
    if (t < 0 || t > 0x7FFFFFFF)
        return false;
    target = static_cast<std::int32_t>(t);
    relative = true;
    return true;
}

bool MDB_read_arc_heading(Bits_t& in, MDB_node_arc_type& arc)
{
    std::uint32_t a = 0;
    if (!in.Read(8, a))
        return false;
    // A byte with any of its top three bits set holds length and heading together: 0x45 gives the
    // length code 0xA0. Otherwise the byte is all length and the heading follows in a byte of its
    // own.
    if (a & 0xE0) {
        arc.heading = a * 8;
        arc.lengthCode = ((a >> 5) | 8) << 4;
        return true;
    }
    arc.lengthCode = a * 8;
    return in.Read(8, arc.heading);
}

bool MDB_skip_arc_extra(Bits_t& in, std::uint32_t nodFlags)
{
    // The nod flags fix how much extra data trails every arc: none, one byte, two bytes, or a byte
    // whose low four bits plus one count the bytes after it, so 0x23 means 4 more. It must be
    // passed over even for arcs of no interest, or the next arc is read out of step.
    std::uint32_t n = 0;
    switch ((nodFlags >> 3) & 3) {
    case 1:
        return in.Skip(8);
    case 2:
        return in.Skip(16);
    case 3:
        return in.Read(8, n) && in.Skip(8 * ((n & 15) + 1u));
    default:
        return true;
    }
}

std::uint32_t TrailingOnes(std::uint32_t v)
{
    // The trailing ones tell how many 4-bit groups follow: 0x07 means 3 groups, and from 0x0F on
    // the answer stays at 4.
    return std::min<std::uint32_t>(static_cast<std::uint32_t>(std::countr_one(v & 0xFF)), 4);
}

} // namespace

// Searches the list of the walker's current node, so the road must be loaded and MDB_decode_node
// must have run. When no arc continues the road the result is still MDB_ok, with a target of -1.
MDB_status_type MDB_find_node_arc(MDB_node_walker_type* walker)
{
    auto* nod = &walker->workArea->nod;
    walker->arc = MDB_node_arc_type{};
    const std::uint64_t start = (std::uint64_t{static_cast<std::uint32_t>(walker->node.number)}
                                 << std::min<std::uint32_t>(MDB_node_shift(nod), 31)) +
                                walker->node.headLength;
    if (start >= DataLength(nod))
        return MDB_error;
    const auto length = static_cast<std::uint32_t>(std::min<std::uint64_t>(MostArcListBytes, DataLength(nod) - start));
    std::vector<std::uint8_t> bytes(length);
    if (auto status = ReadData(nod, start, length, bytes.data()))
        return status;
    Bits_t in{bytes.data(), length, 0};
    const bool wide = walker->node.flags & 0x20;
    const std::uint32_t nodFlags = nod->flags;
    // One past the road's highest level, standing for "no level named yet". `previousKind`
    // likewise begins with a value no arc has, so the first arc always counts as a change of kind.
    std::int32_t groupLevel = walker->road.levels;
    int previousKind = -1;
    bool candidateOpen = true;
    std::uint32_t skipWidth = 8;
    // The arc of the road: the first kind-1 arc after the list start or after a group level, at the walker's level
    // or, without one, at the group level whose entry names the road's NET value.
    const auto matches = [&](std::int32_t level) {
        if (walker->level >= 0)
            return level == walker->level;
        if (level < 0 || level >= walker->road.levels)
            return false;
        MDB_node_level_type entry;
        return MDB_decode_node_level(nod, &walker->road, static_cast<std::uint32_t>(level), &entry, false, false) ==
                   MDB_ok &&
               entry.netValue == walker->entry.netValue;
    };
    for (int arcs = 0; arcs < MostArcs; ++arcs) {
        std::uint32_t a = 0;
        if (!in.Read(8, a))
            return MDB_error;
        int kind = 0;
        bool candidate = false;
        MDB_node_arc_type arc;
        bool last = a & 0x80;
        if (wide) {
            bool bit5 = a & 0x20;
            // On the first arc bit 5 gives the width of the skipped fields for the whole list
            // instead of announcing a level. It then counts as set, because the first arc brings
            // its level unless bit 4 is set.
            if (arcs == 0) {
                skipWidth = bit5 ? 4 : 8;
                bit5 = true;
            }
            kind = (a & 0x10) ? 2 : static_cast<int>((a >> 6) & 1);
            if (bit5 && !(a & 0x10)) {
                std::uint32_t level = 0;
                if (!in.Read(8, level))
                    return MDB_error;
                groupLevel = static_cast<std::int32_t>(level);
                candidateOpen = true;
            }
            if ((kind != previousKind || (a & 0x10) || bit5) && !in.Skip(skipWidth))
                return MDB_error;
            // Decided before the next field is read, because a candidate's field is one bit
            // longer: its lowest bit tells whether shape points follow.
            candidate = kind == 1 && candidateOpen;
            if (!(a & 0x10)) {
                std::uint32_t v = 0;
                if (!in.Read(candidate ? 9 : 8, v))
                    return MDB_error;
                if (candidate) {
                    arc.flags |= (v & 1) ? MDB_arc_shape_follows : 0;
                    v >>= 1;
                }
                if (!in.Skip(4 * TrailingOnes(v)))
                    return MDB_error;
                bool relative = false;
                if (!ReadLink(in, *walker, nod, arc.target, relative))
                    return MDB_error;
                arc.flags |= relative ? MDB_arc_relative : 0;
            }
            if ((a & 0x08) && !MDB_read_arc_heading(in, arc))
                return MDB_error;
        } else {
            const std::uint32_t b = (a >> 4) & 7;
            if (b < 3)
                break;
            // In the narrow form the values 4 to 7 are arcs of kind 1, and 3 is kind 2, without a
            // link. 6 and 7 bring a new level, 7 also a skipped byte, and 5 and 7 a byte with its
            // trailing-ones groups. The fields must be read in the order below.
            kind = b == 3 ? 2 : static_cast<int>(b >> 2);
            if (a & 0x08) {
                // A head with bit 3 carries 4 more bits; the lowest says that shape points follow (our choice).
                std::uint32_t more = 0;
                if (!in.Read(4, more))
                    return MDB_error;
                arc.heading = more;
                arc.flags |= (more & 1) ? MDB_arc_shape_follows : 0;
            }
            if ((b & 6) == 6) {
                std::uint32_t level = 0;
                if (!in.Read(8, level))
                    return MDB_error;
                groupLevel = static_cast<std::int32_t>(level);
                candidateOpen = true;
            }
            if (b == 7 && !in.Skip(skipWidth))
                return MDB_error;
            if ((b & 5) == 5) {
                std::uint32_t e = 0;
                if (!in.Read(8, e) || !in.Skip(4 * TrailingOnes(e)))
                    return MDB_error;
            }
            if (b & 4) {
                bool relative = false;
                if (!ReadLink(in, *walker, nod, arc.target, relative))
                    return MDB_error;
                arc.flags |= relative ? MDB_arc_relative : 0;
            }
            candidate = kind == 1 && candidateOpen;
        }
        if (!MDB_skip_arc_extra(in, nodFlags))
            return MDB_error;
        if (candidate) {
            // Closed even when the level does not match, so later arcs of the same group are
            // passed over until a new level opens the next one.
            candidateOpen = false;
            if (matches(groupLevel)) {
                arc.groupLevel = groupLevel;
                walker->arc = arc;
                return MDB_ok;
            }
        }
        previousKind = kind;
        if (last)
            break;
    }
    walker->arc.target = -1;
    return MDB_ok;
}

MDB_status_type MDB_first_node_arc(MDB_work_area_tag_type* w, std::uint32_t number, std::uint32_t level,
                                   MDB_node_walker_type* walker)
{
    *walker = MDB_node_walker_type{};
    walker->workArea = w;
    // `level` is a level of the map. `levelIndex` turns it into the road's own level number, and
    // 0xFF marks a map level that has none.
    if (level >= MDB_level_count || w->network.levelIndex[level] == 0xFF)
        return MDB_error;
    auto* nod = &w->nod;
    // The extended flags word gives the bits that the map adds to its levels' resolution.
    walker->roundingBits =
        static_cast<std::uint8_t>(w->tree.resolutionBits[level] + ((w->tree.extended.flags >> 11) & 7));
    if (auto status = MDB_get_node_road(nod, number, &walker->road))
        return status;
    const std::uint32_t roadLevel = w->network.levelIndex[level];
    if (roadLevel >= walker->road.levels)
        return MDB_error;
    if (auto status = MDB_find_level_class(nod, &walker->road, roadLevel, &walker->classRecord))
        return status;
    // The class is looked up before the level entry so that a refused road costs no further
    // decoding. It gives MDB_not_found, which callers can tell from bad data. Without a filter
    // every class passes.
    if (w->activeFilter && !w->activeFilter->Accepts(walker->classRecord.roadClass, 0))
        return MDB_not_found;
    if (auto status = MDB_decode_node_level(nod, &walker->road, roadLevel, &walker->entry, true, true))
        return status;
    walker->level = static_cast<std::int32_t>(roadLevel);
    walker->singleSegment = walker->entry.flags & MDB_node_single_segment;
    walker->coded = walker->entry.flags & MDB_node_coded_shape;
    walker->moreLevels = walker->entry.flags & MDB_node_more_levels;
    const std::uint64_t shape =
        (std::uint64_t{walker->entry.netValue} << std::min<std::uint32_t>(w->network.roadShift, 31)) +
        w->network.roads.offset;
    // The shape stream ends at the byte before this position; 0 names no byte, and past 2 GiB the file hooks' signed
    // offsets reach none: bad data, 1.
    if (shape == 0 || shape > 0x7FFFFFFF)
        return MDB_error;
    walker->netPosition = static_cast<std::uint32_t>(shape - 1);
    // The steps build on each other: the level entry names the first node, decoding that node
    // gives its flags and head length, and only then can its arc list be searched.
    walker->node.number = walker->entry.firstNode;
    if (auto status = MDB_decode_node(nod, &walker->road, &walker->node, walker->roundingBits))
        return status;
    return MDB_find_node_arc(walker);
}

MDB_status_type MDB_next_node_arc(MDB_node_walker_type* walker)
{
    if (walker->arc.target < 0)
        return MDB_not_found;
    auto* nod = &walker->workArea->nod;
    // Copied because MDB_find_node_arc clears the walker's arc before it searches.
    const MDB_node_arc_type arc = walker->arc;
    // A relative link stays with the same road record. An absolute one may land among another
    // road's nodes, and since positions are relative to the road's reference point, that road must
    // be loaded before the node is decoded.
    if (!(arc.flags & MDB_arc_relative)) {
        const std::uint64_t position = std::uint64_t{static_cast<std::uint32_t>(arc.target)}
                                       << std::min<std::uint32_t>(MDB_node_shift(nod), 31);
        if (position > 0xFFFFFFFF)
            return MDB_error;
        std::uint32_t range[3] = {};
        if (auto status = MDB_find_node_road_number(nod, static_cast<std::uint32_t>(position), range))
            return status;
        if (range[2] != walker->road.road)
            if (auto status = MDB_get_node_road(nod, range[2], &walker->road))
                return status;
    }
    walker->node.number = arc.target;
    if (auto status = MDB_decode_node(nod, &walker->road, &walker->node, walker->roundingBits))
        return status;
    // The next list is searched at the level of the arc just followed. The walker's level entry
    // and class record remain those of the road it started from.
    walker->level = arc.groupLevel;
    return MDB_find_node_arc(walker);
}

MDB_status_type MDB_find_road_level(MDB_work_area_tag_type* w, std::uint32_t netValue, std::uint32_t number,
                                    std::uint32_t* level, std::uint32_t* segments)
{
    auto* nod = &w->nod;
    MDB_node_road_type road;
    if (auto status = MDB_get_node_road(nod, number, &road))
        return status;
    bool found = false;
    MDB_node_level_type best;
    for (std::uint32_t lv = 0; lv < road.levels; ++lv) {
        MDB_node_level_type entry;
        if (auto status = MDB_decode_node_level(nod, &road, lv, &entry, false, false))
            return status;
        // Keeps the largest NET value not above the one asked for, and the lowest level among
        // equals. With 100, 140 and 180 in the table, asking for 150 gives level 1. An exact match
        // ends the loop early.
        if (entry.netValue > netValue || (found && entry.netValue <= best.netValue))
            continue;
        found = true;
        best = entry;
        *level = lv;
        if (entry.netValue == netValue)
            break;
    }
    if (!found)
        return MDB_error;
    if (!segments)
        return MDB_ok;
    // A road of one segment is marked in its entry, so its shape stream need not be opened.
    if (best.flags & MDB_node_single_segment) {
        *segments = 1;
        return MDB_ok;
    }
    const std::uint64_t shape =
        (std::uint64_t{best.netValue} << std::min<std::uint32_t>(w->network.roadShift, 31)) + w->network.roads.offset;
    if (shape == 0 || shape + w->network.base > 0x80000000u)
        return MDB_error;
    MDB_bit_reader_type reader;
    if (auto status = MDB_bits_start_backward(w->network.file, static_cast<std::uint32_t>(shape - 1 + w->network.base),
                                              0, &reader))
        return status;
    // The stream is read backward and opens with a length. The value is not used here, but it has
    // to be read to reach the segment table behind it.
    std::uint32_t length = 0, width = 0;
    if (auto status = MDB_bits_read_prefixed_backward(&reader, &length))
        return status;
    return MDB_read_segment_table(&reader, nullptr, &width, segments);
}

MDB_status_type MDB_read_node_road(MDB_work_area_tag_type* w, MDB_feature_type* line, std::uint32_t detail)
{
    std::uint32_t state = 2;
    if (w->lineCallback) {
        state = 0;
        // The callback is asked first with a state of 0. A nonzero result is handed straight back,
        // and any state but 2 on return ends the call with MDB_ok and nothing read here. Only 2
        // asks for the road to be read.
        if (auto result = w->lineCallback(w, &state, 2, line, detail, w->lineUser))
            return result;
        if (state != 2)
            return MDB_ok;
    }
    MDB_node_walker_type walker;
    // The road number is the one MDB_next_node_item stored in the nod state, so an item must have
    // been read first. A road the filter refuses leaves here with MDB_not_found, before this
    // function writes to `line`.
    if (auto status = MDB_first_node_arc(w, w->nod.road, w->currentLevel, &walker))
        return status;
    walker.segment = w->nod.segment;
    line->type = walker.classRecord.roadClass;
    line->subtype = 0;
    line->oneWay = walker.entry.flags & 0x08;
    line->roadOffset = walker.entry.netValue;
    line->label = MDB_none;
    line->closed = false;
    line->first = walker.node.position;
    line->count = 0;
    if ((detail & MDB_all_points) > 1) {
        if (auto status = MDB_read_road_shape(w, &walker, line, detail))
            return status;
    } else {
        // Elsewhere one point wanted is the first point alone, but here it would take the shape: the first node at
        // hand starts only segment 0, and no caller reads a road through the nodes for its first point (the road
        // rectangle leaves these roads out). So one point, like none, reads no shape.
        line->bounds = MDB_world_rect;
    }
    std::fill(std::begin(line->attributes), std::end(line->attributes), MDB_none);
    if (w->lineCallback) {
        // The second call hands over the finished line, and its result becomes that of the whole
        // read. The state is set again because the callback may change it.
        state = 2;
        return w->lineCallback(w, &state, 2, line, detail, w->lineUser);
    }
    return MDB_ok;
}
