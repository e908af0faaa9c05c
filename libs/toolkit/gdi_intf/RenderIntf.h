#pragma once

#include "gdi_intf/Color.h"
#include "gdi_intf/FontSpec.h"
#include "gdi_intf/Geometry.h"
#include "gdi_intf/LayerIntf.h"
#include "gdi_intf/LineStyle.h"
#include "gdi_intf/LogFont.h"
#include "gdi_intf/PointBuffer.h"
#include "glo/SmartPtr.h"

#include <string>
#include <vector>

namespace gdi {

class BrushDescriptor_t;
class DibSection_t;
class PenDescriptor_t;

enum class HatchKind { Horizontal, Vertical, ForwardDiagonal, BackwardDiagonal, Cross, DiagonalCross };

/// The look of a balloon that points at an anchor.
struct CalloutStyle_t {
    int leaderOffset = 0;      ///< pixels left free between the anchor and the tip of the pointer
    Color topColor = White;    ///< the fill runs from this colour at the top of the bounds...
    Color bottomColor = White; ///< ...to this one at their bottom
    Color outlineColor;
    float cornerSize = 0;
    bool shadow = false;
};

/// The surface that maps, popups, printouts and graphs are drawn on.
///
/// Draw... strokes with the current pen, Fill... paints with the current brush, and text is written in the current
/// font with the current brush. Pen and brush are transparent until they are set, and all state stays until it is
/// changed. Angles are in degrees. A renderer and all it draws with belong to one thread at a time.
///
/// The implementations are GdiPlusRenderer_t, GdiRenderer_t and agg::Renderer_t; each header lists what it does in
/// its own way. An operation that a renderer lacks fails an assertion and draws nothing.
class RenderIntf_t : public LayerFactoryIntf_t {
public:
    RenderIntf_t() = default;
    RenderIntf_t(const RenderIntf_t&) = delete;
    RenderIntf_t& operator=(const RenderIntf_t&) = delete;

    // Quality

    virtual void SetAntiAlias(bool on) = 0;
    virtual bool IsAntiAlias() const = 0;
    /// Without blending, what is drawn replaces the pixels of the surface, alpha included.
    virtual void SetAlphaBlending(bool on) = 0;
    virtual bool IsAlphaBlending() const = 0;
    /// Asks for geometry to be cut to the surface before it is drawn.
    virtual void SetAuxiliaryFlag(bool on) = 0;
    virtual bool GetAuxiliaryFlag() const = 0;
    virtual void SetTextAntiAlias() = 0;
    /// Dots per inch, across and down.
    virtual SizeF GetDpi() const = 0;

    // Lines

    void DrawLine(const PointF& from, const PointF& to) { DrawPolyline({from, to}); }
    virtual void DrawPolyline(const PointBuffer_t& points) = 0;
    virtual void DrawPolylines(const PointBufferList_t& pieces) = 0;

    void DrawDashedLine(const PointF& from, const PointF& to) { DrawDashedPolyline({from, to}); }
    void DrawDashedPolyline(const PointBuffer_t& points) { DrawBrokenPolyline(points, GetDashPattern()); }
    void DrawDottedLine(const PointF& from, const PointF& to) { DrawDottedPolyline({from, to}); }
    void DrawDottedPolyline(const PointBuffer_t& points) { DrawBrokenPolyline(points, GetDotPattern()); }

    /// A thin line with a soft edge, in the colour of the pen.
    virtual void DrawHaloLine(const PointF& from, const PointF& to) = 0;
    /// The same in the colours of the last SetGradientPen.
    void DrawGradientHaloLine(const PointF& from, const PointF& to) { DrawGradientHaloPolyline({from, to}); }
    virtual void DrawGradientHaloPolyline(const PointBuffer_t& points) = 0;

    /// A curve through at least two points of growing x. The points are replaced by the curve as it was drawn.
    virtual void DrawSmoothPolyline(PointBuffer_t& points) = 0;

    /// `start` and `end` are bearings: 0 is up, 90 to the right.
    virtual void DrawEllipseArc(const PointF& centre, const SizeF& radii, float start, float end, bool clockwise) = 0;
    void DrawCircleArc(const PointF& centre, float radius, float start, float end, bool clockwise)
    {
        DrawEllipseArc(centre, {radius, radius}, start, end, clockwise);
    }

    // Shapes

    /// Replaces every pixel by the colour.
    virtual void Clear(Color color) = 0;

    virtual void DrawEllipse(const RectF& bounds) = 0;
    virtual void FillEllipse(const RectF& bounds) = 0;
    void DrawCircle(const PointF& centre, int radius) { DrawCircles({centre}, radius); }
    void FillCircle(const PointF& centre, int radius) { FillCircles({centre}, radius); }
    virtual void DrawCircles(const PointBuffer_t& centres, int radius) = 0;
    virtual void FillCircles(const PointBuffer_t& centres, int radius) = 0;

