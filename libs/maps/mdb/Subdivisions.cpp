#include "mdb/Subdivisions.h"

#include "mdb/Arith.h"
#include "mdb/impl/Bytes.h"

#include <algorithm>
#include <bit>

using namespace mdb::impl;

namespace {

constexpr std::uint32_t RecordSize = 16;
constexpr std::uint32_t LowestRecordSize = 14;

std::int32_t Add(std::int32_t a, std::int64_t b)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

std::int32_t ClampLatitude(std::int64_t latitude)
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(latitude, -0x40000000, 0x40000000));
}

} // namespace

bool MDB_rects_meet(const MDB_rect_type* a, const MDB_rect_type* b)
{
    if (a->south > b->north || b->south > a->north)
        return false;
    const auto span = [](std::int32_t west, std::int32_t east) {
        return static_cast<std::uint32_t>(east) - static_cast<std::uint32_t>(west);
    };
    return span(b->west, a->west) <= span(b->west, b->east) || span(a->west, b->west) <= span(a->west, a->east);
}

std::uint8_t MDB_level_of_subdivision(const MDB_work_area_tag_type* w, std::uint32_t number)
{
    for (std::uint8_t level = 0; level < MDB_level_count; ++level) {
        const auto first = w->tree.firstSubdivision[level];
        // A number past the level's own count belongs to no level: a damaged tree names it.
        if (first != 0 && first <= number)
            return number < first + std::uint32_t{w->tree.levelSubdivisions[level]} ? level : 0xFF;
    }
    return 0xFF;
}

MDB_status_type MDB_read_extended_offsets(MDB_work_area_tag_type* w, std::uint32_t number)
{
    auto& s = w->subdivision;
    const auto& extended = w->tree.extended;
    std::fill(std::begin(s.extendedStart), std::end(s.extendedStart), 0);
    std::fill(std::begin(s.extendedSize), std::end(s.extendedSize), 0);
    s.extendedMask = 0;
    if (extended.recordSize == 0 || number < extended.firstCovered) {
        s.extendedLoaded = true;
        return MDB_ok;
    }
    if (number >= extended.firstCovered + extended.recordsMinusOne)
        return MDB_error;
    const std::uint32_t size = extended.recordSize;
    // The fields take at most 40 bytes; of a wider record only those are read, from it and from the next.
    constexpr std::uint32_t Widest = 40;
    const std::uint32_t used = std::min(size, Widest);
    std::uint8_t records[2 * Widest] = {};
    const std::uint64_t at = extended.offset + std::uint64_t{number - extended.firstCovered} * size;
    if (auto status = ReadAt(w->tree.file, w->tree.base, at, records, used))
        return status;
    if (auto status = ReadAt(w->tree.file, w->tree.base, at + size, records + used, used))
        return status;
    const std::uint32_t flags = extended.flags;
    const bool precision = (flags >> 11 & 7) != 0;
    // Field slots in record order: the three kinds, the kinds mask, then the precision streams.
    std::uint32_t position = 0;
    // A record too small for the fields its flags name is damaged and refused.
    const auto take = [&](std::uint32_t slot, std::uint32_t width) {
        if (position + width > used)
            return false;
        std::uint32_t here = 0, next = 0;
        for (std::uint32_t i = 0; i < width; ++i) {
            here |= std::uint32_t{records[position + i]} << (8 * i);
            next |= std::uint32_t{records[used + position + i]} << (8 * i);
        }
        position += width;
        if (slot == 0xFF) {
            s.extendedMask = here;
            return true;
        }
        s.extendedStart[slot] = here;
        // An offset below this one's is damaged: its objects read as none rather than as a wrapped size.
        s.extendedSize[slot] = next >= here ? next - here : 0;
        return true;
    };
    bool fits = true;
    for (std::uint32_t k = 0; k < 3; ++k)
        if (flags >> k & 1)
            fits &= take(k, 4);
    if (flags >> 10 & 1)
        fits &= take(0xFF, ((flags >> 4) & 3) + 1);
    if (precision) {
        const std::uint32_t bits[MDB_precision_streams] = {0, 1, 2, 14, 15, 16};
        for (std::uint32_t k = 0; k < MDB_precision_streams; ++k)
            if (flags >> bits[k] & 1)
                fits &= take(3 + k, 4);
    }
    if (!fits)
        return MDB_error;
    s.extendedLoaded = true;
    return MDB_ok;
}

