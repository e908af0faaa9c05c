/*
 * Builds one track for an activity from the pieces its laps, legs and transitions hold, and makes
 * courses from runs. A run's or leg's own track comes first; the lap tracks are merged only where
 * it is absent. MergeLapTracks carries the end of one lap over to the next, so the laps have to
 * come in order of time for the pauses to be found.
 */
#include "fdb/course/Course.h"
#include "fdb/history/History.h"
#include "glo/win/DebugServer.h"
#include "glo/win/LocalizedTime.h"

#include <utility>

namespace fdb {
namespace {

/// A longer gap between two laps is a pause.
constexpr glo::TimeSpan_t MaxSeamlessGap{2};

// Turns an empty track into an absent one, so that callers need only test for presence.
glo::Optional_t<FitnessTrack_t> UnlessEmpty(FitnessTrack_t track)
{
    if (track.IsEmpty())
        return {};
    return track;
}

void AppendIfPresent(FitnessTrack_t& track, const glo::Optional_t<FitnessTrack_t>& more)
{
    if (more)
        track.AppendTrack(*more);
}

void AppendLapTrack(FitnessTrack_t& track, const Lap_t& lap, const glo::Optional_t<glo::Time_t>& previousLapEnd)
{
    if (!lap.GetTrack())
        return;

    // Only a lap that brings a track needs its start; one with neither adds nothing and is passed over.
    const glo::Time_t start = *lap.GetStartTime();
    // After a lap that ends at 100, one starting at 102 still continues its segment and one at 103
    // begins a new one. Without a previous lap this is false.
    bool isSeamless = previousLapEnd && start - *previousLapEnd <= MaxSeamlessGap;
    if (auto& log = win::DebugServer_t::Instance(); log.IsEnabled()) {
        log << "Lap of " << win::LocalizedTime_t{start}.FormatDateTime();
        if (previousLapEnd)
            log << " after a lap that ended " << win::LocalizedTime_t{*previousLapEnd}.FormatDateTime();
        log << (isSeamless ? " continues its segment\n" : " begins a segment\n");
    }

    for (const TrackSegment_t& segment : lap.GetTrack()->GetSegments()) {
        // The exchange clears the flag, so only the lap's first segment can be joined; the pauses
        // between its own segments stay.
        if (std::exchange(isSeamless, false))
            track.MergeIntoLastSegment(segment);
        else
            track.AppendSegment(segment);
    }
}

} // namespace

glo::Optional_t<FitnessTrack_t> History_t::MergeLapTracks(const Laps_t& laps,
                                                          glo::Optional_t<glo::Time_t>& previousLapEnd)
{
    FitnessTrack_t track;
    for (const Lap_t& lap : laps) {
        AppendLapTrack(track, lap, previousLapEnd);
        // A next lap that starts before this one ends has a negative gap, which joins like one of none: the end
        // needs no clipping to that start.
        previousLapEnd = lap.GetEndTime();
    }
    return UnlessEmpty(std::move(track));
}

glo::Optional_t<FitnessTrack_t> History_t::GetRunTrack(glo::Time_t runStart) const
{
    // The laps are found by start time alone, and a run with neither track nor laps does not end
    // the search through the sports.
    for (const auto& [sport, runs] : runsBySport_) {
        const auto run = runs.find(runStart);
        if (run == runs.end())
            continue;
        if (run->GetTrack())
            return run->GetTrack();
        if (lapsByRun_.contains(runStart)) {
            glo::Optional_t<glo::Time_t> previousLapEnd;
            return MergeLapTracks(GetRunLaps(runStart), previousLapEnd);
        }
    }
    return {};
}

glo::Optional_t<FitnessTrack_t> History_t::CombineMultisportTrack(const MultisportSession_t& session) const
{
    const auto start = session.GetStartTime();
    if (!start || !sessions_.contains(*start) || !legsBySession_.contains(*start))
        return {};

    FitnessTrack_t track;
    glo::Optional_t<glo::Time_t> previousLapEnd;
    const Transitions_t& transitions = GetTransitions(*start);
    auto transition = transitions.begin();
    // Moves the shared iterator forward only. The legs must come oldest first: for an earlier leg
    // `end` would lie behind the iterator, and the loop would run past the last transition.
    const auto appendTransitionsUpTo = [&](Transitions_t::const_iterator end) {
        for (; transition != end; ++transition)
            AppendIfPresent(track, transition->GetTrack());
    };

    for (const MultisportRun_t& leg : GetLegs(*start)) {
        const glo::Time_t legStart = *leg.GetStartTime();
        // With legs at 0 and 600 and a transition at 580, lower_bound(600) lies past the
        // transition, so it goes between the two. One at exactly 600 follows the second leg.
        appendTransitionsUpTo(transitions.lower_bound(legStart));
        if (leg.GetTrack())
            track.AppendTrack(*leg.GetTrack());
        else
            AppendIfPresent(track, MergeLapTracks(GetLegLaps(legStart), previousLapEnd));
    }
    appendTransitionsUpTo(transitions.end());
    return UnlessEmpty(std::move(track));
}

Course_t AbstractRun_t::MakeCourse(const std::wstring& name) const
{
    return {name, {}, track_, notes_, Creator_t::ThisApplication()};
}

glo::AutoPtr_t<Course_t> History_t::MakeCourse(glo::Time_t runStart, ftx::Sport_t sport, const std::wstring& name) const
{
    const auto runs = runsBySport_.find(sport);
    if (runs == runsBySport_.end())
        return {};
    const auto run = runs->second.find(runStart);
    if (run == runs->second.end())
        return {};

    // The run's own MakeCourse brings only the track that the run itself holds; GetRunTrack also
    // finds one merged from the laps.
    auto course = glo::MakeAuto<Course_t>(run->MakeCourse(name));
    if (auto track = GetRunTrack(runStart))
        course->SetTrack(std::move(track));

    Course_t::Laps_t laps;
    std::int32_t lapNumber = 0;
    for (const Lap_t& lap : GetRunLaps(runStart))
        laps.emplace_back(++lapNumber, MakeCourseLapPositions(lap), lap.GetAveragePower());
    course->SetLaps(std::move(laps));
    return course;
}

} // namespace fdb
