/*
 * Reaches the renderer and the size of a tile's one owned layer through the layer itself,
 * asserting first that it exists.
 */
#include "map/TileCanvas.h"

#include "glo/Assert.h"

namespace map {

// A null layer passes unnoticed here and fails only at the first access.
TileCanvas_t::TileCanvas_t(glo::AutoPtr_t<gdi::LayerIntf_t> layer) : layer_(std::move(layer)) {}

gdi::LayerIntf_t& TileCanvas_t::GetLayer()
{
    glo::Assert(layer_ != nullptr);
    return *layer_;
}

const gdi::LayerIntf_t& TileCanvas_t::GetLayer() const
{
    glo::Assert(layer_ != nullptr);
    return *layer_;
}

gdi::RenderIntf_t& TileCanvas_t::GetRenderer()
{
    return GetLayer().GetRenderer();
}

const gdi::RenderIntf_t& TileCanvas_t::GetRenderer() const
{
    glo::Assert(layer_ != nullptr);
    return layer_->GetRenderer();
}

gdi::SizeF TileCanvas_t::GetSize() const
{
    // In a const method this picks the const `GetLayer`, which asserts.
    return GetLayer().GetSize();
}

} // namespace map
