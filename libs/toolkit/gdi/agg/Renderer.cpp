/*
 * Draws shapes, images and layers into a DibSection_t with AGG, and leaves text to a second
 * renderer on the same image. A shape is built in units in one shared path, which is begun anew,
 * copied through the current transform and then stroked with the pen or filled with the brush.
 * Images are blended straight onto the surface while there is neither a transform nor a mask, and
 * otherwise become the filling of a rectangle in that same path. Path, pen, brush, transform and
 * clip live in one State_t, so a new shape overwrites the path of the one before.
 */
#include "gdi/agg/Renderer.h"

#include "gdi/Descriptors.h"
#include "gdi/Layer.h"
#include "gdi/agg/impl/Surface.h"
#include "gdi/impl/Callout.h"
#include "gdi/impl/Hatch.h"
#include "geo/Polygon.h"
#include "glo/Assert.h"
#include "glo/Optional.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace agg {

using gdi::Color;
using gdi::DibSection_t;
using gdi::PointBuffer_t;
using gdi::PointBufferList_t;
using gdi::PointF;
using gdi::RectF;
using gdi::SizeF;

namespace {

// The pattern is only pointed to. With a descriptor, `owner` keeps it alive; after SetPatternPen
// there is no owner, and the caller must keep the image for as long as the pen is used.
struct Pen_t {
    Color color = gdi::Transparent;
    float width = 1;
    const DibSection_t* pattern = nullptr;
    gdi::DashPattern_t dashes{};
    glo::SmartPtr_t<gdi::PenDescriptor_t> owner{}; ///< of the pattern
};

// A pattern wins over the colour, since FillPath asks for it first. Without an owner it points to
// an image of the caller or to the `hatch` tile of the state.
struct Brush_t {
    Color color = gdi::Transparent;
    const DibSection_t* pattern = nullptr;
    glo::SmartPtr_t<gdi::BrushDescriptor_t> owner{}; ///< of the pattern
};

// Only the transform and the clip are saved: pen, brush and font stay as they are through
// RestoreState. The mask is shared with the surface, not copied.
struct SavedState_t {
    trans_affine transform;
    RectF clipRect;
    std::shared_ptr<const Mask_t> mask;
};

/// The part of a pixel coordinate before the point, kept far from overflowing.
int Truncate(float coordinate)
{
    // The largest int itself would not do as a limit, because as a float it is rounded up to
    // 2147483648, which no longer fits. fmin passes over what is not a number, so that becomes 1e9
    // instead of an undefined conversion.
    constexpr float limit = 1e9F;
    return static_cast<int>(std::fmax(-limit, std::fmin(coordinate, limit)));
}

/// Where a part that was cut to its image belongs, when the whole of `source` was to go to `topLeft`.
PointF PlaceOfPart(const PointF& topLeft, const RectF& source, const gdi::BitmapData_t& part, float pixelRatio)
{
    // With a ratio of 1, a source from x = -10 that should go to 50 is cut to start at pixel 0.
    // The result is 50 + 0 + 10 = 60, so the pixels that are left stay where they would have been
    // in the whole.
    return {topLeft.x + static_cast<float>(part.x) / pixelRatio - std::trunc(source.x),
            topLeft.y + static_cast<float>(part.y) / pixelRatio - std::trunc(source.y)};
}

} // namespace

struct Renderer_t::State_t {
    explicit State_t(DibSection_t& target) : image{target}, surface{target} {}

    /// A copy of the path in the pixels of the surface.
    Path_t& PlacedPath()
    {
        // `path` stays in units, so DrawGradientHaloPolyline can go on adding to it after a
        // stroke. The copy is one buffer that the next call overwrites.
        placedPath.AssignTransformed(path, transform);
        return placedPath;
    }

    void Stroke(const Pen_t& with)
    {
        const bool dashed = !with.dashes.empty();
        // Clipping to the surface excludes a transform and dashes, and dashes exclude a pattern,
        // as StrokeWithPattern is given none.
        glo::Assert(!(clipToSurface && (transformActive || dashed)) && !(dashed && with.pattern != nullptr));
        if (with.pattern == nullptr) {
            surface.Stroke(PlacedPath(), with.color, with.width, with.dashes);
        } else {
            // The width of a pattern pen does not scale the pattern: less the margin, it tells how
            // many rows are taken from the top of the image.
            const RectF rows{0, 0, with.pattern->GetSize().width, with.width - gdi::PatternPenMargin};
            surface.StrokeWithPattern(PlacedPath(), gdi::MakeBitmapData(*with.pattern, rows), clipToSurface);
        }
    }

