#include "gdi/image/ImageFit.h"

#include "gdi/agg/Renderer.h"

#include <algorithm>
#include <cmath>

namespace gdi {

SizeF FitSize(const SizeF& size, const SizeF& box)
{
    if (size.width <= box.width && size.height <= box.height)
        return size;
    // A picture far wider than high, or the other way round, would lose its short side to the truncation: it keeps
    // one pixel of it, since an image of no height or width cannot be made or drawn.
    const auto whole = [](float side) { return std::max(1.0F, std::trunc(side)); };
    const float ratio = size.width / size.height;
    if (ratio > 1)
        return {whole(box.width), whole(whole(box.width) / ratio)};
    return {whole(whole(box.height) * ratio), whole(box.height)};
}

void ShrinkToFit(DibSection_t& image, const SizeF& box)
{
    const SizeF size = FitSize(image.GetSize(), box);
    if (size == image.GetSize())
        return;
    DibSection_t shrunk{static_cast<int>(size.width), static_cast<int>(size.height)};
    agg::Renderer_t{shrunk}.DrawImage(RectF::At({}, size), image);
    image = std::move(shrunk);
}

DibSection_t MakeCell(const DibSection_t& image, int cellWidth, int cellHeight)
{
    if (image.GetWidth() == cellWidth && image.GetHeight() == cellHeight)
        return image;
    DibSection_t cell{cellWidth, cellHeight};
    const SizeF room = cell.GetSize();
    const SizeF size = FitSize(image.GetSize(), room);
    const PointF topLeft{std::floor((room.width - size.width) / 2), std::floor((room.height - size.height) / 2)};
    agg::Renderer_t{cell}.DrawImage(RectF::At(topLeft, size), image);
    return cell;
}

} // namespace gdi
