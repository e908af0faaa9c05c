#include "map/MapRenderer.h"

#include "gdi/image/ImageCodec.h"
#include "gdi_intf/RenderIntf.h"
#include "glo/Exception.h"
#include "map/AreaClassTable.h"
#include "map/DisplaySettings.h"
#include "map/LabelGeometry.h"
#include "map/Looks.h"
#include "map/Projector.h"
#include "map/RenderAborted.h"
#include "map/StaticCriteria.h"
#include "map/Symbols.h"
#include "thr/CancelRequested.h"

#include <cmath>
#include <numbers>

namespace map {

namespace {

constexpr int SymbolMargin = 17;
constexpr int MarineLineMargin = 10;
constexpr int MarineSymbolMargin = 90;
constexpr int MarineDetailSymbolMargin = 100;
constexpr int BearingPoint = 15;
constexpr int LightPoint = 7;
constexpr float WedgeRadius = 30;
constexpr float WedgeHalfAngle = 12.5F;
constexpr double DegreesPerSemicircle = 180.0 / 2147483648.0;
/// Lines closer than this many semicircles per pixel are labelled even when their visible piece is short.
constexpr double CloseZoomScale = 350;

geo::Box_t Widen(const geo::Box_t& box, double semicircles)
{
    if (box.IsEmpty())
        return box;
    const auto d = static_cast<std::int64_t>(std::ceil(semicircles));
    auto clampLat = [](std::int64_t v) {
        return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, -(1 << 30), 1 << 30));
    };
    auto clampLon = [](std::int64_t v) {
        return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
    };
    return geo::Box_t{
        geo::Position_t{clampLat(std::int64_t{box.GetNorth()} + d), clampLon(std::int64_t{box.GetEast()} + d)},
        geo::Position_t{clampLat(std::int64_t{box.GetSouth()} - d), clampLon(std::int64_t{box.GetWest()} - d)}};
}

/// The renderer's clip to a region for the life of the object, also when the drawing inside it is cancelled.
class Clip_t {
public:
    Clip_t(MdbRenderer_t& renderer, const geo::ScreenRegion_t& region) : renderer_(renderer)
    {
        renderer_.BeginClip(region);
    }
    ~Clip_t() { renderer_.EndClip(); }
    Clip_t(const Clip_t&) = delete;
    Clip_t& operator=(const Clip_t&) = delete;

private:
    MdbRenderer_t& renderer_;
};

bool HasAny(const MapContentIntf_t& map, const geo::Box_t& box, const mpl::Criteria_t& criteria)
{
    struct Found_t {};
    try {
        map.SearchLines(box, criteria, [](const MapFeature_t&) { throw Found_t{}; });
    } catch (const Found_t&) {
        return true;
    }
    return false;
}

/// Whether the segment has an end in the box or crosses it; longitudes as they stand, the box's east unwrapped.
bool SegmentMeetsBox(const geo::Position_t& a, const geo::Position_t& b, const geo::Box_t& box)
{
    if (box.IsEmpty())
        return false;
    if (box.Contains(a) || box.Contains(b))
        return true;
    const double west = box.GetWest();
    double east = box.GetEast();
    if (east < west)
        east += 4294967296.0;
    const double x0 = a.GetLongitude(), y0 = a.GetLatitude();
    const double dx = static_cast<double>(b.GetLongitude()) - x0, dy = static_cast<double>(b.GetLatitude()) - y0;
    double low = 0, high = 1;
    // Cuts the segment's parameter range to each side of the box in turn.
    auto cut = [&](double p, double q) {
        if (p == 0)
            return q >= 0;
        const double t = q / p;
        if (p < 0)
            low = std::max(low, t);
        else
            high = std::min(high, t);
        return low <= high;
    };
    return cut(-dx, x0 - west) && cut(dx, east - x0) && cut(-dy, y0 - box.GetSouth()) && cut(dy, box.GetNorth() - y0);
}

/// The parts of the pieces inside the rectangle, each a piece of its own.
gdi::PointBufferList_t ClipPieces(const gdi::PointBufferList_t& pieces, const gdi::RectF& rect)
{
    gdi::PointBufferList_t clipped;
    for (const auto& piece : pieces) {
        bool open = false;
        for (std::size_t i = 1; i < piece.size(); ++i) {
            Segment_t segment{piece[i - 1], piece[i]};
            if (!ClipSegment(segment, rect)) {
                open = false;
                continue;
            }
            // The cut may turn the segment round.
            const auto ax = piece[i].x - piece[i - 1].x, ay = piece[i].y - piece[i - 1].y;
            if (ax * (segment.to.x - segment.from.x) + ay * (segment.to.y - segment.from.y) < 0)
                std::swap(segment.from, segment.to);
            if (!open || !(clipped.back().back() == segment.from)) {
                clipped.AddBuffer().push_back(segment.from);
                open = true;
            }
            clipped.back().push_back(segment.to);
            // A segment that leaves the rectangle ends its piece.
            open = segment.to == piece[i];
        }
    }
    return clipped;
}

/// The runs of the pieces whose segments lie in the region, judged by their middles, within its bounds.
gdi::PointBufferList_t PiecesInside(const gdi::PointBufferList_t& pieces, const geo::ScreenRegion_t& region)
{
    const auto& bounds = region.GetBounds();
    gdi::PointBufferList_t inside;
    for (const auto& piece : ClipPieces(pieces, {bounds.x, bounds.y, bounds.width, bounds.height})) {
        bool open = false;
        for (std::size_t i = 1; i < piece.size(); ++i) {
            const gdi::PointF middle{(piece[i - 1].x + piece[i].x) / 2, (piece[i - 1].y + piece[i].y) / 2};
            if (!region.Contains({middle.x, middle.y})) {
                open = false;
                continue;
            }
            if (!open)
                inside.AddBuffer().push_back(piece[i - 1]);
            inside.back().push_back(piece[i]);
            open = true;
        }
    }
    return inside;
}

gdi::Color DrawingColor(int index)
{
    return GetMapColor(index);
}

/// The screen rectangle of a box, as a region.
geo::ScreenRegion_t ScreenRegionOf(const geo::Box_t& box, const ProjectorIntf_t& projector)
{
    const auto a = projector.MapToScreen(box.GetNorthEast());
    const auto b = projector.MapToScreen(box.GetSouthWest());
    return geo::ScreenRegion_t{
        geo::ScreenRect_t{std::min(a.x, b.x), std::min(a.y, b.y), std::abs(a.x - b.x), std::abs(a.y - b.y)}};
}

} // namespace

