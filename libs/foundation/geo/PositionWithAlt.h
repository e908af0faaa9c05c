/*
 * Adds an optional altitude to a position, whose base class still checks the latitude.
 */
#pragma once

#include "geo/Position.h"
#include "glo/Optional.h"

#include <cstdint>

namespace geo {

/// A position and, where it is known, its altitude in metres.
class PositionWithAlt_t : public Position_t {
public:
    using Altitude_t = glo::Optional_t<double>;

    PositionWithAlt_t() = default;
    PositionWithAlt_t(std::int32_t latitude, std::int32_t longitude, const Altitude_t& altitude = {})
        : Position_t{latitude, longitude}, altitude_{altitude}
    {
    }
    // Explicit, so that a plain position does not silently turn into one of unknown altitude.
    explicit PositionWithAlt_t(const Position_t& position, const Altitude_t& altitude = {})
        : Position_t{position}, altitude_{altitude}
    {
    }

    const Position_t& GetPosition() const { return *this; }
    const Altitude_t& GetAltitude() const { return altitude_; }
    void SetAltitude(const Altitude_t& altitude) { altitude_ = altitude; }

    // Compares the base class part too: latitude, longitude and altitude must all match.
    bool operator==(const PositionWithAlt_t&) const = default;

private:
    Altitude_t altitude_;
};

} // namespace geo
