#include "mdb/Extended.h"
#include "mdb/Attributes.h"

#include "mdb/Arith.h"
#include "mdb/Coded.h"
#include "mdb/Geometry.h"
#include "mdb/Layout.h"
#include "mdb/Subdivisions.h"
#include "mdb/impl/Bytes.h"

#include <algorithm>
#include <cstring>
#include <vector>

using namespace mdb::impl;

namespace {

constexpr std::uint32_t IndexMask = 0xFFF;

struct ClassRow_t {
    std::uint8_t attributeClass;
    std::uint8_t kind;
    std::uint16_t type;
    std::uint32_t subtypes;
};

constexpr std::uint32_t Bits(std::uint32_t from, std::uint32_t to)
{
    std::uint32_t mask = 0;
    for (std::uint32_t i = from; i <= to; ++i)
        mask |= 1u << i;
    return mask;
}
constexpr std::uint32_t All = 0xFFFFFFFF;

// Kind 2 rows are areas (full types 0x80 up) and kind 12 rows lines (0x40 up), as the full types say. The
// classes confirm it: the line rows of types 0x44 to 0x46 give a colour, a pattern and ticks (class 4), which the
// chart renderer draws lines with, and the area rows of type 0x86 a fill colour (class 5) and a raster image's box
// (class 16), those of 0x92 and 0x93 a country and a region index (classes 18, 19). Keyed the other way round,
// areas would carry the patterns and ticks of lines, and lines the fill colours and image boxes of areas.
constexpr ClassRow_t Rows[] = {
    {3, 2, 0x81, 1u << 5},
    {2, 2, 0x83, Bits(2, 6)},
    {3, 12, 0x41, Bits(5, 7)},
    {2, 12, 0x43, Bits(1, 6)},
    {2, 18, 0x103, 1u << 1 | 1u << 12 | 1u << 13},
    {3, 18, 0x103, All & ~(1u << 1 | 1u << 12 | 1u << 13)},
    {3, 18, 0x13B, All},
    {4, 12, 0x44, All},
    {4, 12, 0x45, All},
    {4, 12, 0x46, All},
    {5, 18, 0x105, All},
    {6, 12, 0x41, 1u << 8},
    {7, 18, 0x101, All},
    {8, 18, 0x102, All},
    {9, 18, 0x104, All},
    {10, 18, 0x109, 1u << 3},
    {11, 2, 0x81, 1u << 4},
    {11, 12, 0x41, 1u << 9},
    {12, 2, 0x87, 1u << 1 | 1u << 4},
    {12, 18, 0x108, All},
    {12, 18, 0x109, 1u << 2},
    {5, 2, 0x86, 1u << 1 | 1u << 10},
    {14, 18, 0x10B, All},
    {14, 18, 0x10C, All},
    {14, 18, 0x10D, All},
    {14, 18, 0x10E, All},
    {14, 18, 0x10F, All},
    {14, 18, 0x110, All},
    {14, 18, 0x111, All},
    {14, 18, 0x114, All},
    {14, 18, 0x135, All},
    {14, 18, 0x137, All},
    {14, 18, 0x136, All},
    {15, 18, 0x107, 1u << 13},
    {16, 2, 0x86, 1u << 19 | 1u << 21},
    {12, 2, 0x8E, 1u << 17},
    {17, 2, 0x8D, 1u << 3},
    {18, 2, 0x92, 1u << 0},
    {19, 2, 0x93, Bits(7, 10)},
    {14, 18, 0x139, Bits(0, 2)},
};

/// The attribute bytes of one block, read once.
struct Block_t {
    std::uint8_t head = 0;
    bool isLong = false;
    std::uint32_t n = 0;
    std::uint32_t start = 0; ///< RGN offset of the first attribute byte
    std::vector<std::uint8_t> bytes;
    std::uint32_t at = 0;