// The chart kind comes with the tile's request rather than from a product selection, which a tile worker does not
// hold: the requester read it from the product it had selected. Charts of variant 1 label none of their plain lines.
glo::AutoPtr_t<MapRendererIntf_t> CreateMapRenderer(std::int32_t chartKind, const RenderContext_t& context)
{
    if (chartKind == 0 || chartKind == 1)
        return std::unique_ptr<MapRendererIntf_t>{new MarineMapRenderer_t{context, context.variant != 1}};
    return std::unique_ptr<MapRendererIntf_t>{new UnifiedMapRenderer_t{context}};
}

geo::Box_t GetMapsToOpenBox(std::int32_t chartKind, bool compose, const ProjectorIntf_t& projector)
{
    const auto box = projector.GetMapBox();
    if (!compose || (chartKind != 0 && chartKind != 1))
        return box;
    return Widen(box, projector.PixelsToMapDistance(MarineDetailSymbolMargin));
}

// The pen and brush caches join no product selection and no scale: a renderer lives for one render on a tile
// worker, which sees one product and the scale of its context's projector, and the listener lists of the selection
// and the view belong to the window's thread.
MdbRenderer_t::MdbRenderer_t(const RenderContext_t& context, bool marine)
    : context_(context),
      marine_(marine),
      pens_(nullptr, nullptr, context.projector.GetScale(), true),
      brushes_(nullptr),
      symbols_(ImageList_t::Instance())
{
    switch (DisplaySettings_t::Instance().GetRenderingQuality()) {
    case -1:
        lineTolerance_ = 4;
        areaTolerance_ = 2;
        break;
    case 1:
        lineTolerance_ = 2;
        areaTolerance_ = 0;
        break;
    default:
        break;
    }
    if (marine_)
        lineTolerance_ = areaTolerance_ = 0;
}

void MdbRenderer_t::Project(const std::vector<geo::Position_t>& points, bool closed)
{
    shapes_.clear();
    auto& buffer = shapes_.AddBuffer();
    buffer.reserve(points.size());
    for (const auto& position : points)
        buffer.push_back(context_.projector.MapToScreen(position));
    const float tolerance = closed ? areaTolerance_ : lineTolerance_;
    if (tolerance > 0)
        buffer.Thin(tolerance);
}

void MdbRenderer_t::BeginClip(const geo::ScreenRegion_t& region)
{
    context_.canvas.SaveState();
    context_.canvas.SetClipPolygon(region.GetPolygon());
}

void MdbRenderer_t::EndClip()
{
    context_.canvas.RestoreState();
}

void MdbRenderer_t::FillBackground(const geo::ScreenRegion_t& region, int kind)
{
    if (region.IsEmpty() || (marine_ && kind == 0))
        return;
    // Charts fill their own map's bounds with the chart background; land maps with a pale ground, unless the
    // family styles its ground itself.
    const auto* custom = FindCustomBrush(75, 0);
    if (!custom)
        custom = FindCustomBrush(141, 1);
    const auto style = !marine_                  ? Brush::LandGround
                       : kind == 1               ? Brush::OwnChartWater
                       : context_.chartKind == 1 ? Brush::ChartLand
                                                 : Brush::ChartGround;
    auto& canvas = context_.canvas;
    canvas.SetBrush(custom ? *custom : brushes_.GetBrush(style));
    // The ground replaces what lies under it, also where a family's own ground is translucent.
    const bool blending = canvas.IsAlphaBlending();
    canvas.SetAlphaBlending(false);
    canvas.FillPolygonContours(region.GetPolygon());
    canvas.SetAlphaBlending(blending);
}

void MdbRenderer_t::FillProductBackground(const geo::Box_t& box, int kind)
{
    if (box.IsEmpty())
        return;
    const auto a = context_.projector.MapToScreen(box.GetNorthEast());
    const auto b = context_.projector.MapToScreen(box.GetSouthWest());
    const auto left = std::min(a.x, b.x);
    const auto top = std::min(a.y, b.y);
    FillBackground(
        geo::ScreenRegion_t{geo::ScreenRect_t{left, top, std::max(a.x, b.x) - left, std::max(a.y, b.y) - top}}, kind);
}

const glo::SmartPtr_t<gdi::BrushDescriptor_t>* MdbRenderer_t::FindCustomBrush(std::uint16_t type, std::uint8_t subtype)
{
    if (!context_.customTypes)
        return nullptr;
    const BrushCache_t::CustomKey_t key{type, subtype};
    if (const auto* found = brushes_.FindCustomBrush(key))
        return found;
    if (unstyled_.contains({type, subtype}))
        return nullptr;
    const auto style = context_.customTypes->FindAreaStyle(type, subtype);
    if (!style) {
        unstyled_.insert({type, subtype});
        return nullptr;
    }
    glo::SmartPtr_t<gdi::BrushDescriptor_t> brush;
    // A picture that did not render to its full 32 by 32 pixels would make a texture of the wrong size: the style's
    // own colour fills instead.
    if (style->pixels.size() == 32 * 32) {
        auto picture = glo::MakeAuto<gdi::DibSection_t>(32, 32);
        std::ranges::copy(style->pixels, picture->GetPixels().begin());
        brush = new gdi::BrushDescriptor_t{std::move(picture)};
    } else {
        brush = new gdi::BrushDescriptor_t{style->color};
    }
    customLabels_[{type, subtype}] = style->label;
    return &brushes_.AddCustomBrush(key, std::move(brush));
}

