#pragma once

#include "mdb/Features.h"
#include "mdb/WorkArea.h"

#include <cstdint>
#include <vector>

// Point groups: one extended point of type 0x10A whose attribute block packs many small points of one road,
// typically address points. The block holds a group head, one compact header per member, one type byte per member
// (types 0x10B to 0x112) and a prefix-coded stream of the members' coordinate deltas; the first member lies at the
// opener's position. The point readers hand each member out as a point of its own, numbered on from the opener's
// item number.

struct MDB_group_member_type {
    std::uint16_t type = 0;
    std::uint8_t subtype = 0;
    std::uint32_t label = MDB_none; ///< a label offset, or the RGN position of a label stored in place with bit 31
    std::uint32_t value = 0;        ///< the member value, 0 without one
    bool hasValue = false;
    std::uint32_t header = 0; ///< RGN offset of the member's header
    scposn_type position;
};

struct MDB_point_group_type {
    std::uint32_t flags = 0; ///< bits 0-16 the road reference, 17-24 the group's flags byte
    std::uint32_t count = 0; ///< members
    std::uint32_t end = 0;   ///< RGN offset just past the group data
    std::uint32_t headersEnd = 0;
    std::int32_t lonSign = 0; ///< 0: each delta has its sign bit; else the common sign
    std::int32_t latSign = 0;
    std::vector<MDB_group_member_type> members;
};

/// Reads the group whose attribute block starts at `block` (an RGN offset) for an opener of `subtype` at
/// `position` in a subdivision of `levelBits`: every member with its position. 1 for a bad head or data that run
/// past the group.
MDB_status_type MDB_read_point_group(MDB_work_area_tag_type* workArea, std::uint32_t block, std::uint8_t subtype,
                                     scposn_type position, std::uint8_t levelBits, MDB_point_group_type* group);
/// The number of members of the group at `block` without decoding them.
MDB_status_type MDB_point_group_count(MDB_work_area_tag_type* workArea, std::uint32_t block, std::uint8_t subtype,
                                      std::uint32_t* count);
