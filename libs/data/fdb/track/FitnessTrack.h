#pragma once

#include "fdb/Forward.h"
#include "fdb/track/TrackSegment.h"
#include "ftx/Sport.h"
#include "ftx/Trackpoint.h"
#include "geo/Box.h"
#include "glo/Optional.h"
#include "glo/SmartPtr.h"
#include "glo/Time.h"
#include "ko2/Forward.h"

#include <cstddef>
#include <iterator>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace fdb {

class ElevationSmoother_t;
struct ElevationProfiles_t;
class GraphData_t;
class ShowingDistanceFunctorBase_t;
class UserProfileData_t;

/// The recorded path of an activity, a lap or a course. A new segment begins after each pause, and none is empty.
///
/// Totals are computed when first asked for and kept until the points change, so even reading is for one thread at a
/// time. As a range, a track is all points of all its segments: `for (const auto& [time, point] : track)`.
class FitnessTrack_t {
public:
    using Segment_t = TrackSegment_t;
    using Segments_t = std::vector<Segment_t>;

    class Iterator_t {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = TimedPoint_t;
        using difference_type = std::ptrdiff_t;
        using pointer = const TimedPoint_t*;
        using reference = const TimedPoint_t&;

        Iterator_t() = default;
        explicit Iterator_t(Segments_t::const_iterator segment) : segment_(segment) {}

        reference operator*() const { return segment_->begin()[index_]; }
        pointer operator->() const { return &**this; }
        Iterator_t& operator++();
        Iterator_t operator++(int);
        bool operator==(const Iterator_t&) const = default;

    private:
        Segments_t::const_iterator segment_;
        difference_type index_ = 0;
    };

    FitnessTrack_t() = default;

    /// From the records of a FIT file, with a pause wherever the timer stood. For `timeOffset` see fit::ToTime.
    /// Throws InvalidFitData_t.
    FitnessTrack_t(const fit::MessageParser_t& parser, double timeOffset);

    const Segments_t& GetSegments() const { return segments_; }
    bool IsEmpty() const { return segments_.empty(); }
    std::size_t GetPointCount() const;
    Iterator_t begin() const { return Iterator_t{segments_.begin()}; }
    Iterator_t end() const { return Iterator_t{segments_.end()}; }

    /// These two assert that the track is not empty.
    const TimedPoint_t& GetFirst() const;
    const TimedPoint_t& GetLast() const;

    void Clear() { *this = {}; }

    /// Leaves out the points before the track's end, and one at the end that has the same distance.
    void AppendSegment(Segment_t segment);
    void AppendTrack(const FitnessTrack_t& other);
    /// Adds the points without a pause before them. Where a time is taken, the old point stays.
    void MergeIntoLastSegment(const Segment_t& segment);
    /// Appends points as devices record them, where two empty ones in a row mark the two ends of a pause.
    void BuildSegments(std::span<const TimedPoint_t> points);
    /// The same, reusing the list where it holds no pause.
    void BuildSegments(TimedPoints_t&& points);

    /// Adds or replaces a point of the last segment that begins before the time.
    void SetPoint(glo::Time_t time, const TrackPoint_t& point);
    /// Does nothing unless a point has the time.
    void ReplacePoint(glo::Time_t time, const TrackPoint_t& point);

    /// The points from `start` to `end`, both included; without an end, all the rest.
    FitnessTrack_t Extract(glo::Time_t start, const glo::Optional_t<glo::Time_t>& end) const;

    /// Absent for an empty track.
    glo::Optional_t<glo::Time_t> GetStartTime() const;
    /// Without the pauses.
    glo::TimeSpan_t GetTotalTime() const;
    /// Metres, without the way covered in pauses.
    double GetDistance() const;
    glo::TimeSpan_t GetPauseTime() const;
    /// The pauses that begin within that time of the first point at or after `start`.
    glo::TimeSpan_t GetPauseTimeWithin(glo::Time_t start, glo::TimeSpan_t duration) const;
    /// Empty when no point has a position.
    geo::Box_t GetBox() const;
    /// Metres. Absent when there are too few altitudes to smooth, or the track only goes the other way.
    glo::Optional_t<double> GetTotalAscent() const;
    glo::Optional_t<double> GetTotalDescent() const;
    /// Both are valid until the points change.
    const ElevationSmoother_t& GetDistanceSmoother() const;
    const ElevationSmoother_t& GetTimeSmoother() const;

    /// Computed anew at each call; GraphData_t::IsStale tells whether a result can be kept. The track remembers what
    /// the last call was given, until the points change.
    glo::SmartPtr_t<GraphData_t> MakeGraphData(const UserProfileData_t& profile, glo::Optional_t<ftx::Sport_t> sport,
                                               const std::wstring& name,
                                               const ShowingDistanceFunctorBase_t* showingDistance) const;
    /// Whether MakeGraphData would now give other graphs than at its last call with the same points: true when there
    /// was none, or when the arguments or the units chosen differ from those of that call.
    bool IsGraphDataStale(const UserProfileData_t& profile, glo::Optional_t<ftx::Sport_t> sport,
                          const std::wstring& name) const;

    /// Whether the segments have the same times and equal points.
    bool CompareSegments(const FitnessTrack_t& other) const;
    bool operator==(const FitnessTrack_t& other) const { return CompareSegments(other); }

    /// With two empty points for each pause.
    std::vector<ftx::Trackpoint_t> ToDevice() const;
    /// The size of that list.
    std::size_t GetDevicePointCount() const;
    /// Appends the points. The sport tells what measured their cadence: a foot pod for running, else a bike sensor.
    void FromDevice(std::span<const ftx::Trackpoint_t> points, const glo::Optional_t<ftx::Sport_t>& sport);

    /// One element for each segment.
    std::vector<ko2::Track_t> ToKwx() const;
    /// Timer events and records. Throws glo::OutOfRange_t for a time before the devices' epoch.
    std::vector<fit::Message_t> ToFit() const;

    void Read(doc::VersionedIstream_t& document);
    void Write(doc::VersionedOstream_t& document) const;

private:
    struct GraphInputs_t;
    /// What is computed from the segments and kept until they change. A copy of a track, by construction or by
    /// assignment, takes these along: each is a function of the segments alone, which the copy has too, so taking them
    /// saves computing them again and cannot make a copy answer otherwise. Graph data is not kept among them but made
    /// at each call of MakeGraphData: the views keep the graph data they were handed for as long as IsGraphDataStale
    /// allows, so a second copy held here would only double what they hold. (The total time, ascent and descent are
    /// not kept either; TrackStatistics.cpp says why.)
    struct Cache_t {
        glo::Optional_t<double> totalDistance;
        glo::Optional_t<geo::Box_t> box;
        /// Never changed once built, so copies of a track share it.
        std::shared_ptr<const ElevationProfiles_t> elevation;
        /// What the last graph data was made from.
        std::shared_ptr<const GraphInputs_t> graphInputs;
    };

    /// The only way to change the segments: it forgets what was computed from them.
    Segments_t& Edit();
    /// The first segment that has a point at or after the time.
    Segments_t::const_iterator FindSegmentReaching(glo::Time_t time) const;
    const ElevationProfiles_t& GetElevation() const;

    Segments_t segments_;
    mutable Cache_t cache_;
};

/// The track of a list of "Track" elements. Throws glo::OutOfRange_t for a latitude beyond a pole.
FitnessTrack_t InitTrackSegments(const std::vector<ko2::Track_t>& elements);

/// The same, but absent when the elements hold no point.
glo::Optional_t<FitnessTrack_t> MakeOptionalTrack(const std::vector<ko2::Track_t>& elements);

} // namespace fdb
