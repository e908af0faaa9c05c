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
/// A house-number field: digit pairs, or a label whose text is the number.
MDB_status_type MDB_read_house_number(MDB_bit_reader_type* reader, MDB_work_area_tag_type* workArea, char* text,
                                      std::uint32_t size, std::uint32_t* bits);
