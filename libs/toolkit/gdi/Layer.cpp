#include "gdi/Layer.h"

#include "gdi/Desktop.h"
#include "gdi/GdiPlusRenderer.h"
#include "gdi/QtImage.h"
#include "gdi/agg/Renderer.h"
#include "gdi/impl/QtTypes.h"
#include "glo/Assert.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace gdi {
namespace {

constexpr double InchesPerMetre = 1 / 0.0254;

/// The length truncated to whole units, in pixels. It is kept within the range of int, so that the conversion is
/// defined for any size; one without a whole pixel is passed on as it is, and the image refuses it with that size
/// in its message. What is not a number counts as 0.
int CountPixels(float length, float pixelRatio)
{
    const double pixels = std::ceil(std::trunc(length) * pixelRatio);
    if (std::isnan(pixels))
        return 0;
    return static_cast<int>(
        std::clamp<double>(pixels, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

DibSection_t MakeImage(const SizeF& size, float pixelRatio)
{
    return {CountPixels(size.width, pixelRatio), CountPixels(size.height, pixelRatio)};
}

} // namespace

Layer_t::Layer_t(const SizeF& size, LayerKind_t kind) : size_{size}, image_{MakeImage(size, pixelRatio_)}
{
    glo::Assert(kind == LayerKind_t::GdiPlus || kind == LayerKind_t::Software);
    if (kind == LayerKind_t::Software)
        renderer_ = std::make_unique<agg::Renderer_t>(image_);
    else
        AttachGdiPlusRenderer(GetScreenDpi());
}

// A scaled screen shows each unit of the size on more than one of its pixels; a layer of one pixel a unit would be
// drawn back blurred there, so a layer for such a device has as many pixels as the device gives the size.
Layer_t::Layer_t(const SizeF& size, const QPaintDevice& destination)
    : size_{size}, pixelRatio_{static_cast<float>(destination.devicePixelRatio())}, image_{MakeImage(size, pixelRatio_)}
{
    AttachGdiPlusRenderer(DpiOf(destination));
}

Layer_t::~Layer_t() = default;

const Layer_t& Layer_t::From(const LayerIntf_t& layer)
{
    const auto* own = dynamic_cast<const Layer_t*>(&layer);
    glo::Assert(own != nullptr);
    return *own;
}

Layer_t& Layer_t::From(LayerIntf_t& layer)
{
    return const_cast<Layer_t&>(From(std::as_const(layer)));
}

SizeF Layer_t::GetDrawnSize() const
{
    return {image_.GetSize().width / pixelRatio_, image_.GetSize().height / pixelRatio_};
}

// The image takes the resolution of the screen (or of the device that it is for), as the memory context of a
// layer does the desktop's, so that text and fonts are sized on it as on the screen.
void Layer_t::AttachGdiPlusRenderer(const SizeF& dpi)
{
    view_ = std::make_unique<QImage>(ViewOf(image_));
    view_->setDevicePixelRatio(pixelRatio_);
    view_->setDotsPerMeterX(qRound(dpi.width * InchesPerMetre));
    view_->setDotsPerMeterY(qRound(dpi.height * InchesPerMetre));
    renderer_ = std::make_unique<GdiPlusRenderer_t>(*view_);
}

} // namespace gdi
