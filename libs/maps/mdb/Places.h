#pragma once

#include "mdb/Features.h"
#include "mdb/WorkArea.h"

#include <cstdint>

// Places of the LBL subfile: countries, regions and cities, each record naming its label and its parent (a city
// its region or country, a region its country), and highways with the index of their exits. Records are
// numbered from 1 within their table. Records of one place in several languages follow each other as a group.

enum MDB_place_kind : std::uint8_t { MDB_city = 1, MDB_region = 2, MDB_country = 3 };

/// A place as the readers fill it; `index` and `kind` are the caller's.
struct MDB_place_type {
    std::uint32_t index = 0;
    std::uint8_t kind = 0;
    std::uint8_t language = 0;      ///< 6 bits
    std::uint8_t languageClass = 0; ///< 2 bits, as stored
    std::uint8_t groupPosition = 0; ///< 0 alone, 1 first of a language group, 2 inside, 3 last
    std::uint32_t label = MDB_none;
    std::uint32_t parent = MDB_none;         ///< a city's region (bit 14: a country) or a region's country
    std::uint32_t pointReference = MDB_none; ///< a city given by a point: the point's identifier
    std::uint32_t extra = 0;                 ///< a city's second word
};

/// 3 for an index of 0 or beyond the table; 1 for another kind.
MDB_status_type MDB_read_place(MDB_work_area_tag_type* workArea, MDB_place_type* place);
/// The next (or previous) record of the place's language group; 3 when the group ends there.
MDB_status_type MDB_step_place(MDB_work_area_tag_type* workArea, MDB_place_type* place, bool forward);
/// Moves to the first (backward) or last record of the group.
MDB_status_type MDB_skip_place_group(MDB_work_area_tag_type* workArea, MDB_place_type* place, bool backward);
/// The record of the group in `language` (0: the program's map language), else the group's first.
MDB_status_type MDB_find_place_language(MDB_work_area_tag_type* workArea, MDB_place_type* place, std::uint8_t language);
/// The labels of a city, its region and its country in `language`; each output may be null and stays 0 when
/// the record is missing.
MDB_status_type MDB_resolve_city(MDB_work_area_tag_type* workArea, std::uint32_t cityIndex,
                                 std::uint32_t* pointReference, std::uint32_t* cityLabel, std::uint32_t* regionLabel,
                                 std::uint32_t* countryLabel, std::uint8_t language);

struct MDB_city_names_type {
    std::uint32_t index = 0;
    std::uint32_t pointReference = MDB_none;
    std::uint32_t label = MDB_none;
    std::uint32_t regionLabel = 0;
    std::uint32_t countryLabel = 0;
};
/// A city's label (from its point when it has none of its own), with its region's and country's.
MDB_status_type MDB_get_city_names(MDB_work_area_tag_type* workArea, MDB_city_names_type* request, bool byLanguage);

struct MDB_highway_type {
    std::uint32_t index = 0;
    std::uint32_t label = MDB_none;
    std::uint32_t firstEntry = MDB_none;
    std::uint32_t entries = 0;
};
MDB_status_type MDB_read_highway(MDB_work_area_tag_type* workArea, MDB_highway_type* highway);

// The label subfile's block table: entry n says where block n (and, in the two-part form, a second block)
// starts, relative to the table's base; a block ends where the next one starts.

/// The starts of entry `entry` (1-based); the second only in the two-part form. 1 for 0 or beyond the table.
MDB_status_type MDB_read_block_starts(std::uint32_t starts[2], std::uint32_t entry, MDB_work_area_tag_type* workArea);

struct MDB_block_range_type {
    std::uint32_t offset = 0; ///< in the LBL subfile
    std::uint32_t length = 0;
    std::uint32_t secondOffset = 0;
    std::uint32_t secondLength = 0;
};
/// Block `block` (0-based).
MDB_status_type MDB_get_block_range(MDB_work_area_tag_type* workArea, std::uint32_t block, MDB_block_range_type* range);

// Postcode records: a postal code of the map's ZIP table completed by the short codes of its entries, with a
// position.

struct MDB_postcode_extent_type {
    std::uint32_t values[4] = {};
    scposn_type second;
    bool hasSecond = false;
};

/// The entry `entry` of the record at `offset` of the postcode section: its postal code number (1-based), flag,
/// position, and with `text` the postal code's label followed by the entry's characters (UTF-16 unless
/// MDB_label_narrow).
MDB_status_type MDB_decode_postcode_record(MDB_work_area_tag_type* workArea, std::uint32_t offset, std::uint32_t entry,
                                           scposn_type* position, std::uint32_t* postalCode, std::uint8_t* flag,
                                           void* text, std::uint32_t size, std::uint32_t labelFlags,
                                           MDB_postcode_extent_type* extent);