glo::SmartPtr_t<gdi::PenDescriptor_t>
MdbRenderer_t::GetCustomPen(const MapFeature_t& line, const CustomLineStyle_t& style, int pass, bool& secondPass)
{
    // A picture only when it rendered whole, 32 pixels to each of its rows; otherwise the style's colours and widths.
    const bool picture = style.rows > 0 && style.pixels.size() == 32 * static_cast<std::size_t>(style.rows);
    // A bordered line draws its border first and its line in a second pass; a border alone is all there is.
    const bool outline = !picture && ((style.lineWidth != 0 && style.borderWidth != 0 && pass == 0) ||
                                      (style.lineWidth == 0 && style.borderWidth != 0));
    secondPass = !picture && pass == 0 && style.lineWidth != 0 && style.borderWidth != 0;
    const PenCache_t::CustomKey_t key{line.type, line.subtype, static_cast<std::uint8_t>(picture || outline)};
    if (const auto* found = pens_.FindCustomPen(key))
        return *found;
    glo::SmartPtr_t<gdi::PenDescriptor_t> pen;
    if (picture) {
        gdi::DibSection_t image{32, style.rows};
        std::ranges::copy(style.pixels, image.GetPixels().begin());
        pen = new gdi::PenDescriptor_t{image};
    } else if (outline) {
        pen = new gdi::PenDescriptor_t{style.borderColor, static_cast<float>(style.borderWidth)};
    } else {
        pen = new gdi::PenDescriptor_t{style.lineColor, static_cast<float>(style.lineWidth)};
    }
    return pens_.AddCustomPen(key, std::move(pen));
}

void MdbRenderer_t::DrawArea(const MapFeature_t& area, const MapContentIntf_t& map, bool ownMap,
                             const glo::Optional_t<geo::ScreenRegion_t>& region)
{
    // Fewer than three points enclose nothing: there is nothing to fill, nor a place inside for the area's name.
    if (area.points.size() < 3)
        return;
    auto& canvas = context_.canvas;
    const int areaClass = AreaClassTable_t::Instance().GetClass(area.type, area.subtype);
    AreaLook_t look;
    LabelStyle_t labelStyle;
    if (const auto* brush = FindCustomBrush(area.type, area.subtype)) {
        canvas.SetBrush(*brush);
        labelStyle = customLabels_[{area.type, area.subtype}];
    } else if (area.marineStyle == 5) {
        canvas.SetSolidBrush(DrawingColor(area.colorIndex));
    } else if (marine_ && area.marineColorCode >= 0) {
        canvas.SetBrush(brushes_.GetBrush(FindMarineColourBrush(area.marineColorCode)));
    } else {
        look = FindAreaLook(areaClass, area.subtype, marine_, ownMap, HasChartCode(map));
        canvas.SetBrush(brushes_.GetBrush(look.brush));
    }
    Project(area.points, true);
    // A map's definition and background areas stand for its coverage; at a coarse level their outlines lie off the
    // map's bounds, and beyond them they would draw the product's edge a second time, offset from the first.
    const auto bounds = map.GetBounds();
    bool clipped = false;
    if ((areaClass == AreaClassTable_t::Definition || areaClass == AreaClassTable_t::Background) && !bounds.IsEmpty()) {
        const auto a = context_.projector.MapToScreen(bounds.GetNorthEast());
        const auto b = context_.projector.MapToScreen(bounds.GetSouthWest());
        const auto inside =
            gdi::RectF::FromEdges(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y));
        clipped = std::ranges::any_of(shapes_, [&inside](const gdi::PointBuffer_t& shape) {
            return std::ranges::any_of(shape, [&inside](const gdi::PointF& point) {
                return point.x < inside.x || point.y < inside.y || point.x > inside.Right() ||
                       point.y > inside.Bottom();
            });
        });
        // A clip polygon, which limits the outline as well as the fill.
        if (clipped)
            BeginClip(geo::ScreenRegion_t{geo::ScreenRect_t{inside.x, inside.y, inside.width, inside.height}});
    }
    canvas.FillPolygons(shapes_);
    if (look.outlined) {
        canvas.SetPenDescriptor(pens_.GetPen(look.outline));
        canvas.DrawPolygons(shapes_);
    }
    if (clipped)
        EndClip();
    context_.labeler.LabelArea(map, area.labelId, area.type, area.subtype, context_.projector, shapes_, region,
                               labelStyle);
}

std::uint32_t MdbRenderer_t::GetPatternPicture(int patternKind)
{
    static constexpr std::uint32_t pictures[] = {26443, 26442, 26458, 26461, 26458, 26448, 26449, 26451, 26456,
                                                 26450, 26453, 26454, 26455, 26459, 26460, 26475, 26467, 26462,
                                                 26464, 26471, 26470, 26452, 26463, 26466, 26472, 26474, 26473};
    return patternKind >= 4 && patternKind <= 30 ? pictures[patternKind - 4] : 0;
}