    // The step acts before those already there: after Translate(100, 0) and Scale(2, 2), x = 5
    // goes to 2 * 5 + 100 = 110, not to 210.
    void Prepend(const trans_affine& step)
    {
        transform.premultiply(step);
        // Stays set even when later steps cancel each other out; only RestoreState works it out
        // afresh.
        transformActive = true;
    }

    /// Whether pixels can go to the surface as they are.
    bool IsPlain() const { return !transformActive && surface.GetMask() == nullptr; }

    DibSection_t& image;
    Surface_t surface;
    Path_t path;
    Path_t placedPath;

    Pen_t pen;
    Brush_t brush;
    // Kept here because the brush only points to its pattern. There is one tile, which the next
    // SetHatchBrush replaces.
    DibSection_t hatch;

    trans_affine transform;
    bool transformActive = false;
    bool clipToSurface = false;
    // Must be declared after `surface`, since members are initialised in that order and this one
    // asks for its bounds.
    RectF clipRect = surface.GetBounds();
    std::vector<SavedState_t> saved;
};

Renderer_t::Renderer_t(DibSection_t& image) : state_{std::make_unique<State_t>(image)}, textRenderer_{image}
{
    // SetBrush hands every descriptor on to the text renderer, where one with a pattern would
    // otherwise fail an assertion.
    textRenderer_.AcceptPatternBrushes();
}

Renderer_t::~Renderer_t() = default;

glo::AutoPtr_t<gdi::LayerIntf_t> Renderer_t::CreateLayer(const SizeF& size)
{
    return glo::MakeAuto<gdi::Layer_t>(size, gdi::LayerKind_t::Software);
}

// Smoothing and blending cannot be switched here: the setters ignore their argument and the
// getters return true. GdiRenderer_t, in contrast, asserts that neither is switched on.
void Renderer_t::SetAntiAlias(bool) {}

bool Renderer_t::IsAntiAlias() const
{
    return true;
}

void Renderer_t::SetAlphaBlending(bool) {}

bool Renderer_t::IsAlphaBlending() const
{
    return true;
}

void Renderer_t::SetAuxiliaryFlag(bool on)
{
    // The flag changes only strokes with a pattern, but while it is on, Stroke and FillPath both
    // assert that no transform is active.
    state_->clipToSurface = on;
}

bool Renderer_t::GetAuxiliaryFlag() const
{
    return state_->clipToSurface;
}

void Renderer_t::SetTextAntiAlias()
{
    textRenderer_.SetTextAntiAlias();
}

SizeF Renderer_t::GetDpi() const
{
    return textRenderer_.GetDpi();
}

void Renderer_t::StrokePath()
{
    state_->Stroke(state_->pen);
}

void Renderer_t::FillPath()
{
    glo::Assert(!(state_->clipToSurface && state_->transformActive));
    if (state_->brush.pattern != nullptr)
        state_->surface.FillWithTiles(state_->PlacedPath(), gdi::MakeBitmapData(*state_->brush.pattern));
    else
        state_->surface.Fill(state_->PlacedPath(), state_->brush.color);
}

void Renderer_t::DrawPolyline(const PointBuffer_t& points)
{
    state_->path.Begin().AddPolyline(points);
    StrokePath();
}

void Renderer_t::DrawPolylines(const PointBufferList_t& pieces)
{
    state_->path.Begin();
    for (const PointBuffer_t& piece : pieces)
        state_->path.AddPolyline(piece);
    StrokePath();
}

void Renderer_t::DrawBrokenPolyline(const PointBuffer_t& points, gdi::DashPattern_t pattern)
{
    state_->path.Begin().AddPolyline(points);
    // Goes past State_t::Stroke: of the pen only colour and width count, and the given dashes take
    // the place of its own.
    state_->surface.Stroke(state_->PlacedPath(), state_->pen.color, state_->pen.width, pattern);
}

