#pragma once

#include "mdb/Extended.h"
#include "mdb/WorkArea.h"

#include <cstdint>

// The lists that attribute records of lights point at in the RGN subfile: the sectors of a light's arc, in
// tenths of a degree, and lists of value pairs (for a light, the durations of its phases). One element a call.

struct MDB_sector_entry_type {
    std::uint16_t bearing = 0; ///< tenths of a degree
    std::uint8_t colour = 0;   ///< 0 none
    std::uint8_t extra = 0;
    bool last = false;
};

struct MDB_light_sctr_type {
    std::uint16_t start = 0;
    std::uint16_t end = 0;
    std::uint8_t colour = 0;
    std::uint8_t extra = 0;
};

struct MDB_light_sctr_sws_type {
    std::uint32_t position = 0;
    std::uint32_t colourTable = 0; ///< 0 none
    std::uint16_t firstBearing = 0;
    std::uint16_t previousBearing = 0;
    std::uint16_t startBearing = 0;
    std::uint8_t colour = 0;
    std::uint8_t extra = 0;
    std::uint8_t returned = 0;
    bool lastRead = false;
    bool done = false;
};

/// The entry at `*position`, which moves past it.
MDB_status_type MDB_read_sector_entry(MDB_work_area_tag_type* workArea, std::uint32_t* position,
                                      MDB_sector_entry_type* entry);
/// The first sector of a light (attribute class 7); 3 for another class. A light without a list has one sector of
/// the whole circle.
MDB_status_type MDB_first_light_sector(MDB_work_area_tag_type* workArea, const MDB_object_attributes_type* light,
                                       MDB_light_sctr_sws_type* cursor, MDB_light_sctr_type* sector);
/// 3 after the last.
MDB_status_type MDB_next_light_sector(MDB_work_area_tag_type* workArea, MDB_light_sctr_sws_type* cursor,
                                      MDB_light_sctr_type* sector);

/// The next value of a list at `*position`: the last item again while `*repeat` is not 0.
MDB_status_type MDB_next_list_value(MDB_work_area_tag_type* workArea, std::uint32_t* position, std::uint8_t* repeat,
                                    std::uint8_t* last, std::uint16_t* value);

struct MDB_value_pairs_type {
    std::uint32_t positions[2] = {};
    std::uint8_t repeats[2] = {};
    std::uint8_t last[2] = {};
    std::uint32_t left = 0;
};
/// The first pair of a class 7 or 8 record's list; 3 without a list.
MDB_status_type MDB_first_value_pair(MDB_work_area_tag_type* workArea, const MDB_object_attributes_type* record,
                                     MDB_value_pairs_type* cursor, std::uint16_t pair[2]);
MDB_status_type MDB_next_value_pair(MDB_work_area_tag_type* workArea, MDB_value_pairs_type* cursor,
                                    std::uint16_t pair[2]);