bool MdbRenderer_t::DrawLine(const MapFeature_t& line, const MapContentIntf_t& map, int pass, bool labelLines,
                             bool minor, bool intermediate, bool major,
                             const glo::Optional_t<geo::ScreenRegion_t>& region)
{
    // A single point is no line: nothing to draw or to name along, and no second pass.
    if (line.points.size() < 2)
        return false;
    auto& canvas = context_.canvas;
    const int lineClass = LineClassTable_t::Instance().GetClass(line.type, line.subtype);
    LineLook_t look;
    glo::SmartPtr_t<gdi::PenDescriptor_t> pen;
    bool secondPass = false;
    int tickKind = 0;
    float tickSize = 4;
    // A custom style labels its lines in its own look, also where the chart's variant labels no lines.
    glo::Optional_t<LabelStyle_t> customLabel;
    if (const auto custom = context_.customTypes ? context_.customTypes->FindLineStyle(line.type, line.subtype)
                                                 : glo::Optional_t<CustomLineStyle_t>{}) {
        pen = GetCustomPen(line, *custom, pass, secondPass);
        customLabel = custom->label;
    } else if (line.colorIndex >= 0) {
        // A line that carries its own colour: a thin pen of it, patterned by its kind. The maps keep a line's marine
        // look in one place, its style attributes (colour index, pattern kind and tick kind), and nothing beside
        // it: there is no separate marine record to read, nor a second colour and pattern, so every such line is
        // drawn as a styled line, with the marks that its tick kind asks for.
        static constexpr gdi::DashKind dashes[] = {gdi::DashKind::Solid, gdi::DashKind::Dot, gdi::DashKind::DashDot,
                                                   gdi::DashKind::Dash};
        const auto color = DrawingColor(line.colorIndex);
        if (const auto picture = marine_ ? GetPatternPicture(line.patternKind) : 0; picture != 0) {
            gdi::DibSection_t coloured = *MapImages_t::Instance().Find(picture);
            coloured.ReplaceColor(gdi::Black, color.WithAlpha(gdi::Color::Opaque));
            pen = new gdi::PenDescriptor_t{coloured};
        } else {
            pen = new gdi::PenDescriptor_t{color, 1};
            if (line.patternKind >= 1 && line.patternKind <= 3)
                pen->SetDashKind(dashes[line.patternKind]);
        }
        tickKind = line.tickKind;
    } else {
        look = FindLineLook(lineClass, line.subtype, line.colorIndex, line.patternKind, {minor, intermediate, major},
                            marine_, HasChartCode(map));
        const bool outlinePass = pass == 0 && look.outlined;
        pen = pens_.GetPen(outlinePass ? look.outline : look.pen);
        secondPass = outlinePass;
        if (look.ticks) {
            tickKind = 3;
            tickSize = 3;
        }
    }
    const float narrowest = marine_ ? 1.0F : 0.5F;
    if (pass == 0 && pen->GetPattern() == nullptr && pen->GetWidth() < narrowest)
        return false;
    Project(line.points, false);
    canvas.SetPenDescriptor(pen);
    // Charts cut their lines to the screen, widened so that no stroke ends short of its edge, before they draw and
    // label them. Marks keep the places that the whole line gives them.
    if (marine_) {
        const auto& screen = context_.projector.GetScreenRect();
        const auto pieces =
            ClipPieces(shapes_, {screen.x - MarineLineMargin, screen.y - MarineLineMargin,
                                 screen.width + 2 * MarineLineMargin, screen.height + 2 * MarineLineMargin});
        if (tickKind != 0)
            for (const auto& piece : shapes_)
                DrawTicks(piece, tickSize, tickKind);
        shapes_.assign(pieces.begin(), pieces.end());
        for (const auto& piece : shapes_)
            canvas.DrawPolyline(piece);
    } else {
        for (const auto& piece : shapes_) {
            canvas.DrawPolyline(piece);
            if (tickKind != 0)
                DrawTicks(piece, tickSize, tickKind);
        }
    }
    if (pass == 0 && (customLabel || (look.labelled && labelLines))) {
        const bool close = context_.projector.GetScale() < CloseZoomScale;
        const auto style = customLabel ? *customLabel : LabelStyle_t{};
        // With a region, a line is named only along its pieces inside it: the line itself is clipped to the region,
        // and a name beyond it would stand over a detail map's drawing with no line of its own under it.
        if (region) {
            const auto inside = PiecesInside(shapes_, *region);
            shapes_.assign(inside.begin(), inside.end());
        }
        for (const auto& piece : shapes_)
            context_.labeler.LabelLine(map, {line.type, line.subtype, line.labelId, line.id, line.roadOffset},
                                       context_.projector, piece, close, style);
    }
    return secondPass;
}

void MdbRenderer_t::DrawTicks(const gdi::PointBuffer_t& piece, float size, int kind)
{
    if (kind == 0)
        return;
    // Marks keep the places that the whole segment gives them, so that they line up across the edges of tiles;
    // only those near the canvas are drawn, and a long line off the tile costs nothing.
    const auto& screen = context_.projector.GetScreenRect();
    const gdi::RectF near{screen.x - size, screen.y - size, screen.width + 2 * size, screen.height + 2 * size};
    for (std::size_t i = 1; i < piece.size(); ++i) {
        const gdi::PointF from = piece[i - 1];
        const gdi::PointF to = piece[i];
        const double dx = to.x - from.x;
        const double dy = to.y - from.y;
        const double squared = dx * dx + dy * dy;
        if (squared == 0)
            continue;
        const double m = std::sqrt(squared) / 8;
        // m is never negative, so that truncating m + 0.5 rounds it to the nearest count.
        const auto count = static_cast<int>(std::trunc(m + 0.5));
        if (count < 1)
            continue;
        Segment_t visible{from, to};
        if (!ClipSegment(visible, near))
            continue;
        // The part of the segment near the canvas, as fractions of the whole from its start.
        const auto along = [&](const gdi::PointF& p) { return ((p.x - from.x) * dx + (p.y - from.y) * dy) / squared; };
        const double low = std::min(along(visible.from), along(visible.to));
        const double high = std::max(along(visible.from), along(visible.to));
        const int first = std::max(0, static_cast<int>(std::ceil(std::clamp(low * m - 0.5, -1.0, m))));
        const int last = std::min(count - 1, static_cast<int>(std::floor(std::clamp(high * m - 0.5, -1.0, m))));
        const double stepX = dx / m, stepY = dy / m;
        double ox = 0, oy = 0;
        if (dy == 0) {
            oy = size;
        } else if (dx == 0) {
            ox = size;
        } else {
            const double ratio = dx / dy;
            const double a = std::sqrt(size * size / (1 + ratio * ratio));
            double b = std::sqrt(size * size - a * a);
            ox = std::floor(a + 0.5);
            b = std::floor(b + 0.5);
            oy = dx * dy > 0 ? -b : b;
        }
        const bool side = dy > 0 || (dy == 0 && dx > 0);
        for (int k = first; k <= last; ++k) {
            const gdi::PointF c{static_cast<float>(from.x + stepX * (k + 0.5)),
                                static_cast<float>(from.y + stepY * (k + 0.5))};
            const gdi::PointF minus{static_cast<float>(c.x - ox), static_cast<float>(c.y - oy)};
            const gdi::PointF plus{static_cast<float>(c.x + ox), static_cast<float>(c.y + oy)};
            if (kind == 3)
                context_.canvas.DrawLine(minus, plus);
            else if ((kind == 1) == side)
                context_.canvas.DrawLine(minus, c);
            else
                context_.canvas.DrawLine(c, plus);
        }
    }
}

MdbRenderer_t::SectorArc_t MdbRenderer_t::GetSectorArc(const LightSector_t& sector)
{
    SectorArc_t arc;
    arc.radius = std::clamp(4.0F * sector.range, 20.0F, 100.0F);
    arc.start = static_cast<float>(sector.start) / 10 + 180;
    arc.end = static_cast<float>(sector.end) / 10 + 180;
    if (arc.start > arc.end)
        arc.end += 360;
    static constexpr std::uint32_t colors[] = {0xFFFFFFFF, 0xFFFF0000, 0xFF00FF00, 0xFFFFFFFF, 0xFF0000FF,
                                               0xFFFFFF00, 0xFF8040C0, 0xFFC09040, 0xFFFF8000};
    arc.color = gdi::Color{sector.colorKind < std::size(colors) ? colors[sector.colorKind] : 0xFFFFFFFF};
    return arc;
}

