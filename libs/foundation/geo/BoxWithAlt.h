#pragma once

#include "geo/PositionWithAlt.h"

namespace geo {

/// A bounding box (see `Box_t`) whose corners carry altitudes.
class BoxWithAlt_t {
public:
    BoxWithAlt_t() = default;
    BoxWithAlt_t(const PositionWithAlt_t& northEast, const PositionWithAlt_t& southWest)
        : empty_{false}, northEast_{northEast}, southWest_{southWest}
    {
    }

    bool IsEmpty() const { return empty_; }
    /// Both raise `glo::OutOfRange_t` for an empty box.
    const PositionWithAlt_t& GetNorthEast() const;
    const PositionWithAlt_t& GetSouthWest() const;

    bool operator==(const BoxWithAlt_t&) const = default;

private:
    bool empty_ = true;
    PositionWithAlt_t northEast_;
    PositionWithAlt_t southWest_;
};

} // namespace geo
