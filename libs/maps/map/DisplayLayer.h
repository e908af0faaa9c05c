#pragma once

#include "glo/AutoPtr.h"

#include <vector>

namespace gdi {
class RenderIntf_t;
}

namespace map {

/// The three planes of a display, each drawn into a canvas layer of its own, so that a change in one redraws only
/// that one: the map itself, the user's data over it, and what marks a choice or informs (the selection, the scale
/// bar). Further map content, such as tiles and labels, joins the map plane.
enum class Plane_t { Map = 0, UserData = 1, Overlay = 2 };
inline constexpr int PlaneCount = 3;

/// One thing that a display draws. Its `Draw` is given the renderer of its plane's canvas layer, whose surface
/// matches the projector's screen rectangle.
class DisplayLayerIntf_t {
public:
    virtual ~DisplayLayerIntf_t() = default;
    virtual Plane_t GetPlane() const = 0;
    /// Lower orders are drawn first within a plane.
    virtual int GetOrder() const = 0;
    /// May throw `RenderAborted_t` to leave the drawing for later.
    virtual void Draw(gdi::RenderIntf_t& renderer) = 0;
};

/// The layers of a display, which it owns, by plane and then by order; equal ones in the order of their adding.
class DisplayList_t {
public:
    void Add(glo::AutoPtr_t<DisplayLayerIntf_t> layer);
    /// Deletes it. Nothing for a layer that the list does not hold.
    void Remove(const DisplayLayerIntf_t& layer);

    const std::vector<glo::AutoPtr_t<DisplayLayerIntf_t>>& GetLayers() const { return layers_; }

private:
    std::vector<glo::AutoPtr_t<DisplayLayerIntf_t>> layers_;
};

} // namespace map