void MdbRenderer_t::DrawLightSector(const gdi::PointF& at, const LightSector_t& sector)
{
    const auto arc = GetSectorArc(sector);
    auto& canvas = context_.canvas;
    canvas.SetPen(gdi::Black, 4);
    canvas.DrawCircleArc(at, arc.radius, arc.start, arc.end, true);
    canvas.SetPen(arc.color, 2);
    canvas.DrawCircleArc(at, arc.radius, arc.start, arc.end, true);
}

void MdbRenderer_t::DrawBearingWedge(const gdi::PointF& at, std::int32_t bearing)
{
    const double degrees = bearing * DegreesPerSemicircle;
    const double radian = std::numbers::pi / 180;
    auto toward = [&](double direction) {
        return gdi::PointF{static_cast<float>(at.x + WedgeRadius * std::sin(direction * radian)),
                           static_cast<float>(at.y - WedgeRadius * std::cos(direction * radian))};
    };
    auto& canvas = context_.canvas;
    canvas.SetPen(gdi::Color{0xFF00FFFF}, 1);
    canvas.DrawLine(at, toward(degrees - WedgeHalfAngle));
    canvas.DrawCircleArc(at, WedgeRadius, static_cast<float>(degrees - WedgeHalfAngle),
                         static_cast<float>(degrees + WedgeHalfAngle), true);
    canvas.DrawLine(at, toward(degrees + WedgeHalfAngle));
}

float MdbRenderer_t::ScaleSymbol(float edge, int iconSize)
{
    // A stored size beyond the five that the setting offers takes the nearest of them.
    return edge * static_cast<float>(0.75 + 0.25 * std::clamp(iconSize, -1, 3));
}

bool MdbRenderer_t::HasChartCode(const MapContentIntf_t& map)
{
    const auto code = map.GetProductCode();
    return code == 29 || code == 31;
}

void MdbRenderer_t::DrawPoint(const MapPointFeature_t& point, const MapContentIntf_t& map)
{
    const auto at = context_.projector.MapToScreen(point.position);
    if (marine_) {
        // A light may have many sectors: a render no longer wanted stops between them.
        if (context_.displaySectors && (point.objectClass == LightPoint || point.navaid))
            for (const auto& sector : point.sectors) {
                if (context_.cancel != nullptr && context_.cancel->IsCancelRequested())
                    throw RenderAborted_t{};
                if (sector.colorKind != 0)
                    DrawLightSector(at, sector);
            }
        // A wedge comes from map data: only a bearing point of its own class has one, others draw none.
        if (context_.bearingWedges && point.point.type == 263 && point.point.subtype == 13 &&
            point.objectClass == BearingPoint && point.wedgeBearing)
            DrawBearingWedge(at, *point.wedgeBearing);
    }
    // Looked up once per type in a render; a picture of the family's own draw styles wins over the built-in one.
    const std::pair type{static_cast<std::uint16_t>(point.point.type), static_cast<std::uint8_t>(point.point.subtype)};
    auto chosen = pointSymbols_.find(type);
    if (chosen == pointSymbols_.end()) {
        auto index = symbols_.GetSymbolIndex(point.point.type, point.point.subtype);
        if (context_.customTypes)
            if (const auto custom = symbols_.GetCustomSymbol(context_.productId, type.first, type.second))
                index = *custom;
        chosen = pointSymbols_.emplace(type, index).first;
    }
    const auto* symbol = symbols_.GetImage(chosen->second);
    glo::Optional_t<int> width;
    if (symbol != nullptr) {
        const float w = ScaleSymbol(static_cast<float>(symbol->GetWidth()), context_.iconSize);
        const float h = ScaleSymbol(static_cast<float>(symbol->GetHeight()), context_.iconSize);
        const gdi::RectF rect{at.x - w / 2, at.y - h / 2, w, h};
        if (context_.iconSize == 1)
            context_.canvas.DrawImageAt({rect.x, rect.y}, *symbol);
        else
            context_.canvas.DrawImage(rect, *symbol);
        // The name keeps clear of the symbol as drawn, which the icon size makes larger or smaller than its picture.
        width = static_cast<int>(w);
        if (marine_ && point.navaid && point.topmark != 0 && TopmarkCache_t::Instance().HasImage(point.topmark)) {
            const float tw = w * 0.4F;
            const float th = h * 0.4F;
            context_.canvas.DrawImage({at.x - tw / 2, rect.y - th / 2, tw, th},
                                      TopmarkCache_t::Instance().GetImage(point.topmark));
        }
    }
    LabelStyle_t style;
    if (context_.customTypes) {
        // Looked up once per type in a render: a tile holds many points of few types.
        const std::pair key{static_cast<std::uint16_t>(point.point.type),
                            static_cast<std::uint8_t>(point.point.subtype)};
        auto found = pointLabels_.find(key);
        if (found == pointLabels_.end()) {
            glo::Optional_t<LabelStyle_t> label;
            if (const auto custom = context_.customTypes->FindPointStyle(key.first, key.second))
                label = custom->label;
            found = pointLabels_.emplace(key, label).first;
        }
        if (found->second)
            style = *found->second;
    }
    context_.labeler.LabelPoint(map, point.point, point.position, width, style);
}

void MdbRenderer_t::DrawImage(const gdi::DibSection_t& image, float x, float y, float width, float height, int canvas)
{
    if (canvas != LineCanvas && canvas != AreaCanvas)
        throw glo::OutOfRange_t{L"There is no canvas " + std::to_wstring(canvas) + L" to draw an image on"};
    const auto naturalWidth = static_cast<float>(image.GetWidth());
    const auto naturalHeight = static_cast<float>(image.GetHeight());
    if (width < 0 && height < 0) {
        context_.canvas.DrawImageAt({x, y}, image);
        return;
    }
    // An image without pixels has no proportions to keep: it is drawn with no extent.
    if (height < 0)
        height = naturalWidth > 0 ? width * naturalHeight / naturalWidth : 0;
    else if (width < 0)
        width = naturalHeight > 0 ? height * naturalWidth / naturalHeight : 0;
    context_.canvas.DrawImage({x, y, width, height}, image);
}

