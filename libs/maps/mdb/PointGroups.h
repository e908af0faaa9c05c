#pragma once

#include "mdb/Features.h"
#include "mdb/Numbers.h"
#include "mdb/Poi.h"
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
/// `position` in a subdivision of `levelBits`: the members up to member `last` (0-based) with their positions; the
/// headers of the members after it are only stepped over. 1 for a bad head or data that run past the group.
///
/// The point walk asks for a member by its item number, in any order, and takes it from the group read again from
/// its start up to that member: a group holds at most 256 members, so decoding it again costs little, and no
/// first-member and next-member state has to stay in the work area between the walk's calls.
MDB_status_type MDB_read_point_group(MDB_work_area_tag_type* workArea, std::uint32_t block, std::uint8_t subtype,
                                     scposn_type position, std::uint8_t levelBits, MDB_point_group_type* group,
                                     std::uint32_t last = 0xFFFFFFFF);
/// A member header's type-code head: its size in bytes (1-3), the count L of the header's further bytes and its
/// second field s of n bits (bit 0: the label is stored in place; bit 1: the member has a value).
struct MDB_member_head_type {
    std::uint32_t size = 1;
    std::uint32_t further = 0;
    std::uint32_t s = 0;
    std::uint32_t n = 2;
};

/// Reads the head from the first `available` bytes at `bytes`. 2 when they are fewer than the head needs, with
/// `size` set to the bytes it needs.
MDB_status_type MDB_read_member_head(MDB_member_head_type* head, const std::uint8_t* bytes, std::uint32_t available);
/// The number of members of the group at `block` without decoding them.
MDB_status_type MDB_point_group_count(MDB_work_area_tag_type* workArea, std::uint32_t block, std::uint8_t subtype,
                                      std::uint32_t* count);

// Members as address points. A member's header is followed by its property record: the side of the group's road
// it lies on, its house number (stored, or counted from the road's numbers at the member's node), a street, a
// phone and the fields that extended points have behind their phone.

struct MDB_member_properties_type {
    std::uint32_t label = MDB_none; ///< as in `MDB_group_member_type`
    std::uint32_t value = 0;        ///< the member value, 0 without one
    bool hasNumber = false;
    bool numberIsLabel = false;
    std::uint32_t number = 0; ///< the stored number, or the label offset of its text
    std::uint8_t side = 0;    ///< 0 the road's first side, 1 its second
    std::uint8_t sideKind = 0;
    std::uint8_t roadSteps = 0;
    std::uint32_t street = MDB_none;
    /// The phone, formatted phone, values A and B and the nested record.
    MDB_poi_info_type fields;
};

/// The property record of the member whose header lies at `point->info` (an RGN offset) of a group with the flags
/// word `point->group`. 1 for a missing argument or a header that runs past its record.
MDB_status_type MDB_read_member_properties(MDB_member_properties_type* properties, MDB_work_area_tag_type* workArea,
                                           const MDB_poi_point_type* point);
/// The member's value A: 1 when `valueA` is missing.
MDB_status_type MDB_get_member_value(MDB_work_area_tag_type* workArea, const MDB_poi_point_type* point,
                                     std::uint32_t* valueA);
/// The house number of a member `number` away from the range `start` to `end` of its side.
std::uint32_t MDB_member_house_number(std::uint32_t start, std::uint32_t end, std::uint32_t number);
/// Steps each number stream of `block` on to node `node`; the last stream then goes on until a stretch whose label
/// mask has the bit `sideKindBit`.
MDB_status_type MDB_advance_number_streams(MDB_work_area_tag_type* workArea, MDB_number_block_type* block,
                                           std::uint32_t node, std::uint32_t sideKindBit);
/// The member's address: its properties, and the street, city, ZIP and house number that its group's road gives
/// at its node, which is the count of node points over the road's segments plus the member value. 1 when the
/// member has a plain number but the road no number data; 2 when the address text does not fit or no temporary
/// line can be had; 3 when the group's road, reached through the routing nodes, is not found, with the member's
/// own fields filled. Flags as for `MDB_read_extended_poi_properties`.
MDB_status_type MDB_read_address_point(MDB_work_area_tag_type* workArea, const MDB_poi_point_type* point,
                                       MDB_poi_info_type* info, std::uint32_t flags);
