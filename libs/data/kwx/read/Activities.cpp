#include "kwx/read/Activities.h"

#include "fdb/conversion/Tokens.h"
#include "fdb/history/History.h"
#include "ko2/KorrimoDatabase.h"

#include <cstdint>
#include <utility>

namespace kwx {
namespace {

// The whole list and the one-session form read a session alike except for how they number its transitions, so both
// go through ReadSession rather than through separate passes for the first and the next sports. Every leg has a start
// time: its node takes it from its first lap, and an activity without laps fails in that node's constructor, so no
// leg needs to be skipped for lacking one.
enum class Numbering_t { ByTransition, ByLeg };

void ReadLeg(fdb::History_t& history, glo::Time_t sessionStart, const ko2::Activity_t& element)
{
    fdb::MultisportRun_t leg{element};
    const glo::Time_t start = *leg.GetStartTime();
    history.AddLeg(sessionStart, std::move(leg));

    std::int32_t number = 0;
    for (const ko2::ActivityLap_t& lap : element.laps)
        history.AddLegLap(start, fdb::Lap_t{lap, ++number});
}

void ReadSession(fdb::History_t& history, const ko2::MultiSportSession_t& element, Numbering_t numbering)
{
    fdb::MultisportSession_t session{element};
    // The legs and the transitions go under the session's own start time, not its Id, for both forms: the history
    // finds them by that time alone, so filed under an Id that differs from it they would be lost (see ReadRun).
    const glo::Time_t start = *session.GetStartTime();
    history.AddSession(std::move(session));
    ReadLeg(history, start, element.firstSport.activity);

    std::int32_t number = 0;
    for (const ko2::NextSport_t& next : element.nextSports) {
        if (next.transition || numbering == Numbering_t::ByLeg)
            ++number;
        if (next.transition)
            history.AddTransition(start, fdb::MultisportTransition_t{*next.transition, number});
        ReadLeg(history, start, next.activity);
    }
}

} // namespace

void ReadActivities(const xml::WildcardPtr_t& root, fdb::History_t& history)
{
    history.Clear();
    const auto* database = root.Find<ko2::KorrimoDatabase_t>();
    if (!database || !database->activities)
        return;

    for (const ko2::Activity_t& activity : database->activities->activities)
        ReadRun(history, activity);
    for (const ko2::MultiSportSession_t& session : database->activities->multiSportSessions)
        ReadSession(history, session, Numbering_t::ByTransition);
}

// The laps of a run or leg, and the legs of a session, are filed under its own start time, by which the history
// looks them up: filed under an Id that differs from it, they could never be found again, and the run would be lost
// at the next export.

void ReadRun(fdb::History_t& history, const ko2::Activity_t& element)
{
    fdb::Run_t run{element};
    const glo::Time_t start = *run.GetStartTime();
    history.AddRun(fdb::FromToken<ftx::Sport_t>(element.sport.Get()), std::move(run));

    std::int32_t number = 0;
    for (const ko2::ActivityLap_t& lap : element.laps)
        history.AddRunLap(start, fdb::Lap_t{lap, ++number});
}

void ReadMultiSportSession(fdb::History_t& history, const ko2::MultiSportSession_t& element)
{
    ReadSession(history, element, Numbering_t::ByLeg);
}

} // namespace kwx
