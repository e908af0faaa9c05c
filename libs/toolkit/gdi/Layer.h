#pragma once

#include "gdi/DibSection.h"
#include "gdi_intf/LayerIntf.h"
#include "glo/Assert.h"

#include <memory>

class QImage;
class QPaintDevice;

namespace gdi {

/// Which renderer draws into a layer.
enum class LayerKind_t { GdiPlus, Software };

/// An image and the renderer that draws into it. The size is truncated to whole pixels.
class Layer_t : public LayerIntf_t {
public:
    /// A layer with one pixel for each unit of its size.
    Layer_t(const SizeF& size, LayerKind_t kind);
    /// A GdiPlus layer as fine as the device that it will be drawn on.
    Layer_t(const SizeF& size, const QPaintDevice& destination);
    ~Layer_t() override;

    /// Fails an assertion for a layer of any other class.
    static const Layer_t& From(const LayerIntf_t& layer);
    static Layer_t& From(LayerIntf_t& layer);

    RenderIntf_t& GetRenderer() override
    {
        glo::Assert(renderer_ != nullptr);
        return *renderer_;
    }
    SizeF GetSize() const override { return size_; }

    /// The pixels may be changed, but not their number.
    DibSection_t& GetDibSection() { return image_; }
    const DibSection_t& GetDibSection() const { return image_; }

    /// Pixels of the image for each unit of the size: above 1 for a layer made for a scaled screen.
    float GetPixelRatio() const { return pixelRatio_; }
    /// The size in units at which the image is drawn back.
    SizeF GetDrawnSize() const;

private:
    void AttachGdiPlusRenderer(const SizeF& dpi);

    // In this order, so that the renderer goes before the view and the view before the pixels that it paints on.
    SizeF size_;
    float pixelRatio_ = 1;
    DibSection_t image_;
    std::unique_ptr<QImage> view_;
    std::unique_ptr<RenderIntf_t> renderer_;
};

} // namespace gdi