void MdbRenderer_t::DrawRasterImage(const MapFeature_t& area, const MapContentIntf_t& map)
{
    // -1 is an area with no image of its own; an index past 32 bits can name no entry of the map's image table.
    if (area.imageIndex < 0 || area.imageIndex > UINT32_MAX || area.imageNorth == area.imageSouth)
        return;
    std::vector<std::uint8_t> bytes;
    try {
        bytes = map.GetRasterImage(static_cast<std::uint32_t>(area.imageIndex));
    } catch (const glo::Exception_t&) {
        // A damaged image table leaves the area without its picture.
        return;
    }
    if (bytes.empty())
        return;
    const auto image = gdi::DecodeImage(glo::ByteView_t{bytes.data(), bytes.size()});
    if (!image)
        return;
    std::int32_t east = area.imageEast;
    if (east < 0 && area.imageWest >= 0)
        east = INT32_MAX;
    const auto& projector = context_.projector;
    const auto northEast = projector.MapToScreen(geo::Position_t{area.imageNorth, east});
    const auto southWest = projector.MapToScreen(geo::Position_t{area.imageSouth, area.imageWest});
    float eastX = northEast.x;
    if (southWest.x > eastX)
        eastX += static_cast<float>(4294967296.0 / projector.GetHorizontalScale());
    context_.canvas.DrawImage(gdi::RectF::FromEdges(southWest.x, northEast.y, eastX, southWest.y), *image);
}

UnifiedMapRenderer_t::UnifiedMapRenderer_t(const RenderContext_t& context, bool marine, bool labelLines)
    : context_(context), features_(context, marine), labelLines_(labelLines), marine_(marine)
{
}

std::int32_t UnifiedMapRenderer_t::GetMinimumLabelPriority(double scale) const
{
    if (scale > 50000)
        return 30;
    if (scale > 30000)
        return 22;
    if (scale > 15000)
        return 15;
    if (scale > 5000)
        return 10;
    return 1;
}

int UnifiedMapRenderer_t::GetLineMargin(double scale)
{
    return static_cast<int>(std::ceil(3.5F * LineWidthFactor(scale)));
}

void UnifiedMapRenderer_t::CheckCancel() const
{
    if (context_.cancel != nullptr && context_.cancel->IsCancelRequested())
        throw RenderAborted_t{};
}

std::uint8_t UnifiedMapRenderer_t::Render(bool compose, bool shade)
{
    if (context_.maps.empty())
        return 0;
    const auto& screen = context_.projector.GetScreenRect();
    if (shade)
        shader_.Resize(screen.width, screen.height, context_.projector.GetScale());
    std::uint8_t result = 0;
    // The highest bits that the detail maps drew: only then is their relief laid.
    std::uint8_t detailResult = 0;
    // Detail maps are in use only when one was opened for the view: where none covers it, the own map is all there
    // is, and it keeps every feature class, since nothing else would draw the ones that it leaves to detail maps.
    const bool detail = compose && context_.maps.size() > 1;
    for (std::size_t i = 0; i < context_.maps.size(); ++i) {
        if (i > 0 && !compose)
            break;
        const auto& map = *context_.maps[i];
        if (i > 0 && detail && marine_) {
            const auto drawn = DrawChartDetailMaps();
            result = std::max(result, drawn);
            if (shade && drawn > 0)
                ShadeMaps(std::span{context_.maps}.subspan(1), false);
            break;
        }
        if (i > 0 && detail) {
            // Detail maps draw their areas and lines one after the other, then all their points, so that no
            // neighbour's areas cover a symbol near the edge between them. Each draws whole where it meets the
            // view, as the detail charts do (see `DrawChartDetailMaps`).
            if (i == 1)
                FillDetailBackgrounds();
            detailResult = std::max(detailResult, DrawMap(map, false, nullptr, false, Passes_t::AreasAndLines));
            result = std::max(result, detailResult);
            if (i + 1 < context_.maps.size())
                continue;
            for (std::size_t k = 1; k < context_.maps.size(); ++k)
                DrawMap(*context_.maps[k], false, nullptr, false, Passes_t::Points);
            if (shade && detailResult > 0)
                ShadeMaps(std::span{context_.maps}.subspan(1), false);
            break;
        }
        std::uint8_t drawn = 0;
        // On land maps the own map's ground lies under the whole view before anything is clipped: our detail maps
        // carry no outline of their coverage that would give them a ground of their own. Detail charts lay the
        // grounds that their headers ask for.
        const auto box = context_.projector.GetMapBox();
        if (!marine_ && box.Intersects(context_.productBounds))
            features_.FillProductBackground(box.Intersection(context_.productBounds));
        if (i == 0 && detail) {
            // The own map shows only where no detail map covers the view.
            bool reduced = false;
            const auto base = GetBaseRegion(reduced);
            if (base.IsEmpty() && !marine_)
                continue;
            if (base.IsEmpty()) {
                // A chart covered whole by its detail charts shows nothing of its own, but it still counts as
                // drawn and lays its relief, which shows wherever the detail charts leave the view clear.
                drawn = map.GetResolutionBits();
            } else if (!reduced) {
                drawn = DrawMap(map, true, nullptr, true);
            } else {
                const Clip_t clip{features_, base};
                drawn = DrawMap(map, true, context_.ownMapUnclipped ? nullptr : &base, true);
            }
        } else {
            drawn = DrawMap(map, true, nullptr, compose);
        }
        if (shade && drawn > 0)
            ShadeMaps(std::span{context_.maps}.first(1), true);
        result = std::max(result, drawn);
    }
    if (marine_ && context_.coverageAreas != nullptr)
        DrawCoverageAreas();
    return result;
}

