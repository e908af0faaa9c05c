#pragma once

#include "mdb/testing/Tile.h"

#include <cstdint>
#include <string>
#include <vector>

// The NOD subfile of a tile whose roads are reached through routing nodes: road records, nodes with their arc
// lists, and the index table that numbers the roads. Road records and nodes are numbered by their byte offset in
// the node data (both shifts 0). Each road's nodes come right before its record, in description order.
namespace mapfixture {

/// One arc of a node's list, in the layout of one-byte heads.
struct NodArc_t {
    int kind = 1;        ///< 0, 1 (the arcs that walkers follow) or 2 (no link)
    int groupLevel = -1; ///< the group level stored with the arc; -1 none (the first arc always stores one: 0)
    bool shapeFollows = false;
    bool viaTable = false; ///< the link names an entry of the road's node table (needs `NodNode_t::tableLinks`)
    int target = 0;        ///< a node (an index in `Nod_t::nodes`), or the node table entry
    bool heading = false;  ///< a one-byte heading field follows
    int widthCode = 7;     ///< relative links: 0 to 7
};

struct NodNode_t {
    int road = 0; ///< the road whose record the node lies before and whose reference point it is against
    Degrees_t position;
    bool tableLinks = false;  ///< node flags bit 6
    bool oneByteHeads = true; ///< node flags bit 5: the layout of one-byte heads; else the packed layout
    std::vector<NodArc_t> arcs;
    /// Packed layout only: the list's bytes as stored, written after the position.
    std::string packedArcs;
};

/// One level of a road record.
struct NodLevel_t {
    std::uint8_t classByte = 0;
    bool external = true;
    bool singleSegment = true;
    bool coded = false;
    bool moreLevels = false;
    std::uint32_t netValue = 0;     ///< external levels: at least the road's NET base, less than 4096 above it
    int firstNode = 0;              ///< external levels: a node of the road (index in `Nod_t::nodes`)
    std::uint8_t speed = 0;         ///< 3 bits
    std::uint8_t classBits = 0;     ///< as many bits as the road's class-bit byte selects
    std::uint8_t classBitEntry = 0; ///< with `classBitBlock`: 1-based entry, 0 none
};

struct NodRoad_t {
    Degrees_t reference;
    std::uint32_t netBase = 0;
    std::vector<NodLevel_t> levels;
    std::vector<int> nodeTable;                                            ///< nodes (indices in `Nod_t::nodes`)
    std::vector<std::pair<std::uint8_t, std::uint8_t>> classes = {{0, 0}}; ///< {lowest level, class}, sorted
    std::uint8_t classBitByte = 0;                                         ///< low 6 bits
    std::vector<std::uint32_t> classBitBlock;                              ///< entries of 8 bits; empty: no block
    std::uint32_t depositMask = 0;
};

struct Nod_t {
    std::vector<NodRoad_t> roads;
    std::vector<NodNode_t> nodes;
    std::uint32_t flags = 0; ///< the NOD flags word
};

/// The NOD subfile, with a header of 127 bytes.
std::string WriteNod(const Nod_t& nod);

/// Where road records and nodes lie in the node data of the subfile that `WriteNod` makes.
struct NodLayout_t {
    std::vector<std::uint32_t> roads;
    std::vector<std::uint32_t> nodes;
};
NodLayout_t LayOutNod(const Nod_t& nod);

} // namespace mapfixture
