#pragma once

#include "mdb/Features.h"
#include "mdb/Poi.h"
#include "mdb/WorkArea.h"

#include <cstdint>

// The property records of extended points of the address-carrying types: a bit stream in the point's attribute
// block with its house number, street, city, ZIP and phone, switched on by presence bits. The extended point
// reader keeps the block's position in the point's `poiReference`.

/// Fills `info` from the record at `point->info` (an RGN offset). 1 for a head other than 0xF_ or a city or ZIP
/// named in a map without them, 2 when the address text would exceed 151 bytes. Flags MDB_label_narrow and
/// MDB_label_extra keep the address and phone texts in the map's code page.
MDB_status_type MDB_read_extended_poi_properties(MDB_work_area_tag_type* workArea, const MDB_poi_point_type* point,
                                                 MDB_poi_info_type* info, std::uint32_t flags);
/// The fields behind the phone of a property record, read while the reader is inside the record that ends at
/// the file offset `end`: value A, value B, the phone patterns, the nested record and, with `languages`, the
/// house number and street in the user's language. The formatted phone is the expanded pattern, else a copy of
/// the phone text.
struct MDB_property_tail_type {
    bool languages = false;
    std::uint32_t houseLabel = MDB_poi_none;  ///< the house-number label in the user's language, or none
    std::uint32_t streetLabel = MDB_poi_none; ///< in: the street so far; out: the one in the user's language
    /// Where the nested record's rest lies, given the reader's bit position; null: the reader is over the RGN file.
    void (*nestedAt)(std::uint64_t bit, const void* context, MDB_poi_info_type* info) = nullptr;
    const void* nestedContext = nullptr;
};
MDB_status_type MDB_read_property_tail(MDB_work_area_tag_type* workArea, MDB_bit_reader_type* reader, std::uint64_t end,
                                       MDB_poi_info_type* info, MDB_property_tail_type* tail);
/// A phone-pattern field: the text of the pattern it selects applied to `phone` (each digit 1-9 of the pattern
/// takes as many digits of the phone, '0' is dropped, anything else is copied), a label, or the phone as it is.
MDB_status_type MDB_format_phone_number(MDB_work_area_tag_type* workArea, MDB_bit_reader_type* reader,
                                        const char* phone, char* formatted, std::uint32_t size);
/// The text of the label that record `record` of the phone-pattern section names: 1 beyond the section.
MDB_status_type MDB_read_indexed_label(char* text, MDB_work_area_tag_type* workArea, std::uint32_t size,
                                       std::uint32_t record);
/// The address text "<house> <street> <unit>", with the unit split off the house number at its marker, and the
/// lengths of its parts, as address points have it: 2 when it exceeds 150 bytes.
MDB_status_type MDB_compose_address(MDB_work_area_tag_type* workArea, MDB_poi_info_type* info, const char* number,
                                    const char* street);
/// A house-number field: digit pairs, or a label whose text is the number.
MDB_status_type MDB_read_house_number(MDB_bit_reader_type* reader, MDB_work_area_tag_type* workArea, char* text,
                                      std::uint32_t size, std::uint32_t* bits);