void UnifiedMapRenderer_t::ShadeMaps(std::span<const std::shared_ptr<const MapContentIntf_t>> drawn, bool own)
{
    CheckCancel();
    if (drawn.empty())
        return;
    // Only the maps with elevation shade, and only where they lie: a neighbour without elevation takes none of
    // theirs.
    std::vector<std::shared_ptr<const MapContentIntf_t>> maps;
    std::ranges::copy_if(drawn, std::back_inserter(maps), [](const auto& map) { return map->HasDem(); });
    if (maps.empty())
        return;
    const auto& screen = context_.projector.GetScreenRect();
    bool any = false;
    // Each band writes its samples over what an earlier map wrote, so the maps go last to first. The relief is
    // as steep as the first map's level says: the view's own bits pass 24 close in, where the divisor turns
    // negative and every slope faces away from the light.
    // The elevation grid reaches past the edges of the maps: shade only where they lie, so that no band of relief
    // darkens the plain background beyond them. The grid spans the whole screen rather than the rectangle around
    // the maps' part of it, so that each sample is taken under the pixel it shades; the clip keeps it to the maps.
    shader_.Shade(
        screen, context_.projector.GetMapBox(), drawn.front()->GetResolutionBits(),
        [&](const geo::Box_t& box, std::int32_t columns, std::int32_t rows,
            const std::function<void(const DemBand_t&)>& band) {
            for (auto map = maps.rbegin(); map != maps.rend(); ++map)
                any = (*map)->QueryDem(box, columns, rows, band) || any;
            return any;
        },
        GetMapsRegion(maps));
    if (!any)
        return;
    const auto& image = shader_.GetImage();
    // The own map's shading of land maps reaches one pixel past every side, so that no edge stays unshaded.
    if (own && !marine_)
        features_.DrawImage(image, -1, -1, static_cast<float>(image.GetWidth() + 2),
                            static_cast<float>(image.GetHeight() + 2), MdbRenderer_t::AreaCanvas);
    else
        features_.DrawImage(image, 0, 0, -1, -1, MdbRenderer_t::AreaCanvas);
}

glo::Optional_t<geo::ScreenRegion_t>
UnifiedMapRenderer_t::GetMapsRegion(std::span<const std::shared_ptr<const MapContentIntf_t>> maps) const
{
    const auto& projector = context_.projector;
    const auto& screen = projector.GetScreenRect();
    const geo::ScreenRegion_t whole{geo::ScreenRect_t{screen.x, screen.y, screen.width, screen.height}};
    geo::ScreenRegion_t region;
    for (const auto& map : maps) {
        const auto bounds = map->GetBounds();
        // A map that does not know its bounds may lie anywhere.
        if (bounds.IsEmpty())
            return {};
        if (!bounds.Intersects(projector.GetMapBox()))
            continue;
        region.Unite(ScreenRegionOf(bounds, projector));
    }
    if (whole.Difference(region).IsEmpty())
        return {};
    return region;
}

std::uint8_t UnifiedMapRenderer_t::DrawChartDetailMaps()
{
    static const mpl::Criteria_t backgrounds = [] {
        mpl::Criteria_t criteria;
        criteria.SetMode(mpl::Criteria_t::Include);
        criteria.AddType(0x4B);
        criteria.AddFilter(mpl::TypeFilter_t::OfSubtype(0x8D, 1));
        return criteria;
    }();
    // Every detail chart that meets the view draws whole, in the order of the maps, the later over the earlier, and
    // the areas and lines of a transparent chart after those of all the others (`IsDrawnLast`): none is left out for
    // lying wholly under charts of a higher priority, none is clipped to the part that they leave it, and its points
    // are kept wherever they fall in the view. Which charts show, and where, is a screen cache's layering
    // (`ScreenMapCache_t::Recompute`), and a tile render has neither the cache nor what it is computed from: whether
    // and how the product layers its maps stays with the product on the window's thread, and the tile request does not
    // carry it; and beyond the transparency, the priority that orders the charts (priority and band) lies in map
    // headers that a detail map here does not show, the maps coming in the order of the product's map index. Guessing
    // either would clip the charts of a product that does not layer its maps, whose charts all show whole. So where
    // charts overlap, a later chart's areas and lines cover an earlier one's, while the earlier chart's points show
    // through, as do its features wherever the later one draws nothing.
    const auto box = context_.projector.GetMapBox();
    std::vector<const MapContentIntf_t*> meeting;
    for (std::size_t i = 1; i < context_.maps.size(); ++i) {
        const auto bounds = context_.maps[i]->GetBounds();
        if (!bounds.IsEmpty() && bounds.Intersects(box))
            meeting.push_back(context_.maps[i].get());
    }
    if (meeting.empty())
        return 0;
    // Symbols of a map just beyond the view may still reach into it.
    const auto pointBox = Widen(box, context_.projector.PixelsToMapDistance(MarineDetailSymbolMargin));
    std::vector<const MapContentIntf_t*> pointMaps;
    for (std::size_t i = 1; i < context_.maps.size(); ++i) {
        const auto bounds = context_.maps[i]->GetBounds();
        if (!bounds.IsEmpty() && bounds.Intersects(pointBox))
            pointMaps.push_back(context_.maps[i].get());
    }
    for (const auto* map : meeting) {
        CheckCancel();
        struct Found_t {};
        bool hasBackground = false;
        try {
            map->SearchAreas(box, backgrounds, [](const MapFeature_t&) { throw Found_t{}; });
        } catch (const Found_t&) {
            hasBackground = true;
        }
        if (hasBackground)
            features_.FillProductBackground(map->GetBounds().Intersection(box), map->GetBackgroundKind());
    }
    std::uint8_t result = 0;
    std::vector<const MapContentIntf_t*> last;
    for (const auto* map : meeting) {
        if (map->IsDrawnLast())
            last.push_back(map);
        else
            result = std::max(result, DrawMap(*map, false, nullptr, false, Passes_t::AreasAndLines));
    }
    for (const auto* map : last)
        result = std::max(result, DrawMap(*map, false, nullptr, false, Passes_t::AreasAndLines));
    for (const auto* map : pointMaps)
        DrawMap(*map, false, nullptr, false, Passes_t::Points);
    return result;
}

void UnifiedMapRenderer_t::FillDetailBackgrounds()
{
    const auto box = context_.projector.GetMapBox();
    for (std::size_t i = 1; i < context_.maps.size(); ++i) {
        CheckCancel();
        const auto bounds = context_.maps[i]->GetBounds();
        if (!context_.maps[i]->HasCoverageOutline() || !bounds.Intersects(box) ||
            !bounds.Intersects(context_.productBounds))
            continue;
        // The ground is the product's: like the own map's, it stops at the product's bounds, beyond which the
        // picture shows that there is no map there rather than an empty ground.
        const auto part = bounds.Intersection(box).Intersection(context_.productBounds);
        if (!part.IsEmpty())
            features_.FillProductBackground(part);
    }
}

