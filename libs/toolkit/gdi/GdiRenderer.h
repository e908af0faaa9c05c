#pragma once

#include "gdi_intf/RenderIntf.h"

#include <memory>
#include <source_location>

class QPaintDevice;

namespace gdi {

class TextSurface_t;

/// A renderer of text and images only. Lines, shapes, pens, clips and layers of its own fail an assertion.
///
/// - Images replace the pixels under them. DrawImagePart and DrawLayerPart take their block from where they put it,
///   since a layer shares its coordinates with the surface it was made for: of the source only the size counts.
/// - The brush is the colour of the text, always opaque. GetFontHeight is the size of the font in points.
/// - Rotate turns counter-clockwise, Shear takes the factor for y first, and there are no saved states.
/// - On an image, text makes its whole box opaque. SetTextAntiAlias fills the image with KeyColor, and from then on
///   text makes only the pixels it touches opaque, and the transparent pixels of images become KeyColor.
class GdiRenderer_t : public RenderIntf_t {
public:
    static constexpr Color KeyColor{0x000A0A0A};

    /// The surface must outlive the renderer. A device is painted on only during each call.
    explicit GdiRenderer_t(QPaintDevice& device);
    explicit GdiRenderer_t(DibSection_t& image);
    ~GdiRenderer_t() override;

    /// Lets SetBrush take a descriptor with a pattern, of which it uses the colour, instead of failing an assertion.
    void AcceptPatternBrushes();

    void SetAntiAlias(bool on) override;
    void SetAlphaBlending(bool on) override;
    bool IsAlphaBlending() const override { return false; }
    void SetAuxiliaryFlag(bool on) override;
    bool GetAuxiliaryFlag() const override { return false; }
    void SetTextAntiAlias() override;
    SizeF GetDpi() const override;

    void DrawText(const PointF& topLeft, const std::wstring& text, bool halo = false) override;
    void DrawRotatedText(const PointF& origin, const std::wstring& text, float angle, bool halo = false) override;
    SizeF MeasureText(const std::wstring& text) override;
    int GetFontHeight() override;

    void DrawImage(const RectF& destination, const DibSection_t& image) override;
    void DrawImageAt(const PointF& topLeft, const DibSection_t& image) override;
    void DrawImagePart(const PointF& topLeft, const RectF& source, const DibSection_t& image) override;
    void DrawLayer(const LayerIntf_t& layer, const PointF& topLeft) override;
    void DrawLayerPart(const PointF& topLeft, const RectF& source, const LayerIntf_t& layer) override;
    void DrawLayerStretched(const RectF& destination, const LayerIntf_t& layer) override;

    void SetSolidBrush(Color color) override;
    void SetBrush(const glo::SmartPtr_t<BrushDescriptor_t>& descriptor) override;
    void SetFont(const FontSpec_t& font) override;
    void SetLogFont(const LogFont_t& font) override;

    void SaveState() override {}
    void RestoreState() override {}
    void Rotate(float angle) override;
    void Scale(float sx, float sy) override;
    void Shear(float shx, float shy) override;
    void Translate(float dx, float dy) override;

private:
    [[noreturn]] static void Refuse(std::source_location where = std::source_location::current());

    glo::AutoPtr_t<LayerIntf_t> CreateLayer(const SizeF&) override { Refuse(); }
    bool IsAntiAlias() const override { Refuse(); }
    void DrawPolyline(const PointBuffer_t&) override { Refuse(); }
    void DrawPolylines(const PointBufferList_t&) override { Refuse(); }
    void DrawHaloLine(const PointF&, const PointF&) override { Refuse(); }
    void DrawGradientHaloPolyline(const PointBuffer_t&) override { Refuse(); }
    void DrawSmoothPolyline(PointBuffer_t&) override { Refuse(); }
    void DrawEllipseArc(const PointF&, const SizeF&, float, float, bool) override { Refuse(); }
    void Clear(Color) override { Refuse(); }
    void DrawEllipse(const RectF&) override { Refuse(); }
    void FillEllipse(const RectF&) override { Refuse(); }
    void DrawCircles(const PointBuffer_t&, int) override { Refuse(); }
    void FillCircles(const PointBuffer_t&, int) override { Refuse(); }
    void DrawPolygon(const PointBuffer_t&) override { Refuse(); }
    void FillPolygon(const PointBuffer_t&) override { Refuse(); }
    void DrawPolygons(const PointBufferList_t&) override { Refuse(); }
    void FillPolygons(const PointBufferList_t&) override { Refuse(); }
    void FillPolygonContours(const geo::Polygon_t&) override { Refuse(); }
    void DrawRectangle(const RectF&) override { Refuse(); }
    void FillRectangle(const RectF&) override { Refuse(); }
    void DrawRoundRectangle(const RectF&, int) override { Refuse(); }
    void FillRoundRectangle(const RectF&, int, bool) override { Refuse(); }
    bool DrawCallout(const PointF&, const std::wstring&, const RectF&, std::vector<RectF>&, const CalloutStyle_t&,
                     Color, const FontSpec_t&) override
    {
        Refuse();
    }
    RectF DrawCalloutFrame(const PointF&, const SizeF&, const RectF&, std::vector<RectF>&,
                           const CalloutStyle_t&) override
    {
        Refuse();
    }
    void SetPen(Color, float) override { Refuse(); }
    void SetPatternPen(const DibSection_t&, float) override { Refuse(); }
    void SetGradientPen(const RectF&, Color, Color, float) override { Refuse(); }
    void SetPenDescriptor(const glo::SmartPtr_t<PenDescriptor_t>&) override { Refuse(); }
    void SetPatternBrush(const DibSection_t&) override { Refuse(); }
    void SetHatchBrush(HatchKind, Color, Color) override { Refuse(); }
    void SetGradientBrush(const RectF&, Color, Color) override { Refuse(); }
    void SetClipRect(const RectF&) override { Refuse(); }
    void SetClipPolygon(const geo::Polygon_t&) override { Refuse(); }
    void DrawBrokenPolyline(const PointBuffer_t&, DashPattern_t) override { Refuse(); }

    std::unique_ptr<TextSurface_t> surface_;
    Color textColor_ = Black;
    bool acceptsPatternBrushes_ = false;
};

} // namespace gdi