    bool Take(std::uint32_t count, std::uint32_t& value)
    {
        value = 0;
        if (count > 4 || at + count > bytes.size())
            return false;
        value = MDB_read_le_value(bytes.data() + at, count);
        at += count;
        return true;
    }
    std::uint32_t Position() const { return start + at; }
};

std::int32_t SignExtend(std::uint32_t value, std::uint32_t bits)
{
    if (bits >= 32)
        return static_cast<std::int32_t>(value);
    const std::uint32_t sign = 1u << (bits - 1);
    value &= (sign << 1) - 1;
    return static_cast<std::int32_t>((value ^ sign) - sign);
}

std::uint32_t ByteWidthBelow(std::uint32_t count)
{
    return count < 256 ? 1 : count < 65536 ? 2 : count < 0x1000000 ? 3 : 4;
}

MDB_status_type Measured(Block_t& b, MDB_object_attributes_type* r)
{
    const std::uint8_t h = b.head;
    if (b.n == 0) {
        r->unit = (h & 0x40) ? 2 : 0;
        r->first = h & 0x3F;
        return MDB_ok;
    }
    r->unit = (h >> 3) & 3;
    std::uint32_t v = 0;
    if (b.n == 1) {
        if (!b.Take(1, v))
            return MDB_error;
        r->first = static_cast<std::int32_t>(v + (h & 7u) * 256);
    } else if (b.n <= 3 && !(h & 4)) {
        if (!b.Take(b.n, v))
            return MDB_error;
        r->first = SignExtend(v | (h & 3u) << (8 * b.n), 8 * b.n + 2);
    } else if (b.n <= 3) {
        if (!b.Take(b.n, v))
            return MDB_error;
        r->attributeClass = 13;
        const std::uint32_t half = 4 * b.n;
        const std::uint32_t mask = (1u << half) - 1;
        r->first = static_cast<std::int32_t>((v & mask) + (h & 1u) * (1u << half));
        r->second = static_cast<std::int32_t>(((v >> half) & mask) + ((h >> 1) & 1u) * (1u << half));
    } else {
        r->attributeClass = 13;
        r->code = (h >> 1) & 3;
        const std::uint32_t d = 2 + (h & 1u);
        std::uint32_t a = 0, c = 0;
        if (!b.Take(d, a) || !b.Take(d, c))
            return MDB_error;
        r->first = static_cast<std::int32_t>(a);
        r->second = static_cast<std::int32_t>(c);
    }
    return MDB_ok;
}

MDB_status_type Light(MDB_work_area_tag_type* w, Block_t& b, MDB_object_attributes_type* r);
MDB_status_type Marked(Block_t& b, MDB_object_attributes_type* r);

MDB_status_type Decode(MDB_work_area_tag_type* w, Block_t& b, std::uint8_t cls, MDB_object_attributes_type* r)
{
    *r = MDB_object_attributes_type{};
    r->attributeClass = cls;
    const std::uint8_t h = b.head;
    const std::uint32_t n = b.n;
    std::uint32_t v = 0, m = 0;
    const auto notDecoded = [&] {
        *r = MDB_object_attributes_type{};
        return MDB_ok;
    };
    switch (cls) {
    case 2:
    case 3:
        return Measured(b, r);
    case 4:
        if (n == 0) {
            r->codeA = h & 0xF;
            r->codeB = (h >> 4) & 7;
        } else if (n == 1 && b.Take(1, v)) {
            r->codeA = h & 0xF;
            r->codeB = v & 7;
            r->codeC = (v >> 3) & 3;
        } else {
            return notDecoded();
        }
        return MDB_ok;
    case 5:
        if (n != 0)
            return notDecoded();
        r->code = h & 0xF;
        return MDB_ok;
    case 6: {
        if (!b.isLong && (n < 1 || n > 3))
            return notDecoded();
        r->code = h & 3;
        if (!b.Take(1, v))
            return MDB_error;
        r->value16 = static_cast<std::uint16_t>(((h >> 2) & 3u) * 256 + v);
        if (!b.isLong) {
            if (v & 0x0E) {
                if (n < 3 || !b.Take(2, m))
                    return MDB_error;
                r->extraFlag = true;
                r->extra16 = static_cast<std::uint16_t>(m);
            } else if (v & 0x70) {
                if (!b.Take(1, m))
                    return MDB_error;
                r->secondFlag = true;
                r->second16 = static_cast<std::uint16_t>(m >> 1);
                if (m & 1) {
                    std::uint32_t high = 0;
                    if (n < 3 || !b.Take(1, high))
                        return MDB_error;
                    r->second16 = static_cast<std::uint16_t>(r->second16 + high * 256);
                }
            }
            return MDB_ok;
        }
        std::uint32_t f = 0;
        if (!b.Take(1, f))
            return MDB_error;
        if (f & 1) {
            if (!b.Take(1, m))
                return MDB_error;
            r->secondFlag = true;
            r->second16 = static_cast<std::uint16_t>(m >> 1);
            if (m & 1) {
                std::uint32_t high = 0;
                if (!b.Take(1, high))
                    return MDB_error;
                r->second16 = static_cast<std::uint16_t>(r->second16 + high * 256);
            }
        }
        if (f & 2) {
            if (!b.Take(2, m))
                return MDB_error;
            r->extraFlag = true;
            r->extra16 = static_cast<std::uint16_t>(m);
        }
        if (f & 4) {
            if (!b.Take(1, m))
                return MDB_error;
            r->codeD = m & 0xF;
            r->codeE = (m >> 4) & 7;
        }
        return MDB_ok;
    }
    case 7:
        return Light(w, b, r);
    case 8:
        return Marked(b, r);
    case 9:
        r->codeA = h & 7;
        if (n == 0) {
            r->codeB = (h >> 3) & 7;
        } else if (n <= 3) {
            r->codeB = 5;
            r->codeC = (h >> 3) & 3;
            std::uint32_t rest = n;
            if (r->codeA == 7) {
                if (!b.Take(1, m))
                    return MDB_error;
                r->codeA = m & 7;
                --rest;
            }
            if (rest && !b.Take(rest, r->value))
                return MDB_error;
        } else {
            return notDecoded();
        }
        return MDB_ok;
    case 10:
        if (n == 0)
            r->value = h & 0x7F;
        else if (n <= 2 && b.Take(n, v))
            r->value = (h & 0x1Fu) + 32 * v;
        else
            return notDecoded();
        return MDB_ok;
    case 11:
        if (n == 0)
            r->value = h & 0x7F;
        else if (n == 1 && b.Take(1, v))
            r->value = v + (h & 0x1Fu) * 256;
        else
            return notDecoded();
        return MDB_ok;
    case 12:
        if (n == 0)
            r->value = h & 0x7F;
        else if (n <= 3 && b.Take(n, v))
            r->value = v + (h & 0x1Fu) * (1u << (8 * n));
        else
            return notDecoded();
        return MDB_ok;
    case 14:
        if (h & 1) {
            r->value = b.start | 0x80000000u;
        } else {
            if (!b.Take(3, v))
                return MDB_error;
            r->value = v & 0x3FFFFF;
        }
        return MDB_ok;
    case 15:
    case 16: {
        if (n == 0)
            return MDB_error;
        const std::uint32_t width = MDB_count_byte_width(w->label.later[15].count); // header offset 388
        if (cls == 15) {
            r->flag = h & 1;
            const bool flagB = h & 2;
            if (!b.Take(width, r->index) || !b.Take(1, m))
                return MDB_error;
            r->code = static_cast<std::uint8_t>(m);
            if (flagB) {
                if (!b.Take(1, m))
                    return MDB_error;
                r->more[0] = m << 24;
            }
            r->after = b.Position();
            return MDB_ok;
        }
        if (h & 1) {
            r->codeX = static_cast<std::uint8_t>(((h >> 1) & 3) + 24);
            r->codeY = static_cast<std::uint8_t>(((h >> 3) & 3) + 24);
        } else if (h & 0x18) {
            r->codeX = static_cast<std::uint8_t>(((h >> 1) & 3) + 25);
            r->codeY = static_cast<std::uint8_t>(((h >> 3) & 3) + 25);
        }
        if (!b.Take(width, r->index))
            return MDB_error;
        for (int i = 0; i < 4; ++i)
            if (!b.Take(4, r->more[i]))
                return MDB_error;
        if (width + 16 < n && !b.Take(4, r->more[4]))
            return MDB_error;
        return MDB_ok;
    }
    case 17:
        if ((n >= 1 && n <= 3) || (n == 4 && b.isLong)) {
            if (!b.Take(n, r->value))
                return MDB_error;
            return MDB_ok;
        }
        return notDecoded();
    case 18:
        if (b.isLong) {
            if (!b.Take(ByteWidthBelow(w->label.countries.count), r->value))
                return MDB_error;
        } else if (n == 0) {
            r->value = h & 0x7F;
        } else if (!b.Take(std::min<std::uint32_t>(n, 4), r->value)) {
            return MDB_error;
        }
        return MDB_ok;
    case 19: {
        if (n == 0)
            return MDB_error;
        std::uint64_t bitsLeft = std::uint64_t{n} * 8;
        std::uint32_t bit = 0;
        const auto field = [&](std::uint32_t width, std::uint32_t& out) {
            out = 0;
            if (width > bitsLeft)
                return false;
            for (std::uint32_t i = 0; i < width; ++i, ++bit)
                out |= std::uint32_t{(b.bytes[bit / 8] >> (bit % 8)) & 1u} << i;
            bitsLeft -= width;
            return true;
        };
        const std::uint32_t widths[9] = {
            std::max<std::uint32_t>(MDB_bit_count(w->label.regions.count), 1), 7, 1, 2, 9, 1, 2, 9, (h & 1) ? 10u : 6u};
        for (int i = 0; i < 9; ++i)
            if (!field(widths[i], r->fields[i]))
                return MDB_error;
        r->flag = h & 2;
        return MDB_ok;
    }
    default:
        return notDecoded();
    }
}

// A light's sector list and a paired-value list are stepped over here by the rules that `MDB_read_sector_entry`
// and `MDB_next_list_value` read them by, but inside the record's bytes already held rather than through those
// readers: they read the region file and know no record's end, so a list that runs on past its record would be
// walked into the next one, where here it fails the record.

/// Steps over a light's sector list; returns the offset after it.
bool SkipSectors(const Block_t& b, std::uint32_t& at)
{
    // Entries of two bytes, with an extra byte when the colour code is set; bit 15 marks the last. A list that
    // never marks its last entry ends at the block's end; the count only bounds the walk.
    for (std::uint32_t guard = 0; guard < 4096; ++guard) {
        if (at + 2 > b.bytes.size())
            return false;
        const std::uint32_t entry = MDB_read_le_value(b.bytes.data() + at, 2);
        at += 2;
        if ((entry >> 12) & 7)
            ++at;
        if (entry & 0x8000)
            return at <= b.bytes.size();
    }
    return false;
}

/// Steps over the two sequences of a paired-value list of `count` pairs.
bool SkipPairs(const Block_t& b, std::uint32_t& at, std::uint32_t count)
{
    for (int sequence = 0; sequence < 2; ++sequence) {
        std::uint32_t values = 0;
        while (values < count) {
            if (at >= b.bytes.size())
                return false;
            const std::uint8_t c = b.bytes[at++];
            if ((c & 0x3F) == 0x3F)
                ++at;
            values += 1 + (c >> 6);
        }
    }
    return at <= b.bytes.size();
}

MDB_status_type Light(MDB_work_area_tag_type*, Block_t& b, MDB_object_attributes_type* r)
{
    const std::uint8_t h = b.head;
    r->flag = h & 1;
    std::uint32_t wd = 0, d = 0, v = 0;
    if (!b.Take(2, wd) || !b.Take(1, d))
        return MDB_error;
    r->code = wd & 0x3F;
    r->codeF = (d >> 4) & 3;
    r->codeG = d & 3;
    if (d >= 64 && !b.Take(d >> 6, r->valueP))
        return MDB_error;
    if ((d & 0x0C) && !b.Take((d >> 2) & 3, r->valueQ))
        return MDB_error;
    if (wd & 0xC0) {
        if (wd & 0x80) {
            if (!b.Take(1, v))
                return MDB_error;
            v += ((wd >> 6) & 1) * 256;
        } else if (!b.Take(2, v)) {
            return MDB_error;
        }
        r->valueR = static_cast<std::uint16_t>(v);
    }
    for (int i = 0; i < 3; ++i)
        if (h & (2u << i) && !b.Take(3, r->values[i]))
            return MDB_error;
    if (wd & 0x200) {
        if (!b.Take(2, v))
            return MDB_error;
        r->extra12 = v & 0xFFF;
    }
    if (wd & 0x400) {
        if (!b.Take(1, v))
            return MDB_error;
        r->codeK = v & 0xF;
    }
    if (!(wd & 0x800)) {
        if (!b.Take(1, v))
            return MDB_error;
        r->codeL = static_cast<std::uint8_t>(v >> 5);
        r->codeM = v & 0x1F;
        if (r->codeM == 0x1F) {
            if (!b.Take(1, v))
                return MDB_error;
            r->codeM = static_cast<std::uint8_t>(r->codeM + v);
        }
    } else {
        r->sectorList = b.Position();
        if (!SkipSectors(b, b.at))
            return MDB_error;
    }
    if (wd & 0x100) {
        if (!b.Take(1, v))
            return MDB_error;
        r->count = v & 0x7F;
        if (v & 0x80) {
            r->pairList = b.Position();
            if (!SkipPairs(b, b.at, r->count))
                return MDB_error;
        }
    }
    if (wd & 0x8000) {
        if (!b.Take(1, v))
            return MDB_error;
        if (v & 1) {
            r->colourTable = b.Position();
            if (!r->sectorList) {
                if (!b.Take(1, v))
                    return MDB_error;
                r->codeL = v & 0xF;
            }
        }
    }
    return MDB_ok;
}

MDB_status_type Marked(Block_t& b, MDB_object_attributes_type* r)
{
    const std::uint8_t h = b.head;
    r->flag = h & 1;
    if (h < 0x80) {
        r->code = (h >> 1) & 0x3F;
        return MDB_ok;
    }
    if (h < 0xE0) {
        *r = MDB_object_attributes_type{};
        return MDB_ok;
    }
    std::uint32_t wd = 0, c = 0, v = 0;
    if (!b.Take(2, wd))
        return MDB_error;
    r->code = wd & 0x3F;
    r->codeN = (wd >> 10) & 0xF;
    if (r->codeN == 0)
        r->codeN = (wd >> 6) & 7;
    for (int i = 0; i < 3; ++i)
        if (h & (2u << i) && !b.Take(3, r->values[i]))
            return MDB_error;
    if (r->codeN != 0) {
        if (!b.Take(1, c))
            return MDB_error;
        r->codeO = c & 0x3F;
        if (c & 0xC0) {
            if (c & 0x80) {
                if (!b.Take(1, v))
                    return MDB_error;
                v += ((c >> 6) & 1) * 256;
            } else if (!b.Take(2, v)) {
                return MDB_error;
            }
            r->valueR = static_cast<std::uint16_t>(v);
        }
    }
    if (wd & 0x200) {
        if (!b.Take(1, v))
            return MDB_error;
        r->count = v & 0x7F;
        if (v & 0x80)
            r->pairList = b.Position();
    }
    return MDB_ok;
}

std::int32_t FromCentre(std::int32_t centre, std::int32_t units, std::uint8_t bits)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(centre) +
                                     (static_cast<std::uint32_t>(units) << (32 - bits)));
}

} // namespace

