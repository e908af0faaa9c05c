/*
 * Converts between screen points and map positions around a centre. CosProjector_t keeps a
 * vertical resolution, a centre and an optional reference latitude, and derives the horizontal
 * resolution from them in Recompute, which the setters that touch one of those inputs call before
 * they return. Both conversions measure from the middle of the screen rectangle and use the two
 * resolutions, so one undoes the other up to rounding and limits. The boxes, corner sets and
 * search circles are built on ScreenToMap.
 */
#include "map/Projector.h"

#include "geo/Semicircles.h"
#include "glo/Exception.h"

#include <algorithm>
#include <cmath>

namespace map {
namespace {

/// Near the poles the cosine would make a pixel wider than the world.
constexpr double MinCosine = 1.0e-3;

/// The angle from `from` to `to`, the short way round: longitudes wrap in unsigned arithmetic.
double LongitudeOffset(std::int32_t from, std::int32_t to)
{
    // A span of more than half a turn becomes negative in the signed cast, which means west. From
    // 2147483632 to -2147483632 the span is 32: a place just across the antimeridian lies 32
    // semicircles east, not almost a full turn west.
    return static_cast<std::int32_t>(geo::EastwardSpan(from, to));
}

float Limit(double coordinate)
{
    return static_cast<float>(
        std::clamp(coordinate, -double{ProjectorIntf_t::ScreenLimit}, double{ProjectorIntf_t::ScreenLimit}));
}

std::int32_t ClampLatitude(double semicircles)
{
    // Clamping happens while the value is still a double, since casting one that does not fit a
    // 32-bit integer is undefined.
    return static_cast<std::int32_t>(
        std::clamp(std::round(semicircles), double{geo::MinLatitude}, double{geo::MaxLatitude}));
}

} // namespace

CosProjector_t::CosProjector_t(double scale, const geo::Position_t& centre, const gdi::RectF& screen,
                               glo::Optional_t<double> referenceLatitude)
{
    Set(scale, centre, screen, referenceLatitude);
}

void CosProjector_t::Set(double scale, const geo::Position_t& centre, const gdi::RectF& screen,
                         glo::Optional_t<double> referenceLatitude)
{
    scale_ = scale;
    centre_ = centre;
    screen_ = screen;
    referenceLatitude_ = {};
    // Comes last because it ends in Recompute, which reads the scale and the centre stored above.
    SetReferenceLatitude(referenceLatitude);
}

void CosProjector_t::SetScale(double scale)
{
    scale_ = scale;
    Recompute();
}

void CosProjector_t::SetCentre(const geo::Position_t& centre)
{
    centre_ = centre;
    Recompute();
}

void CosProjector_t::SetScreenRect(const gdi::RectF& screen)
{
    // The rectangle has no part in the horizontal resolution, so nothing is recomputed.
    screen_ = screen;
}

void CosProjector_t::SetReferenceLatitude(glo::Optional_t<double> degrees)
{
    // A NaN fails this comparison as well and so falls back to the latitude of the centre.
    if (degrees && std::abs(*degrees) < 90)
        referenceLatitude_ = degrees;
    else
        referenceLatitude_ = {};
    Recompute();
}

void CosProjector_t::Recompute()
{
    const double latitude = referenceLatitude_ ? *referenceLatitude_ : centre_.GetLatitudeDegrees();
    // At latitude 60 the cosine is 0.5, so a scale of 100 gives 200 semicircles of longitude per
    // pixel. The lower bound caps the factor at 1000, where a pole would otherwise divide by
    // almost zero.
    const double cosine = std::max(std::cos(latitude / geo::DegreesPerRadian), MinCosine);
    horizontalScale_ = scale_ / cosine;
}

geo::Box_t CosProjector_t::GetMapBox() const
{
    if (screen_.IsEmpty())
        return {};
    return ScreenRectToMapBox(screen_);
}

geo::Box_t CosProjector_t::ScreenRectToMapBox(const gdi::RectF& rect) const
{
    // A rectangle of one row or one column still spans a line of the map, which a zoom box may be.
    if (rect.width < 0 || rect.height < 0)
        return {};
    const geo::Position_t northWest = ScreenToMap(rect.TopLeft());
    const geo::Position_t southEast = ScreenToMap({rect.Right(), rect.Bottom()});
    // Corner longitudes wrap, so a rectangle one and a quarter turns wide would come out as a box
    // a quarter turn wide. From a full turn on, the box takes all longitudes instead.
    if (rect.width * horizontalScale_ >= geo::SemicirclesPerCircle)
        return {{northWest.GetLatitude(), geo::MaxLongitude}, {southEast.GetLatitude(), geo::MinLongitude}};
    return {{northWest.GetLatitude(), southEast.GetLongitude()}, {southEast.GetLatitude(), northWest.GetLongitude()}};
}

gdi::PointF CosProjector_t::MapToScreen(const geo::Position_t& position) const
{
    const gdi::PointF centre = GetScreenCentre();
    const double dx = LongitudeOffset(centre_.GetLongitude(), position.GetLongitude()) / horizontalScale_;
    // Subtracted as doubles: from pole to pole the difference is 2^31, one more than a 32-bit
    // integer holds.
    const double dy = (static_cast<double>(position.GetLatitude()) - centre_.GetLatitude()) / scale_;
    return {Limit(centre.x + dx), Limit(centre.y - dy)};
}

geo::Position_t CosProjector_t::ScreenToMap(const gdi::PointF& point) const
{
    const gdi::PointF centre = GetScreenCentre();
    const double latitude = centre_.GetLatitude() - (static_cast<double>(point.y) - centre.y) * scale_;
    const double longitude = centre_.GetLongitude() + (static_cast<double>(point.x) - centre.x) * horizontalScale_;
    return {ClampLatitude(latitude), geo::RoundSemicircles(longitude)};
}

} // namespace map