MDB_status_type MDB_load_subdivision(MDB_work_area_tag_type* w, std::uint32_t number, bool readExtended)
{
    auto& s = w->subdivision;
    const auto& tree = w->tree;
    const auto level = MDB_level_of_subdivision(w, number);
    // Number 0, or one past the tree's subdivisions or outside every level, has no record: what lies at its place
    // belongs to another record or another section, so it fails as a read would, and the loaded number stays 0.
    if (number == 0 || number > tree.subdivisionCount || level == 0xFF)
        return MDB_error;
    s.loaded = 0;
    s.opened = 0;
    const bool lowest = level == tree.lowestLevel;
    const std::uint32_t first = tree.firstSubdivision[level];
    const std::uint64_t at = lowest ? std::uint64_t{RecordSize} * (first - 1) + LowestRecordSize * (number - first)
                                    : std::uint64_t{RecordSize} * (number - 1);
    std::uint8_t record[RecordSize + 4] = {};
    const std::uint32_t size = lowest ? LowestRecordSize : RecordSize;
    if (auto status = ReadAt(tree.file, tree.base, tree.subdivisionOffset + at, record, size + 4))
        return status;
    const std::uint32_t word = U32(record);
    s.level = level;
    s.bits = tree.resolutionBits[level];
    s.blockOffset = word & 0x0FFFFFFF;
    s.blockSize = static_cast<std::uint16_t>((U16(record + size) - (word & 0xFFFF)) & 0xFFFF);
    s.centre = {Coordinate24(record + 7), Coordinate24(record + 4)};
    const std::uint32_t width = U16(record + 10);
    const std::uint32_t height = U16(record + 12);
    s.kinds = static_cast<std::uint8_t>((word >> 28) | ((height >> 15) << 4));
    s.lastChild = width >> 15;
    s.firstChild = lowest ? 0 : static_cast<std::uint16_t>(U16(record + 14));
    const std::uint32_t shift = 32 - s.bits;
    const std::int64_t halfWidth = std::int64_t{(width & 0x7FFF) ? width & 0x7FFF : 0x8000} << shift;
    const std::int64_t halfHeight = std::int64_t{(height & 0x7FFF) ? height & 0x7FFF : 0x8000} << shift;
    // Half extents grow with coarser levels past what a coordinate holds: a height that reaches past a pole stops
    // at it, and a width of half the world or more spans the whole world, where adding it would wrap round to a
    // narrow box or one on the far side.
    s.bounds.north = ClampLatitude(std::int64_t{s.centre.lat} + halfHeight);
    s.bounds.south = ClampLatitude(std::int64_t{s.centre.lat} - halfHeight);
    if (halfWidth >= (std::int64_t{1} << 31)) {
        s.bounds.west = Add(s.centre.lon, -(std::int64_t{1} << 31));
        s.bounds.east = Add(s.centre.lon, (std::int64_t{1} << 31) - 1);
    } else {
        s.bounds.west = Add(s.centre.lon, -halfWidth);
        s.bounds.east = Add(s.centre.lon, halfWidth);
    }
    const std::uint8_t extra = static_cast<std::uint8_t>(tree.extended.flags >> 11 & 7);
    s.extraBits = lowest ? extra : 0;
    s.extendedLoaded = false;
    std::fill(std::begin(s.extendedStart), std::end(s.extendedStart), 0);
    std::fill(std::begin(s.extendedSize), std::end(s.extendedSize), 0);
    s.extendedMask = 0;
    if (readExtended || s.extraBits)
        if (auto status = MDB_read_extended_offsets(w, number))
            return status;
    s.loaded = static_cast<std::uint16_t>(number);
    return MDB_ok;
}

