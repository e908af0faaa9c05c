/*
 * Converts between map positions and screen points by scaling to pixels, turning around the centre
 * and shifting to the middle of the screen rectangle. `Update` derives the scaled centre, offsets,
 * sine, cosine and longitude window from the members set by the owner, and the conversions of
 * points read these derived values, so they are stale until it runs. Map y grows to the north and
 * screen y downwards, which is why each direction mirrors y once.
 */
#include "map/AngledConverter.h"

#include "glo/Assert.h"
#include "map/Label.h"

#include <algorithm>
#include <cmath>

namespace map {

namespace {

constexpr double DegreesPerRadian = 57.29577951308238;
// Angles on the map are in semicircles, 2^31 to 180 degrees, so a quarter turn is the latitude of
// a pole.
constexpr double HalfTurn = 2147483648.0; // 2^31
constexpr double Turn = 4294967296.0;     // 2^32
constexpr double QuarterTurn = 1073741824.0;

double RoundAway(double value)
{
    return std::round(value);
}

} // namespace

void AngledConverter_t::Update()
{
    // Both scales have to be set to something other than 0 before this, as everything scaled is
    // divided by them. The offsets below build on this centre.
    scaledCentre_ = {centre_.x / scaleX_, centre_.y / scaleY_};
    const float centreX = screen_.x + screen_.width * 0.5F;
    const float centreY = screen_.y + screen_.height * 0.5F;
    offsetX_ = centreX - scaledCentre_.x;
    offsetY_ = centreY - scaledCentre_.y;
    const double radians = angle_ / DegreesPerRadian;
    sine_ = std::sin(radians);
    cosine_ = std::cos(radians);
    // The window is one turn wide with the centre in its middle: for a centre at longitude 0 it
    // runs from -2^31 to 2^31 - 1.
    westLimit_ = RoundAway(centre_.x - HalfTurn);
    eastLimit_ = westLimit_ + Turn - 1;
    scaledWestLimit_ = westLimit_ / scaleX_;
    scaledEastLimit_ = eastLimit_ / scaleX_;
}

std::pair<double, double> AngledConverter_t::Rotate(double x, double y, double r, double c) const
{
    const double x0 = scaledCentre_.x;
    const double y0 = scaledCentre_.y;
    // With `r` as the sine this turns clockwise: at 90 degrees a point d north of the centre lands
    // d to its right. Passing the negative sine undoes it.
    return {x0 + (x - x0) * c + (y - y0) * r, y0 + (y - y0) * c - (x - x0) * r};
}

gdi::PointF AngledConverter_t::MapToScreen(const geo::Position_t& position) const
{
    double longitude = position.GetLongitude();
    // With the centre at 170 degrees east, a position at 175 west lies below the western limit and
    // becomes 185, just right of the centre instead of almost a turn to the left.
    if (longitude > eastLimit_)
        longitude -= Turn;
    else if (longitude < westLimit_)
        longitude += Turn;
    // The limits are ordered before clamping: a scale below 0 turns them round, and a clamp to an inverted range is
    // undefined.
    const double x = std::clamp(longitude / scaleX_, std::min(scaledWestLimit_, scaledEastLimit_),
                                std::max(scaledWestLimit_, scaledEastLimit_));
    const double y = position.GetLatitude() / scaleY_;
    const auto [rx, ry] = Rotate(x, y, sine_, cosine_);
    // Mirrors y about the centre before shifting, because screen y grows downwards.
    return {static_cast<float>(offsetX_ + rx), static_cast<float>(scaledCentre_.y - (ry - scaledCentre_.y) + offsetY_)};
}

geo::Position_t AngledConverter_t::ScreenToMap(const gdi::PointF& point) const
{
    const double x = point.x - offsetX_;
    // Undoes the steps of `MapToScreen` in reverse order: shift, mirror, then turn back.
    const double y = scaledCentre_.y - (point.y - offsetY_ - scaledCentre_.y);
    auto [rx, ry] = Rotate(x, y, -sine_, cosine_);
    // Ordered limits, as in `MapToScreen`.
    rx = std::clamp(rx, std::min(scaledWestLimit_, scaledEastLimit_), std::max(scaledWestLimit_, scaledEastLimit_));
    double longitude = rx * scaleX_;
    // The window may reach past the 180th meridian, so 185 degrees goes back to -175 to fit a
    // position's signed range.
    if (longitude > 2147483647.0)
        longitude -= Turn;
    if (longitude < -HalfTurn)
        longitude += Turn;
    const double latitude = std::clamp(ry * scaleY_, -QuarterTurn, QuarterTurn);
    return geo::DoublePosition_t{longitude, latitude}.ToPosition();
}

gdi::PointF AngledConverter_t::MapDeltaToScreen(std::uint32_t latitudeExtent, std::uint32_t longitudeExtent) const
{
    const double a = latitudeExtent / scaleY_;
    const double b = longitudeExtent / scaleX_;
    // A vector has no place, so neither centre nor offset enters. At angle 0 this is (b, -a), with
    // north pointing up.
    return {static_cast<float>(a * sine_ + b * cosine_), static_cast<float>(-(a * cosine_ - b * sine_))};
}

gdi::SizeF AngledConverter_t::MapSizeToScreen(std::uint32_t latitudeExtent, std::uint32_t longitudeExtent) const
{
    RotatedRect_t rect{
        gdi::RectF{0, 0, static_cast<float>(longitudeExtent / scaleX_), static_cast<float>(latitudeExtent / scaleY_)}};
    // Only the size of the bounds is used, so the point turned around does not matter. At 90
    // degrees width and height change places.
    rect.Rotate({0, 0}, static_cast<float>(angle_));
    const auto bounds = rect.GetBounds();
    return {bounds.width, bounds.height};
}

geo::DoubleBox_t AngledConverter_t::GetMapBox(const gdi::RectF& rect) const
{
    const auto topLeft = ScreenToMap({rect.x, rect.y});
    const auto topRight = ScreenToMap({rect.x + rect.width, rect.y});
    const auto bottomRight = ScreenToMap({rect.x + rect.width, rect.y + rect.height});
    const auto bottomLeft = ScreenToMap({rect.x, rect.y + rect.height});
    const geo::Position_t* north = nullptr;
    const geo::Position_t* east = nullptr;
    const geo::Position_t* south = nullptr;
    const geo::Position_t* west = nullptr;
    // The quadrant of the angle tells which corner lies furthest in each direction. Comparing
    // longitudes would fail across the 180th meridian, where the eastern corner may be at -175 and
    // the western one at 175.
    if (angle_ >= 0 && angle_ < 90) {
        north = &topRight, east = &bottomRight, south = &bottomLeft, west = &topLeft;
    } else if (angle_ >= 90 && angle_ < 180) {
        north = &bottomRight, east = &bottomLeft, south = &topLeft, west = &topRight;
    } else if (angle_ >= 180 && angle_ < 270) {
        north = &bottomLeft, east = &topLeft, south = &topRight, west = &bottomRight;
    } else if (angle_ >= 270 && angle_ < 360) {
        north = &topLeft, east = &topRight, south = &bottomRight, west = &bottomLeft;
    } else {
        glo::FailAssertion();
    }
    return {
        geo::DoublePosition_t{static_cast<double>(east->GetLongitude()), static_cast<double>(north->GetLatitude())},
        geo::DoublePosition_t{static_cast<double>(west->GetLongitude()), static_cast<double>(south->GetLatitude())}};
}

} // namespace map