std::uint8_t MDB_attribute_class(std::uint32_t subtype, std::uint32_t kind, std::uint32_t fullType)
{
    for (const auto& row : Rows)
        if (row.kind == kind && row.type == fullType && subtype < 32 && (row.subtypes >> subtype & 1))
            return row.attributeClass;
    return 1;
}

std::uint32_t MDB_count_byte_width(std::uint32_t count)
{
    if (count == 0)
        return 0;
    return count <= 256 ? 1 : count <= 65536 ? 2 : count <= 0x1000000 ? 3 : 4;
}

MDB_status_type MDB_read_object_attributes(MDB_work_area_tag_type* w, std::uint32_t kind, std::uint32_t fullType,
                                           std::uint32_t subtype, std::uint32_t* position,
                                           MDB_object_attributes_type* record)
{
    Block_t block;
    std::uint8_t head = 0;
    if (auto status = ReadAt(w->region.file, w->region.base, *position, &head, 1))
        return status;
    block.head = head;
    std::uint32_t at = *position + 1;
    if (head >= 0xE0) {
        auto offset = static_cast<std::int32_t>(w->region.base + at);
        if (auto status = MDB_read_prefixed_at(w->region.file, &offset, &block.n))
            return status;
        at = static_cast<std::uint32_t>(offset) - w->region.base;
        block.isLong = true;
    } else if (head >= 0x80) {
        block.n = ((head >> 5) & 3) + 1;
    }
    block.start = at;
    // A block that runs past the end of the file is damage: moving the caller past it would leave its record's
    // further fields beyond the file.
    const std::uint64_t end = std::uint64_t{at} + block.n;
    if (end > FileSize(w->region.file))
        return MDB_error;
    // The head and length fix where the block ends, so a block whose bytes do not decode still leaves the caller
    // after it.
    *position = static_cast<std::uint32_t>(end);
    if (record) {
        block.bytes.resize(block.n);
        if (block.n)
            if (auto status = ReadAt(w->region.file, w->region.base, at, block.bytes.data(), block.n))
                return status;
        if (auto status = Decode(w, block, MDB_attribute_class(subtype, kind, fullType), record))
            return status;
    }
    return MDB_ok;
}

