#pragma once

#include "mdb/Readers.h"
#include "mdb/Sort.h"

#include <cstdint>

// The search index of a product (its MDR file) with the sort description of its names. The index lists the
// cities, streets, points of interest, zip codes, regions and countries of every map of the product in numbered
// sections; each entry names its map by its 1-based place in section 1 and its text either by a label of that
// map or by an offset into the index's own string table (section 15). Records are numbered from 1.
//
// The directory belongs to its caller, one thread at a time. Labels of a map are read through the map that the
// caller's `useMap` makes current.

struct MDB_work_area_tag_type;
struct MDB_map_directory_type;

namespace mpl {
class MapsDatabaseIntf_t;
}

inline constexpr int MDB_mdr_sections = 44; ///< sections 1 to 43; 0 unused
inline constexpr std::uint32_t MDB_mdr_no_string = 0xFFFFFFFF;

/// A section as the header describes it. Forms that lack a field leave it 0.
struct MDB_mdr_section_type {
    std::uint32_t offset = 0;
    std::uint32_t size = 0;
    std::uint32_t recordSize = 0;
    std::uint32_t flags = 0;
    std::uint32_t count = 0;
    std::uint32_t extra[2] = {}; ///< sections 30 and 31
    std::uint8_t kind = 0;       ///< section 15: 0 plain strings, 1 prefix-coded
};

struct MDB_mdr_descriptor_type {
    std::uint32_t offset = 0;
    std::uint32_t size = 0;
    std::uint16_t recordSize = 0;
    std::uint32_t flags = 0;
};

/// Makes the map of the 1-based map-list index current: `directory->currentMap` then holds its work area. 0, or
/// the status of a failure.
using MDB_use_indexed_map_type = MDB_status_type (*)(MDB_map_directory_type* directory, std::uint32_t mapIndex);

struct MDB_map_directory_type {
    char baseName[11] = {};
    char sortName[11] = {};
    mpl::MapsDatabaseIntf_t* image = nullptr;
    MDB_file_type file = nullptr;
    std::uint16_t codePage = 0;
    std::uint16_t sortCodePage = 0;
    std::uint16_t sortId = 0;
    MDB_mdr_section_type sections[MDB_mdr_sections];
    std::uint16_t section10Width = 0;
    std::uint32_t values[3] = {}; ///< at header offsets 616, 620 and 640
    MDB_mdr_descriptor_type extension[5];
    std::uint32_t triples[3][3] = {};
    char* indexName = nullptr; ///< MDB_alloc, owned
    std::uint8_t mapIndexWidth = 1;
    std::uint8_t stringWidth = 3;
    MDB_sort_type sort;
    std::uint8_t* section16 = nullptr; ///< the caller's buffer for `MDB_read_directory_block`
    MDB_work_area_tag_type* currentMap = nullptr;
    std::uint32_t currentSlot = 0;
    MDB_use_indexed_map_type useMap = nullptr; ///< set by the caller; null: labels in maps cannot be read
};

/// Opens `<base>.MDR` in the image and, with a sort name, `<sort>.SRT` and its description. Any failure leaves
/// the directory closed and cleared, with the failing status; 2 when the index name cannot be kept.
MDB_status_type MDB_open_map_directory(MDB_map_directory_type* directory, const char* baseName, const char* sortName,
                                       mpl::MapsDatabaseIntf_t* image);
MDB_status_type MDB_open_mdr(MDB_map_directory_type* directory);
/// Closes both files and frees the index name; the section descriptors stay.
void MDB_close_map_directory(MDB_map_directory_type* directory);
void MDB_clear_map_directory(MDB_map_directory_type* directory);
/// Reads section 16 whole into `section16`, which the caller has sized.
MDB_status_type MDB_read_directory_block(MDB_map_directory_type* directory);

// Records

struct MDB_mdr_city_type {
    std::uint32_t mapIndex = 0;
    std::uint32_t city = 0;
    bool marked = false;
    std::uint32_t label = 0; ///< bit 23 starts a street list
    std::uint16_t extra = 0;
    std::uint32_t string = MDB_mdr_no_string;
    std::uint32_t linkA = 0;
    std::uint32_t linkB = 0;
    std::uint32_t place = 0;
    bool canonical = true;
    bool flagB = true;
    std::uint8_t value = 0;
    std::uint32_t section42 = 0;
    std::uint32_t canonicalIndex = 0;
};

/// Sections 13, 14, 23, 24.
struct MDB_mdr_name_entry_type {
    std::uint32_t mapIndex = 0;
    std::uint16_t id = 0;
    std::uint16_t parent = 0;
    std::uint32_t text = MDB_mdr_no_string; ///< a string offset (13, 14) or a label (23, 24)
};

