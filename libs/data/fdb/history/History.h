#pragma once

#include "fdb/Forward.h"
#include "fdb/activity/Lap.h"
#include "fdb/activity/MultisportRun.h"
#include "fdb/activity/MultisportSession.h"
#include "fdb/activity/MultisportTransition.h"
#include "fdb/activity/Run.h"
#include "fdb/history/NodeSet.h"
#include "ftx/Sport.h"
#include "glo/Time.h"

#include <cstddef>
#include <map>
#include <string>

namespace fdb {

class Course_t;

using Runs_t = NodeSet_t<Run_t>;
using Laps_t = NodeSet_t<Lap_t>;
using Sessions_t = NodeSet_t<MultisportSession_t>;
using Legs_t = NodeSet_t<MultisportRun_t>;
using Transitions_t = NodeSet_t<MultisportTransition_t>;

/// A collection of activities and multisport sessions with everything below them, as it travels between files,
/// devices and the database. Children are kept under the start time of their parent. A node is not added where
/// one with its start time is already.
class History_t {
public:
    History_t();

    /// The activities of a FIT file; none when it has no session. For `timeOffset` see fit::ToTime. `deviceName`
    /// becomes the name of their creator. Throws InvalidFitData_t, and glo::OutOfRange_t for an impossible lap
    /// position or time.
    History_t(const fit::MessageParser_t& parser, double timeOffset, const std::wstring& deviceName,
              win::DebugServer_t& log);

    /// Has an entry for every sport.
    const std::map<ftx::Sport_t, Runs_t>& RunsBySport() const { return runsBySport_; }
    const std::map<glo::Time_t, Laps_t>& LapsByRun() const { return lapsByRun_; }
    const Sessions_t& Sessions() const { return sessions_; }
    const std::map<glo::Time_t, Transitions_t>& TransitionsBySession() const { return transitionsBySession_; }
    const std::map<glo::Time_t, Legs_t>& LegsBySession() const { return legsBySession_; }
    const std::map<glo::Time_t, Laps_t>& LapsByLeg() const { return lapsByLeg_; }

    /// The children of the node that starts at that time; none when there is no such node.
    const Laps_t& GetRunLaps(glo::Time_t runStart) const;
    const Transitions_t& GetTransitions(glo::Time_t sessionStart) const;
    const Legs_t& GetLegs(glo::Time_t sessionStart) const;
    const Laps_t& GetLegLaps(glo::Time_t legStart) const;

    /// The session with the same start time, or the end of Sessions().
    Sessions_t::const_iterator FindSession(const MultisportSession_t& session) const { return sessions_.find(session); }

    void AddRun(ftx::Sport_t sport, Run_t run);
    void AddRunLap(glo::Time_t runStart, Lap_t lap);
    void AddSession(MultisportSession_t session);
    void AddTransition(glo::Time_t sessionStart, MultisportTransition_t transition);
    void AddLeg(glo::Time_t sessionStart, MultisportRun_t leg);
    void AddLegLap(glo::Time_t legStart, Lap_t lap);
    void Append(History_t other);
    void Clear() { *this = {}; }

    /// Single-sport activities and multisport sessions.
    std::size_t CountActivities() const;
    bool IsEmpty() const { return CountActivities() == 0; }

    /// The tracks of the laps as one; absent when none has any. A lap that begins within two seconds of the previous
    /// one's end continues its segment. `previousLapEnd` carries that end from one call to the next.
    static glo::Optional_t<FitnessTrack_t> MergeLapTracks(const Laps_t& laps,
                                                          glo::Optional_t<glo::Time_t>& previousLapEnd);
    /// The activity's own track, or else that of its laps.
    glo::Optional_t<FitnessTrack_t> GetRunTrack(glo::Time_t runStart) const;
    /// The tracks of the session's legs and transitions, each beginning a segment.
    glo::Optional_t<FitnessTrack_t> CombineMultisportTrack(const MultisportSession_t& session) const;
    /// A course that follows the activity, lap for lap. Empty when there is no such activity.
    glo::AutoPtr_t<Course_t> MakeCourse(glo::Time_t runStart, ftx::Sport_t sport, const std::wstring& name) const;

private:
    std::map<ftx::Sport_t, Runs_t> runsBySport_;
    std::map<glo::Time_t, Laps_t> lapsByRun_;
    Sessions_t sessions_;
    std::map<glo::Time_t, Transitions_t> transitionsBySession_;
    std::map<glo::Time_t, Legs_t> legsBySession_;
    std::map<glo::Time_t, Laps_t> lapsByLeg_;
};

} // namespace fdb