void MDB_skip_trailing_fields(const MDB_work_area_tag_type* w, std::uint32_t section, std::uint32_t* position)
{
    if (section >= MDB_extended_kinds)
        return;
    std::uint32_t word = w->region.extended[section].words[mdb::layout::TrailingFieldWord];
    for (; word; word >>= 2)
        *position += word & 3;
}

namespace {

/// Refines an extended object's points by its second stream (`bytes` at file position `at`), in the delta coding
/// of the geometry with the extra bits or in fixed-width corrections, as the map's refinement word says.
void Refine(MDB_work_area_tag_type* w, MDB_feature_type* feature, std::uint32_t at, std::uint32_t bytes,
            std::uint8_t levelBits, std::uint8_t extraBits)
{
    std::uint32_t refined = 0;
    MDB_rect_type bounds;
    if ((w->region.precision.words[mdb::layout::RefinementWord] & 3) == 1) {
        MDB_refinement_state_type refinement;
        refinement.bits = extraBits;
        refinement.bytesLeft = bytes;
        refinement.file = w->region.file;
        refinement.filePosition = at;
        refined = MDB_refine_polyline(&refinement, feature->points, feature->count);
        bounds = refinement.bounds;
    } else {
        MDB_polyline_state_type refinement;
        refinement.shiftBits = static_cast<std::uint8_t>(std::min(32, levelBits + extraBits));
        refinement.bytesLeft = bytes;
        refinement.file = w->region.file;
        refinement.filePosition = at;
        refined = MDB_decode_polyline(&refinement, feature->points, feature->count, 1);
        bounds = refinement.bounds;
    }
    if (refined == 0)
        return;
    feature->bounds = bounds;
    // Both codings cut the list only when it is one point longer than its corrections; a correction stream that
    // ends earlier (the fixed-width coding's end marker, or a stream cut short) leaves the later points as the first
    // pass decoded them, rather than drop points that the object has.
    if (refined + 1 == feature->count)
        --feature->count;
}

} // namespace