void Renderer_t::DrawHaloLine(const PointF& from, const PointF& to)
{
    // Both ends move by the same half in x and not at all in y, so the line keeps its length and
    // slope: one at x = 10 is drawn at 10.5.
    constexpr float halfPixel = 0.5F;
    DrawGradientHaloLine({from.x + halfPixel, from.y}, {to.x + halfPixel, to.y});
}

void Renderer_t::DrawGradientHaloPolyline(const PointBuffer_t& points)
{
    // Each level adds the line to the path once more, which makes the thin core stronger.
    state_->path.Begin();
    // A copy, so that the alpha and width of the last level do not stay behind in the current pen.
    Pen_t pen = state_->pen;
    for (const int level : gdi::HaloLineLevels) {
        pen.color = pen.color.WithAlpha(gdi::GetHaloAlpha(level));
        // A pattern pen keeps its width, because Stroke uses it to choose the rows of the pattern.
        if (pen.pattern == nullptr)
            pen.width = gdi::GetHaloWidth(level);
        state_->path.AddPolyline(points);
        state_->Stroke(pen);
    }
}

void Renderer_t::DrawSmoothPolyline(PointBuffer_t&)
{
    glo::FailAssertion();
}

void Renderer_t::DrawEllipseArc(const PointF& centre, const SizeF& radii, float start, float end, bool clockwise)
{
    state_->path.Begin().AddArc(centre, radii, start, end, clockwise);
    StrokePath();
}

void Renderer_t::Clear(Color color)
{
    // Goes to the image and not through the surface, so clip, mask and transform play no part.
    state_->image.Fill(color);
}

void Renderer_t::DrawEllipse(const RectF& bounds)
{
    state_->path.Begin().AddEllipse(bounds);
    StrokePath();
}

void Renderer_t::FillEllipse(const RectF& bounds)
{
    state_->path.Begin().AddEllipse(bounds);
    FillPath();
}

void Renderer_t::DrawCircles(const PointBuffer_t& centres, int radius)
{
    state_->path.Begin().AddCircles(centres, radius);
    StrokePath();
}

void Renderer_t::FillCircles(const PointBuffer_t& centres, int radius)
{
    state_->path.Begin().AddCircles(centres, radius);
    FillPath();
}

void Renderer_t::DrawPolygon(const PointBuffer_t& points)
{
    state_->path.Begin().AddPolygon(points);
    StrokePath();
}

void Renderer_t::FillPolygon(const PointBuffer_t& points)
{
    state_->path.Begin().AddPolygon(points);
    FillPath();
}

void Renderer_t::DrawPolygons(const PointBufferList_t& pieces)
{
    state_->path.Begin().AddPolygons(pieces);
    StrokePath();
}

void Renderer_t::FillPolygons(const PointBufferList_t& pieces)
{
    state_->path.Begin().AddPolygons(pieces);
    FillPath();
}

void Renderer_t::FillPolygonContours(const geo::Polygon_t& polygon)
{
    FillPolygons(PointBufferList_t::FromPolygon(polygon));
}

// Rectangles take the way of polygons, here and in FillRectangle, so a rotation turns them like
// any other shape.
void Renderer_t::DrawRectangle(const RectF& rect)
{
    DrawPolygon(PointBuffer_t::FromRect(rect));
}

void Renderer_t::FillRectangle(const RectF& rect)
{
    FillPolygon(PointBuffer_t::FromRect(rect));
}

void Renderer_t::DrawRoundRectangle(const RectF& rect, int cornerSize)
{
    state_->path.Begin().AddRoundRectangle(rect, cornerSize);
    StrokePath();
}

void Renderer_t::FillRoundRectangle(const RectF& rect, int cornerSize, bool shadow)
{
    Surface_t& surface = state_->surface;
    state_->path.Begin().AddRoundRectangle(rect, cornerSize);
    if (shadow) {
        // Only the shadow is drawn without the mask, while the clip box stays in force. The mask
        // has to be back before FillPath, or the shape itself would spread beyond a polygon clip.
        auto mask = surface.GetMask();
        surface.SetMask(nullptr);
        surface.Fill(state_->path, gdi::ShadowColor);
        surface.SetMask(std::move(mask));
    }
    FillPath();
}

