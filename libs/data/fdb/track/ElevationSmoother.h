#pragma once

#include "fdb/track/TrackPoint.h"
#include "plt_series/DataSmoother.h"

#include <cstddef>
#include <vector>

namespace fdb {

class FitnessTrack_t;

/// The elevation of a track in metres, against distance or time, with the noise taken out.
class ElevationSmoother_t : public plt::DataSmoother_t {
public:
    /// A series of nine points or fewer gives an empty smoother, with neither input nor result. A series against time
    /// comes with the metres covered at each of its points; one against distance has them as its x, and no list.
    ElevationSmoother_t(plt::DataPoints_t series, std::vector<double> distances = {});

    /// The metres covered at an input point.
    double GetDistanceAt(std::size_t index) const
    {
        return distances_.empty() ? GetInput()[index].x : distances_[index];
    }
    /// Those metres where they are not the x of the input points: empty against distance.
    const std::vector<double>& GetDistances() const { return distances_; }

private:
    std::vector<double> distances_;
};

struct ElevationProfiles_t {
    ElevationSmoother_t distanceSmoother; ///< Against metres.
    ElevationSmoother_t timeSmoother;     ///< Against seconds, not counting pauses.
    /// What FitnessTrack_t::GetDistance gives, measured in the same pass over the points.
    double trackDistance = 0;
};

/// Steps that stand still, or that are faster than anyone can travel, are bridged.
ElevationProfiles_t BuildElevationSmoothers(const FitnessTrack_t& track);

/// The way between the points of a segment that have a distance or a position, each to the one before, given them
/// in their order: what FitnessTrack_t::GetDistance adds up for each segment.
class SegmentLength_t {
public:
    void Pass(const TrackPoint_t& point)
    {
        if (!point.HasDistanceOrPosition())
            return;
        if (previous_)
            metres_ += point.DistanceTo(*previous_);
        previous_ = &point;
    }
    double Get() const { return metres_; }

private:
    double metres_ = 0;
    const TrackPoint_t* previous_ = nullptr;
};

} // namespace fdb