MDB_status_type MDB_read_extended_line(MDB_work_area_tag_type* w, MDB_kind_cursor_type* cursor,
                                       MDB_feature_type* feature, std::uint32_t detail,
                                       MDB_object_attributes_type* attributes, MDB_kind_cursor_type* secondCursor,
                                       bool secondPass)
{
    auto& s = w->subdivision;
    const int section = cursor == &s.extendedCursors[0] ? 0 : cursor == &s.extendedCursors[1] ? 1 : -1;
    if (section < 0)
        return MDB_error;
    const bool isLine = section == 1;
    feature->label = MDB_none;
    feature->roadOffset = MDB_none;
    feature->languageList = MDB_none;
    std::fill(std::begin(feature->attributes), std::end(feature->attributes), MDB_none);
    const auto callback = secondPass ? reinterpret_cast<MDB_feature_callback_type>(w->secondCallback)
                                     : (isLine ? w->lineCallback : w->areaCallback);
    void* user = secondPass ? w->secondUser : (isLine ? w->lineUser : w->areaUser);
    // The callbacks hear the kind code that the classic readers give: 0 for an area, 2 for a line.
    const std::uint32_t kindCode = secondPass || !isLine ? 0 : 2;
    const std::uint32_t number = feature->id >> 16;
    const std::uint32_t wanted = feature->id & IndexMask;
    if (s.loaded != number)
        if (auto status = MDB_load_subdivision(w, number, true))
            return status;
    if (!s.extendedLoaded)
        if (auto status = MDB_read_extended_offsets(w, s.loaded))
            return status;
    if (auto status = MDB_open_subdivision_sections(w))
        return status;
    // Objects are numbered from 1: number 0 names none, as an empty section holds none.
    if (cursor->size == 0 || wanted == 0)
        return MDB_not_found;
    // With extra precision, each object's second stream in the section of its kind refines its points. The streams
    // are read only where the RGN header announces them (its flag bit 0) and the subdivision's section holds any:
    // extra bits alone would read lengths from a section that is not there.
    auto* second =
        secondCursor ? secondCursor
                     : &s.precisionCursors[isLine ? mdb::layout::ExtendedLineStream : mdb::layout::ExtendedAreaStream];
    const bool refining =
        s.extraBits && (w->region.flags & 1) && ((MDB_region_coding(w) >> 1) & 0xF) == 0 && second->size > 0;
    if (wanted != cursor->item) {
        cursor->current = cursor->start;
        cursor->item = 1;
        second->current = second->start;
        second->item = 1;
    }
    const std::uint64_t base = std::uint64_t{w->region.extended[section].offset} + s.extendedStart[section];
    while (cursor->item <= wanted) {
        // A walk that reaches the section's end before the wanted number has no such object. The records must
        // lie inside the section and within the file hooks' signed offsets, and a record has at least its
        // six-byte head and one byte of stream length: a section that says otherwise is damaged.
        if (cursor->current >= cursor->size)
            return MDB_not_found;
        const bool selected = cursor->item == wanted;
        const std::uint64_t recordAt = base + cursor->current;
        if (recordAt > 0x7FFFFFFF)
            return MDB_error;
        std::uint8_t head[6] = {};
        if (cursor->size - cursor->current < 7)
            return MDB_error;
        if (auto status = ReadAt(w->region.file, w->region.base, recordAt, head, 6))
            return status;
        auto offset = static_cast<std::int32_t>(w->region.base + recordAt + 6);
        std::uint32_t streamLength = 0;
        if (auto status = MDB_read_prefixed_at(w->region.file, &offset, &streamLength))
            return status;
        // The coordinate stream follows its length; the label, attributes, references and trailing fields come
        // after it, where the stream's end (the position after the length, plus the length) puts them. The
        // geometry is decoded last, from the stream's start, once the fields behind it have said whether the
        // object is wanted.
        const std::uint32_t streamAt = static_cast<std::uint32_t>(offset) - w->region.base;
        if (std::uint64_t{streamAt} + streamLength > base + cursor->size)
            return MDB_error;
        std::uint32_t at = streamAt + streamLength;
        std::uint32_t secondBytes = 0;
        std::int32_t secondData = 0;
        if (refining) {
            if (second->current >= second->start + second->size)
                return MDB_error;
            const std::uint64_t secondAt = std::uint64_t{w->region.base} + w->region.precision.offset + second->current;
            if (secondAt > 0x7FFFFFFF)
                return MDB_error;
            secondData = static_cast<std::int32_t>(secondAt);
            if (auto status = MDB_read_prefixed_at(w->region.file, &secondData, &secondBytes))
                return status;
        }
        // Extended types follow the classic ones of their kind: lines below 0x40, areas below 0x80, as the type
        // filters, the level overviews and the type names number them.
        const std::uint32_t type = head[0] + (isLine ? 0x40u : 0x80u);
        const std::uint32_t flags = head[1];
        const std::uint32_t subtype = flags & 0x1F;
        bool accept = !w->activeFilter || w->activeFilter->Accepts(type, subtype);
        bool keep = selected && accept;
        bool tooSmall = false;
        if (selected) {
            feature->type = static_cast<std::uint16_t>(type);
            feature->subtype = static_cast<std::uint8_t>(subtype);
            feature->count = 0;
            feature->closed = false;
            feature->oneWay = false;
            feature->first = {FromCentre(s.centre.lat, S16(head + 4), s.bits),
                              FromCentre(s.centre.lon, S16(head + 2), s.bits)};
            feature->bounds = {feature->first.lat, feature->first.lon, feature->first.lat, feature->first.lon};
        }
        if (flags & 0x20) {
            std::uint8_t bytes[3] = {};
            if (auto status = ReadAt(w->region.file, w->region.base, at, bytes, 3))
                return status;
            at += 3;
            const std::uint32_t value = U24(bytes);
            // No label is MDB_none here, as in every feature record of the engine, rather than offset 0.
            if (keep)
                feature->label = (value & 0xC00000) ? MDB_none : value;
        }
        if (flags & 0x80) {
            const std::uint32_t block = at;
            if (auto status =
                    MDB_read_object_attributes(w, isLine ? MDB_line_kind : MDB_area_kind, type, subtype, &at, nullptr))
                return status;
            // A block that does not decode leaves the object without attributes rather than unreadable.
            std::uint32_t again = block;
            if (keep && attributes &&
                MDB_read_object_attributes(w, isLine ? MDB_line_kind : MDB_area_kind, type, subtype, &again,
                                           attributes) != MDB_ok)
                *attributes = MDB_object_attributes_type{};
        }
        if (flags & 0x40) {
            MDB_property_record_type record;
            record.kind = isLine ? 2 : 0;
            if (auto status = MDB_read_reference_list(w, static_cast<std::uint32_t>(section), head[0], &at,
                                                      keep ? &record : nullptr))
                return status;
            if (keep) {
                const std::uint32_t slots[8] = {record.a, record.b, record.c, record.d,
                                                record.e, record.f, record.h, record.v};
                std::copy(std::begin(slots), std::end(slots), std::begin(feature->attributes));
                feature->languageList = record.e;
            }
            // The size filter: a 16-bit size word in the first field, whose bit 0 says that bits 3 and up are a
            // length, to be scaled by the factor that bits 1-2 choose.
            if (keep && isLine && w->sizeFilter && record.a != MDB_no_offset && record.b == MDB_no_offset) {
                std::uint8_t word[2] = {};
                if (auto status = ReadAt(w->region.file, w->region.base, record.a, word, 2))
                    return status;
                const std::uint32_t size = U16(word);
                static constexpr std::uint32_t Factors[4] = {33, 3, 107, 11};
                if ((size & 1) && std::uint64_t{size >> 3} * Factors[(size >> 1) & 3] < w->sizeThreshold)
                    tooSmall = true;
            }
        }
        if (tooSmall)
            accept = keep = false;
        MDB_skip_trailing_fields(w, static_cast<std::uint32_t>(section), &at);
        const std::uint64_t end = at;
        if (end > base + cursor->size)
            return MDB_error;
        if (keep) {
            std::uint32_t state = 2;
            if (callback) {
                state = 0;
                if (auto result = callback(w, &state, kindCode, feature, detail, user))
                    return result;
            }
            if (state == 2) {
                const std::uint32_t wantedPoints = detail & MDB_all_points;
                const std::uint32_t capacity = feature->points ? std::min(wantedPoints, feature->capacity) : 0;
                const bool coded = ((MDB_region_coding(w) >> 1) & 0xF) != 0;
                if (wantedPoints == 1) {
                    if (capacity)
                        feature->points[0] = feature->first;
                    feature->count = capacity ? 1 : 0;
                    // A coded stream begins with the extra bits of the first point.
                    if (coded && s.extraBits && capacity) {
                        MDB_feature_type object = *feature;
                        object.capacity = capacity;
                        if (auto status = MDB_read_coded_line(w, streamAt, s.bits, s.extraBits, streamLength, &object,
                                                              1 | (detail & MDB_keep_extra_bit), false, nullptr))
                            return status;
                        const scposn_type& p = feature->points[0];
                        feature->bounds = {p.lat, p.lon, p.lat, p.lon};
                    }
                } else if (wantedPoints > 1 && coded) {
                    if (!capacity)
                        return MDB_no_room;
                    feature->points[0] = feature->first;
                    feature->count = 1;
                    const MDB_feature_type bounded = *feature;
                    MDB_feature_type object = bounded;
                    object.capacity = capacity;
                    if (auto status =
                            MDB_read_coded_line(w, streamAt, s.bits, s.extraBits, streamLength, &object,
                                                detail & (MDB_all_points | MDB_keep_extra_bit), false, nullptr))
                        return status;
                    feature->count = object.count;
                    feature->bounds = object.bounds;
                    feature->closed = !isLine && feature->count > 2;
                } else if (wantedPoints > 1) {
                    MDB_polyline_state_type decoder;
                    decoder.shiftBits = s.bits;
                    decoder.bytesLeft = streamLength;
                    decoder.startLat = feature->first.lat;
                    decoder.startLon = feature->first.lon;
                    decoder.file = w->region.file;
                    decoder.filePosition = w->region.base + streamAt;
                    const auto decoded = MDB_decode_polyline(&decoder, feature->points, capacity, 0);
                    if (decoded == 0)
                        return MDB_no_room;
                    feature->count = capacity ? decoded : 0;
                    feature->bounds = decoder.bounds;
                    feature->closed = !isLine && feature->count > 2;
                }
                if (refining && wantedPoints >= 1 && feature->count > 0 && secondBytes > 0)
                    Refine(w, feature, static_cast<std::uint32_t>(secondData), secondBytes, s.bits, s.extraBits);
                if (callback) {
                    state = 2;
                    if (auto result = callback(w, &state, kindCode, feature, detail, user))
                        return result;
                }
            }
        }
        cursor->current = static_cast<std::uint32_t>(end - base);
        ++cursor->item;
        if (refining) {
            second->current =
                static_cast<std::uint32_t>(secondData) - w->region.base - w->region.precision.offset + secondBytes;
            ++second->item;
        }
        if (selected && !accept)
            return MDB_not_found;
    }
    return MDB_ok;
}

