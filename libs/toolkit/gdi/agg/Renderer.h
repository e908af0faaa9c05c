#pragma once

#include "gdi/GdiRenderer.h"
#include "gdi_intf/RenderIntf.h"

#include <memory>

namespace gdi {
struct BitmapData_t;
}

namespace agg {

/// The renderer of the map: it rasterises into an image with Anti-Grain Geometry, always anti-aliased and blending,
/// on any thread.
///
/// - Shapes are filled by the non-zero rule, and all pieces of one call make one shape.
/// - A corner size is the radius of the arc. An arc runs from start to end in the direction given.
/// - Widths and dashes are pixels of the surface, and a brush tiles from its top left, whatever the transform.
/// - Text goes through a gdi::GdiRenderer_t, and is neither transformed nor clipped.
/// - A clip rectangle set without a transform limits fills and scaled images only; other clips limit all but text.
/// - Gradients are drawn in their top colour, and there is no DrawSmoothPolyline. Shear takes the factor for y first.
/// - With the auxiliary flag, drawing under a transform or with a dashed descriptor fails an assertion; so does a
///   descriptor that has both dashes and a pattern.
class Renderer_t : public gdi::RenderIntf_t {
public:
    /// The image must have pixels, and keep its size while the renderer lives.
    explicit Renderer_t(gdi::DibSection_t& image);
    ~Renderer_t() override;

    glo::AutoPtr_t<gdi::LayerIntf_t> CreateLayer(const gdi::SizeF& size) override;

    void SetAntiAlias(bool on) override;
    bool IsAntiAlias() const override;
    void SetAlphaBlending(bool on) override;
    bool IsAlphaBlending() const override;
    void SetAuxiliaryFlag(bool on) override;
    bool GetAuxiliaryFlag() const override;
    void SetTextAntiAlias() override;
    gdi::SizeF GetDpi() const override;

    void DrawPolyline(const gdi::PointBuffer_t& points) override;
    void DrawPolylines(const gdi::PointBufferList_t& pieces) override;
    void DrawHaloLine(const gdi::PointF& from, const gdi::PointF& to) override;
    void DrawGradientHaloPolyline(const gdi::PointBuffer_t& points) override;
    void DrawSmoothPolyline(gdi::PointBuffer_t& points) override;
    void DrawEllipseArc(const gdi::PointF& centre, const gdi::SizeF& radii, float start, float end,
                        bool clockwise) override;

    void Clear(gdi::Color color) override;
    void DrawEllipse(const gdi::RectF& bounds) override;
    void FillEllipse(const gdi::RectF& bounds) override;
    void DrawCircles(const gdi::PointBuffer_t& centres, int radius) override;
    void FillCircles(const gdi::PointBuffer_t& centres, int radius) override;
    void DrawPolygon(const gdi::PointBuffer_t& points) override;
    void FillPolygon(const gdi::PointBuffer_t& points) override;
    void DrawPolygons(const gdi::PointBufferList_t& pieces) override;
    void FillPolygons(const gdi::PointBufferList_t& pieces) override;
    void FillPolygonContours(const geo::Polygon_t& polygon) override;
    void DrawRectangle(const gdi::RectF& rect) override;
    void FillRectangle(const gdi::RectF& rect) override;
    void DrawRoundRectangle(const gdi::RectF& rect, int cornerSize) override;
    void FillRoundRectangle(const gdi::RectF& rect, int cornerSize, bool shadow) override;

    void DrawText(const gdi::PointF& topLeft, const std::wstring& text, bool halo = false) override;
    void DrawRotatedText(const gdi::PointF& origin, const std::wstring& text, float angle, bool halo = false) override;
    gdi::SizeF MeasureText(const std::wstring& text) override;
    int GetFontHeight() override;
    bool DrawCallout(const gdi::PointF& anchor, const std::wstring& text, const gdi::RectF& bounds,
                     std::vector<gdi::RectF>& occupied, const gdi::CalloutStyle_t& style, gdi::Color textColor,
                     const gdi::FontSpec_t& font) override;
    gdi::RectF DrawCalloutFrame(const gdi::PointF& anchor, const gdi::SizeF& textSize, const gdi::RectF& bounds,
                                std::vector<gdi::RectF>& occupied, const gdi::CalloutStyle_t& style) override;

    void DrawImage(const gdi::RectF& destination, const gdi::DibSection_t& image) override;
    void DrawImageAt(const gdi::PointF& topLeft, const gdi::DibSection_t& image) override;
    void DrawImagePart(const gdi::PointF& topLeft, const gdi::RectF& source, const gdi::DibSection_t& image) override;
    void DrawLayer(const gdi::LayerIntf_t& layer, const gdi::PointF& topLeft) override;
    void DrawLayerPart(const gdi::PointF& topLeft, const gdi::RectF& source, const gdi::LayerIntf_t& layer) override;
    void DrawLayerStretched(const gdi::RectF& destination, const gdi::LayerIntf_t& layer) override;

    void SetPen(gdi::Color color, float width) override;
    void SetPatternPen(const gdi::DibSection_t& image, float width) override;
    void SetGradientPen(const gdi::RectF& rect, gdi::Color top, gdi::Color bottom, float width) override;
    void SetPenDescriptor(const glo::SmartPtr_t<gdi::PenDescriptor_t>& descriptor) override;
    void SetSolidBrush(gdi::Color color) override;
    void SetPatternBrush(const gdi::DibSection_t& image) override;
    void SetHatchBrush(gdi::HatchKind kind, gdi::Color fore, gdi::Color back) override;
    void SetGradientBrush(const gdi::RectF& rect, gdi::Color top, gdi::Color bottom) override;
    void SetBrush(const glo::SmartPtr_t<gdi::BrushDescriptor_t>& descriptor) override;
    void SetFont(const gdi::FontSpec_t& font) override;
    void SetLogFont(const gdi::LogFont_t& font) override;

    void SaveState() override;
    void RestoreState() override;
    void SetClipRect(const gdi::RectF& rect) override;
    void SetClipPolygon(const geo::Polygon_t& polygon) override;
    void Rotate(float angle) override;
    void Scale(float sx, float sy) override;
    void Shear(float shx, float shy) override;
    void Translate(float dx, float dy) override;

    /// What all images and layers are drawn with.
    virtual void DrawPixelsStretched(const gdi::RectF& destination, const gdi::BitmapData_t& pixels);
    virtual void DrawPixelsAt(const gdi::PointF& topLeft, const gdi::BitmapData_t& pixels);

private:
    void DrawBrokenPolyline(const gdi::PointBuffer_t& points, gdi::DashPattern_t pattern) override;

    void StrokePath();
    void FillPath();

    struct State_t;
    std::unique_ptr<State_t> state_;
    gdi::GdiRenderer_t textRenderer_;
};

} // namespace agg
