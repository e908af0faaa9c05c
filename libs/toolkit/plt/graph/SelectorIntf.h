#pragma once

#include "gdi_intf/Geometry.h"

namespace gdi {
class RenderIntf_t;
}

namespace plt {

/// The mouse buttons and keys that are held down.
struct MouseKeys_t {
    bool leftButton = false;
    bool rightButton = false;
    bool otherButton = false;
    bool shift = false;
    bool control = false;

    bool operator==(const MouseKeys_t&) const = default;
};

/// Receives the mouse, in the pixels of a graph.
class MouseHandlerIntf_t {
public:
    virtual ~MouseHandlerIntf_t() = default;

    virtual void OnLeftButtonDown(const gdi::PointF& /*point*/) {}
    virtual void OnLeftButtonUp(const gdi::PointF& /*point*/) {}
    virtual void OnMouseMove(const gdi::PointF& /*point*/, const MouseKeys_t& /*keys*/) {}
    virtual void OnRightButtonDown(const gdi::PointF& /*point*/) {}
    virtual void OnRightButtonUp(const gdi::PointF& /*point*/) {}
};

/// What the user moves over a graph with the mouse. It is drawn anew at each paint, over the finished picture.
class SelectorIntf_t : public MouseHandlerIntf_t {
public:
    virtual void Layout(const gdi::SizeF& graphSize) = 0;
    /// `clip` is the part of the plot area that can be seen.
    virtual void Draw(const gdi::RectF& clip, gdi::RenderIntf_t& renderer) = 0;
};

} // namespace plt
