#pragma once

#include "gdi_intf/Geometry.h"
#include "geo/Box.h"
#include "geo/Position.h"
#include "glo/Optional.h"

// How a display turns positions on the earth into points of its screen rectangle. Map positions are in semicircles,
// screen points in float pixels with y growing downwards.
namespace map {

/// What a display shows: its resolution in semicircles of latitude per pixel, its centre, and its angle in degrees.
struct View_t {
    double scale = 0;
    geo::Position_t centre;
    double angle = 0;

    bool operator==(const View_t&) const = default;
};

/// A part of the map given by the four positions at the corners of a screen rectangle, which a rotated view turns
/// against the meridians. Empty when built without corners.
class GenericMapBox_t {
public:
    GenericMapBox_t() = default;
    GenericMapBox_t(const geo::Position_t& northWest, const geo::Position_t& northEast,
                    const geo::Position_t& southEast, const geo::Position_t& southWest, bool rotated);
    /// The box of a north-up view.
    explicit GenericMapBox_t(const geo::Box_t& box);

    bool IsEmpty() const { return empty_; }
    bool IsRotated() const { return rotated_; }
    const geo::Position_t& GetNorthWest() const { return corners_[0]; }
    const geo::Position_t& GetNorthEast() const { return corners_[1]; }
    const geo::Position_t& GetSouthEast() const { return corners_[2]; }
    const geo::Position_t& GetSouthWest() const { return corners_[3]; }

    /// The box that holds the four corners; empty for an empty one.
    geo::Box_t GetBoundingBox() const;
    /// Semicircles of latitude from the south edge to the north edge. Throws `glo::OutOfRange_t` for a rotated
    /// box, whose edges are not parallels.
    std::int64_t GetHeight() const;

private:
    geo::Position_t corners_[4];
    bool rotated_ = false;
    bool empty_ = true;
};

/// A circle on the map about a position, its radius in semicircles of latitude.
struct SearchCircle_t {
    geo::Position_t centre;
    double radius = 0;
};

/// A projection of one display. Not owned by those who use it; it belongs to the display's scale.
class ProjectorIntf_t {
public:
    virtual ~ProjectorIntf_t() = default;

    /// Semicircles of latitude per pixel.
    virtual double GetScale() const = 0;
    /// Semicircles of longitude per pixel; (2^32 - 1) divided by it is the width of the world in pixels.
    virtual double GetHorizontalScale() const = 0;
    /// Degrees; 0 is north up.
    virtual double GetAngle() const = 0;

    virtual const geo::Position_t& GetCentre() const = 0;
    virtual const gdi::RectF& GetScreenRect() const = 0;
    gdi::PointF GetScreenCentre() const { return GetScreenRect().Centre(); }

    /// What the screen rectangle shows; empty while the rectangle is.
    virtual geo::Box_t GetMapBox() const = 0;
    /// What a part of the screen shows; a rectangle without width or height gives a box of none, one of negative
    /// size an empty box.
    virtual geo::Box_t ScreenRectToMapBox(const gdi::RectF& rect) const = 0;

    /// A position far outside the view gives a point far outside the screen rectangle, but never one that a
    /// renderer cannot take: the coordinates are limited to `ScreenLimit`.
    virtual gdi::PointF MapToScreen(const geo::Position_t& position) const = 0;
    /// Latitudes stop at the poles; longitudes wrap round.
    virtual geo::Position_t ScreenToMap(const gdi::PointF& point) const = 0;

    /// Semicircles of latitude that so many pixels cover.
    double PixelsToMapDistance(double pixels) const { return pixels * GetScale(); }

    View_t GetView() const { return {GetScale(), GetCentre(), GetAngle()}; }

    /// The corners of a part of the screen on the map, turned as the view is.
    GenericMapBox_t ScreenRectToGenericMapBox(const gdi::RectF& rect) const;
    /// The circle about the position under a screen point that so many pixels reach.
    SearchCircle_t MakeSearchCircle(const gdi::PointF& point, double pixelRadius) const;

    /// The meridian half a turn from the centre, in semicircles, and whether the view reaches it: a view that does
    /// shows places on both sides of it, whose longitudes jump there.
    std::int32_t GetOppositeMeridian() const;
    bool ShowsOppositeMeridian() const;

    static constexpr float ScreenLimit = 1.0e6F;
};

/// The north-up projection: latitude and longitude are linear on the screen, the longitude shrunk by the cosine of a
/// reference latitude so that shapes keep their proportions there. Without a reference latitude of its own, the
/// projection takes the latitude of its centre.
class CosProjector_t final : public ProjectorIntf_t {
public:
    CosProjector_t() = default;
    /// `scale` in semicircles per pixel, `referenceLatitude` in degrees.
    CosProjector_t(double scale, const geo::Position_t& centre, const gdi::RectF& screen,
                   glo::Optional_t<double> referenceLatitude = {});

    void Set(double scale, const geo::Position_t& centre, const gdi::RectF& screen,
             glo::Optional_t<double> referenceLatitude);
    void SetScale(double scale);
    void SetCentre(const geo::Position_t& centre);
    void SetScreenRect(const gdi::RectF& screen);
    /// Degrees below 90 in magnitude; anything else is ignored and the centre's latitude serves.
    void SetReferenceLatitude(glo::Optional_t<double> degrees);
    const glo::Optional_t<double>& GetReferenceLatitude() const { return referenceLatitude_; }

    double GetScale() const override { return scale_; }
    double GetHorizontalScale() const override { return horizontalScale_; }
    double GetAngle() const override { return 0; }
    const geo::Position_t& GetCentre() const override { return centre_; }
    const gdi::RectF& GetScreenRect() const override { return screen_; }
    geo::Box_t GetMapBox() const override;
    geo::Box_t ScreenRectToMapBox(const gdi::RectF& rect) const override;
    gdi::PointF MapToScreen(const geo::Position_t& position) const override;
    geo::Position_t ScreenToMap(const gdi::PointF& point) const override;

private:
    void Recompute();

    double scale_ = 1;
    double horizontalScale_ = 1;
    geo::Position_t centre_;
    gdi::RectF screen_;
    glo::Optional_t<double> referenceLatitude_;
};

} // namespace map
