/*
 * Serves the raster images of a map's label subfile by index. Both public functions go through
 * ImageTable, so the count and the read agree on which maps have images.
 */
#include "mdb/Images.h"

#include "mdb/Places.h"
#include "mdb/impl/Bytes.h"
#include "mpl/Layout.h"

using namespace mdb::impl;

namespace {

const MDB_section_type* ImageTable(const MDB_work_area_tag_type* w)
{
    const auto& table = w->label.later[mpl::layout::RasterImageSection];
    if (!w->label.file || table.recordSize < mpl::layout::RasterImageRecordSize || table.count == 0)
        return nullptr;
    return &table;
}

} // namespace

std::uint32_t MDB_raster_image_count(const MDB_work_area_tag_type* w)
{
    const auto* table = ImageTable(w);
    return table ? table->count : 0;
}

MDB_status_type MDB_read_raster_image(MDB_work_area_tag_type* w, std::uint32_t index, std::vector<std::uint8_t>* bytes)
{
    bytes->clear();
    const auto* table = ImageTable(w);
    if (!table || index >= table->count)
        return MDB_not_found;
    // The subfile's own size: a read beyond the end of the file would succeed with the buffer untouched.
    const std::uint64_t fileEnd = FileSize(w->label.file);
    // Widened to 64 bits before multiplying and adding, since a damaged count or offset could wrap
    // a 32-bit sum back below the file's end.
    if (w->label.base + std::uint64_t{table->offset} + std::uint64_t{table->count} * table->recordSize > fileEnd)
        return MDB_error;
    MDB_block_range_type range;
    if (auto status = MDB_get_block_range(w, index, &range))
        return status;
    if (w->label.base + std::uint64_t{range.offset} + range.length > fileEnd)
        return MDB_error;
    // Sized only once the range is known to end inside the file, so a damaged length cannot ask
    // for more bytes than the file holds.
    bytes->resize(range.length);
    if (range.length == 0)
        return MDB_ok;
    if (auto status = ReadAt(w->label.file, w->label.base, range.offset, bytes->data(), range.length)) {
        // Keeps the vector empty on every status but MDB_ok.
        bytes->clear();
        return status;
    }
    return MDB_ok;
}
