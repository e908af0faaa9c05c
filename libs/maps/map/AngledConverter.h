#pragma once

#include "gdi_intf/Geometry.h"
#include "geo/Box.h"
#include "geo/DoubleBox.h"
#include "geo/Position.h"

namespace map {

/// The arithmetic of a map view turned by an angle: map positions to screen points and back, map extents to
/// screen vectors and sizes, and the map box under a screen rectangle. Longitudes are taken in the window of one
/// turn around the centre, so that a view across the 180th meridian converts without a jump. The owner sets the
/// members and calls `Update` after each change.
class AngledConverter_t {
public:
    /// Every member 0.
    void Reset() { *this = {}; }
    void Update();

    /// Degrees in [0, 360); screen north turns clockwise with it (at 90 the map's north points right).
    void SetAngle(double degrees) { angle_ = degrees; }
    void SetScreenRect(const gdi::RectF& rect) { screen_ = rect; }
    void SetCentre(const geo::DoublePosition_t& centre) { centre_ = centre; }
    /// Semicircles of latitude and of longitude per pixel.
    void SetScales(double latitudePerPixel, double longitudePerPixel)
    {
        scaleY_ = latitudePerPixel;
        scaleX_ = longitudePerPixel;
    }

    gdi::PointF MapToScreen(const geo::Position_t& position) const;
    /// Latitudes stop at the poles.
    geo::Position_t ScreenToMap(const gdi::PointF& point) const;
    /// The screen vector of a map extent; both extents are taken as unsigned.
    gdi::PointF MapDeltaToScreen(std::uint32_t latitudeExtent, std::uint32_t longitudeExtent) const;
    /// The screen width and height that a map extent takes when turned.
    gdi::SizeF MapSizeToScreen(std::uint32_t latitudeExtent, std::uint32_t longitudeExtent) const;
    /// Asserts an angle in [0, 360).
    geo::DoubleBox_t GetMapBox(const gdi::RectF& rect) const;
    geo::Box_t GetMapBoxInt() const { return GetMapBox(screen_).ToBox(); }

private:
    std::pair<double, double> Rotate(double x, double y, double r, double c) const;

    double angle_ = 0;
    gdi::RectF screen_;
    geo::DoublePosition_t centre_;
    double scaleY_ = 0;
    double scaleX_ = 0;
    geo::DoublePosition_t scaledCentre_;
    double offsetX_ = 0;
    double offsetY_ = 0;
    double sine_ = 0;
    double cosine_ = 0;
    double westLimit_ = 0;
    double eastLimit_ = 0;
    double scaledWestLimit_ = 0;
    double scaledEastLimit_ = 0;
};

} // namespace map
