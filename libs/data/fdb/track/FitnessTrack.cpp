#include "fdb/track/FitnessTrack.h"

#include "glo/Assert.h"
#include "glo/win/DebugServer.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <utility>

namespace fdb {
namespace {

using Segments_t = FitnessTrack_t::Segments_t;

/// The last segment whose first time passes the test, or else the first segment.
TrackSegment_t& FindLastStarting(Segments_t& segments, auto passes)
{
    return *std::find_if(segments.rbegin(), std::prev(segments.rend()),
                         [&](const TrackSegment_t& segment) { return passes(segment.GetFirst().time); });
}

void TraceComparison(const Segments_t& left, const Segments_t& right)
{
    static std::atomic<std::uint16_t> counter;
    const std::uint16_t number = counter++;

    win::DebugServer_t& log = win::DebugServer_t::Instance();
    if (!log.IsEnabled())
        return;
    log << "Compare Fitness Track Segments number: " << number << ": Lhs Size: " << left.size()
        << " Rhs Size: " << right.size() << '\n';
    if (left.size() != right.size())
        return;
    for (std::size_t i = 0; i < left.size(); ++i)
        log << "Segment Number: " << i << ": Lhs Size: " << left[i].size() << " Rhs Size: " << right[i].size() << '\n';
}

} // namespace

FitnessTrack_t::Iterator_t& FitnessTrack_t::Iterator_t::operator++()
{
    if (++index_ == std::ssize(*segment_)) {
        ++segment_;
        index_ = 0;
    }
    return *this;
}

FitnessTrack_t::Iterator_t FitnessTrack_t::Iterator_t::operator++(int)
{
    const Iterator_t before = *this;
    ++*this;
    return before;
}

std::size_t FitnessTrack_t::GetPointCount() const
{
    std::size_t count = 0;
    for (const Segment_t& segment : segments_)
        count += segment.size();
    return count;
}

const TimedPoint_t& FitnessTrack_t::GetFirst() const
{
    glo::Assert(!IsEmpty());
    return segments_.front().GetFirst();
}

const TimedPoint_t& FitnessTrack_t::GetLast() const
{
    glo::Assert(!IsEmpty());
    return segments_.back().GetLast();
}

void FitnessTrack_t::AppendSegment(Segment_t segment)
{
    if (!IsEmpty()) {
        const TimedPoint_t& last = GetLast();
        auto first = segment.LowerBound(last.time);
        if (first != segment.end() && first->time == last.time && first->point.distance == last.point.distance)
            ++first;
        if (first != segment.begin())
            segment = Segment_t::Part(first, segment.end());
    }
    if (!segment.empty())
        Edit().push_back(std::move(segment));
}

void FitnessTrack_t::AppendTrack(const FitnessTrack_t& other)
{
    for (const Segment_t& segment : other.segments_)
        AppendSegment(segment);
}

void FitnessTrack_t::MergeIntoLastSegment(const Segment_t& segment)
{
    if (IsEmpty())
        AppendSegment(segment);
    else
        Edit().back().Insert(segment);
}

void FitnessTrack_t::BuildSegments(std::span<const TimedPoint_t> points)
{
    TimedPoints_t current;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const auto& [time, point] = points[i];
        const bool isLast = i + 1 == points.size();
        if (current.empty())
            current.reserve(points.size() - i + 1);
        if (!point.IsEmpty()) {
            current.push_back(points[i]);
        } else if (!isLast && points[i + 1].point.IsEmpty()) {
            // Each end of the pause stays as an empty point, unless a real one has its time.
            if (!current.empty())
                current.push_back({time, {}});
            AppendSegment(Segment_t{std::exchange(current, {})});
            const glo::Time_t restart = points[++i].time;
            if (i + 1 < points.size() && points[i + 1].time != restart)
                current.push_back({restart, {}});
        } else if (i == 0 || isLast) {
            current.push_back({time, {}});
        }
    }
    AppendSegment(Segment_t{std::move(current)});
}

void FitnessTrack_t::BuildSegments(TimedPoints_t&& points)
{
    // Without a pause only the empty points inside go, which leaves the others in place: in one pass, which moves
    // points only once one has gone, as a long track is read from memory.
    std::size_t kept = 0;
    // Whether the points kept follow each other in time, which this pass sees at no cost and spares the segment a
    // pass of its own.
    bool isOrdered = true;
    const auto isAfterLastKept = [&](std::size_t i) { return kept == 0 || points[kept - 1].time < points[i].time; };
    for (std::size_t i = 0; i < points.size(); ++i) {
        const bool isLast = i + 1 == points.size();
        if (!points[i].point.IsEmpty()) {
            isOrdered = isOrdered && isAfterLastKept(i);
            if (kept != i)
                points[kept] = points[i];
            ++kept;
        } else if (!isLast && points[i + 1].point.IsEmpty()) {
            // A pause: the points that went so far were empty points inside, which the segments leave out as well.
            points.erase(points.begin() + static_cast<std::ptrdiff_t>(kept),
                         points.begin() + static_cast<std::ptrdiff_t>(i));
            return BuildSegments(std::span<const TimedPoint_t>{points});
        } else if (i == 0 || isLast) {
            isOrdered = isOrdered && isAfterLastKept(i);
            points[kept++] = {points[i].time, {}};
        }
    }
    points.resize(kept);
    AppendSegment(isOrdered ? Segment_t::FromOrdered(std::move(points)) : Segment_t{std::move(points)});
}

void FitnessTrack_t::SetPoint(glo::Time_t time, const TrackPoint_t& point)
{
    if (IsEmpty())
        Edit().emplace_back().Assign(time, point);
    else
        FindLastStarting(Edit(), [&](glo::Time_t start) { return start < time; }).Assign(time, point);
}

void FitnessTrack_t::ReplacePoint(glo::Time_t time, const TrackPoint_t& point)
{
    if (IsEmpty())
        return;
    Segment_t& segment = FindLastStarting(Edit(), [&](glo::Time_t start) { return start <= time; });
    if (segment.Find(time))
        segment.Assign(time, point);
}

FitnessTrack_t FitnessTrack_t::Extract(glo::Time_t start, const glo::Optional_t<glo::Time_t>& end) const
{
    FitnessTrack_t part;
    for (auto segment = FindSegmentReaching(start); segment != segments_.end(); ++segment) {
        const auto first = segment->LowerBound(start);
        const auto last = end ? segment->UpperBound(*end) : segment->end();
        if (first < last)
            part.AppendSegment(Segment_t::Part(first, last));
        if (last != segment->end())
            break;
    }
    return part;
}

bool FitnessTrack_t::CompareSegments(const FitnessTrack_t& other) const
{
    TraceComparison(segments_, other.segments_);
    return segments_ == other.segments_;
}

Segments_t::const_iterator FitnessTrack_t::FindSegmentReaching(glo::Time_t time) const
{
    return std::ranges::find_if(segments_, [&](const Segment_t& segment) { return segment.GetLast().time >= time; });
}

// A copy, made or assigned, keeps what was computed: it describes the same points, and emptied it would only compute
// the same again. The graphs are not kept at all, only what they were made from, so the one answer by which a copy
// differs from a track that starts with nothing computed is IsGraphDataStale's: false for the arguments of the last
// graphs made from the original, which are the graphs the copy's own points give. A pane holds the graphs that it
// shows and asks GraphData_t::IsStale whether they still fit.
Segments_t& FitnessTrack_t::Edit()
{
    // Whatever was computed from the points goes with any change of them: totals, box and profiles kept across an
    // edit would describe points that the track no longer holds.
    cache_ = {};
    return segments_;
}

} // namespace fdb