void Renderer_t::DrawText(const PointF& topLeft, const std::wstring& text, bool halo)
{
    textRenderer_.DrawText(topLeft, text, halo);
}

void Renderer_t::DrawRotatedText(const PointF& origin, const std::wstring& text, float angle, bool halo)
{
    textRenderer_.DrawRotatedText(origin, text, angle, halo);
}

SizeF Renderer_t::MeasureText(const std::wstring& text)
{
    return textRenderer_.MeasureText(text);
}

int Renderer_t::GetFontHeight()
{
    return textRenderer_.GetFontHeight();
}

bool Renderer_t::DrawCallout(const PointF& anchor, const std::wstring& text, const RectF& bounds,
                             std::vector<RectF>& occupied, const gdi::CalloutStyle_t& style, Color textColor,
                             const gdi::FontSpec_t& font)
{
    // The font comes first, as MeasureText depends on it and the measured size decides the box. It
    // stays set even when no place is found and the result is false.
    SetFont(font);
    const SizeF size = MeasureText(text);
    const RectF box = DrawCalloutFrame(anchor, size, bounds, occupied, style);
    if (box.IsEmpty())
        return false;
    SetSolidBrush(textColor);
    // Centres the text in the box: with a box from 100 to 200 and a text 60 wide, it starts at 150
    // - 30 = 120.
    DrawText({box.Centre().x - size.width / 2, box.Centre().y - size.height / 2}, text);
    return true;
}

// An empty result means that there was no place and nothing was drawn; DrawCallout relies on this.
// Otherwise the box joins `occupied`, so later callouts with the same list can take it into
// account, and the pen and brush of the frame remain set.
RectF Renderer_t::DrawCalloutFrame(const PointF& anchor, const SizeF& textSize, const RectF& bounds,
                                   std::vector<RectF>& occupied, const gdi::CalloutStyle_t& style)
{
    const glo::Optional_t<gdi::Callout_t> callout = gdi::PlaceCallout(anchor, textSize, bounds, occupied);
    if (!callout)
        return {};

    state_->path.Begin().AddPolygon(gdi::MakeCalloutOutline(*callout, style, style.cornerSize));
    if (style.shadow)
        state_->surface.Fill(state_->path, gdi::ShadowColor);
    SetGradientBrush(bounds, style.topColor, style.bottomColor);
    SetPen(style.outlineColor, 1);
    // The fill goes first, since the outline lies half inside the edge and would lose that half
    // under it. Both use the path made above, so nothing in between may begin a new one.
    FillPath();
    StrokePath();
    occupied.push_back(callout->box);
    return callout->box;
}

void Renderer_t::DrawPixelsAt(const PointF& topLeft, const gdi::BitmapData_t& pixels)
{
    const RectF destination = RectF::At(topLeft, pixels.GetSize());
    // Plain pixels are blended at whole positions, so 3.7 counts as 3. This function and
    // DrawPixelsStretched call each other but never in a circle: that one comes back only when the
    // state is plain, and this one goes there only under a transform.
    if (state_->IsPlain()) {
        state_->surface.BlendPixels(pixels, Truncate(topLeft.x), Truncate(topLeft.y));
    } else if (state_->transformActive) {
        DrawPixelsStretched(destination, pixels);
    } else if (!pixels.IsEmpty()) {
        // Only a mask is left to respect here. Without a transform units are pixels, so the path
        // is used as it is.
        state_->path.Begin().AddRectangle(destination);
        state_->surface.FillWithPixels(state_->path, pixels, Truncate(topLeft.x), Truncate(topLeft.y));
    }
}

