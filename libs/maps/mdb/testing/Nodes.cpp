/*
 * Encodes the roads and routing nodes of a `Nod_t` into the bytes of a NOD subfile. Nodes and
 * roads refer to each other by byte offset, so the work takes two passes over the same encoders.
 * `LayOutNod` runs them with `check` false, using only the sizes of their results to place each
 * record, and `Data` then runs them with `check` true to write the real offsets and test their
 * ranges. This holds only while the length of a record doesn't depend on `check` and both passes
 * visit records in the same order.
 */
#include "mdb/testing/Nodes.h"

#include "mdb/testing/impl/IndexBytes.h"

#include <bit>
#include <cmath>
#include <stdexcept>

namespace mapfixture {

namespace {

using impl::Append;
using impl::LowFirstBits_t;
using impl::Put;
using impl::Refuse;

constexpr std::uint16_t NodHeaderLength = 127;
constexpr int NetValueWidth = 24; ///< d of the road records
// An external level splits its `NetValueWidth` bits into 24 - 12 = 12 for the NET offset and 12
// for the distance to its first node. Both 4096 limits in `EncodeRoad` follow from these widths
// and must change with them.
constexpr int DistanceWidth = 12; ///< k
constexpr int IndexEntrySize = 2;

/// Units of a node's position: 2^(32 - c), c = 24 + NOD flags bits 10-12.
int UnitShift(const Nod_t& nod)
{
    // Bits of 0 give a shift of 8, a unit of 256 semicircles; bits of 7 give a shift of 1, a unit
    // of 2.
    return 32 - (24 + static_cast<int>((nod.flags >> 10) & 7));
}

// Accepts the two's complement range of `width` bits: for 16, -32768 to 32767.
int Fits(std::int64_t value, int width, const char* what)
{
    if (value < -(std::int64_t{1} << (width - 1)) || value >= (std::int64_t{1} << (width - 1)))
        Refuse(what);
    return static_cast<int>(value);
}

std::string EncodeNode(const Nod_t& nod, std::size_t index, const NodLayout_t& layout, bool check)
{
    const auto& node = nod.nodes[index];
    const auto& road = nod.roads.at(static_cast<std::size_t>(node.road));
    std::string out;
    Append(out, 3u | (node.oneByteHeads ? 0x20u : 0) | (node.tableLinks ? 0x40u : 0), 1); // 16-bit differences
    const int shift = UnitShift(nod);
    // The subtraction is done in 64 bits because two 32-bit positions can differ by more than 32
    // bits hold. With a shift of 8, a difference of 2560 semicircles is stored as 10.
    const auto difference = [&](double a, double b) {
        const std::int64_t d = std::int64_t{ToSemicircles(a)} - ToSemicircles(b);
        return check ? Fits(std::llround(static_cast<double>(d) / std::ldexp(1.0, shift)), 16, "node too far") : 0;
    };
    Append(out, static_cast<std::uint32_t>(difference(node.position.longitude, road.reference.longitude)) & 0xFFFF, 2);
    Append(out, static_cast<std::uint32_t>(difference(node.position.latitude, road.reference.latitude)) & 0xFFFF, 2);
    // In the packed layout `arcs` is ignored and the caller's bytes go in unchanged.
    if (!node.oneByteHeads)
        return out + node.packedArcs;
    LowFirstBits_t bits;
    const int f = node.tableLinks ? 1 : 0;
    int previousKind = -1;
    bool candidateOpen = true;
    for (std::size_t i = 0; i < node.arcs.size(); ++i) {
        const auto& arc = node.arcs[i];
        const bool first = i == 0;
        // Bit 7 marks the last arc. Bit 5 is forced on the first arc, so a `groupLevel` of -1
        // there is written as 0 below.
        std::uint32_t a = (i + 1 == node.arcs.size() ? 0x80u : 0) | (arc.kind == 1 ? 0x40u : 0) |
                          (arc.kind == 2 ? 0x10u : 0) | ((first || arc.groupLevel >= 0) ? 0x20u : 0) |
                          (arc.heading ? 0x08u : 0);
        bits.Put(a, 8);
        const bool level = (a & 0x20) && arc.kind != 2;
        if (level) {
            bits.Put(static_cast<std::uint32_t>(std::max(arc.groupLevel, 0)), 8);
            candidateOpen = true;
        }
        if (arc.kind != previousKind || arc.kind == 2 || (a & 0x20))
            bits.Put(0, 4); // the skip field; the first head's bit 5 makes it 4 bits wide
        // Only the first arc of kind 1 after a stored group level is a candidate. It takes one bit
        // more than the others, for `shapeFollows`; on other arcs that member has no effect.
        const bool candidate = arc.kind == 1 && candidateOpen;
        if (arc.kind != 2) {
            if (candidate)
                bits.Put(arc.shapeFollows ? 1 : 0, 9);
            else
                bits.Put(0, 8);
            if (arc.viaTable) {
                if (!f || arc.target < 0 || arc.target > 255)
                    Refuse("a table link needs table links and an entry below 256");
                // The low bit tells the two link forms apart when the node has table links: 1
                // here, 0 for a relative link. Entry 5 is written as 11.
                bits.Put(static_cast<std::uint32_t>(arc.target) << 1 | 1, 9);
            } else {
                // A relative link has `widthCode` + 7 bits in total, with or without table links,
                // since the bit that marks the form moves one value bit from the low part to the
                // high part. Code 0 reaches -64 to 63 bytes, code 7 reaches -8192 to 8191.
                const int more = arc.widthCode + 1 + f;
                const int low = 6 - f;
                // The distance runs from this node to the target, so links to earlier nodes are
                // negative.
                const std::int64_t value =
                    check ? std::int64_t{layout.nodes.at(static_cast<std::size_t>(arc.target))} - layout.nodes[index]
                          : 0;
                Fits(value, more + low, "relative link too wide");
                const auto v = static_cast<std::uint32_t>(value);
                // Without table links, a distance of 100 at code 7 gives (36 << 3) | 7 = 295 here,
                // and the remaining 100 >> 6 = 1 goes into the next 8 bits.
                const std::uint32_t u = f ? ((v & 31) << 4 | static_cast<std::uint32_t>(arc.widthCode) << 1)
                                          : ((v & 63) << 3 | static_cast<std::uint32_t>(arc.widthCode));
                bits.Put(u, 9);
                bits.Put(static_cast<std::uint32_t>(value >> low), more);
            }
        }
        if (arc.heading)
            bits.Put(0x20, 8);
        if (candidate)
            candidateOpen = false;
        previousKind = arc.kind;
    }
    return out + bits.Get();
}

std::string EncodeRoad(const Nod_t& nod, std::size_t index, const NodLayout_t& layout, bool check)
{
    const auto& road = nod.roads[index];
    const bool block = !road.classBitBlock.empty();
    const std::uint32_t flags = (NetValueWidth - 8) << 2 | DistanceWidth << 7 | 1u << 13 |
                                (road.classBitByte ? 0x1000u : 0) | (block ? 0x8000u : 0);
    // Must equal the sum of the bits that the loop below puts for one level, whether external or
    // not. With no optional fields it is 12 + 24 + 3 = 39.
    const int entryBits = 12 + NetValueWidth + ((nod.flags & 0x4000) ? 6 : 0) + 3 +
                          std::popcount(static_cast<unsigned>(road.classBitByte & 0x3F)) + (block ? 3 : 0);
    std::string out;
    Append(out, flags, 2);
    Append(out, static_cast<std::uint32_t>(ToSemicircles(road.reference.longitude)), 4);
    Append(out, static_cast<std::uint32_t>(ToSemicircles(road.reference.latitude)), 4);
    Append(out, road.netBase, 4);
    Append(out, static_cast<std::uint32_t>(entryBits), 2);
    Append(out, static_cast<std::uint32_t>(road.levels.size()), 1);
    Append(out, static_cast<std::uint32_t>(road.nodeTable.size()), 1);
    Append(out, static_cast<std::uint32_t>(road.classes.size()), 1);
    LowFirstBits_t bits;
    const std::uint32_t position = check ? layout.roads[index] : 0;
    for (const auto& level : road.levels) {
        const std::uint32_t g = level.classByte | (level.external ? 0x100u : 0) | (level.singleSegment ? 0x200u : 0) |
                                (level.coded ? 0x400u : 0) | (level.moreLevels ? 0x800u : 0);
        bits.Put(g, 12);
        if (level.external) {
            // The first comparison is needed because the subtraction is unsigned: a value below
            // the base would wrap round. The measuring pass skips the test, as only the width
            // counts there.
            if (check && (level.netValue < road.netBase || level.netValue - road.netBase >= 4096))
                Refuse("an external level's NET value must lie within 4096 above the base");
            bits.Put(level.netValue - road.netBase, NetValueWidth - DistanceWidth);
            // Distance back from the road record to the node: a road at 300 with its node at 260
            // stores 40. A node placed after the road gives a negative value and is refused.
            const std::int64_t u =
                check ? std::int64_t{position} - layout.nodes.at(static_cast<std::size_t>(level.firstNode)) : 0;
            if (u < 0 || u >= 4096)
                Refuse("a level's first node must lie within 4096 bytes before its road");
            bits.Put(static_cast<std::uint32_t>(u), DistanceWidth);
        } else {
            bits.Put(level.netValue, NetValueWidth);
        }
        if (nod.flags & 0x4000)
            bits.Put(0, 6);
        bits.Put(level.speed, 3);
        bits.Put(level.classBits, std::popcount(static_cast<unsigned>(road.classBitByte & 0x3F)));
        if (block)
            bits.Put(level.classBitEntry, 3);
    }
    out += bits.Get();
    for (int node : road.nodeTable)
        Append(out, check ? layout.nodes.at(static_cast<std::size_t>(node)) : 0, 3);
    // The pair {3, 2} becomes 0x302.
    for (const auto& [lowest, roadClass] : road.classes)
        Append(out, std::uint32_t{lowest} << 8 | roadClass, 2);
    if (road.classBitByte)
        Append(out, road.classBitByte & 0x3Fu, 1);
    if (block) {
        Append(out, 1u | 2u << 1, 1); // entries follow, entry numbers of 3 bits
        // The count is stored less one, which `block` makes possible by ruling out an empty list.
        Append(out, static_cast<std::uint32_t>(road.classBitBlock.size() - 1), 1);
        Append(out, 7, 1); // 8 bits an entry
        Append(out, road.depositMask, 4);
        for (auto entry : road.classBitBlock)
            Append(out, entry, 1);
    }
    return out;
}

std::string Data(const Nod_t& nod, const NodLayout_t& layout, bool check)
{
    std::string data;
    for (std::size_t r = 0; r < nod.roads.size(); ++r) {
        for (std::size_t n = 0; n < nod.nodes.size(); ++n)
            if (nod.nodes[n].road == static_cast<int>(r))
                data += EncodeNode(nod, n, layout, check);
        data += EncodeRoad(nod, r, layout, check);
    }
    return data;
}

} // namespace

// Each size is added to a running offset. The encoders get a layout that is still being filled,
// which works because they don't read it when `check` is false.
NodLayout_t LayOutNod(const Nod_t& nod)
{
    NodLayout_t layout;
    layout.roads.resize(nod.roads.size());
    layout.nodes.resize(nod.nodes.size());
    std::uint32_t at = 0;
    for (std::size_t r = 0; r < nod.roads.size(); ++r) {
        for (std::size_t n = 0; n < nod.nodes.size(); ++n)
            if (nod.nodes[n].road == static_cast<int>(r)) {
                layout.nodes[n] = at;
                at += static_cast<std::uint32_t>(EncodeNode(nod, n, layout, false).size());
            }
        layout.roads[r] = at;
        at += static_cast<std::uint32_t>(EncodeRoad(nod, r, layout, false).size());
    }
    return layout;
}

std::string WriteNod(const Nod_t& nod)
{
    // Both passes pick nodes by matching their road, so a node with no such road would otherwise
    // be left out of the data while its offset stayed 0.
    for (const auto& node : nod.nodes)
        if (node.road < 0 || static_cast<std::size_t>(node.road) >= nod.roads.size())
            Refuse("a node must lie before a road");
    const auto layout = LayOutNod(nod);
    const std::string data = Data(nod, layout, true);
    // Header fields not set below stay zero. The name is exactly 10 characters, so replacing it
    // keeps the header's length and the later positions valid.
    std::string out(NodHeaderLength, '\0');
    Put(out, 0, NodHeaderLength, 2);
    out.replace(2, 10, "VELMOR NOD");
    Put(out, 12, 1, 2);
    Put(out, 14, 2005, 2);
    Put(out, 29, nod.flags, 4);
    out[33] = 0; // road records and nodes are numbered by their byte offset
    out[34] = 0;
    Put(out, 103, NodHeaderLength, 4);
    Put(out, 107, static_cast<std::uint32_t>(data.size()), 4);
    Put(out, 111, 2, 2); // level class records of 2 bytes
    // The index table directly follows the node data: with 200 bytes of data and 3 roads it starts
    // at 327 and is 6 bytes long.
    Put(out, 113, static_cast<std::uint32_t>(NodHeaderLength + data.size()), 4);
    Put(out, 117, static_cast<std::uint32_t>(nod.roads.size() * IndexEntrySize), 4);
    Put(out, 121, IndexEntrySize, 2);
    Put(out, 123, IndexEntrySize - 1, 4);
    out += data;
    // Entries go in the order of `Nod_t::roads`, so a road's place in that list is its place in
    // the table.
    for (auto at : layout.roads)
        Append(out, at, IndexEntrySize);
    return out;
}

} // namespace mapfixture
