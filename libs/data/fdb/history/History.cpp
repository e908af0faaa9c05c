/*
 * Keeps activities, sessions and their children in separate maps and sets, joined only by the
 * parent's start time. The Add methods don't check that the parent exists, so children may be
 * added before it. Lookups never create entries, while adding and merging do.
 */
#include "fdb/history/History.h"

#include <utility>

namespace fdb {
namespace {

template <class Children>
const Children& GetChildren(const std::map<glo::Time_t, Children>& byParent, glo::Time_t parentStart)
{
    // Outlives the call, so a missing parent can still yield a reference.
    static const Children none;
    const auto found = byParent.find(parentStart);
    return found == byParent.end() ? none : found->second;
}

template <class Sets>
void MoveInto(Sets& target, Sets& source)
{
    // Merging moves over only nodes whose key the target lacks: laps starting at 0 and 60 merged
    // with laps at 0 and 90 give 0, 60 and 90, with the target's own lap at 0.
    for (auto& [key, nodes] : source)
        target[key].merge(nodes);
}

} // namespace

History_t::History_t()
    : runsBySport_{{ftx::Sport_t::Running, {}}, {ftx::Sport_t::Biking, {}}, {ftx::Sport_t::Other, {}}}
{
}

const Laps_t& History_t::GetRunLaps(glo::Time_t runStart) const
{
    return GetChildren(lapsByRun_, runStart);
}

const Transitions_t& History_t::GetTransitions(glo::Time_t sessionStart) const
{
    return GetChildren(transitionsBySession_, sessionStart);
}

const Legs_t& History_t::GetLegs(glo::Time_t sessionStart) const
{
    return GetChildren(legsBySession_, sessionStart);
}

const Laps_t& History_t::GetLegLaps(glo::Time_t legStart) const
{
    return GetChildren(lapsByLeg_, legStart);
}

void History_t::AddRun(ftx::Sport_t sport, Run_t run)
{
    runsBySport_[sport].insert(std::move(run));
}

void History_t::AddRunLap(glo::Time_t runStart, Lap_t lap)
{
    lapsByRun_[runStart].insert(std::move(lap));
}

void History_t::AddSession(MultisportSession_t session)
{
    sessions_.insert(std::move(session));
}

void History_t::AddTransition(glo::Time_t sessionStart, MultisportTransition_t transition)
{
    transitionsBySession_[sessionStart].insert(std::move(transition));
}

void History_t::AddLeg(glo::Time_t sessionStart, MultisportRun_t leg)
{
    legsBySession_[sessionStart].insert(std::move(leg));
}

void History_t::AddLegLap(glo::Time_t legStart, Lap_t lap)
{
    lapsByLeg_[legStart].insert(std::move(lap));
}

void History_t::Append(History_t other)
{
    // Runs are matched within one sport, but laps by start time alone, so runs of two sports that
    // start together share their laps.
    MoveInto(runsBySport_, other.runsBySport_);
    MoveInto(lapsByRun_, other.lapsByRun_);
    sessions_.merge(other.sessions_);
    MoveInto(transitionsBySession_, other.transitionsBySession_);
    MoveInto(legsBySession_, other.legsBySession_);
    MoveInto(lapsByLeg_, other.lapsByLeg_);
}

std::size_t History_t::CountActivities() const
{
    // A session counts once, whatever its legs: two runs and a session of three legs make 3.
    std::size_t count = sessions_.size();
    for (const auto& [sport, runs] : runsBySport_)
        count += runs.size();
    return count;
}

} // namespace fdb
