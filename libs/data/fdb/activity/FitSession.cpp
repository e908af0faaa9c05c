/*
 * Turns the activity and session messages of a FIT file into the values that model objects start
 * from. Both constructors at the end pass their own kind to ParseFitSession and hand the resulting
 * record, with no track, to another constructor of their class. A bad activity type or a missing
 * lap count throws, whereas an invalid start time comes back absent. The steps write to the log as
 * they go, so it shows how far a failed import came.
 */
#include "fdb/activity/FitSession.h"

#include "fdb/Exception.h"
#include "fdb/activity/MultisportRun.h"
#include "fdb/activity/Run.h"
#include "fit/MessageParser.h"
#include "fit/Time.h"
#include "fit/profile/Fields.h"
#include "glo/win/DebugServer.h"
#include "glo/win/LocalizedTime.h"

#include <utility>

namespace fdb {

FitActivityKind_t GetFitActivityKind(const fit::Message_t& activity)
{
    const fit::ActivityType_t type = activity.GetRaw(fit::activity::Type);
    // The number of sessions counts as much as the type: a "manual" activity with two sessions is
    // multisport. A missing number counts as 0, which leaves the decision to the type.
    if (type == fit::ActivityType_t::AutoMultisport || activity.Get(fit::activity::NumSessions).GetOr(0) > 1)
        return FitActivityKind_t::Multisport;
    if (type != fit::ActivityType_t::Manual)
        throw InvalidFitData_t{L"Invalid activity type"};
    return FitActivityKind_t::SingleSport;
}

ftx::Sport_t GetFitSport(fit::Sport_t sport, win::DebugServer_t& log)
{
    // Only these two sports are logged. Others go on to ToDeviceSport without a line.
    if (sport == fit::Sport_t::Running)
        log << "\nFitDataConvertor_t: Sport = Running";
    else if (sport == fit::Sport_t::Cycling)
        log << "\nFitDataConvertor_t: Sport = Biking";
    return fit::ToDeviceSport(sport);
}

ftx::Sport_t GetFitSessionSport(const fit::Message_t& session, win::DebugServer_t& log)
{
    return GetFitSport(session.GetRaw(fit::session::Sport), log);
}

glo::Optional_t<glo::Time_t> GetFitSessionStartTime(const fit::Message_t& session, double timeOffset,
                                                    win::DebugServer_t& log)
{
    // The raw number is kept for the log, where it still shows what the file held when no valid
    // time can be made of it.
    const std::uint32_t raw = session.GetRaw(fit::session::StartTime);
    const auto start = fit::ToTime(raw, timeOffset);
    log << "\nFitDataConvertor_t: Start time " << raw << " is "
        << (start ? win::LocalizedTime_t{*start}.FormatDateTime() : L"invalid");
    return start;
}

RunWorkout_t ParseFitSession(const fit::Message_t& session, FitActivityKind_t kind, win::DebugServer_t& log)
{
    log << "\nFitDataConvertor_t: Enter Session Message Parsing";
    // This last index stands when the session does not name its first lap.
    RunWorkout_t record{.lastLapIndex = 1};
    if (kind == FitActivityKind_t::Multisport) {
        log << "\nFitDataConvertor_t: Setting state for multisport";
        record.programType = RunWorkout_t::Program_t::AutoMultisport;
        record.multisport = RunWorkout_t::Multisport_t::Yes;
    }
    if (const auto firstLap = session.Get(fit::session::FirstLapIndex)) {
        const auto lapCount = session.Get(fit::session::NumLaps);
        if (!lapCount)
            throw InvalidFitData_t{L"Session had invalid number of laps"};
        record.firstLapIndex = *firstLap;
        // The last index is one past the session's final lap: a first lap of 3 and a count of 2
        // give 3 and 5, for laps 3 and 4.
        record.lastLapIndex = *firstLap + *lapCount;
    }
    record.sport = GetFitSessionSport(session, log);
    return record;
}

Run_t::Run_t(glo::Time_t startTime, const fit::Message_t& session, Creator_t creator, win::DebugServer_t& log)
    : Run_t(startTime, {}, ParseFitSession(session, FitActivityKind_t::SingleSport, log), std::move(creator))
{
}

MultisportRun_t::MultisportRun_t(glo::Time_t startTime, const fit::Message_t& session, Creator_t creator,
                                 win::DebugServer_t& log)
    : MultisportRun_t(startTime, {}, ParseFitSession(session, FitActivityKind_t::Multisport, log), std::move(creator))
{
}

} // namespace fdb
