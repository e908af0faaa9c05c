#pragma once

#include "plt/series/DataSmoother.h"

#include <vector>

namespace fdb {

class FitnessTrack_t;

/// The elevation of a track in metres, against distance or time, with the noise taken out.
class ElevationSmoother_t : public plt::DataSmoother_t {
public:
    /// A series too short to be smoothed gives an empty smoother.
    ElevationSmoother_t(plt::DataPoints_t series, std::vector<double> knotDistances,
                        std::vector<double> pointDistances);

    /// The distance in metres at each input point of the profile against time.
    const std::vector<double>& GetKnotDistances() const { return knotDistances_; }
    /// The distance in metres at each input point of the profile against distance.
    const std::vector<double>& GetPointDistances() const { return pointDistances_; }

private:
    std::vector<double> knotDistances_;
    std::vector<double> pointDistances_;
};

struct ElevationProfiles_t {
    ElevationSmoother_t distanceSmoother; ///< Against metres.
    ElevationSmoother_t timeSmoother;     ///< Against seconds, not counting pauses.
};

/// Steps that stand still, or that are faster than anyone can travel, are bridged.
ElevationProfiles_t BuildElevationSmoothers(const FitnessTrack_t& track);

} // namespace fdb
