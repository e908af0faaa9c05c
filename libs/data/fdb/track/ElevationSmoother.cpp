#include "fdb/track/ElevationSmoother.h"

#include "fdb/track/FitnessTrack.h"

#include <cstddef>
#include <utility>

namespace fdb {
namespace {

constexpr std::size_t SmoothingWindow = 9;
constexpr std::size_t EmptySmootherWindow = 3;

/// A series of nine points or fewer gives an empty smoother, not one averaged over a narrower window: a track with so
/// few altitudes has no smoothed profile, and so no ascent, descent or grade from it.
plt::DataSmoother_t Smooth(plt::DataPoints_t series)
{
    if (series.size() <= SmoothingWindow)
        return {{}, EmptySmootherWindow};
    return {std::move(series), SmoothingWindow};
}

/// Walks a track from one point with an altitude, the anchor, to the next.
class ProfileBuilder_t {
public:
    void Add(const TrackSegment_t& segment)
    {
        const glo::Time_t start = segment.GetFirst().time;
        auto anchor = segment.end();
        // A long track is read once for its distance too, rather than once more when that is asked for.
        SegmentLength_t length;
        for (auto current = segment.begin(); current != segment.end(); ++current) {
            length.Pass(current->point);
            if (!current->point.altitude)
                continue;
            if (byTime_.empty())
                MakeRoom(static_cast<std::size_t>(segment.end() - current));
            if (anchor == segment.end() || !anchor->point.HasDistanceOrPosition() ||
                AddStep({anchor, current + 1}, elapsed_ + (anchor->time - start)))
                anchor = current;
        }
        elapsed_ += segment.GetLast().time - start;
        trackDistance_ += length.Get();
    }

    ElevationProfiles_t Finish() &&
    {
        return {ElevationSmoother_t{std::move(byDistance_)},
                {std::move(byTime_), std::move(knotDistances_)},
                trackDistance_};
    }

private:
    /// For the steps between the points that are left, when the first of them is the first with an altitude. Over
    /// distance a step gives both its ends, so each point but the first lands there twice.
    void MakeRoom(std::size_t points)
    {
        byTime_.reserve(points);
        knotDistances_.reserve(points);
        byDistance_.reserve(2 * points);
    }

    /// False when the step cannot be used. The points inside it are placed by their times.
    bool AddStep(std::span<const TimedPoint_t> step, glo::TimeSpan_t elapsedAtStart)
    {
        const TimedPoint_t& from = step.front();
        const TimedPoint_t& to = step.back();
        const double seconds = (to.time - from.time).GetSeconds();
        const double metres = to.point.DistanceTo(from.point);
        if (!(metres > 0 && metres / seconds <= MaxPlausibleSpeed))
            return false;

        const double altitude = *from.point.altitude;
        const double climb = *to.point.altitude - altitude;
        byTime_.push_back({elapsedAtStart.GetSeconds(), altitude});
        knotDistances_.push_back(distance_);
        // At the first point no time has passed, and as the times of a segment rise, 0 divided by the seconds is the
        // 0 that it was: most steps have no point inside, and that spares them half their divisions.
        byDistance_.push_back({distance_ + 0 * metres, altitude + 0 * climb});
        for (const TimedPoint_t& inner : step.subspan(1)) {
            const double passed = (inner.time - from.time).GetSeconds();
            byDistance_.push_back({distance_ + passed * metres / seconds, altitude + passed * climb / seconds});
        }
        distance_ += metres;
        return true;
    }

    glo::TimeSpan_t elapsed_;
    double distance_ = 0;
    double trackDistance_ = 0;
    plt::DataPoints_t byDistance_;
    plt::DataPoints_t byTime_;
    std::vector<double> knotDistances_;
};

} // namespace

ElevationSmoother_t::ElevationSmoother_t(plt::DataPoints_t series, std::vector<double> distances)
    : DataSmoother_t(Smooth(std::move(series)))
{
    if (!GetInput().empty())
        distances_ = std::move(distances);
}

ElevationProfiles_t BuildElevationSmoothers(const FitnessTrack_t& track)
{
    ProfileBuilder_t builder;
    for (const TrackSegment_t& segment : track.GetSegments())
        builder.Add(segment);
    return std::move(builder).Finish();
}

} // namespace fdb
