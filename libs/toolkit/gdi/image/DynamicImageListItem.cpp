#include "gdi/image/DynamicImageListItem.h"

#include <algorithm>
#include <utility>

namespace gdi {
namespace {

template <typename Visit>
void ForEachVisiblePixel(const DibSection_t& image, Visit visit)
{
    for (int y = 0; y < image.GetHeight(); ++y) {
        for (int x = 0; x < image.GetWidth(); ++x) {
            if (Color{image.PixelAt(x, y)}.Alpha() != 0)
                visit(x, y);
        }
    }
}

PointF ComputeCornerOffset(const DibSection_t& image)
{
    constexpr int clearance = 2;
    const int half = image.GetWidth() / 2;
    // The side of the smallest square in the top right corner that holds a visible pixel. A picture lower than half
    // its width has nothing below its last row, so the squares are searched only as deep as it goes.
    int side = half;
    ForEachVisiblePixel(image, [&](int x, int y) { side = std::min(side, std::max(image.GetWidth() - x, y + 1)); });
    const auto offset = static_cast<float>(half - side + clearance);
    return {offset, -offset};
}

RectF ComputeOpaqueBounds(const DibSection_t& image)
{
    PointF first{image.GetSize().width, image.GetSize().height};
    PointF end;
    ForEachVisiblePixel(image, [&](int x, int y) {
        const PointF pixel{static_cast<float>(x), static_cast<float>(y)};
        first = {std::min(first.x, pixel.x), std::min(first.y, pixel.y)};
        end = {std::max(end.x, pixel.x + 1), std::max(end.y, pixel.y + 1)};
    });
    return end.x == 0 ? RectF{} : RectF::FromEdges(first.x, first.y, end.x, end.y);
}

} // namespace

DynamicImageListItem_t::DynamicImageListItem_t(glo::AutoPtr_t<DibSection_t> image)
    : image_{std::move(image)}, cornerOffset_{ComputeCornerOffset(*image_)}, opaqueBounds_{ComputeOpaqueBounds(*image_)}
{
}

SizeF DynamicImageListItem_t::GetCentredOpaqueSize() const
{
    if (opaqueBounds_.IsEmpty())
        return {};
    const SizeF size = image_->GetSize();
    return {size.width - 2 * std::min(opaqueBounds_.x, size.width - opaqueBounds_.Right()),
            size.height - 2 * std::min(opaqueBounds_.y, size.height - opaqueBounds_.Bottom())};
}

} // namespace gdi