    virtual void DrawPolygon(const PointBuffer_t& points) = 0;
    virtual void FillPolygon(const PointBuffer_t& points) = 0;
    virtual void DrawPolygons(const PointBufferList_t& pieces) = 0;
    virtual void FillPolygons(const PointBufferList_t& pieces) = 0;
    void DrawPolygonContours(const geo::Polygon_t& polygon) { DrawPolygons(PointBufferList_t::FromPolygon(polygon)); }
    /// Fills all contours as one shape, so that one can be a hole in another.
    virtual void FillPolygonContours(const geo::Polygon_t& polygon) = 0;

    virtual void DrawRectangle(const RectF& rect) = 0;
    virtual void FillRectangle(const RectF& rect) = 0;
    virtual void DrawRoundRectangle(const RectF& rect, int cornerSize) = 0;
    /// With `shadow`, ShadowColor goes under the fill.
    virtual void FillRoundRectangle(const RectF& rect, int cornerSize, bool shadow) = 0;

    // Text

    /// With `halo`, the text gets a white edge.
    virtual void DrawText(const PointF& topLeft, const std::wstring& text, bool halo = false) = 0;
    /// Turned counter-clockwise about `origin`, its top left corner.
    virtual void DrawRotatedText(const PointF& origin, const std::wstring& text, float angle, bool halo = false) = 0;
    /// An empty text measures 0 x 0.
    virtual SizeF MeasureText(const std::wstring& text) = 0;
    virtual int GetFontHeight() = 0;

    /// Writes the text in a balloon near `anchor`, within `bounds` and clear of `occupied`, to which its box is added.
    /// Draws nothing and returns false when there is no such place. Leaves pen, brush and font changed.
    virtual bool DrawCallout(const PointF& anchor, const std::wstring& text, const RectF& bounds,
                             std::vector<RectF>& occupied, const CalloutStyle_t& style, Color textColor,
                             const FontSpec_t& font) = 0;
    /// The balloon alone. Returns its box, or an empty rectangle when none was drawn.
    virtual RectF DrawCalloutFrame(const PointF& anchor, const SizeF& textSize, const RectF& bounds,
                                   std::vector<RectF>& occupied, const CalloutStyle_t& style) = 0;

    // Images, and layers made by a renderer's CreateLayer

    virtual void DrawImage(const RectF& destination, const DibSection_t& image) = 0;
    virtual void DrawImageAt(const PointF& topLeft, const DibSection_t& image) = 0;
    /// What `source` takes in beyond the image is left out.
    virtual void DrawImagePart(const PointF& topLeft, const RectF& source, const DibSection_t& image) = 0;

    virtual void DrawLayer(const LayerIntf_t& layer, const PointF& topLeft) = 0;
    virtual void DrawLayerPart(const PointF& topLeft, const RectF& source, const LayerIntf_t& layer) = 0;
    virtual void DrawLayerStretched(const RectF& destination, const LayerIntf_t& layer) = 0;

    // Pen, brush and font. An image must stay alive while it is the pattern; descriptors are held.

    virtual void SetPen(Color color, float width) = 0;
    /// The image runs along the line; `width` is its height plus PatternPenMargin.
    virtual void SetPatternPen(const DibSection_t& image, float width) = 0;
    virtual void SetGradientPen(const RectF& rect, Color top, Color bottom, float width) = 0;
    virtual void SetPenDescriptor(const glo::SmartPtr_t<PenDescriptor_t>& descriptor) = 0;

    virtual void SetSolidBrush(Color color) = 0;
    virtual void SetPatternBrush(const DibSection_t& image) = 0;
    virtual void SetHatchBrush(HatchKind kind, Color fore, Color back) = 0;
    virtual void SetGradientBrush(const RectF& rect, Color top, Color bottom) = 0;
    virtual void SetBrush(const glo::SmartPtr_t<BrushDescriptor_t>& descriptor) = 0;

    virtual void SetFont(const FontSpec_t& font) = 0;
    virtual void SetLogFont(const LogFont_t& font) = 0;

    // Clip and transform. A new clip replaces the old one; a new transform acts on points before the older ones.

    /// Saves clip, transform and quality, but not pen, brush or font. Prefer ScopedState_t.
    virtual void SaveState() = 0;
    /// Fails an assertion when nothing is saved.
    virtual void RestoreState() = 0;

    virtual void SetClipRect(const RectF& rect) = 0;
    virtual void SetClipPolygon(const geo::Polygon_t& polygon) = 0;

    virtual void Rotate(float angle) = 0;
    virtual void Scale(float sx, float sy) = 0;
    virtual void Shear(float shx, float shy) = 0;
    virtual void Translate(float dx, float dy) = 0;

private:
    virtual void DrawBrokenPolyline(const PointBuffer_t& points, DashPattern_t pattern) = 0;
};

/// Saves the state of a renderer, and restores it at the end of the scope.
class ScopedState_t {
public:
    explicit ScopedState_t(RenderIntf_t& renderer) : renderer_{renderer} { renderer_.SaveState(); }
    ~ScopedState_t() { renderer_.RestoreState(); }
    ScopedState_t(const ScopedState_t&) = delete;
    ScopedState_t& operator=(const ScopedState_t&) = delete;

private:
    RenderIntf_t& renderer_;
};

} // namespace gdi
