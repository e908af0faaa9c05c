#include "fdb/track/ElevationSmoother.h"
#include "fdb/track/FitnessTrack.h"

#include <vector>

namespace fdb {
namespace {

constexpr double Up = 1;
constexpr double Down = -1;

double MeasureDistance(const TrackSegment_t& segment)
{
    SegmentLength_t length;
    for (const auto& [time, point] : segment)
        length.Pass(point);
    return length.Get();
}

/// Neighbours go in by pairs, each joined the shorter way round the earth.
geo::Box_t MeasureBox(const FitnessTrack_t& track)
{
    geo::Box_t box;
    std::vector<geo::Position_t> pair;
    for (const auto& [time, point] : track) {
        if (point.position)
            pair.push_back(*point.position);
        if (!point.position || pair.size() == 2) {
            box.Extend(geo::Box_t{pair});
            pair.clear();
        }
    }
    return box.Union(geo::Box_t{pair});
}

/// Absent when every step goes against the direction.
glo::Optional_t<double> SumClimb(const plt::DataPoints_t& profile, double direction)
{
    glo::Optional_t<double> total;
    for (std::size_t i = 1; i < profile.size(); ++i) {
        const double step = (profile[i].y - profile[i - 1].y) * direction;
        if (step >= 0)
            total = total.GetOr(0) + step;
    }
    return total;
}

} // namespace

glo::Optional_t<glo::Time_t> FitnessTrack_t::GetStartTime() const
{
    if (IsEmpty())
        return {};
    return GetFirst().time;
}

// The total time and the ascent and descent are worked out at each call rather than kept: the time takes only the
// first and last point of each segment, and the climbs add up the few key points of the smoother that is kept.
glo::TimeSpan_t FitnessTrack_t::GetTotalTime() const
{
    glo::TimeSpan_t total;
    for (const Segment_t& segment : segments_)
        total += segment.GetLast().time - segment.GetFirst().time;
    return total;
}

double FitnessTrack_t::GetDistance() const
{
    if (!cache_.totalDistance && cache_.elevation) {
        cache_.totalDistance = cache_.elevation->trackDistance;
    } else if (!cache_.totalDistance) {
        double metres = 0;
        for (const Segment_t& segment : segments_)
            metres += MeasureDistance(segment);
        cache_.totalDistance = metres;
    }
    return *cache_.totalDistance;
}

glo::TimeSpan_t FitnessTrack_t::GetPauseTime() const
{
    return IsEmpty() ? glo::TimeSpan_t{} : GetLast().time - GetFirst().time - GetTotalTime();
}

glo::TimeSpan_t FitnessTrack_t::GetPauseTimeWithin(glo::Time_t start, glo::TimeSpan_t duration) const
{
    auto segment = FindSegmentReaching(start);
    if (segment == segments_.end())
        return {};

    const glo::Time_t origin = segment->LowerBound(start)->time;
    glo::TimeSpan_t pauses;
    for (auto next = segment + 1; next != segments_.end() && segment->GetLast().time - origin < duration;
         segment = next++)
        pauses += next->GetFirst().time - segment->GetLast().time;
    return pauses;
}

geo::Box_t FitnessTrack_t::GetBox() const
{
    if (!cache_.box)
        cache_.box = MeasureBox(*this);
    return *cache_.box;
}

glo::Optional_t<double> FitnessTrack_t::GetTotalAscent() const
{
    return SumClimb(GetDistanceSmoother().GetResult(), Up);
}

glo::Optional_t<double> FitnessTrack_t::GetTotalDescent() const
{
    return SumClimb(GetDistanceSmoother().GetResult(), Down);
}

const ElevationSmoother_t& FitnessTrack_t::GetDistanceSmoother() const
{
    return GetElevation().distanceSmoother;
}

const ElevationSmoother_t& FitnessTrack_t::GetTimeSmoother() const
{
    return GetElevation().timeSmoother;
}

const ElevationProfiles_t& FitnessTrack_t::GetElevation() const
{
    if (!cache_.elevation)
        cache_.elevation = std::make_shared<ElevationProfiles_t>(BuildElevationSmoothers(*this));
    return *cache_.elevation;
}

} // namespace fdb
