/*
 * Turns changes of scale or view into dirty flags on the plane surfaces, then asks for a redraw.
 * Making surfaces is left to UpdateSize, which the scale's callbacks do not call.
 */
#include "map/Canvas.h"

namespace map {

Canvas_t::Canvas_t(Scale_t& scale, LayerMaker_t maker) : scale_(scale), maker_(std::move(maker))
{
    scale_.AddListener(this);
}

Canvas_t::~Canvas_t()
{
    scale_.RemoveListener(this);
}

void Canvas_t::OnScaleChanged()
{
    Invalidate();
}

void Canvas_t::OnViewChanged(const View_t&)
{
    Invalidate();
}

void Canvas_t::UpdateSize()
{
    const gdi::RectF& screen = scale_.GetProjector().GetScreenRect();
    for (CanvasLayer_t& layer : layers_) {
        // The old surface is dropped first, so an empty screen rectangle leaves the plane without
        // one.
        layer.surface.Reset();
        if (!screen.IsEmpty())
            layer.surface = maker_(screen.Size());
        layer.dirty = true;
    }
    RequestRedraw();
}

void Canvas_t::Invalidate()
{
    for (CanvasLayer_t& layer : layers_)
        layer.dirty = true;
    RequestRedraw();
}

void Canvas_t::Invalidate(Plane_t plane)
{
    layers_[Index(plane)].dirty = true;
    RequestRedraw();
}

} // namespace map
