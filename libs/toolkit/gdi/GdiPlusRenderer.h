#pragma once

#include "gdi_intf/RenderIntf.h"

#include <memory>

class QPaintDevice;

namespace gdi {

/// The renderer of windows, printouts and graphs: it draws with QPainter, anti-aliased from the start, and its units
/// are the logical pixels of its device.
///
/// - Whole coordinates are the centres of pixels for lines and shapes, and their corners for filled rectangles,
///   images, text and clips. Level and upright lines are moved onto the pixels of the device.
/// - Shapes are filled by the even-odd rule, and FillPolygons fills each piece by itself.
/// - A corner size is the diameter of the arc. An arc sweeps clockwise by end - start, or by start - end.
/// - Dashes are measured in pen widths, and DrawDashedLine and its kin leave a descriptor's pen as it is.
/// - DiagonalCross is hatched as diamonds. GetFontHeight is the line spacing in pixels.
/// - DrawCalloutFrame draws nothing, and the auxiliary flag is always set.
class GdiPlusRenderer_t : public RenderIntf_t {
public:
    /// The device must outlive the renderer, and nothing else can paint on it meanwhile.
    /// Throws RenderFailed_t when it cannot be painted on.
    explicit GdiPlusRenderer_t(QPaintDevice& device);
    ~GdiPlusRenderer_t() override;

    glo::AutoPtr_t<LayerIntf_t> CreateLayer(const SizeF& size) override;

    void SetAntiAlias(bool on) override;
    bool IsAntiAlias() const override;
    void SetAlphaBlending(bool on) override;
    bool IsAlphaBlending() const override;
    void SetAuxiliaryFlag(bool on) override;
    bool GetAuxiliaryFlag() const override;
    void SetTextAntiAlias() override;
    SizeF GetDpi() const override;

    void DrawPolyline(const PointBuffer_t& points) override;
    void DrawPolylines(const PointBufferList_t& pieces) override;
    void DrawHaloLine(const PointF& from, const PointF& to) override;
    void DrawGradientHaloPolyline(const PointBuffer_t& points) override;
    void DrawSmoothPolyline(PointBuffer_t& points) override;
    void DrawEllipseArc(const PointF& centre, const SizeF& radii, float start, float end, bool clockwise) override;

    void Clear(Color color) override;
    void DrawEllipse(const RectF& bounds) override;
    void FillEllipse(const RectF& bounds) override;
    void DrawCircles(const PointBuffer_t& centres, int radius) override;
    void FillCircles(const PointBuffer_t& centres, int radius) override;
    void DrawPolygon(const PointBuffer_t& points) override;
    void FillPolygon(const PointBuffer_t& points) override;
    void DrawPolygons(const PointBufferList_t& pieces) override;
    void FillPolygons(const PointBufferList_t& pieces) override;
    void FillPolygonContours(const geo::Polygon_t& polygon) override;
    void DrawRectangle(const RectF& rect) override;
    void FillRectangle(const RectF& rect) override;
    void DrawRoundRectangle(const RectF& rect, int cornerSize) override;
    void FillRoundRectangle(const RectF& rect, int cornerSize, bool shadow) override;

    void DrawText(const PointF& topLeft, const std::wstring& text, bool halo = false) override;
    void DrawRotatedText(const PointF& origin, const std::wstring& text, float angle, bool halo = false) override;
    SizeF MeasureText(const std::wstring& text) override;
    int GetFontHeight() override;
    bool DrawCallout(const PointF& anchor, const std::wstring& text, const RectF& bounds, std::vector<RectF>& occupied,
                     const CalloutStyle_t& style, Color textColor, const FontSpec_t& font) override;
    RectF DrawCalloutFrame(const PointF& anchor, const SizeF& textSize, const RectF& bounds,
                           std::vector<RectF>& occupied, const CalloutStyle_t& style) override;

    void DrawImage(const RectF& destination, const DibSection_t& image) override;
    void DrawImageAt(const PointF& topLeft, const DibSection_t& image) override;
    void DrawImagePart(const PointF& topLeft, const RectF& source, const DibSection_t& image) override;
    void DrawLayer(const LayerIntf_t& layer, const PointF& topLeft) override;
    void DrawLayerPart(const PointF& topLeft, const RectF& source, const LayerIntf_t& layer) override;
    void DrawLayerStretched(const RectF& destination, const LayerIntf_t& layer) override;

    void SetPen(Color color, float width) override;
    void SetPatternPen(const DibSection_t& image, float width) override;
    void SetGradientPen(const RectF& rect, Color top, Color bottom, float width) override;
    void SetPenDescriptor(const glo::SmartPtr_t<PenDescriptor_t>& descriptor) override;
    void SetSolidBrush(Color color) override;
    void SetPatternBrush(const DibSection_t& image) override;
    void SetHatchBrush(HatchKind kind, Color fore, Color back) override;
    void SetGradientBrush(const RectF& rect, Color top, Color bottom) override;
    void SetBrush(const glo::SmartPtr_t<BrushDescriptor_t>& descriptor) override;
    void SetFont(const FontSpec_t& font) override;
    void SetLogFont(const LogFont_t& font) override;

    void SaveState() override;
    void RestoreState() override;
    void SetClipRect(const RectF& rect) override;
    void SetClipPolygon(const geo::Polygon_t& polygon) override;
    void Rotate(float angle) override;
    void Scale(float sx, float sy) override;
    void Shear(float shx, float shy) override;
    void Translate(float dx, float dy) override;

private:
    void DrawBrokenPolyline(const PointBuffer_t& points, DashPattern_t pattern) override;

    struct State_t;
    std::unique_ptr<State_t> state_;
};

} // namespace gdi
