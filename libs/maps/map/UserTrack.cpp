#include "map/UserTrack.h"

#include "gdi_intf/RenderIntf.h"
#include "geo/Semicircles.h"
#include "map/Projector.h"
#include "map/SymbolImages.h"

#include <numbers>

#include <algorithm>
#include <cmath>

namespace map {
namespace {

constexpr float HaloExtraWidth = 4;
constexpr float MaxUserLineWidth = 5;
constexpr float MinEndMarkerWidth = 2;
/// Points this far beyond the screen still shape the lines that cross it.
constexpr float ClipMargin = 64;

struct TrackLook_t {
    gdi::Color line;
    gdi::Color halo;
};

gdi::Color FromColorRef(std::uint32_t colorRef)
{
    return gdi::Color::FromArgb(gdi::Color::Opaque, static_cast<std::uint8_t>(colorRef),
                                static_cast<std::uint8_t>(colorRef >> 8), static_cast<std::uint8_t>(colorRef >> 16));
}

TrackLook_t GetLook(Highlight_t highlight, zgb::Color_t color)
{
    switch (highlight) {
    case Highlight_t::Normal:
        return {gdi::Color::FromArgb(gdi::Color::Opaque, 96, 96, 96), gdi::White};
    case Highlight_t::Selected:
        return {gdi::Color::FromArgb(225, 255, 144, 0), gdi::Black};
    case Highlight_t::None:
        break;
    }
    return {FromColorRef(zgb::GetColorInfo(color).color), gdi::Transparent};
}

bool SegmentMeets(const gdi::PointF& a, const gdi::PointF& b, const gdi::RectF& area)
{
    return std::max(a.x, b.x) >= area.x && std::min(a.x, b.x) <= area.Right() && std::max(a.y, b.y) >= area.y &&
           std::min(a.y, b.y) <= area.Bottom();
}

bool SamePixel(const gdi::PointF& a, const gdi::PointF& b)
{
    return std::abs(a.x - b.x) < 0.5F && std::abs(a.y - b.y) < 0.5F;
}

/// The pieces of the projected line that pass near the screen, thinned to a point a pixel.
gdi::PointBufferList_t Project(const ProjectorIntf_t& projector, const geo::Polyline_t& polyline)
{
    const gdi::RectF area = projector.GetScreenRect().Inflated(ClipMargin, ClipMargin);
    gdi::PointBufferList_t pieces;
    gdi::PointBuffer_t piece;
    gdi::PointF previous{};
    bool first = true;
    for (const geo::Position_t& position : polyline) {
        const gdi::PointF point = projector.MapToScreen(position);
        if (first) {
            first = false;
        } else if (SegmentMeets(previous, point, area)) {
            if (piece.empty())
                piece.push_back(previous);
            if (!SamePixel(piece.back(), point))
                piece.push_back(point);
        } else if (!piece.empty()) {
            pieces.push_back(std::move(piece));
            piece = {};
        }
        previous = point;
    }
    if (!piece.empty())
        pieces.push_back(std::move(piece));
    // A single point, or a line that stays within one pixel, still shows as a dot.
    if (pieces.empty() && !polyline.empty()) {
        const gdi::PointF point = projector.MapToScreen(polyline.front());
        if (area.Contains(point))
            pieces.push_back(gdi::PointBuffer_t{point, point});
    }
    for (gdi::PointBuffer_t& each : pieces)
        if (each.size() == 1)
            each.push_back(each.front());
    return pieces;
}

} // namespace

float UserDataLineWidth(double semicirclesPerPixel)
{
    // The pixels that 100 metres cover. Only a width of exactly 0 (no pixel size, or one so coarse that the
    // quotient vanishes) is drawn 1 pixel wide; thinner widths stay as they are, so lines fade out when zoomed out.
    // A pixel size below 0, which no view has, counts as none: the width it would give is negative, and no line can
    // be drawn that wide.
    float width = 0;
    if (semicirclesPerPixel > 0) {
        const double metresPerPixel = semicirclesPerPixel * geo::EarthCircumference / geo::SemicirclesPerCircle;
        width = static_cast<float>(100 / metresPerPixel);
    }
    if (width == 0)
        width = 1;
    return std::min(width, MaxUserLineWidth);
}

void DrawUserTrack(gdi::RenderIntf_t& renderer, const ProjectorIntf_t& projector, const geo::Polyline_t& polyline,
                   const geo::Box_t& box, Highlight_t highlight, zgb::Color_t color, bool endMarkers, float extraWidth,
                   bool)
{
    if (polyline.empty())
        return;
    if (const geo::Box_t view = projector.GetMapBox(); view.IsEmpty() || (!box.IsEmpty() && !box.Intersects(view)))
        return;
    gdi::PointBufferList_t pieces = Project(projector, polyline);
    if (pieces.empty())
        return;
    // A stroke of no length leaves no mark, so pieces within one pixel are drawn as discs of the line's width.
    gdi::PointBuffer_t dots;
    std::erase_if(pieces, [&dots](const gdi::PointBuffer_t& piece) {
        if (piece.size() != 2 || !SamePixel(piece.front(), piece.back()))
            return false;
        dots.push_back(piece.front());
        return true;
    });

    const TrackLook_t look = GetLook(highlight, color);
    const float width = UserDataLineWidth(projector.GetScale()) + extraWidth;
    const bool markers = endMarkers && width > MinEndMarkerWidth;
    const gdi::PointF start = projector.MapToScreen(polyline.front());
    const gdi::PointF end = projector.MapToScreen(polyline.back());
    const int markerRadius = static_cast<int>(std::lround(width));

    const auto dotRadius = [](float across) { return std::max(1, static_cast<int>(std::lround(across / 2))); };

    if (highlight != Highlight_t::None) {
        renderer.SetPen(look.halo, width + HaloExtraWidth);
        renderer.DrawPolylines(pieces);
        if (!dots.empty() || markers)
            renderer.SetSolidBrush(look.halo);
        if (!dots.empty())
            renderer.FillCircles(dots, dotRadius(width + HaloExtraWidth));
        if (markers)
            renderer.FillCircles({start, end}, markerRadius + static_cast<int>(HaloExtraWidth / 2));
    }
    renderer.SetPen(look.line, width);
    renderer.DrawPolylines(pieces);
    if (!dots.empty() || markers)
        renderer.SetSolidBrush(look.line);
    if (!dots.empty())
        renderer.FillCircles(dots, dotRadius(width));
    if (markers)
        renderer.FillCircles({start, end}, markerRadius);
}

void DrawTrackArrows(gdi::RenderIntf_t& renderer, const ProjectorIntf_t& projector, const geo::Polyline_t& polyline)
{
    if (polyline.size() < 2)
        return;
    const gdi::DibSection_t& arrow = ZgbImages_t::Instance().GetArrowImage();
    const auto width = static_cast<float>(arrow.GetWidth());
    const auto height = static_cast<float>(arrow.GetHeight());
    const gdi::RectF area = projector.GetScreenRect().Inflated(width, height);
    float untilNext = TrackArrowSpacing / 2;
    gdi::PointF previous = projector.MapToScreen(polyline.front());
    for (std::size_t i = 1; i < polyline.size(); ++i) {
        const gdi::PointF point = projector.MapToScreen(polyline[i]);
        const float dx = point.x - previous.x;
        const float dy = point.y - previous.y;
        const float length = std::hypot(dx, dy);
        // The picture points up; it turns clockwise by the line's heading on the screen.
        const auto heading = static_cast<float>(std::atan2(dx, -dy) * 180 / std::numbers::pi);
        for (float along = untilNext; along <= length; along += TrackArrowSpacing) {
            const gdi::PointF at{previous.x + dx * along / length, previous.y + dy * along / length};
            if (area.Contains(at)) {
                gdi::ScopedState_t state{renderer};
                renderer.Translate(at.x, at.y);
                renderer.Rotate(heading);
                renderer.DrawImageAt({-width / 2, -height / 2}, arrow);
            }
        }
        untilNext = length >= untilNext ? TrackArrowSpacing - std::fmod(length - untilNext, TrackArrowSpacing)
                                        : untilNext - length;
        previous = point;
    }
}

} // namespace map
