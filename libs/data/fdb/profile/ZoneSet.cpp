#include "fdb/profile/ZoneSet.h"

#include "fdb/profile/Zones.h"
#include "glo/Numeric.h"

#include <algorithm>
#include <concepts>
#include <utility>

namespace fdb {
namespace {

/// What boundaries are ordered and compared by.
struct Rank_t {
    std::int32_t operator()(std::uint16_t boundary) const { return boundary; }
    std::int32_t operator()(const SpeedBoundary_t& boundary) const { return boundary.GetMillimetersPerSecond(); }
};

template <class Boundary, class Zone>
std::vector<Boundary> ToBoundaries(std::span<const Zone> zones)
{
    std::vector<Boundary> boundaries;
    const auto append = [&](auto value, const Zone& zone) {
        if constexpr (std::same_as<Zone, SpeedZone_t>)
            boundaries.push_back({value, zone.name});
        else
            boundaries.push_back(value);
    };
    if (!zones.empty())
        append(zones.front().low, zones.front());
    for (const Zone& zone : zones)
        append(zone.high, zone);
    return boundaries;
}

template <class Zone, class Boundary>
Zone ToZone(const Boundary& low, const Boundary& high)
{
    if constexpr (std::same_as<Zone, SpeedZone_t>)
        return {low.value, high.value, high.name};
    else
        return {low, high};
}

} // namespace

std::int32_t SpeedBoundary_t::GetMillimetersPerSecond() const
{
    // In single precision, so that a speed just short of a half counts as the half that it was entered as.
    return glo::Round(value * 1000.0F);
}

template <class Boundary, class Zone, std::size_t Count>
ZoneSet_t<Boundary, Zone, Count>::ZoneSet_t(std::vector<Boundary> boundaries)
    : boundaries_(std::move(boundaries)), isSet_(std::ranges::is_sorted(boundaries_, {}, Rank_t{}))
{
    if (!isSet_)
        boundaries_.clear();
}

template <class Boundary, class Zone, std::size_t Count>
ZoneSet_t<Boundary, Zone, Count>::ZoneSet_t(std::span<const Zone> zones) : ZoneSet_t(ToBoundaries<Boundary>(zones))
{
}

template <class Boundary, class Zone, std::size_t Count>
std::vector<Zone> ZoneSet_t<Boundary, Zone, Count>::GetZones() const
{
    std::vector<Zone> zones;
    for (std::size_t high = 1; high < boundaries_.size(); ++high)
        zones.push_back(ToZone<Zone>(boundaries_[high - 1], boundaries_[high]));
    return zones;
}

// Boundaries are compared by their values alone. Were the names of speed zones to decide whether two different speeds
// count as one, a set that ends at 2 m/s could pass for one that ends at 3 m/s, and a zone changed on a unit or in the
// account would not be taken over by the other side.
template <class Boundary, class Zone, std::size_t Count>
bool ZoneSet_t<Boundary, Zone, Count>::Matches(const ZoneSet_t& other) const
{
    return boundaries_.empty() || other.boundaries_.empty() ||
           std::ranges::equal(boundaries_, other.boundaries_, {}, Rank_t{}, Rank_t{});
}

template <class Boundary, class Zone, std::size_t Count>
void ZoneSet_t<Boundary, Zone, Count>::SetBoundaries(std::vector<Boundary> boundaries)
{
    boundaries_ = std::move(boundaries);
}

template <class Boundary, class Zone, std::size_t Count>
void ZoneSet_t<Boundary, Zone, Count>::SetBoundary(std::size_t index, Boundary boundary)
{
    if (index >= boundaries_.size())
        boundaries_.resize(index + 1);
    boundaries_[index] = std::move(boundary);
}

template class ZoneSet_t<std::uint8_t, HeartRateZone_t, HeartRateZones_t::ZoneCount>;
template class ZoneSet_t<SpeedBoundary_t, SpeedZone_t, SpeedZones_t::ZoneCount>;
template class ZoneSet_t<std::uint16_t, PowerZone_t, PowerZones_t::ZoneCount>;

} // namespace fdb
