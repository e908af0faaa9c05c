/*
 * Builds the fixture pieces that several engine tests share: a tile written and opened in memory,
 * a road's coded shape stream, and the routing data that goes with that road. AddRoadThroughNodes
 * puts its bits together in a BitStream_t, whose Bytes turns them into the stored byte order. The
 * coded part of that stream is written in the codes of CodeTable, which AppendTableStore can place
 * in the region subfile.
 */
#include "TileParts.h"

#include "mdb/testing/Nodes.h"

#include <utility>

namespace mdb::testing {

MDB_status_type MemoryTile_t::Open(const char* sort)
{
    written = mapfixture::WriteTile(tile);
    for (const auto& [name, bytes] : written.files)
        database.Add(name, bytes);
    status = MDB_open_map(&w, "12345678", sort, &database);
    return status;
}

std::string BitStream_t::Bytes() const
{
    // The size rounds up, so 9 bits take 2 bytes, and the bits left over stay zero. Bit 9 goes to
    // byte 1 under the mask 0x40.
    std::string out((bits.size() + 7) / 8, '\0');
    for (std::size_t i = 0; i < bits.size(); ++i)
        if (bits[i] == '1')
            out[i / 8] = static_cast<char>(out[i / 8] | (0x80 >> (i % 8)));
    return {out.rbegin(), out.rend()};
}

// The length is given because the data holds zero bytes, at the first of which a plain C string
// would end.
const std::string CodeTable("\x25\x00\x03\x03\x08\x01\x00\x01\x00\x04\x02\x01\x06\x03\x02\x00\x01\x02\x03", 19);

void AppendTableStore(std::string& rgn, const std::string& store)
{
    const auto put = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            rgn[at + i] = static_cast<char>(v >> (8 * i));
    };
    // The offset is the size before the store is appended, so this must come before `rgn +=
    // store`. The two fields take bytes 113 to 120, which the header must already have.
    put(113, static_cast<std::uint32_t>(rgn.size()));
    put(117, static_cast<std::uint32_t>(store.size()));
    rgn += store;
}

mapfixture::Feature_t& AddFeature(mapfixture::Tile_t& tile, mapfixture::Kind_t kind, std::uint32_t type,
                                  std::string label, std::vector<mapfixture::Degrees_t> points, std::size_t level)
{
    tile.features.push_back(
        {.kind = kind, .type = type, .label = std::move(label), .points = std::move(points), .level = level});
    return tile.features.back();
}

void AddRoadThroughNodes(mapfixture::Tile_t& tile)
{
    tile.throughNodes = true;
    tile.roads.resize(1);
    tile.roads[0].labels = {"NODE RD"};
    BitStream_t stream;
    stream.Put(0x03, 8);   // the stream's length, not used
    stream.Put(0b0000, 4); // two segments, entries of 4 bits
    stream.Put(0b0010, 4); // the first: two steps, not coded
    // A coded block of 2 bytes after its head, whose two flag bits (no node flags, forward runs) start the header:
    // runs end by a bit, common signs: longitude positive, latitude negative.
    stream.Put(2 << 3, 8);
    stream.bits += "1"
                   "10"
                   "11";
    stream.bits += "10"
                   "10"
                   "0"; // +1, -1, the run goes on
    stream.bits += "110"
                   "0"
                   "1"; // +2, 0, the run ends
    // The stream holds 39 bits here, so one zero makes it 5 bytes: 3 up to and including the
    // block's head, and the 2 that the head announces.
    while (stream.bits.size() % 8)
        stream.bits += '0';
    tile.roads[0].shape = stream.Bytes();
    tile.nodeItems[3] = std::string("\x09\x01\x00\x00\x00", 5);
}

std::string RoadThroughNodesNod()
{
    using mapfixture::NodArc_t;
    using mapfixture::NodNode_t;
    mapfixture::Nod_t nod;
    mapfixture::NodRoad_t road;
    mapfixture::NodLevel_t level;
    level.classByte = 0x06;
    level.singleSegment = false;
    level.coded = true;
    road.levels = {level};
    road.classes = {{0, 6}};
    nod.roads = {road};
    NodNode_t n0{0, {0.001, 0.001}};
    n0.arcs = {NodArc_t{1, 0, false, false, 1}};
    NodNode_t n1{0, {0.002, 0.003}};
    n1.arcs = {NodArc_t{1, 0, false, false, 2}};
    NodNode_t n2{0, {0.004, 0.002}};
    n2.arcs = {NodArc_t{1, 0, true, false, 3}};
    NodNode_t n3{0, {0.005, 0.005}};
    n3.arcs = {NodArc_t{2}};
    nod.nodes = {n0, n1, n2, n3};
    return mapfixture::WriteNod(nod);
}

} // namespace mdb::testing
