/*
 * Turns drawing calls into QPainter work on one device. The setters for pen, brush and font record
 * their result in State_t, and the draw methods hand it to the canvas, or to the painter for text,
 * so a setter counts for what is drawn after it. Round and many-sided shapes become a QPainterPath
 * before they are filled or stroked. Transform, clip, blending and smoothing live in the painter
 * itself, so SaveState and RestoreState cover these but not the recorded pen, brush and font.
 */
#include "gdi/GdiPlusRenderer.h"

#include "gdi/Layer.h"
#include "gdi/QtImage.h"
#include "gdi/impl/Callout.h"
#include "gdi/impl/Canvas.h"
#include "gdi/impl/Hatch.h"
#include "gdi/impl/LruCache.h"
#include "gdi/impl/Paint.h"
#include "gdi/impl/QtTypes.h"
#include "gdi/impl/SmoothCurve.h"
#include "gdi/impl/Text.h"
#include "glo/Assert.h"
#include "glo/Optional.h"
#include "glo/QtText.h"

#include <QFontMetricsF>
#include <QtMath>

#include <cmath>
#include <numbers>

namespace gdi {
namespace {

constexpr QPointF HaloOffsets[] = {{-1, 1}, {1, -1}, {1, 1}};

// The contours share one path because QPainterPath fills by the even-odd rule: a contour inside
// another leaves a hole, which separate fills would cover.
QPainterPath PolygonsPath(std::span<const PointBuffer_t> contours)
{
    QPainterPath path;
    for (const PointBuffer_t& contour : contours) {
        path.addPolygon(ToQt(contour));
        // addPolygon leaves the outline open, so without this a stroke would lack the edge from
        // the last point to the first.
        path.closeSubpath();
    }
    return path;
}

QPainterPath PolygonPath(const PointBuffer_t& points)
{
    return PolygonsPath({&points, 1});
}

QPainterPath EllipsePath(const RectF& bounds)
{
    QPainterPath path;
    path.addEllipse(ToQt(bounds));
    return path;
}

QPainterPath RoundRectanglePath(const RectF& rect, int cornerSize)
{
    QPainterPath path;
    // The size is a diameter while Qt wants radii; dividing by 2.0 keeps the half, so 5 gives 2.5
    // and not 2.
    path.addRoundedRect(ToQt(rect), cornerSize / 2.0, cornerSize / 2.0);
    return path;
}

RectF CircleBounds(const PointF& centre, int radius)
{
    return RectF::Around(centre, {static_cast<float>(radius), static_cast<float>(radius)});
}

} // namespace

// What the renderer remembers between calls. The order of the fields matters: painter is a
// reference taken from canvas, so canvas must be built first.
struct GdiPlusRenderer_t::State_t {
    explicit State_t(QPaintDevice& paintDevice) : device{paintDevice}, canvas{paintDevice} {}

    // For pens made from a colour, an image or a gradient. Clearing the flag lets
    // DrawBrokenPolyline put its dashes on them.
    void SetOwnPen(const QBrush& paint, float width)
    {
        pen = MakeRoundPen(paint, width);
        penIsDescribed = false;
    }

    // A textured pen is drawn segment by segment, since AlignTexture fits the texture to a single
    // line. Three points then make two strokes, and fewer than two points make none.
    void DrawPolyline(const PointBuffer_t& points, const QPen& with)
    {
        if (with.brush().style() != Qt::TexturePattern) {
            canvas.StrokePolyline(ToQt(points), with);
            return;
        }
        for (std::size_t i = 1; i < points.size(); ++i) {
            const QLineF line{ToQt(points[i - 1]), ToQt(points[i])};
            canvas.StrokePolyline({line.p1(), line.p2()}, AlignTexture(with, line));
        }
    }

    void FillShape(const QPainterPath& path, bool shadow)
    {
        // The shadow goes down first, over the same path, so that it shows through a translucent
        // brush instead of covering it.
        if (shadow)
            canvas.Fill(path, ToQt(ShadowColor));
        canvas.Fill(path, brush);
    }

