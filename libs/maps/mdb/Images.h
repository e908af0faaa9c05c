#pragma once

#include "mdb/WorkArea.h"

#include <cstdint>
#include <vector>

// The raster images that a map keeps in its label subfile, by image index (the layout is in mpl/base/Layout.h).

/// How many images the map holds; 0 without an image table.
std::uint32_t MDB_raster_image_count(const MDB_work_area_tag_type* workArea);

/// The bytes of image `index`, as stored. 0; 3 no such image (the map has no table or the index lies beyond it);
/// 1 the table or the bytes lie beyond the label subfile, or a read fails.
MDB_status_type MDB_read_raster_image(MDB_work_area_tag_type* workArea, std::uint32_t index,
                                      std::vector<std::uint8_t>* bytes);
