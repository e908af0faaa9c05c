#pragma once

#include "geo/Box.h"
#include "geo/Position.h"

namespace geo {

/// A position in fractions of semicircles, as projections need it: x is the longitude and y the latitude.
struct DoublePosition_t {
    static DoublePosition_t FromPosition(const Position_t& position)
    {
        return {static_cast<double>(position.GetLongitude()), static_cast<double>(position.GetLatitude())};
    }

    /// Rounds half away from zero; raises `glo::OutOfRange_t` beyond a pole.
    Position_t ToPosition() const { return {RoundSemicircles(y), RoundSemicircles(x)}; }

    bool operator==(const DoublePosition_t&) const = default;

    double x = 0;
    double y = 0;
};

struct DoubleBox_t {
    DoubleBox_t() = default;
    DoubleBox_t(const DoublePosition_t& northEastCorner, const DoublePosition_t& southWestCorner)
        : northEast{northEastCorner}, southWest{southWestCorner}
    {
    }
    /// Raises `glo::OutOfRange_t` for an empty box.
    explicit DoubleBox_t(const Box_t& box)
        : DoubleBox_t{DoublePosition_t::FromPosition(box.GetNorthEast()),
                      DoublePosition_t::FromPosition(box.GetSouthWest())}
    {
    }

    DoublePosition_t GetCenter() const
    {
        return {(northEast.x + southWest.x) * 0.5, (northEast.y + southWest.y) * 0.5};
    }
    Box_t ToBox() const { return {northEast.ToPosition(), southWest.ToPosition()}; }

    bool operator==(const DoubleBox_t&) const = default;

    DoublePosition_t northEast;
    DoublePosition_t southWest;
};

} // namespace geo