void Renderer_t::DrawPixelsStretched(const RectF& destination, const gdi::BitmapData_t& pixels)
{
    // At its own size an image needs no resampling, which would cost time and could soften it.
    if (state_->IsPlain() && destination.Size() == pixels.GetSize()) {
        DrawPixelsAt(destination.TopLeft(), pixels);
        return;
    }
    // An image without pixels has no scale to the destination, and nothing to show.
    if (pixels.IsEmpty())
        return;

    // Leads from the pixels of the image to the surface in a fixed order: scale, move to the
    // destination, then the current transform. An image 100 wide on a destination 50 wide at x =
    // 20 is scaled by 0.5, so its pixel 60 goes to 60 * 0.5 + 20 = 50.
    trans_affine toSurface =
        trans_affine_scaling{double{destination.width} / pixels.width, double{destination.height} / pixels.height};
    toSurface.translate(destination.x, destination.y);
    toSurface.multiply(state_->transform);
    // A destination without area, or a transform that flattens the plane, has no way back to the pixels: its
    // inverse would sample them at infinite coordinates. Nothing would show anyway.
    if (!std::isnormal(toSurface.determinant()))
        return;
    state_->path.Begin().AddRectangle(destination);
    // The fill needs the way back, from a pixel of the surface to one of the image. AGG's invert
    // changes the matrix itself, so `toSurface` no longer leads to the surface after this.
    state_->surface.FillWithResampled(state_->PlacedPath(), pixels, toSurface.invert());
}

void Renderer_t::DrawImage(const RectF& destination, const DibSection_t& image)
{
    DrawPixelsStretched(destination, gdi::MakeBitmapData(image));
}

void Renderer_t::DrawImageAt(const PointF& topLeft, const DibSection_t& image)
{
    DrawPixelsAt(topLeft, gdi::MakeBitmapData(image));
}

void Renderer_t::DrawImagePart(const PointF& topLeft, const RectF& source, const DibSection_t& image)
{
    const gdi::BitmapData_t part = gdi::MakeBitmapData(image, source);
    // The part may be smaller than `source` where that reached beyond the image, so the place is
    // corrected by what was cut off.
    DrawPixelsAt(PlaceOfPart(topLeft, source, part, 1), part);
}

void Renderer_t::DrawLayer(const gdi::LayerIntf_t& layer, const PointF& topLeft)
{
    // The source is the whole layer in units, not pixels, as DrawLayerPart applies the ratio
    // itself.
    DrawLayerPart(topLeft, RectF::At({}, gdi::Layer_t::From(layer).GetDrawnSize()), layer);
}

void Renderer_t::DrawLayerPart(const PointF& topLeft, const RectF& source, const gdi::LayerIntf_t& layer)
{
    const gdi::Layer_t& own = gdi::Layer_t::From(layer);
    const float ratio = own.GetPixelRatio();
    if (ratio == 1) {
        DrawImagePart(topLeft, source, own.GetDibSection());
        return;
    }
    // A layer made for a scaled screen holds more pixels than units: the source is in units, and its pixels are
    // shrunk back to that size, as the screen shows them.
    const gdi::BitmapData_t part = gdi::MakeBitmapData(own.GetDibSection(), source.Scaled(ratio));
    // Taken from the part, which may have been cut, and not from `source`: at a ratio of 2, a part
    // of 200 pixels covers 100 units.
    const SizeF size{part.GetSize().width / ratio, part.GetSize().height / ratio};
    DrawPixelsStretched(RectF::At(PlaceOfPart(topLeft, source, part, ratio), size), part);
}

void Renderer_t::DrawLayerStretched(const RectF& destination, const gdi::LayerIntf_t& layer)
{
    // The ratio of the layer does not matter here, since the destination alone fixes the scale.
    DrawImage(destination, gdi::Layer_t::From(layer).GetDibSection());
}

/// A negative width is taken as 0, as AGG's line profile takes it.
void Renderer_t::SetPen(Color color, float width)
{
    // Builds a new pen, which drops the pattern, the dashes and the owner of the one before.
    state_->pen = {.color = color, .width = std::max(width, 0.0F)};
}

void Renderer_t::SetPatternPen(const DibSection_t& image, float width)
{
    // Has to come before the pattern is set, because SetPen clears it. The colour of the pen is
    // carried over.
    SetPen(state_->pen.color, width);
    state_->pen.pattern = &image;
}

void Renderer_t::SetGradientPen(const RectF&, Color top, Color, float width)
{
    SetPen(top, width);
}

void Renderer_t::SetPenDescriptor(const glo::SmartPtr_t<gdi::PenDescriptor_t>& descriptor)
{
    glo::Assert(descriptor->GetDashPattern().size() % 2 == 0);
    // A descriptor with a pattern leaves the colour of the pen as it was.
    SetPen(descriptor->GetPattern() != nullptr ? state_->pen.color : descriptor->GetColor(), descriptor->GetWidth());
    state_->pen.pattern = descriptor->GetPattern();
    state_->pen.dashes = descriptor->GetDashPattern();
    state_->pen.owner = descriptor;
}