    /// Draws a part of an image that has `pixelRatio` pixels for each unit.
    void DrawPart(const PointF& topLeft, const RectF& source, const DibSection_t& image, float pixelRatio)
    {
        // QPainter leaves out what lies beyond the image, but takes an empty source for the whole of it.
        if (!source.IsEmpty())
            painter.drawImage(ToQt(RectF::At(topLeft, source.Size())), ViewOf(image), ToQt(source.Scaled(pixelRatio)));
    }

    QPaintDevice& device;
    Canvas_t canvas;
    QPainter& painter = canvas.Painter();
    // Counts the SaveState calls not yet matched by RestoreState, so that the destructor knows how
    // many to undo.
    int savedStates = 0;

    QPen pen = MakeRoundPen(Qt::transparent, 1);
    bool penIsDescribed = false;
    QBrush brush = Qt::transparent;
    QFont font = MakeFont(FontSpec_t{});

    // Kept beside the pen because DrawGradientHaloPolyline needs both colours again, with another
    // alpha for each level. SetGradientPen alone writes it, so a later SetPen leaves it as it was.
    struct {
        RectF rect;
        Color top = Transparent;
        Color bottom = Transparent;
    } penGradient;

    LruCache_t<glo::SmartPtr_t<PenDescriptor_t>, QPen> pens;
    LruCache_t<glo::SmartPtr_t<BrushDescriptor_t>, QBrush> brushes;
    LruCache_t<LogFont_t, QFont> fonts;
};

GdiPlusRenderer_t::GdiPlusRenderer_t(QPaintDevice& device) : state_{std::make_unique<State_t>(device)} {}

GdiPlusRenderer_t::~GdiPlusRenderer_t()
{
    // Undoes the saves that callers left open while the painter still exists, since QPainter warns
    // when it ends with saved states. state_ is destroyed after this body.
    for (; state_->savedStates > 0; --state_->savedStates)
        state_->painter.restore();
}

glo::AutoPtr_t<LayerIntf_t> GdiPlusRenderer_t::CreateLayer(const SizeF& size)
{
    return glo::MakeAuto<Layer_t>(size, state_->device);
}

void GdiPlusRenderer_t::SetAntiAlias(bool on)
{
    state_->painter.setRenderHint(QPainter::Antialiasing, on);
}

bool GdiPlusRenderer_t::IsAntiAlias() const
{
    return state_->painter.testRenderHint(QPainter::Antialiasing);
}

void GdiPlusRenderer_t::SetAlphaBlending(bool on)
{
    // Source makes a drawn pixel replace the one below, alpha included, so transparent paint
    // erases where SourceOver would leave the picture alone.
    state_->painter.setCompositionMode(on ? QPainter::CompositionMode_SourceOver : QPainter::CompositionMode_Source);
}

bool GdiPlusRenderer_t::IsAlphaBlending() const
{
    return state_->painter.compositionMode() == QPainter::CompositionMode_SourceOver;
}

void GdiPlusRenderer_t::SetAuxiliaryFlag(bool) {}

bool GdiPlusRenderer_t::GetAuxiliaryFlag() const
{
    return true;
}

void GdiPlusRenderer_t::SetTextAntiAlias()
{
    state_->painter.setRenderHint(QPainter::TextAntialiasing);
}

SizeF GdiPlusRenderer_t::GetDpi() const
{
    return DpiOf(state_->device);
}

void GdiPlusRenderer_t::DrawPolyline(const PointBuffer_t& points)
{
    state_->DrawPolyline(points, state_->pen);
}

void GdiPlusRenderer_t::DrawPolylines(const PointBufferList_t& pieces)
{
    for (const PointBuffer_t& piece : pieces)
        DrawPolyline(piece);
}

void GdiPlusRenderer_t::DrawBrokenPolyline(const PointBuffer_t& points, DashPattern_t pattern)
{
    // A pen from SetPenDescriptor is used as it is, whatever pattern was asked for; a pen from the
    // other setters gets the pattern.
    state_->DrawPolyline(points, state_->penIsDescribed ? state_->pen : WithDashes(state_->pen, pattern));
}

// Strokes the same line once for each level, one over the other. Alpha and width come from the
// level, so the current pen gives its colour and nothing else.
void GdiPlusRenderer_t::DrawHaloLine(const PointF& from, const PointF& to)
{
    const Color color = state_->pen.isSolid() ? Color{state_->pen.color().rgba()} : Transparent;
    for (const int level : HaloLineLevels) {
        const QPen pen = MakeFlatPen(ToQt(color.WithAlpha(GetHaloAlpha(level))), GetHaloWidth(level));
        state_->canvas.StrokePolyline({ToQt(from), ToQt(to)}, pen);
    }
}

// Works from the gradient of the last SetGradientPen, not from the current pen. The alpha is part
// of the gradient's colours, so the brush is built anew for each level.
void GdiPlusRenderer_t::DrawGradientHaloPolyline(const PointBuffer_t& points)
{
    const auto& gradient = state_->penGradient;
    for (const int level : HaloLineLevels) {
        const Color top = gradient.top.WithAlpha(GetHaloAlpha(level));
        const Color bottom = gradient.bottom.WithAlpha(GetHaloAlpha(level));
        const QBrush paint = top == bottom ? QBrush{ToQt(gradient.top)} : MakeGradientBrush(gradient.rect, top, bottom);
        state_->canvas.StrokePolyline(ToQt(points), MakeFlatPen(paint, GetHaloWidth(level)));
    }
}

void GdiPlusRenderer_t::DrawSmoothPolyline(PointBuffer_t& points)
{
    // The caller's buffer is overwritten with the curve, so passing the same buffer again smooths
    // what is already smooth.
    points = MakeSmoothCurve(points);
    state_->canvas.StrokePolyline(ToQt(points), state_->pen);
}

// Angles are bearings in degrees, 0 up and 90 to the right. With start 30 and end 90 the arc runs
// to bearing 90 when clockwise, otherwise to 30 + (30 - 90) = -30.
void GdiPlusRenderer_t::DrawEllipseArc(const PointF& centre, const SizeF& radii, float start, float end, bool clockwise)
{
    // Qt counts counter-clockwise from the x axis, and measures angles as if the ellipse were a circle.
    const auto toQtAngle = [&](double bearing) {
        const double angle = qDegreesToRadians(90 - bearing);
        // Finds the angle that Qt needs to hit the wanted direction. With radii 20 and 10, bearing
        // 45 becomes atan2(20, 10), about 63.4 degrees, and that point of the ellipse lies at
        // (8.9, 8.9), truly on the diagonal.
        const double onCircle = std::atan2(radii.width * std::sin(angle), radii.height * std::cos(angle));
        // atan2 knows no full turns, so its result is moved to the turn nearest to the angle. On a
        // circle, bearing 350 is -260 degrees while atan2 gives 100; the difference of 360 drops
        // out and -260 stays, which keeps long sweeps whole.
        return qRadiansToDegrees(angle + std::remainder(onCircle - angle, 2 * std::numbers::pi));
    };
    const double from = toQtAngle(start);
    const double to = toQtAngle(start + (clockwise ? end - start : start - end));

    const QRectF bounds = ToQt(RectF::Around(centre, radii));
    QPainterPath path;
    // Without this move, arcTo would first draw a line from the path's origin to the start of the
    // arc.
    path.arcMoveTo(bounds, from);
    // A negative sweep runs clockwise in Qt: on a circle, bearings 0 to 90 become 90 to 0, a sweep
    // of -90.
    path.arcTo(bounds, from, to - from);
    state_->canvas.Stroke(path, state_->pen);
}

void GdiPlusRenderer_t::Clear(Color color)
{
    // Transform, clip and blending are changed below for this fill alone. Left as they were, they
    // would turn or cut the filled area, or mix a translucent colour with the old picture.
    const ScopedState_t saved{*this};
    QPainter& painter = state_->painter;
    painter.setWorldTransform({});
    painter.setClipping(false);
    SetAlphaBlending(false);
    painter.fillRect(painter.window(), ToQt(color));
}

void GdiPlusRenderer_t::DrawEllipse(const RectF& bounds)
{
    state_->canvas.Stroke(EllipsePath(bounds), state_->pen);
}

void GdiPlusRenderer_t::FillEllipse(const RectF& bounds)
{
    state_->canvas.Fill(EllipsePath(bounds), state_->brush);
}

void GdiPlusRenderer_t::DrawCircles(const PointBuffer_t& centres, int radius)
{
    for (const PointF& centre : centres)
        DrawEllipse(CircleBounds(centre, radius));
}

void GdiPlusRenderer_t::FillCircles(const PointBuffer_t& centres, int radius)
{
    for (const PointF& centre : centres)
        FillEllipse(CircleBounds(centre, radius));
}

void GdiPlusRenderer_t::DrawPolygon(const PointBuffer_t& points)
{
    state_->canvas.Stroke(PolygonPath(points), state_->pen);
}

void GdiPlusRenderer_t::FillPolygon(const PointBuffer_t& points)
{
    const QPainterPath path = PolygonPath(points);
    state_->canvas.Fill(path, state_->brush);
    // The outline closes the seam that anti-aliasing leaves between neighbouring polygons.
    state_->canvas.Stroke(path, MakeFlatPen(state_->brush, 1));
}

void GdiPlusRenderer_t::DrawPolygons(const PointBufferList_t& pieces)
{
    for (const PointBuffer_t& piece : pieces)
        DrawPolygon(piece);
}

void GdiPlusRenderer_t::FillPolygons(const PointBufferList_t& pieces)
{
    for (const PointBuffer_t& piece : pieces)
        FillPolygon(piece);
}

void GdiPlusRenderer_t::FillPolygonContours(const geo::Polygon_t& polygon)
{
    const PointBufferList_t contours = PointBufferList_t::FromPolygon(polygon);
    // A single contour has no holes and gets FillPolygon with its seam-closing outline. Several
    // must go into one path to keep their holes, and none gives an empty path that paints nothing.
    if (contours.size() == 1)
        FillPolygon(contours.front());
    else
        state_->canvas.Fill(PolygonsPath(contours), state_->brush);
}

void GdiPlusRenderer_t::DrawRectangle(const RectF& rect)
{
    state_->canvas.StrokeRect(ToQt(rect), state_->pen);
}

void GdiPlusRenderer_t::FillRectangle(const RectF& rect)
{
    state_->canvas.FillRect(ToQt(rect), state_->brush);
}

void GdiPlusRenderer_t::DrawRoundRectangle(const RectF& rect, int cornerSize)
{
    state_->canvas.Stroke(RoundRectanglePath(rect, cornerSize), state_->pen);
}

void GdiPlusRenderer_t::FillRoundRectangle(const RectF& rect, int cornerSize, bool shadow)
{
    state_->FillShape(RoundRectanglePath(rect, cornerSize), shadow);
}

void GdiPlusRenderer_t::DrawText(const PointF& topLeft, const std::wstring& text, bool halo)
{
    DrawRotatedText(topLeft, text, 0, halo);
}

void GdiPlusRenderer_t::DrawRotatedText(const PointF& origin, const std::wstring& text, float angle, bool halo)
{
    const ScopedState_t saved{*this};
    // Moving before turning makes the origin the pivot. QPainter turns clockwise for positive
    // angles, so the minus sign below makes the caller's angle count counter-clockwise.
    Translate(origin.x, origin.y);
    Rotate(-angle);
    // SetFont and SetLogFont merely record the font; it reaches the painter here, and the saved
    // state takes it back afterwards.
    state_->painter.setFont(state_->font);
    PaintText(state_->painter, glo::ToQString(text), state_->brush, halo ? HaloOffsets : std::span<const QPointF>{});
}

SizeF GdiPlusRenderer_t::MeasureText(const std::wstring& text)
{
    return FromQt(MeasureTextBox(state_->font, state_->device, glo::ToQString(text)));
}

int GdiPlusRenderer_t::GetFontHeight()
{
    // Measured for this device, because a font's size in pixels depends on its resolution. The
    // cast drops the fraction: 15.9 gives 15.
    return static_cast<int>(QFontMetricsF{state_->font, &state_->device}.lineSpacing());
}

// Returns false with nothing drawn and `occupied` unchanged when no place is found, though the
// font is already set by then. After a success the callout's pen and brush stay current too.
bool GdiPlusRenderer_t::DrawCallout(const PointF& anchor, const std::wstring& text, const RectF& bounds,
                                    std::vector<RectF>& occupied, const CalloutStyle_t& style, Color textColor,
                                    const FontSpec_t& font)
{
    // Must come before MeasureText, which measures with the current font.
    SetFont(font);
    const glo::Optional_t<Callout_t> callout = PlaceCallout(anchor, MeasureText(text), bounds, occupied);
    if (!callout)
        return false;

    const PointBuffer_t outline = MakeCalloutOutline(*callout, style, style.cornerSize / 2);
    // The gradient spans the whole bounds, not the callout's box, so callouts at different heights
    // show different parts of it.
    SetGradientBrush(bounds, style.topColor, style.bottomColor);
    state_->FillShape(PolygonPath(outline), style.shadow);
    SetPen(style.outlineColor, 1);
    DrawPolygon(outline);
    // Callouts placed later with the same list take this box into account.
    occupied.push_back(callout->box);

    // Text is painted with the brush, which until here still holds the callout's gradient.
    SetSolidBrush(textColor);
    DrawText(callout->textTopLeft, text);
    return true;
}

RectF GdiPlusRenderer_t::DrawCalloutFrame(const PointF&, const SizeF&, const RectF&, std::vector<RectF>&,
                                          const CalloutStyle_t&)
{
    return {};
}

/// Drawn once, from a view of the image's own pixels: a draw on QPainter cannot fail for a busy device and be worth
/// retrying, and the view costs no copy.
void GdiPlusRenderer_t::DrawImage(const RectF& destination, const DibSection_t& image)
{
    state_->painter.drawImage(ToQt(destination), ViewOf(image));
}

void GdiPlusRenderer_t::DrawImageAt(const PointF& topLeft, const DibSection_t& image)
{
    DrawImage(RectF::At(topLeft, image.GetSize()), image);
}

void GdiPlusRenderer_t::DrawImagePart(const PointF& topLeft, const RectF& source, const DibSection_t& image)
{
    state_->DrawPart(topLeft, source, image, 1);
}

void GdiPlusRenderer_t::DrawLayer(const LayerIntf_t& layer, const PointF& topLeft)
{
    // Whole coordinates keep the layer from landing between pixels: 10.7 becomes 10. The drawn
    // size is used because the layer's image may have more than one pixel for each unit.
    DrawLayerStretched(RectF::At({std::trunc(topLeft.x), std::trunc(topLeft.y)}, Layer_t::From(layer).GetDrawnSize()),
                       layer);
}

void GdiPlusRenderer_t::DrawLayerPart(const PointF& topLeft, const RectF& source, const LayerIntf_t& layer)
{
    const Layer_t& own = Layer_t::From(layer);
    // `source` is in units. At a pixel ratio of 2, a part 50 by 20 at (10, 10) is read from 100 by
    // 40 pixels at (20, 20) and still drawn 50 by 20.
    state_->DrawPart(topLeft, source, own.GetDibSection(), own.GetPixelRatio());
}

void GdiPlusRenderer_t::DrawLayerStretched(const RectF& destination, const LayerIntf_t& layer)
{
    DrawImage(destination, Layer_t::From(layer).GetDibSection());
}

void GdiPlusRenderer_t::SetPen(Color color, float width)
{
    state_->SetOwnPen(ToQt(color), width);
}

void GdiPlusRenderer_t::SetPatternPen(const DibSection_t& image, float width)
{
    state_->SetOwnPen(MakeTextureBrush(image), width);
}

void GdiPlusRenderer_t::SetGradientPen(const RectF& rect, Color top, Color bottom, float width)
{
    state_->penGradient = {rect, top, bottom};
    state_->SetOwnPen(MakeGradientBrush(rect, top, bottom), width);
}

// The descriptor is dereferenced here, so it must not be null.
void GdiPlusRenderer_t::SetPenDescriptor(const glo::SmartPtr_t<PenDescriptor_t>& descriptor)
{
    state_->pen = state_->pens.Get(descriptor, [&] { return MakePen(*descriptor); });
    // Set after the lookup, so that a pen from the cache gets the descriptor's present width. It
    // changes the renderer's copy, not the cached pen.
    state_->pen.setWidthF(descriptor->GetWidth());
    state_->penIsDescribed = true;
}

void GdiPlusRenderer_t::SetSolidBrush(Color color)
{
    state_->brush = ToQt(color);
}

void GdiPlusRenderer_t::SetPatternBrush(const DibSection_t& image)
{
    state_->brush = MakeTextureBrush(image);
}

void GdiPlusRenderer_t::SetHatchBrush(HatchKind kind, Color fore, Color back)
{
    SetPatternBrush(kind == HatchKind::DiagonalCross ? MakeDiamondTile(fore, back) : MakeHatchTile(kind, fore, back));
}

void GdiPlusRenderer_t::SetGradientBrush(const RectF& rect, Color top, Color bottom)
{
    state_->brush = MakeGradientBrush(rect, top, bottom);
}

void GdiPlusRenderer_t::SetBrush(const glo::SmartPtr_t<BrushDescriptor_t>& descriptor)
{
    state_->brush = state_->brushes.Get(descriptor, [&] { return MakeBrush(*descriptor); });
}

void GdiPlusRenderer_t::SetFont(const FontSpec_t& font)
{
    state_->font = MakeFont(font);
}

void GdiPlusRenderer_t::SetLogFont(const LogFont_t& font)
{
    state_->font = state_->fonts.Get(font, [&] { return MakeFont(font); });
}

void GdiPlusRenderer_t::SaveState()
{
    // The painter and the count must move together, here and in RestoreState, or the destructor
    // would undo too few or too many saves.
    state_->painter.save();
    ++state_->savedStates;
}

void GdiPlusRenderer_t::RestoreState()
{
    glo::Assert(state_->savedStates > 0);
    --state_->savedStates;
    state_->painter.restore();
}

void GdiPlusRenderer_t::SetClipRect(const RectF& rect)
{
    // Replaces the clip set before rather than narrowing it, and is read in the transform of this
    // moment.
    state_->painter.setClipRect(ToQt(rect));
}

void GdiPlusRenderer_t::SetClipPolygon(const geo::Polygon_t& polygon)
{
    // All contours form one path, so holes in the polygon stay closed to drawing.
    state_->painter.setClipPath(PolygonsPath(PointBufferList_t::FromPolygon(polygon)));
}

void GdiPlusRenderer_t::Rotate(float angle)
{
    // Text is drawn smoothed at every angle, as the desktop draws it, so a turn needs no change of text rendering.
    state_->painter.rotate(angle);
}

// Transforms build on what is already set, so their order counts: Scale by 2 and then Translate by
// 10 moves by 20, the other way round by 10.
void GdiPlusRenderer_t::Scale(float sx, float sy)
{
    state_->painter.scale(sx, sy);
}

void GdiPlusRenderer_t::Shear(float shx, float shy)
{
    state_->painter.shear(shx, shy);
}

void GdiPlusRenderer_t::Translate(float dx, float dy)
{
    state_->painter.translate(dx, dy);
}

} // namespace gdi
