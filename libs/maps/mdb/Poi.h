#pragma once

#include "mdb/Readers.h"

#include <cstdint>

// The information records of points of interest in the label subfile: house number, street, city, zip, phone,
// motorway exit, a custom icon and blocks that the map layer carries on. Texts come in the map's code page or, as
// the flags ask, as UTF-16 in place.

struct MDB_work_area_tag_type;

inline constexpr std::uint32_t MDB_poi_none = 0xFFFFFFFF;

/// What the caller knows of the point.
struct MDB_poi_point_type {
    std::uint16_t type = 0;             ///< in the map layer's numbering
    std::uint32_t info = MDB_poi_none;  ///< the information number
    std::uint32_t group = 0;            ///< extended points: bits 0-16 not 0 for a member of a point group
    std::uint32_t id = 0;               ///< group members: the point's identifier, for the group's road
    std::uint32_t label = MDB_poi_none; ///< extended points: the point record's label offset, the record's name
};

struct MDB_poi_info_type {
    std::uint32_t info = MDB_poi_none;
    std::uint32_t name = 0;
    std::uint32_t city = MDB_poi_none;
    std::uint32_t zip = MDB_poi_none;
    std::uint32_t street = MDB_poi_none;
    char address[152] = {};
    char phone[104] = {};
    char formattedPhone[152] = {};
    std::uint8_t houseNumberLength = 0;
    std::uint8_t unitLength = 0;
    std::uint8_t streetLength = 0;
    std::uint8_t pointClass = 5;
    std::uint8_t exitFlag = 0;
    std::uint32_t exitLabel = MDB_poi_none;
    std::uint32_t highway = MDB_poi_none;
    std::uint32_t facility = MDB_poi_none;
    std::uint16_t attributeLength = 0;
    std::uint32_t attributeData = 0;
    std::uint32_t attributeFlags = 0;
    std::uint32_t attributeValue = 0;
    struct {
        std::uint32_t first = MDB_poi_none;
        std::uint32_t second = MDB_poi_none;
        std::uint32_t value = 0;
        std::uint8_t flags = 0;
        std::uint8_t bytes[2] = {};
        std::uint8_t count = 0;
        std::uint32_t entries = 0;
        std::uint32_t part = 0;
    } blockA;
    struct {
        std::uint8_t first = 0;
        std::uint32_t after = 0;
    } blockB;
    std::uint32_t secondLabel = MDB_poi_none;
    std::uint32_t icon = MDB_poi_none;
    /// Extended points and group members: two values that the map layer interprets, and a nested record.
    std::uint32_t valueA = MDB_poi_none;
    std::uint32_t valueB = MDB_poi_none;
    struct {
        std::uint8_t first = 0xFF;             ///< its first byte
        std::uint32_t bit = MDB_poi_none;      ///< the bit within the byte at `position` where its rest starts, plus 8
        std::uint32_t position = MDB_poi_none; ///< RGN offset of the byte holding the first bit of its rest
    } nested;
};

/// The point class of a type code: 41-50 0, 32-39 1, 22-27 2, 29 3, 18 4, else 5.
std::uint8_t MDB_poi_class(std::uint16_t type);
/// Whether the type is an extended point whose properties lie in the region subfile.
bool MDB_poi_is_extended(std::uint16_t type);

/// Reads the point's information record. 0; 3 no information number or one outside the section; else a read
/// status, with the fields read so far. Extended points of the address-carrying types read their property record,
/// members of point groups their address point (PointGroups.h), with the statuses of those readers.
MDB_status_type MDB_read_poi_info(MDB_work_area_tag_type* workArea, MDB_poi_info_type* out,
                                  const MDB_poi_point_type* point, std::uint32_t flags);
/// The same with the texts left in the map's code page.
MDB_status_type MDB_read_poi_info_plain(MDB_work_area_tag_type* workArea, MDB_poi_info_type* out,
                                        const MDB_poi_point_type* point);
/// The point's custom icon, -1 without one. 1 for a missing output.
MDB_status_type MDB_get_point_icon(MDB_work_area_tag_type* workArea, const MDB_poi_point_type* point,
                                   std::uint32_t* icon);
/// A number field at the LBL offset `*offset`, which moves past it: digits two a byte, or a label.
MDB_status_type MDB_read_info_number(MDB_work_area_tag_type* workArea, std::uint32_t* offset, char* buffer,
                                     std::uint32_t size);
