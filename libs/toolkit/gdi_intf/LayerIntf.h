#pragma once

#include "gdi_intf/Geometry.h"
#include "glo/AutoPtr.h"

namespace gdi {

class RenderIntf_t;

/// An off-screen surface with a renderer of its own. Any renderer can draw it back.
class LayerIntf_t {
public:
    virtual ~LayerIntf_t() = default;

    /// Draws into the layer, and lives as long as the layer.
    virtual RenderIntf_t& GetRenderer() = 0;

    /// The size that the layer was asked for.
    virtual SizeF GetSize() const = 0;
};

class LayerFactoryIntf_t {
public:
    virtual ~LayerFactoryIntf_t() = default;

    /// A transparent layer. Throws RenderFailed_t when the size holds no pixel or memory runs out.
    virtual glo::AutoPtr_t<LayerIntf_t> CreateLayer(const SizeF& size) = 0;
};

} // namespace gdi
