#include "fdb/track/TrackSegment.h"

#include "glo/Assert.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace fdb {
namespace {

/// The share of unused places that a segment keeps: one in this many.
constexpr std::size_t SlackDivisor = 8;

/// The points among which the first one at or after the second lies. Each point comes at least a second after the one
/// before, so that the point at index i lies at least i seconds after the first and at least size - 1 - i seconds
/// before the last: a recording without gaps is searched at one place instead of across all its points, which in a
/// long track are seldom in the cache.
std::pair<TrackSegment_t::const_iterator, TrackSegment_t::const_iterator> GetReach(const TimedPoints_t& points,
                                                                                   std::int64_t second)
{
    if (points.empty())
        return {points.begin(), points.end()};
    const auto count = static_cast<std::int64_t>(points.size());
    const std::int64_t first = points.front().time.GetSeconds();
    const std::int64_t last = points.back().time.GetSeconds();
    const std::int64_t low = std::clamp<std::int64_t>(second - last + count - 1, 0, count);
    const std::int64_t high = std::clamp<std::int64_t>(second - first, 0, count);
    return {points.begin() + low, points.begin() + high};
}

} // namespace

TrackSegment_t::TrackSegment_t(TimedPoints_t points) : points_(std::move(points))
{
    // Points in strict time order, as a recording gives them, need neither sorting nor thinning. One look at each
    // time tells so, which reads a long track from memory once instead of twice.
    const auto notBefore = [](glo::Time_t time, glo::Time_t next) { return time >= next; };
    if (std::ranges::adjacent_find(points_, notBefore, &TimedPoint_t::time) != points_.end()) {
        if (!std::ranges::is_sorted(points_, {}, &TimedPoint_t::time))
            std::ranges::stable_sort(points_, {}, &TimedPoint_t::time);
        const auto sameTime = [](const TimedPoint_t& a, const TimedPoint_t& b) { return a.time == b.time; };
        points_.erase(std::unique(points_.begin(), points_.end(), sameTime), points_.end());
    }
    DropSlack();
}

TrackSegment_t TrackSegment_t::FromOrdered(TimedPoints_t points)
{
    TrackSegment_t segment;
    segment.points_ = std::move(points);
    segment.DropSlack();
    return segment;
}

TrackSegment_t TrackSegment_t::Part(const_iterator first, const_iterator last)
{
    TrackSegment_t part;
    part.points_.assign(first, last);
    return part;
}

void TrackSegment_t::DropSlack()
{
    // Tracks are kept for long, but copying a long one to save a few places would cost more than it saves.
    if (points_.capacity() - points_.size() > points_.size() / SlackDivisor)
        points_.shrink_to_fit();
}

const TimedPoint_t& TrackSegment_t::GetFirst() const
{
    glo::Assert(!empty());
    return points_.front();
}

const TimedPoint_t& TrackSegment_t::GetLast() const
{
    glo::Assert(!empty());
    return points_.back();
}

TrackSegment_t::const_iterator TrackSegment_t::LowerBound(glo::Time_t time) const
{
    const auto [first, last] = GetReach(points_, time.GetSeconds());
    return std::ranges::lower_bound(first, last, time, {}, &TimedPoint_t::time);
}

TrackSegment_t::const_iterator TrackSegment_t::UpperBound(glo::Time_t time) const
{
    const auto [first, last] = GetReach(points_, std::int64_t{time.GetSeconds()} + 1);
    return std::ranges::upper_bound(first, last, time, {}, &TimedPoint_t::time);
}

const TrackPoint_t* TrackSegment_t::Find(glo::Time_t time) const
{
    const auto found = LowerBound(time);
    return found != end() && found->time == time ? &found->point : nullptr;
}

void TrackSegment_t::Insert(glo::Time_t time, const TrackPoint_t& point)
{
    const auto place = LowerBound(time);
    if (place == end() || place->time != time)
        points_.insert(place, {time, point});
}

void TrackSegment_t::Insert(const TrackSegment_t& other)
{
    for (const auto& [time, point] : other)
        Insert(time, point);
}

void TrackSegment_t::Assign(glo::Time_t time, const TrackPoint_t& point)
{
    const auto place = std::ranges::lower_bound(points_, time, {}, &TimedPoint_t::time);
    if (place != points_.end() && place->time == time)
        place->point = point;
    else
        points_.insert(place, {time, point});
}

} // namespace fdb