/// Sections 28 and 29.
struct MDB_mdr_place_type {
    std::uint32_t nameEntry = 0;
    std::uint32_t string = MDB_mdr_no_string;
    std::uint32_t streets = 0; ///< the street-list link
    std::uint32_t valueX = 0;
    std::uint32_t valueY = 0;
    std::uint32_t valueZ = 0;
    std::uint16_t value16 = 0;
    bool canonical = true;
    bool flagB = true;
    std::uint8_t value = 0;
    std::uint32_t canonicalIndex = 0;
    std::uint32_t section35 = 0;
    std::uint32_t section42 = 0;
    std::uint32_t section22 = 0;
};

/// Sections 7, 20, 21 and 22.
struct MDB_mdr_street_type {
    bool indexForm = false;
    std::uint32_t street = 0; ///< index form: the record it names
    std::uint8_t markers = 0;
    std::uint32_t mapIndex = 0;
    std::uint32_t label = 0;
    std::uint32_t string = MDB_mdr_no_string;
    std::uint8_t prefix = 0;
    bool repeat = false;
    std::uint32_t indexBits = 0;
    std::uint32_t partialIndex = 0;
};

struct MDB_mdr_poi_type {
    std::uint32_t mapIndex = 0;
    std::uint32_t point = 0; ///< subdivision << 16 | flag << 15 | point number
    std::uint32_t label = 0; ///< bit 31: a whole label
    std::uint32_t place = 0;
    std::uint32_t string = MDB_mdr_no_string;
    bool flagC = true;
    bool flagD = true;
    std::uint8_t kind = 0;
    std::uint32_t section34 = 0;
    std::uint32_t next = 0;
    std::uint32_t trailing = 0;
};

MDB_status_type MDB_read_mdr_city(MDB_map_directory_type* d, MDB_mdr_city_type* out, std::uint32_t index);
MDB_status_type MDB_read_mdr_region_entry(MDB_map_directory_type* d, MDB_mdr_name_entry_type* out, std::uint32_t index);
MDB_status_type MDB_read_mdr_country_entry(MDB_map_directory_type* d, MDB_mdr_name_entry_type* out,
                                           std::uint32_t index);
MDB_status_type MDB_read_mdr_sorted_region(MDB_map_directory_type* d, MDB_mdr_name_entry_type* out,
                                           std::uint32_t index);
MDB_status_type MDB_read_mdr_sorted_country(MDB_map_directory_type* d, MDB_mdr_name_entry_type* out,
                                            std::uint32_t index);
MDB_status_type MDB_read_mdr_region(MDB_map_directory_type* d, MDB_mdr_place_type* out, std::uint32_t index);
MDB_status_type MDB_read_mdr_country(MDB_map_directory_type* d, MDB_mdr_place_type* out, std::uint32_t index);
MDB_status_type MDB_read_mdr_street(MDB_map_directory_type* d, MDB_mdr_street_type* out, std::uint32_t index);
MDB_status_type MDB_read_mdr_city_street(MDB_map_directory_type* d, MDB_mdr_street_type* out, std::uint32_t index);
MDB_status_type MDB_read_mdr_region_street(MDB_map_directory_type* d, MDB_mdr_street_type* out, std::uint32_t index);
MDB_status_type MDB_read_mdr_country_street(MDB_map_directory_type* d, MDB_mdr_street_type* out, std::uint32_t index);
/// Entry `entry` (from 0) of `width` bits at byte `base` of section 20.
MDB_status_type MDB_read_mdr_packed_entry(MDB_map_directory_type* d, std::uint32_t* out, std::uint32_t base,
                                          std::uint32_t width, std::uint32_t entry);
MDB_status_type MDB_read_mdr_poi(MDB_map_directory_type* d, MDB_mdr_poi_type* out, std::uint32_t index);
/// Follows next-record links from record `index`, leaving the last record.
MDB_status_type MDB_read_mdr_poi_chain(MDB_map_directory_type* d, MDB_mdr_poi_type* out, std::uint32_t index,
                                       bool follow);
MDB_status_type MDB_read_mdr_section34(MDB_map_directory_type* d, MDB_mdr_poi_type* out, std::uint32_t index);
/// The first byte and the rest of a record of section 9 or 10.
MDB_status_type MDB_read_mdr_section9(MDB_map_directory_type* d, std::uint8_t* first, std::uint32_t* rest,
                                      std::uint32_t index);
MDB_status_type MDB_read_mdr_section10(MDB_map_directory_type* d, std::uint8_t* first, std::uint32_t* rest,
                                       std::uint32_t index);
