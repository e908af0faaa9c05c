#pragma once

#include "gdi_intf/LayerIntf.h"
#include "glo/AutoPtr.h"
#include "glo/NonCopyable.h"

namespace map {

/// The drawing target a renderer sees: one off-screen layer, whether it must be drawn, and the rectangle of it
/// that the drawing covers.
class CanvasIntf_t {
public:
    virtual ~CanvasIntf_t() = default;

    /// A held canvas keeps what it shows while its display changes.
    virtual void SetHold(bool hold) = 0;
    virtual bool IsHeld() const = 0;
    virtual bool NeedsDrawing() const = 0;
    /// Asserts a layer.
    virtual gdi::LayerIntf_t& GetLayer() = 0;
    virtual const gdi::LayerIntf_t& GetLayer() const = 0;
    /// The layer's renderer; asserts a layer.
    virtual gdi::RenderIntf_t& GetRenderer() = 0;
    virtual const gdi::RenderIntf_t& GetRenderer() const = 0;
    /// Asks for the canvas to be drawn again.
    virtual void Invalidate() = 0;
    /// The layer's size in pixels; asserts a layer.
    virtual gdi::SizeF GetSize() const = 0;
    virtual void SetDrawRect(const gdi::RectF& rect) = 0;
    virtual gdi::RectF GetDrawRect() const = 0;
};

/// The canvas of one tile: its own layer and no window behind it. It is never held, always needs drawing, never
/// asks for a redraw and keeps the drawing rectangle exactly as set, an empty one too. The worker thread that
/// renders the tile draws on it.
class TileCanvas_t final : public CanvasIntf_t, glo::NonCopyable_t {
public:
    /// Owns the layer; the drawing rectangle starts empty at the origin.
    explicit TileCanvas_t(glo::AutoPtr_t<gdi::LayerIntf_t> layer);

    void SetHold(bool /*hold*/) override {}
    bool IsHeld() const override { return false; }
    bool NeedsDrawing() const override { return true; }
    gdi::LayerIntf_t& GetLayer() override;
    const gdi::LayerIntf_t& GetLayer() const override;
    gdi::RenderIntf_t& GetRenderer() override;
    const gdi::RenderIntf_t& GetRenderer() const override;
    void Invalidate() override {}
    gdi::SizeF GetSize() const override;
    void SetDrawRect(const gdi::RectF& rect) override { rect_ = rect; }
    gdi::RectF GetDrawRect() const override { return rect_; }

private:
    glo::AutoPtr_t<gdi::LayerIntf_t> layer_;
    gdi::RectF rect_;
};

} // namespace map
