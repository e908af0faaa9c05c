#pragma once

#include "gdi_intf/LayerIntf.h"
#include "glo/AutoPtr.h"
#include "map/DisplayLayer.h"
#include "map/Scale.h"

#include <array>
#include <functional>

namespace map {

/// Makes the off-screen surfaces of a canvas, at the size of the screen rectangle in pixels of the screen.
using LayerMaker_t = std::function<glo::AutoPtr_t<gdi::LayerIntf_t>(const gdi::SizeF& size)>;

/// The off-screen surface of one plane and whether it must be drawn again before it is shown.
struct CanvasLayer_t {
    glo::AutoPtr_t<gdi::LayerIntf_t> surface; ///< Absent while the screen rectangle is empty.
    bool dirty = true;
};

/// The surfaces on which a display draws, one for each plane, over the scale whose view they show. A change of view
/// dirties all of them and asks for a redraw; `Invalidate` does so for one plane, so that a cursor that moves
/// redraws the overlay alone. User-interface thread only.
class Canvas_t : public ScaleListener_t {
public:
    Canvas_t(Scale_t& scale, LayerMaker_t maker);
    ~Canvas_t() override;
    Canvas_t(const Canvas_t&) = delete;
    Canvas_t& operator=(const Canvas_t&) = delete;

    void OnScaleChanged() override;
    void OnViewChanged(const View_t& view) override;

    /// Someone should show the display again soon; the screen canvas asks its window to paint.
    virtual void RequestRedraw() {}
    /// Called between the parts of a long drawing. Throws `RenderAborted_t` when the drawing is no longer wanted;
    /// this one never does.
    virtual void CheckAbort() {}

    /// Makes the surfaces anew at the size of the projector's screen rectangle.
    virtual void UpdateSize();

    void Invalidate();
    void Invalidate(Plane_t plane);
    bool IsDirty(Plane_t plane) const { return layers_[Index(plane)].dirty; }

    CanvasLayer_t& GetLayer(Plane_t plane) { return layers_[Index(plane)]; }
    Scale_t& GetScale() { return scale_; }

private:
    static std::size_t Index(Plane_t plane) { return static_cast<std::size_t>(plane); }

    Scale_t& scale_;
    LayerMaker_t maker_;
    std::array<CanvasLayer_t, PlaneCount> layers_;
};

} // namespace map