std::uint8_t MDB_region_coding(const MDB_work_area_tag_type* w)
{
    return static_cast<std::uint8_t>(w->region.flags >> (8 * mdb::layout::RegionCodingByte));
}

MDB_status_type MDB_read_coded_line(MDB_work_area_tag_type* w, std::uint32_t position, std::uint8_t levelBits,
                                    std::uint8_t extraBits, std::uint32_t length, MDB_feature_type* object,
                                    std::uint32_t flags, bool continuation, MDB_coded_line_state_type* state)
{
    const std::uint8_t coding = MDB_region_coding(w);
    const std::uint32_t tableField = (coding >> 1) & 0xF;
    // A map without coded geometry has no table to decode by (its table number would be -1), and an object
    // without a first point has none to refine or to step from.
    if (tableField == 0 || !object->points || object->capacity == 0 || object->count == 0)
        return MDB_error;
    MDB_code_table_type table;
    if (auto status = MDB_prepare_code_table(w, tableField - 1, &table))
        return status;
    // The stream is read whole into memory; its length has been held to the object's section by the record reader.
    std::vector<std::uint8_t> bytes(length);
    if (!bytes.empty())
        if (auto status = ReadAt(w->region.file, w->region.base, position, bytes.data(),
                                 static_cast<std::uint32_t>(bytes.size())))
            return status;
    MDB_msb_reader_type reader{bytes.data(), static_cast<std::uint32_t>(bytes.size()), 0};
    const std::uint64_t total = std::uint64_t{reader.length} * 8;
    const auto left = [&] { return total - reader.bit; };
    const auto read = [&](std::uint32_t n, std::uint32_t& out) {
        if (left() < n)
            return false;
        out = MDB_read_msb_bits(&reader, n);
        return true;
    };
    const auto symbol = [&](std::uint32_t& out) {
        MDB_msb_reader_type peek = reader;
        std::uint8_t codeLength = 0;
        if (MDB_decode_code_symbol(&table, MDB_read_msb_bits(&peek, 32), &out, &codeLength) != MDB_ok ||
            left() < codeLength)
            return false;
        reader.bit += codeLength;
        return true;
    };
    MDB_coded_line_state_type local;
    auto& head = state ? *state : local;
    if (!continuation) {
        head = MDB_coded_line_state_type{};
        if (left() < 4)
            return MDB_error;
        std::uint32_t bit = 0;
        for (int* sign : {&head.lonSign, &head.latSign}) {
            read(1, bit);
            if (bit) {
                read(1, bit);
                *sign = bit ? -1 : 1;
            }
        }
        if (!read(1, bit))
            return MDB_error;
        head.values = bit;
        head.valueBits = ((coding >> 5) & 7) + 1;
        head.codedValues = head.valueBits == 8;
        if (head.values) {
            if (!read(1, bit))
                return MDB_error;
            head.conditional = bit;
            if (!read(1, bit))
                return MDB_error;
            if (bit) {
                if (!read(1, bit))
                    return MDB_error;
                head.codedValues = bit;
                if (!bit) {
                    std::uint32_t w3 = 0;
                    if (!read(3, w3))
                        return MDB_error;
                    head.valueBits = w3 + 1;
                }
            }
        }
    }
    const std::uint32_t shift = 32u - levelBits - extraBits;
    // More level and extra bits than a coordinate holds come from a damaged header: the shift would be negative.
    // So do none at all (a level has at least one bit): the deltas would be shifted out of the coordinate whole.
    if (levelBits + extraBits > 32 || levelBits + extraBits == 0)
        return MDB_error;
    const std::uint32_t freeBits = shift;
    const bool keep = flags & MDB_keep_extra_bit;
    scposn_type& first = object->points[object->count - 1];
    // A continuation's last point is the one that the call before decoded: it came from deltas already at full
    // precision, with its value read, and the continued stream holds neither its refinement nor its value.
    if (extraBits > 0 && !continuation) {
        std::uint32_t lon = 0, lat = 0;
        if (!symbol(lon) || !symbol(lat))
            return MDB_error;
        first.lon = static_cast<std::int32_t>(static_cast<std::uint32_t>(first.lon) | (shift < 32 ? lon << shift : 0));
        first.lat = static_cast<std::int32_t>(static_cast<std::uint32_t>(first.lat) | (shift < 32 ? lat << shift : 0));
    }
    // A point's value, or-ed into its latitude when kept.
    const auto value = [&](scposn_type& point, bool whole) -> MDB_status_type {
        if (!head.values)
            return MDB_ok;
        std::uint32_t present = 1, v = 0;
        if (head.conditional && !read(1, present))
            return MDB_error;
        if (!present)
            return MDB_ok;
        if (head.codedValues ? !symbol(v) : !read(head.valueBits, v))
            return MDB_error;
        if (!keep)
            return MDB_ok;
        point.lat = static_cast<std::int32_t>(static_cast<std::uint32_t>(point.lat) | (whole ? v : v & 0xFF));
        return head.valueBits > freeBits ? MDB_error : MDB_ok;
    };
    // Kept values sit in the free low bits of the latitudes; the deltas step from the positions without them, since
    // stepping from a latitude that holds a value would carry it into every later point and mix it with theirs.
    const std::uint32_t valueMask = keep && head.values && freeBits < 32 ? ~((1u << freeBits) - 1) : ~0u;
    scposn_type previous{static_cast<std::int32_t>(static_cast<std::uint32_t>(first.lat) & valueMask), first.lon};
    if (!continuation)
        if (auto status = value(first, false))
            return status;
    const std::uint32_t wanted = flags & MDB_all_points;
    if (wanted < 2)
        return MDB_ok;
    object->bounds = {object->points[0].lat, object->points[0].lon, object->points[0].lat, object->points[0].lon};
    for (std::uint32_t i = 1; i < object->count; ++i)
        MDB_rect_extend(&object->bounds, &object->points[i]);
    // Besides the stream's end and the zero pair, the points stop at the count wanted, and at the list's capacity,
    // which the stream of a damaged object could otherwise overrun.
    while (left() > 0 && object->count < std::min(wanted, object->capacity)) {
        std::uint32_t d[2] = {};
        std::uint32_t delta[2] = {}; // two's complement, so that a symbol of 2^31 cannot overflow
        for (int k = 0; k < 2; ++k) {
            if (!symbol(d[k]))
                return MDB_error;
            delta[k] = d[k];
            if (d[k] != 0) {
                int sign = k == 0 ? head.lonSign : head.latSign;
                if (sign == 0) {
                    std::uint32_t bit = 0;
                    if (!read(1, bit))
                        return MDB_error;
                    sign = bit ? -1 : 1;
                }
                if (sign < 0)
                    delta[k] = 0u - delta[k];
            }
        }
        if (d[0] == 0 && d[1] == 0 && (object->count >= 3 || (object->count >= 2 && !continuation)))
            break;
        const scposn_type next{
            static_cast<std::int32_t>(static_cast<std::uint32_t>(previous.lat) + (delta[1] << shift)),
            static_cast<std::int32_t>(static_cast<std::uint32_t>(previous.lon) + (delta[0] << shift))};
        previous = next;
        object->points[object->count++] = next;
        MDB_rect_extend(&object->bounds, &next);
        if (auto status = value(object->points[object->count - 1], true))
            return status;
    }
    return MDB_ok;
}