MDB_status_type MDB_open_subdivision_sections(MDB_work_area_tag_type* w)
{
    auto& s = w->subdivision;
    // Without a loaded subdivision (none yet, or its load failed) there is no block whose ranges could be set up.
    if (s.loaded == 0)
        return MDB_error;
    if (s.opened == s.loaded)
        return MDB_ok;
    std::uint32_t starts[MDB_kind_count + 1] = {};
    const std::uint32_t kinds = s.kinds & 0x1F;
    const std::uint32_t present = static_cast<std::uint32_t>(std::popcount(kinds));
    std::uint32_t end[MDB_kind_count] = {};
    // Only the bytes that the file holds are read; the records check what lies past them, which reads as zeros.
    auto& region = w->region;
    const std::uint64_t blockAt = std::uint64_t{region.base} + region.dataOffset + s.blockOffset;
    const std::uint64_t fileSize = FileSize(region.file);
    if (s.blockSize > 0 && blockAt >= fileSize)
        return MDB_error;
    const auto blockLength =
        static_cast<std::uint32_t>(std::min<std::uint64_t>(s.blockSize, fileSize - std::min(blockAt, fileSize)));
    region.block = {};
    if (blockLength > 0) {
        const std::uint8_t* window = nullptr;
        if (blockAt <= 0x7FFFFFFF && mpl::MdbFileSeek(region.file, static_cast<std::int32_t>(blockAt), 0) >= 0 &&
            mpl::MdbFileContents(region.file, &window, nullptr) >= blockLength && window) {
            region.block = {window, blockLength};
        } else {
            region.blockCopy.resize(blockLength);
            if (auto status = ReadAt(region.file, 0, blockAt, region.blockCopy.data(), blockLength))
                return status;
            region.block = region.blockCopy;
        }
    }
    const auto& block = region.block;
    if (present > 0) {
        std::uint8_t pointers[8] = {};
        const std::uint32_t table = 2 * (present - 1);
        // A block too short for its own pointer table is damaged: its first kind would start past its end.
        if (table > s.blockSize)
            return MDB_error;
        std::copy_n(block.begin(), std::min<std::size_t>(table, block.size()), pointers);
        // The start of each present kind, in kind order; each must follow the one before and lie in the block,
        // as a damaged pointer would give a range of wrapped size that reaches outside it.
        std::uint32_t present_starts[MDB_kind_count] = {};
        present_starts[0] = table;
        for (std::uint32_t i = 1; i < present; ++i) {
            present_starts[i] = U16(pointers + 2 * (i - 1));
            if (present_starts[i] < present_starts[i - 1] || present_starts[i] > s.blockSize)
                return MDB_error;
        }
        std::uint32_t index = 0;
        for (int k = 0; k < MDB_kind_count; ++k)
            if (kinds >> k & 1)
                starts[k] = present_starts[index++];
        // An absent kind is empty where the next present one starts.
        std::uint32_t next = s.blockSize;
        for (int k = MDB_kind_count - 1; k >= 0; --k) {
            if (kinds >> k & 1) {
                end[k] = next;
                next = starts[k];
            } else {
                starts[k] = end[k] = next;
            }
        }
    }
    for (int k = 0; k < MDB_kind_count; ++k)
        s.cursors[k] = {starts[k], starts[k], end[k] - starts[k], 1};
    const bool hasExtended = (w->tree.extended.flags & 7) != 0;
    // A subdivision past the extended section (1) has no extended objects: its offsets stay zero.
    if (!s.extendedLoaded && (hasExtended || s.extraBits))
        if (auto status = MDB_read_extended_offsets(w, s.loaded); status != MDB_ok && status != MDB_error)
            return status;
    for (int k = 0; k < MDB_extended_kinds; ++k)
        s.extendedCursors[k] = {0, 0, s.extendedSize[k], 1};
    for (int k = 0; k < MDB_precision_streams; ++k)
        s.precisionCursors[k] = {s.extendedStart[3 + k], s.extendedStart[3 + k], s.extendedSize[3 + k], 1};
    s.opened = s.loaded;
    return MDB_ok;
}