geo::ScreenRegion_t UnifiedMapRenderer_t::GetBaseRegion(bool& reduced) const
{
    reduced = false;
    const auto& projector = context_.projector;
    const auto& screen = projector.GetScreenRect();
    geo::ScreenRegion_t base{geo::ScreenRect_t{screen.x, screen.y, screen.width, screen.height}};
    for (std::size_t i = 1; i < context_.maps.size(); ++i) {
        const auto bounds = context_.maps[i]->GetBounds();
        if (bounds.IsEmpty() || !bounds.Intersects(projector.GetMapBox()))
            continue;
        reduced = true;
        base.Subtract(ScreenRegionOf(bounds, projector));
        if (base.IsEmpty())
            break;
    }
    return base;
}

std::uint8_t UnifiedMapRenderer_t::DrawMap(const MapContentIntf_t& map, bool own, const geo::ScreenRegion_t* region,
                                           bool detail, Passes_t passes)
{
    // Where the view uses detail maps (`detail`: a composed view fine enough for them) the own map keeps only the
    // feature classes that the product keeps, wherever the detail maps lie; a view that is not composed has the own
    // map alone, which keeps everything.
    const auto keeps = [&](std::uint8_t kind) { return !own || !detail || (context_.ownMapKeeps & kind) != 0; };
    const auto& projector = context_.projector;
    const auto view = projector.GetMapBox();
    // A map shown only in a region of the view is searched only over the region's bounds, and names nothing
    // beyond it.
    glo::Optional_t<geo::ScreenRegion_t> labelRegion;
    auto box = view;
    if (region != nullptr) {
        labelRegion = *region;
        const auto& bounds = region->GetBounds();
        box = projector.ScreenRectToMapBox({bounds.x, bounds.y, bounds.width, bounds.height});
    }
    if (passes == Passes_t::Points) {
        DrawPointsAndImages(map, own, region, keeps(4), box);
        return map.GetResolutionBits();
    }
    if (own && marine_ && view.Intersects(context_.productBounds))
        features_.FillProductBackground(view.Intersection(context_.productBounds));
    for (const auto& criteria : context_.orders.areas) {
        if (!keeps(1))
            break;
        CheckCancel();
        map.SearchAreas(box, criteria,
                        [&](const MapFeature_t& area) { features_.DrawArea(area, map, own, labelRegion); });
    }

    const double scale = projector.GetScale();
    const int lineMargin = marine_ ? MarineLineMargin : GetLineMargin(scale);
    const auto lineBox = Widen(box, projector.PixelsToMapDistance(lineMargin));
    mpl::Criteria_t allContours;
    allContours.SetMode(mpl::Criteria_t::Include);
    for (std::uint32_t type : {0x20U, 0x21U, 0x22U})
        allContours.AddType(type);
    allContours.AddFilter({0x49, 0x7});
    bool minor = false, intermediate = false, major = false;
    if (HasAny(map, lineBox, allContours)) {
        minor = HasAny(map, lineBox, MinorContourCriteria());
        intermediate = HasAny(map, lineBox, IntermediateContourCriteria());
        major = HasAny(map, lineBox, MajorContourCriteria());
    }
    for (const auto& criteria : context_.orders.lines) {
        if (!keeps(2))
            break;
        CheckCancel();
        std::vector<MapFeature_t> again;
        map.SearchLines(lineBox, criteria, [&](const MapFeature_t& line) {
            if (line.points.size() >= 2 &&
                features_.DrawLine(line, map, 0, labelLines_, minor, intermediate, major, labelRegion))
                again.push_back(line);
        });
        for (const auto& line : again)
            features_.DrawLine(line, map, 1, labelLines_, false, false, false, labelRegion);
    }

    if (passes == Passes_t::All)
        DrawPointsAndImages(map, own, region, keeps(4), box);
    return map.GetResolutionBits();
}

void UnifiedMapRenderer_t::DrawPointsAndImages(const MapContentIntf_t& map, bool own, const geo::ScreenRegion_t* region,
                                               bool points, const geo::Box_t& box)
{
    CheckCancel();
    const auto& projector = context_.projector;
    const auto pointBox = Widen(box, projector.PixelsToMapDistance(GetSymbolMargin(marine_, own, context_.iconSize)));
    if (points)
        DrawPoints(map, pointBox, region);
    if (!marine_)
        DrawImageAreas(map, box);
}

int UnifiedMapRenderer_t::GetSymbolMargin(bool marine, bool own, int iconSize)
{
    if (marine)
        return own ? MarineSymbolMargin : MarineDetailSymbolMargin;
    if (own)
        return SymbolMargin;
    return iconSize == 0 ? 11 : iconSize == 2 ? 17 : 14;
}

void UnifiedMapRenderer_t::DrawPoints(const MapContentIntf_t& map, const geo::Box_t& pointBox,
                                      const geo::ScreenRegion_t* region)
{
    const auto& projector = context_.projector;
    // Some point types are never drawn on a map; the product's point filter narrows what is left.
    auto points = mpl::DefaultFeatureCriteria();
    points.Merge(context_.orders.points);
    if (context_.hideServices && context_.resolutionBits < 24)
        points = points.Merge(ServicePointCriteria());
    map.SearchPoints(pointBox, points, [&](const MapPointFeature_t& point) {
        if (region) {
            const auto at = projector.MapToScreen(point.position);
            if (!region->Contains({at.x, at.y}))
                return;
        }
        features_.DrawPoint(point, map);
        CheckCancel();
    });
}

void UnifiedMapRenderer_t::DrawImageAreas(const MapContentIntf_t& map, const geo::Box_t& box)
{
    static const mpl::Criteria_t images = [] {
        mpl::Criteria_t criteria;
        criteria.SetMode(mpl::Criteria_t::Include);
        criteria.AddFilter({0x86, (1U << 19) | (1U << 21)});
        return criteria;
    }();
    CheckCancel();
    map.SearchAreas(box, images, [&](const MapFeature_t& area) { features_.DrawRasterImage(area, map); });
}

void UnifiedMapRenderer_t::DrawCoverageAreas()
{
    const auto& own = *context_.maps.front();
    const auto box = context_.projector.GetMapBox();
    for (const auto& area : *context_.coverageAreas) {
        CheckCancel();
        for (std::size_t i = 1; i < area.points.size(); ++i) {
            if (SegmentMeetsBox(area.points[i - 1], area.points[i], box)) {
                features_.DrawArea(area, own, true);
                break;
            }
        }
    }
}

} // namespace map