/// 3 beyond the section.
MDB_status_type MDB_read_mdr_section43(MDB_map_directory_type* d, std::uint32_t index, std::uint32_t pair[2]);

struct MDB_mdr_section41_entry_type {
    std::uint32_t bitRecords = 0;
    std::uint32_t bitsPerRecord = 0;
    std::uint32_t offset = 0;
    std::uint32_t size = 0;
    std::uint8_t values[8] = {};
    std::uint8_t highBits = 0;
};

struct MDB_mdr_section41_type {
    std::uint32_t count = 0;
    MDB_mdr_section41_entry_type entries[6];
    MDB_map_directory_type* directory = nullptr;
};

/// At most six records are kept; further ones are left out.
MDB_status_type MDB_read_mdr_section41(MDB_map_directory_type* d, MDB_mdr_section41_type* out);

/// The text at `string` in section 15, at most `size` bytes with the terminating zero; converted to UTF-16 in
/// place unless `flags` has `MDB_label_narrow`. 3 for no string.
MDB_status_type MDB_read_mdr_string(std::uint16_t size, MDB_map_directory_type* d, std::uint32_t string, void* buffer,
                                    std::uint32_t flags);

/// A city's streets as packed entries of section 20.
struct MDB_street_range_type {
    std::uint32_t start = 0;
    std::uint32_t place = 0;
    std::uint32_t length = 0;
    std::uint8_t width = 0;
    std::uint32_t count = 0;
    std::uint32_t firstStreet = 0;
};

MDB_status_type MDB_get_city_street_range(MDB_map_directory_type* d, std::uint32_t city, MDB_street_range_type* out);
MDB_status_type MDB_read_mdr_street_by_kind(MDB_map_directory_type* d, MDB_mdr_street_type* out, std::uint32_t index,
                                            std::uint32_t kind, bool useRange, const MDB_street_range_type* range);

MDB_status_type MDB_get_country_name(std::uint32_t country, std::uint32_t mapIndex, MDB_map_directory_type* d,
                                     std::uint32_t* out);
MDB_status_type MDB_get_region_name(std::uint32_t mapIndex, MDB_map_directory_type* d, std::uint32_t region,
                                    std::uint32_t* outRegion, std::uint32_t* outCountry);

/// The city, region and country of a place reference of a record: city labels of the map, or string offsets of
/// the index for regions and countries (0 none). With `forceCity` the reference is a city number.
MDB_status_type MDB_get_place_names(MDB_map_directory_type* d, std::uint32_t mapIndex, std::uint32_t reference,
                                    std::uint32_t* city, std::uint32_t* region, std::uint32_t* country, bool forceCity);
/// The names of a city, by an index city number (section 5) or, without `force` and unless the index says so, by
/// the map's own city number.
MDB_status_type MDB_get_index_city_names(MDB_map_directory_type* d, std::uint32_t mapIndex, std::uint32_t number,
                                         std::uint32_t* city, std::uint32_t* region, std::uint32_t* country,
                                         bool force);

/// The text of an index record of `kind` (0 point, 1 city, 2 street, 3 zip (`MDB_zip_entry_type`), 4 region, 5
/// country entry, 6 string offset, 7 map label, 8 street prefix form, 9 region, 10 country, 16 postcode
/// (`MDB_mdr_postcode_type`)): UTF-16 unless `flags` has `MDB_label_narrow`, whether it is the index's or a map's.
MDB_status_type MDB_get_mdr_record_label(MDB_map_directory_type* d, const void* record, std::uint32_t kind,
                                         void* buffer, std::uint32_t size, std::uint32_t flags);

/// A postcode entry of section 35: its text in the string table, or entry `entry` of the postcode record at byte
/// `record` of its map's postcode section.
struct MDB_mdr_postcode_type {
    std::uint32_t mapIndex = 0;
    std::uint32_t record = 0;
    std::uint32_t entry = 0;
    std::uint32_t string = MDB_mdr_no_string;
};

/// {map index, label}, the record of label kind 7.
struct MDB_mdr_map_label_type {
    std::uint32_t mapIndex = 0;
    std::uint32_t label = 0;
};

// Places in the LBL subfile of the current map.
MDB_status_type MDB_read_lbl_country_label(MDB_work_area_tag_type* w, std::uint32_t country, std::uint32_t* out);
MDB_status_type MDB_read_lbl_region(MDB_work_area_tag_type* w, std::uint32_t region, std::uint32_t* country,
                                    std::uint32_t* label);
MDB_status_type MDB_resolve_lbl_place(MDB_work_area_tag_type* w, std::uint32_t reference, std::uint32_t* country,
                                      std::uint32_t* region);