MDB_status_type MDB_reset_subdivision_walk(MDB_work_area_tag_type* w)
{
    std::fill(std::begin(w->subdivision.walk), std::end(w->subdivision.walk), 0);
    w->pointWalk = w->areaWalk = w->lineWalk = 0;
    return MDB_ok;
}

namespace {

/// The next level above `level` that has subdivisions, or MDB_level_count.
int ParentLevel(const MDB_work_area_tag_type* w, int level)
{
    for (int up = level + 1; up <= w->tree.highestLevel && up < MDB_level_count; ++up)
        if (w->tree.firstSubdivision[up])
            return up;
    return MDB_level_count;
}

bool InLevel(const MDB_work_area_tag_type* w, int level, std::uint32_t number)
{
    const std::uint32_t first = w->tree.firstSubdivision[level];
    return number >= first && number < first + w->tree.levelSubdivisions[level];
}

bool Wanted(const MDB_work_area_tag_type* w)
{
    const auto& s = w->subdivision;
    if (!MDB_rects_meet(&s.bounds, &w->window))
        return false;
    std::uint8_t inside = 0;
    MDB_rect_contains(&w->exclusion, &s.bounds, &inside);
    if (inside)
        return false;
    // A subdivision before the first with an extended-offset record has no mask: nothing says it lacks a kind.
    if (w->walkKindMask && s.extendedLoaded && (w->tree.extended.flags >> 10 & 1) &&
        s.loaded >= w->tree.extended.firstCovered && !(s.extendedMask & w->walkKindMask))
        return false;
    return true;
}

} // namespace

MDB_status_type MDB_next_subdivision(MDB_work_area_tag_type* w, std::uint8_t levelNumber)
{
    int level = levelNumber;
    while (level <= w->tree.highestLevel && level < MDB_level_count && w->tree.firstSubdivision[level] == 0)
        ++level;
    if (level > w->tree.highestLevel || level >= MDB_level_count)
        return MDB_not_found;
    auto& s = w->subdivision;
    std::uint32_t position = s.walk[level];
    const int parent = ParentLevel(w, level);
    // Each turn moves the level's position on, within the level's own numbers, so the walk ends.
    for (;;) {
        std::uint32_t candidate = 0;
        if (position != 0) {
            if (s.loaded != position)
                if (auto status = MDB_load_subdivision(w, position, false))
                    return status;
            if (!s.lastChild && InLevel(w, level, position + 1))
                candidate = position + 1;
        }
        if (candidate == 0) {
            if (parent == MDB_level_count) {
                if (position != 0)
                    return MDB_not_found;
                // The coarsest level is numbered first, so its first subdivision is 1; a damaged tree that numbers
                // it otherwise is still walked within the level's own numbers.
                candidate = w->tree.firstSubdivision[level];
            } else {
                for (;;) {
                    if (auto status = MDB_next_subdivision(w, static_cast<std::uint8_t>(parent)))
                        return status;
                    if (s.firstChild != 0)
                        break;
                }
                candidate = s.firstChild;
                // Children of later parents come later: a pointer back would walk the same numbers again.
                if (!InLevel(w, level, candidate) || (position != 0 && candidate <= position))
                    return MDB_error;
            }
        }
        s.walk[level] = static_cast<std::uint16_t>(candidate);
        // Any failure of the load ends the walk. The load gives no 3 that would pass over the candidate instead:
        // the read hook gives 0 or 1, and numbers outside the level are kept out above.
        if (auto status = MDB_load_subdivision(w, candidate, false))
            return status;
        // A walk for some kinds reads the subdivision's kinds mask, with or without extra coordinate bits.
        if (w->walkKindMask && (w->tree.extended.flags >> 10 & 1) && !s.extendedLoaded)
            if (auto status = MDB_read_extended_offsets(w, candidate))
                return status;
        if (Wanted(w))
            return MDB_ok;
        position = candidate;
    }
}

MDB_status_type MDB_get_subdivision_bounds(MDB_work_area_tag_type* w, MDB_rect_type* rectangle, std::uint32_t number)
{
    if (w->subdivision.loaded != number)
        if (auto status = MDB_load_subdivision(w, number, false))
            return status;
    *rectangle = w->subdivision.bounds;
    return MDB_ok;
}