void Renderer_t::SetSolidBrush(Color color)
{
    state_->brush = {.color = color};
    // Text follows the colour of the brush only from here and from SetBrush. The pattern, hatch
    // and gradient setters do not pass theirs on, and after them text keeps the colour it had.
    textRenderer_.SetSolidBrush(color);
}

void Renderer_t::SetPatternBrush(const DibSection_t& image)
{
    state_->brush = {.pattern = &image};
}

void Renderer_t::SetHatchBrush(gdi::HatchKind kind, Color fore, Color back)
{
    state_->hatch = gdi::MakeHatchTile(kind, fore, back);
    SetPatternBrush(state_->hatch);
}

void Renderer_t::SetGradientBrush(const RectF&, Color top, Color)
{
    state_->brush = {.color = top};
}

void Renderer_t::SetBrush(const glo::SmartPtr_t<gdi::BrushDescriptor_t>& descriptor)
{
    // The descriptor is kept with the brush, as the pattern pointer is only good while its owner
    // lives.
    state_->brush = {descriptor->GetColor(), descriptor->GetPattern(), descriptor};
    textRenderer_.SetBrush(descriptor);
}

void Renderer_t::SetFont(const gdi::FontSpec_t& font)
{
    textRenderer_.SetFont(font);
}

void Renderer_t::SetLogFont(const gdi::LogFont_t& font)
{
    textRenderer_.SetLogFont(font);
}

void Renderer_t::SaveState()
{
    state_->saved.push_back({state_->transform, state_->clipRect, state_->surface.GetMask()});
}

void Renderer_t::RestoreState()
{
    // Every call needs a SaveState before it. `saved` refers to the last entry itself, so the
    // entry may be removed only at the end.
    glo::Assert(!state_->saved.empty());
    const SavedState_t& saved = state_->saved.back();
    state_->transform = saved.transform;
    // Back at the identity, images can again be blended without resampling.
    state_->transformActive = !saved.transform.is_identity();
    state_->clipRect = saved.clipRect;
    state_->surface.SetClipBox(saved.clipRect);
    state_->surface.SetMask(saved.mask);
    state_->saved.pop_back();
}

void Renderer_t::SetClipRect(const RectF& rect)
{
    // A clip box is always upright, so under a transform the rectangle becomes a mask like any
    // polygon. Without one, the new box replaces an earlier polygon clip, and the mask has to go.
    if (state_->transformActive) {
        SetClipPolygon(gdi::MakeRectPolygon(rect));
        return;
    }
    state_->clipRect = rect;
    state_->surface.SetClipBox(rect);
    state_->surface.SetMask(nullptr);
}

void Renderer_t::SetClipPolygon(const geo::Polygon_t& polygon)
{
    Surface_t& surface = state_->surface;
    state_->path.Begin().AddPolygons(PointBufferList_t::FromPolygon(polygon));
    // The polygon is placed by the transform of this moment; later steps do not move the mask. The
    // clip box is then opened to the whole surface, so that an earlier rectangle does not narrow
    // the new clip.
    surface.SetMask(surface.MakeMask(state_->PlacedPath()));
    surface.SetClipBox(surface.GetBounds());
}

void Renderer_t::Rotate(float angle)
{
    // AGG wants radians. A turn by 90 degrees takes the point (10, 0) to (0, 10).
    state_->Prepend(trans_affine_rotation{deg2rad(angle)});
}

void Renderer_t::Scale(float sx, float sy)
{
    state_->Prepend(trans_affine_scaling{sx, sy});
}

void Renderer_t::Shear(float shx, float shy)
{
    // The second entry of AGG's matrix is the share of x that is added to y, so `shx` acts on y:
    // with 0.5, the point (10, 0) goes to (10, 5).
    state_->Prepend(trans_affine{1, shx, shy, 1, 0, 0});
}

void Renderer_t::Translate(float dx, float dy)
{
    state_->Prepend(trans_affine_translation{dx, dy});
}

} // namespace agg
