#pragma once

#include "fdb/track/TrackPoint.h"
#include "glo/Time.h"

#include <cstddef>
#include <vector>

namespace fdb {

struct TimedPoint_t {
    glo::Time_t time;
    TrackPoint_t point;

    bool operator==(const TimedPoint_t&) const = default;
};

using TimedPoints_t = std::vector<TimedPoint_t>;

/// The points of a stretch that was recorded without a pause: in time order, and at most one for each second.
/// They lie in one block, so adding one is cheap at the end only. Give points in any other order to the constructor.
class TrackSegment_t {
public:
    using const_iterator = TimedPoints_t::const_iterator;

    TrackSegment_t() = default;
    /// Of several points with one time, the first is kept.
    explicit TrackSegment_t(TimedPoints_t points);
    /// Points in strict time order already, as the caller has made sure while it laid them out.
    static TrackSegment_t FromOrdered(TimedPoints_t points);
    /// The points of a segment from `first` up to `last`, which are in order already.
    static TrackSegment_t Part(const_iterator first, const_iterator last);

    const_iterator begin() const { return points_.begin(); }
    const_iterator end() const { return points_.end(); }
    std::size_t size() const { return points_.size(); }
    bool empty() const { return points_.empty(); }

    /// These two assert that there are points.
    const TimedPoint_t& GetFirst() const;
    const TimedPoint_t& GetLast() const;

    /// The first point at or after the time.
    const_iterator LowerBound(glo::Time_t time) const;
    /// The first point after the time.
    const_iterator UpperBound(glo::Time_t time) const;
    /// Null when no point has the time.
    const TrackPoint_t* Find(glo::Time_t time) const;

    /// A point that has the time already stays.
    void Insert(glo::Time_t time, const TrackPoint_t& point);
    void Insert(const TrackSegment_t& other);
    /// A point that has the time already is replaced.
    void Assign(glo::Time_t time, const TrackPoint_t& point);

    bool operator==(const TrackSegment_t&) const = default;

private:
    void DropSlack();

    TimedPoints_t points_;
};

} // namespace fdb
