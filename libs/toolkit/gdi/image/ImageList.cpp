/*
 * Decodes each resource once, in the constructor, and keeps both the picture and the cell fitted
 * from it, so a lookup only checks the index and reads the vector.
 */
#include "gdi/image/ImageList.h"

#include "gdi/image/ImageCodec.h"
#include "gdi/image/ImageFit.h"
#include "glo/Assert.h"

namespace gdi {

ImageList_t::ImageList_t(int cellWidth, int cellHeight, std::span<const win::Resource_t> resources)
    : cellSize_{static_cast<float>(cellWidth), static_cast<float>(cellHeight)}
{
    for (const win::Resource_t& resource : resources) {
        const glo::AutoPtr_t<DibSection_t> image = LoadImageResource(resource);
        // Appending in resource order makes the vector position the index.
        entries_.push_back({*image, MakeCell(*image, cellWidth, cellHeight)});
    }
}

const ImageList_t::Entry_t& ImageList_t::At(std::size_t index) const
{
    glo::Assert(index < entries_.size());
    return entries_[index];
}

} // namespace gdi