namespace map {

GenericMapBox_t::GenericMapBox_t(const geo::Position_t& northWest, const geo::Position_t& northEast,
                                 const geo::Position_t& southEast, const geo::Position_t& southWest, bool rotated)
    : corners_{northWest, northEast, southEast, southWest}, rotated_(rotated), empty_(false)
{
}

GenericMapBox_t::GenericMapBox_t(const geo::Box_t& box)
{
    // Leaves the member defaults in place, with empty_ true; the four-corner constructor is what
    // clears it.
    if (box.IsEmpty())
        return;
    *this = GenericMapBox_t({box.GetNorth(), box.GetWest()}, box.GetNorthEast(), {box.GetSouth(), box.GetEast()},
                            box.GetSouthWest(), false);
}

geo::Box_t GenericMapBox_t::GetBoundingBox() const
{
    if (empty_)
        return {};
    return geo::Box_t{std::span<const geo::Position_t>(corners_)};
}

std::int64_t GenericMapBox_t::GetHeight() const
{
    if (rotated_)
        throw glo::OutOfRange_t(L"The height of a turned map box");
    if (empty_)
        return 0;
    return std::int64_t{GetNorthWest().GetLatitude()} - GetSouthWest().GetLatitude();
}

GenericMapBox_t ProjectorIntf_t::ScreenRectToGenericMapBox(const gdi::RectF& rect) const
{
    // Each corner is projected by itself, clockwise from the top left, because under a turned view
    // no two of them need share a latitude or longitude.
    return {ScreenToMap(rect.TopLeft()), ScreenToMap({rect.Right(), rect.y}),
            ScreenToMap({rect.Right(), rect.Bottom()}), ScreenToMap({rect.x, rect.Bottom()}), GetAngle() != 0};
}

SearchCircle_t ProjectorIntf_t::MakeSearchCircle(const gdi::PointF& point, double pixelRadius) const
{
    return {ScreenToMap(point), PixelsToMapDistance(pixelRadius)};
}

std::int32_t ProjectorIntf_t::GetOppositeMeridian() const
{
    // Unsigned addition wraps where signed addition would overflow: a centre at 1073741824 (90
    // degrees east) gives -1073741824 (90 degrees west).
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(GetCentre().GetLongitude()) + 0x80000000u);
}

bool ProjectorIntf_t::ShowsOppositeMeridian() const
{
    // The screen reaches half its width either side of the centre; the opposite meridian is half a turn away.
    const double reach = GetScreenRect().width / 2.0 * GetHorizontalScale();
    return reach >= 2147483648.0;
}

} // namespace map
