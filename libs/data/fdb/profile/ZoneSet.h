#pragma once

#include "ftx/UserProfile.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace fdb {

using HeartRateZone_t = ftx::UserProfile_t::HeartRateZone_t;
using SpeedZone_t = ftx::UserProfile_t::SpeedZone_t;

/// In watts.
struct PowerZone_t {
    std::uint16_t low = 0;
    std::uint16_t high = 0;

    bool operator==(const PowerZone_t&) const = default;
};

/// Where one speed zone ends and the next begins.
struct SpeedBoundary_t {
    float value = 0;     ///< Metres per second.
    std::wstring name{}; ///< Of the zone that ends here.

    /// The precision at which speeds are ordered, compared and sent to devices.
    std::int32_t GetMillimetersPerSecond() const;

    bool operator==(const SpeedBoundary_t&) const = default;
};

/// Adjoining zones, held as their boundaries: the low end of the first, then the high end of each. Boundaries are
/// always beats per minute, metres per second or watts, however the user has them shown.
template <class Boundary, class Zone, std::size_t Count>
class ZoneSet_t {
public:
    /// How many zones a sport normally has. A device's files may bring any other number.
    static constexpr std::size_t ZoneCount = Count;

    /// Empty, and set.
    ZoneSet_t() = default;
    /// Boundaries that fall anywhere give an empty set that is not set.
    explicit ZoneSet_t(std::vector<Boundary> boundaries);
    /// Likewise. Only the first zone's low end is used.
    explicit ZoneSet_t(std::span<const Zone> zones);

    const std::vector<Boundary>& GetBoundaries() const { return boundaries_; }
    std::vector<Zone> GetZones() const;

    /// False when it was built from boundaries out of order, and so needs repair.
    bool IsSet() const { return isSet_; }
    /// Whether it has at least ZoneCount zones.
    bool IsComplete() const { return boundaries_.size() > Count; }

    /// An empty set matches every set. Names are not compared.
    bool Matches(const ZoneSet_t& other) const;
    bool operator==(const ZoneSet_t&) const = default;

protected:
    /// Neither of these checks the order. The second fills a gap before the index with zeros.
    void SetBoundaries(std::vector<Boundary> boundaries);
    void SetBoundary(std::size_t index, Boundary boundary);

private:
    std::vector<Boundary> boundaries_;
    bool isSet_ = true;
};

} // namespace fdb
