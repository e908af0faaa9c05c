#include "fdb/Exception.h"
#include "fdb/activity/FitSession.h"
#include "fdb/history/History.h"
#include "fit/MessageParser.h"
#include "fit/Time.h"
#include "fit/profile/Fields.h"
#include "glo/NumberText.h"
#include "glo/win/DebugServer.h"
#include "ioa/UnitTime.h"

#include <fmt/xchar.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <map>
#include <utility>
#include <vector>

namespace fdb {
namespace {

/// Messages in the order of their index, where the first of each index counts. Those without one follow in file order,
/// each kept: were they one index among others, every session or lap but the first of a file that numbers none would be
/// lost.
class IndexedMessages_t {
public:
    void Add(const fit::Message_t& message, const fit::Field_t<std::uint16_t>& indexField)
    {
        const std::size_t arrival = message.Get(indexField) ? 0 : messages_.size();
        messages_.try_emplace({message.GetRaw(indexField), arrival}, &message);
    }

    std::vector<fit::Message_t> ToList() const
    {
        std::vector<fit::Message_t> list;
        list.reserve(messages_.size());
        for (const auto& [key, message] : messages_)
            list.push_back(*message);
        return list;
    }

private:
    std::map<std::pair<std::uint16_t, std::size_t>, const fit::Message_t*> messages_;
};

/// The messages that sum up a file.
struct Summary_t {
    const fit::Message_t* activity = nullptr;
    std::vector<fit::Message_t> sessions;
    std::vector<fit::Message_t> laps;
};

/// The text names the message, for the import and the transfer show it as the reason a file was not taken.
const fit::Message_t& RequireData(const fit::Message_t& message, std::wstring_view name)
{
    if (message.data.empty())
        throw InvalidFitData_t{fmt::format(L"{} message: no fields", name)};
    return message;
}

Summary_t CollectMessages(const fit::MessageParser_t& parser)
{
    const fit::Message_t* activity = nullptr;
    IndexedMessages_t sessions;
    IndexedMessages_t laps;
    // Those three kinds alone, in file order, so that the first fault of the file is the one reported.
    std::vector<std::uint32_t> places;
    for (const fit::MessageNumber_t number :
         {fit::MessageNumber_t::Session, fit::MessageNumber_t::Lap, fit::MessageNumber_t::Activity})
        std::ranges::copy(parser.GetPlaces(number), std::back_inserter(places));
    std::ranges::sort(places);
    for (const std::uint32_t place : places) {
        const fit::Message_t& message = parser.GetMessages()[place];
        if (message.number == fit::MessageNumber_t::Session) {
            sessions.Add(RequireData(message, L"Session"), fit::session::MessageIndex);
        } else if (message.number == fit::MessageNumber_t::Lap) {
            laps.Add(RequireData(message, L"Lap"), fit::lap::MessageIndex);
        } else if (message.number == fit::MessageNumber_t::Activity) {
            activity = &RequireData(message, L"Activity");
            if (const fit::Event_t event = activity->GetRaw(fit::activity::Event); event != fit::Event_t::Activity)
                throw InvalidFitData_t{fmt::format(L"Activity message: event {}, expected {}",
                                                   static_cast<unsigned>(event),
                                                   static_cast<unsigned>(fit::Event_t::Activity))};
        }
    }
    return {activity, sessions.ToList(), laps.ToList()};
}

void TraceSessionCount(const Summary_t& summary, win::DebugServer_t& log)
{
    const std::size_t found = summary.sessions.size();
    if (!summary.activity)
        log << "\nFitDataConvertor_t: No activity message. Sessions found: " << found;
    else if (const auto announced = summary.activity->Get(fit::activity::NumSessions); announced && *announced != found)
        log << "\nFitDataConvertor_t: Sessions announced: " << *announced << ", found: " << found;
}

FitActivityKind_t GetKind(const Summary_t& summary)
{
    if (summary.activity)
        return GetFitActivityKind(*summary.activity);
    return summary.sessions.size() == 1 ? FitActivityKind_t::SingleSport : FitActivityKind_t::Multisport;
}

/// A session or a lap with its place in time.
struct Span_t {
    fit::Message_t message;
    glo::Time_t start;
    glo::Time_t end;
    /// Where a lap's track begins when that is before the lap.
    glo::Optional_t<glo::Time_t> trackStart = {};
    /// For a stretch that the file's laps leave out, which has no message of its own, where the records that it
    /// counts end: its track, as the last lap's, may reach further.
    glo::Optional_t<glo::Time_t> gapEnd = {};
};

/// Lays spans end to end. It adds up milliseconds and rounds each boundary once, so that laps and sessions that
/// end together do so in whole seconds as well.
class Timeline_t {
public:
    explicit Timeline_t(glo::Time_t origin) : origin_(origin) {}

    Span_t Append(fit::Message_t message, std::uint32_t milliseconds)
    {
        const glo::Time_t start = GetEnd();
        milliseconds_ += milliseconds;
        return {message, start, GetEnd()};
    }

    glo::Time_t GetEnd() const { return origin_ + glo::TimeSpan_t{milliseconds_ / 1000}; }

private:
    glo::Time_t origin_;
    double milliseconds_ = 0;
};

std::vector<Span_t> LayOutSessions(const std::vector<fit::Message_t>& sessions, glo::Time_t origin)
{
    Timeline_t timeline{origin};
    std::vector<Span_t> spans;
    for (const fit::Message_t& session : sessions) {
        const auto length = session.Get(fit::session::TotalElapsedTime);
        if (!length)
            throw InvalidFitData_t{L"Run had invalid total_timer_time\n"};
        spans.push_back(timeline.Append(session, *length));
    }
    return spans;
}

/// Where a lap begins by its own start time, when that lies after the end of the laps before it and before `last`:
/// some units start each lap a second after the end of the one before, and the laps after such a gap begin later
/// than their lengths alone would say.
glo::Optional_t<glo::Time_t> GetOwnStart(const fit::Message_t& lap, double timeOffset, glo::Time_t earliest,
                                         glo::Time_t last)
{
    const auto start = fit::ToTime(lap.GetRaw(fit::lap::StartTime), timeOffset);
    if (!start || *start <= earliest || *start >= last)
        return {};
    return start;
}

/// The laps in the order of their own start times where every lap has one, for some units number them backwards;
/// else, or for laps that start together, in the order of their indexes.
std::vector<fit::Message_t> InTimeOrder(std::vector<fit::Message_t> laps, double timeOffset)
{
    std::vector<std::pair<glo::Time_t, std::size_t>> starts;
    starts.reserve(laps.size());
    for (const fit::Message_t& lap : laps) {
        const auto start = fit::ToTime(lap.GetRaw(fit::lap::StartTime), timeOffset);
        if (!start)
            return laps;
        starts.emplace_back(*start, starts.size());
    }
    if (std::ranges::is_sorted(starts))
        return laps;
    std::ranges::sort(starts);
    std::vector<fit::Message_t> ordered;
    ordered.reserve(laps.size());
    for (const auto& [start, place] : starts)
        ordered.push_back(laps[place]);
    return ordered;
}

/// Cuts a lap that runs past `reach`, and its times with it, so that no lap lasts longer than what the file recorded.
void CutAt(Span_t& span, glo::Time_t reach)
{
    if (span.end <= reach)
        return;
    span.start = std::min(span.start, reach);
    span.end = reach;
    const auto milliseconds = static_cast<std::uint32_t>((reach - span.start).GetSeconds() * 1000);
    for (const auto& field : {fit::lap::TotalElapsedTime, fit::lap::TotalTimerTime}) {
        if (const auto length = span.message.Get(field); length && *length > milliseconds)
            span.message.Set(field, milliseconds);
    }
}

/// Drops the laps of no length, except the last, and closes the gaps in the indexes. The laps are laid out once for
/// all the sessions of the file, so the report of their indexes is written once, not once a session. Each lap follows
/// the one before it, the first the session's start, or begins at its own start time after a gap, up to the end of the
/// last session. No lap reaches past `reach`.
std::vector<Span_t> LayOutLaps(const std::vector<fit::Message_t>& laps, glo::Time_t origin, double timeOffset,
                               glo::Time_t last, glo::Time_t reach)
{
    Timeline_t timeline{origin};
    std::vector<Span_t> spans;
    std::wstring report;
    for (const fit::Message_t& lap : laps) {
        const auto index = static_cast<std::uint16_t>(spans.size());
        if (const std::uint16_t found = lap.GetRaw(fit::lap::MessageIndex); found != index) {
            report += L"Problem with Lap Index. Expected Index:" + glo::ToWString(index) + L" Encountered:" +
                      glo::ToWString(found) + L'\n';
        }
        const auto length = lap.Get(fit::lap::TotalElapsedTime);
        if (!length)
            throw InvalidFitData_t{L"Lap " + glo::ToWString(index) + L" had invalid total_timer_time\n"};
        if (*length == 0 && &lap != &laps.back())
            continue;
        if (const auto start = GetOwnStart(lap, timeOffset, timeline.GetEnd(), last))
            timeline = Timeline_t{*start};
        spans.push_back(timeline.Append(lap, *length));
        spans.back().message.Set(fit::lap::MessageIndex, index);
        CutAt(spans.back(), reach);
    }
    if (!report.empty())
        win::DebugServer_t::Log(L'\n' + report);
    return spans;
}

/// The end of what the file holds: its last session's, or its last record's when that comes later.
glo::Time_t GetReach(const std::vector<Span_t>& sessions, const FitnessTrack_t& track)
{
    const glo::Time_t end = sessions.back().end;
    return track.IsEmpty() ? end : std::max(end, track.GetLast().time);
}

/// Whether some session of the file takes laps: every run does, and every leg, but no transition. A session of
/// transitions alone reads no lap, so a damaged one does not fail it.
bool TakeLaps(FitActivityKind_t kind, const std::vector<Span_t>& sessions)
{
    return kind == FitActivityKind_t::SingleSport || std::ranges::any_of(sessions, [](const Span_t& session) {
               return session.message.GetRaw(fit::session::Sport) != fit::Sport_t::Transition;
           });
}

/// Looks for the faults of the sessions and their laps in the order in which a reader meets them: each session's
/// length and, for a run or a leg, its lap range, and the lengths of the laps at the first session that takes them.
/// The sessions and the laps are laid out each all at once, so without this a file with faults in both would report
/// another one than the first. Gives back the sessions.
const std::vector<fit::Message_t>& CheckInReadingOrder(FitActivityKind_t kind, const Summary_t& summary,
                                                       double timeOffset)
{
    bool lapsRead = false;
    for (const fit::Message_t& session : summary.sessions) {
        if (!session.Get(fit::session::TotalElapsedTime))
            throw InvalidFitData_t{L"Run had invalid total_timer_time\n"};
        if (kind == FitActivityKind_t::Multisport && session.GetRaw(fit::session::Sport) == fit::Sport_t::Transition)
            continue;
        if (session.Get(fit::session::FirstLapIndex) && !session.Get(fit::session::NumLaps))
            throw InvalidFitData_t{L"Session had invalid number of laps"};
        if (std::exchange(lapsRead, true))
            continue;
        const std::vector<fit::Message_t> laps = InTimeOrder(summary.laps, timeOffset);
        std::uint16_t index = 0;
        for (const fit::Message_t& lap : laps) {
            const auto length = lap.Get(fit::lap::TotalElapsedTime);
            if (!length)
                throw InvalidFitData_t{L"Lap " + glo::ToWString(index) + L" had invalid total_timer_time\n"};
            if (*length != 0 || &lap == &laps.back())
                ++index;
        }
    }
    return summary.sessions;
}

/// Builds the nodes of one file, which has at least one session.
class FitDataConvertor_t {
public:
    FitDataConvertor_t(const fit::MessageParser_t& parser, const Summary_t& summary, double timeOffset,
                       const std::wstring& deviceName, win::DebugServer_t& log)
        : parser_(parser),
          timeOffset_(timeOffset),
          log_(log),
          kind_(GetKind(summary)),
          start_(GetStart(summary.sessions.front())),
          creator_(parser, deviceName),
          track_(parser, timeOffset),
          sessions_(LayOutSessions(CheckInReadingOrder(kind_, summary, timeOffset), start_)),
          reach_(GetReach(sessions_, track_)),
          laps_(TakeLaps(kind_, sessions_) ? LayOutLaps(InTimeOrder(summary.laps, timeOffset), start_, timeOffset,
                                                        sessions_.back().end, reach_)
                                           : std::vector<Span_t>{})
    {
    }

    History_t Convert() const { return kind_ == FitActivityKind_t::SingleSport ? MakeRuns() : MakeMultisportSession(); }

private:
    glo::Time_t GetStart(const fit::Message_t& session) const
    {
        const auto start = GetFitSessionStartTime(session, timeOffset_, log_);
        if (!start)
            throw InvalidFitData_t{L"Run had invalid initial start time\n"};
        return *start;
    }

    /// A lap belongs to the run in which it starts; the last run takes all that are left. Were every lap of the file
    /// given to every run, each would be counted once per run and the runs' laps would reach past their own ends. So
    /// the laps of each run are numbered from 1 by their place in it, not by their place in the file.
    History_t MakeRuns() const
    {
        History_t history;
        auto next = laps_.begin();
        for (const Span_t& session : sessions_) {
            history.AddRun(GetFitSessionSport(session.message, log_),
                           Run_t{session.start, session.message, creator_, log_});
            const bool isLast = &session == &sessions_.back();
            const auto first = next;
            while (next != laps_.end() && (isLast || next->start < session.end))
                ++next;
            std::int32_t number = 1;
            for (const Span_t& span :
                 Covering(first, next, session.start, session.end, isLast ? reach_ : session.end)) {
                Lap_t lap = MakeLap(span);
                lap.SetLapNumber(number++);
                history.AddRunLap(session.start, std::move(lap));
            }
        }
        return history;
    }

    /// A lap belongs to the leg that it lies wholly in. A leg is an activity of its own: what its laps leave out
    /// becomes laps of it as in a run, or it would show less than it lasted and a leg without laps would keep none of
    /// its records, and its laps are numbered by their place in it, as a run's are and as a document numbers them.
    History_t MakeMultisportSession() const
    {
        History_t history;
        history.AddSession(MultisportSession_t{start_});
        // A file numbers no transition itself: each takes its place among the session's transitions, from 1, and so
        // its name ("Transition 2" for the second).
        std::int32_t transitionNumber = 0;
        for (const Span_t& session : sessions_) {
            if (session.message.GetRaw(fit::session::Sport) == fit::Sport_t::Transition) {
                history.AddTransition(start_, MakeTransition(session, ++transitionNumber));
                continue;
            }
            history.AddLeg(start_, MultisportRun_t{session.start, session.message, creator_, log_});
            auto first = laps_.end();
            auto last = laps_.end();
            for (auto lap = laps_.begin(); lap != laps_.end(); ++lap) {
                if (session.start <= lap->start && lap->end <= session.end) {
                    first = first == laps_.end() ? lap : first;
                    last = std::next(lap);
                }
            }
            std::int32_t number = 1;
            for (const Span_t& span : Covering(first, last, session.start, session.end, session.end)) {
                Lap_t lap = MakeLap(span);
                lap.SetLapNumber(number++);
                history.AddLegLap(session.start, std::move(lap));
            }
        }
        return history;
    }

    /// The laps of a session, whose tracks together hold every record from `start` up to `reach`: the first reaches
    /// back to the start, each up to the next one's start, and the last to the reach. Some units start each lap a
    /// second after the end of the one before, so that laps laid end to end stop short of the session and would leave
    /// records in no lap; and a first lap may begin after the session. Only the tracks reach further; the laps keep
    /// their times. A longer stretch of the session up to `end` that no lap covers and whose records span some time
    /// becomes a lap of its own, made from those records: an activity's totals are those of its laps, in the database
    /// and in the documents alike, and would otherwise leave the stretch out.
    std::vector<Span_t> Covering(std::vector<Span_t>::const_iterator first, std::vector<Span_t>::const_iterator last,
                                 glo::Time_t start, glo::Time_t end, glo::Time_t reach) const
    {
        constexpr glo::TimeSpan_t Second{1};
        std::vector<Span_t> laps;
        // The laps of a run are kept by their starts, so a stretch after a lap of no length, which would start with
        // it, is left to that lap's track.
        const auto addGap = [&](glo::Time_t from, glo::Time_t to) {
            if (to - from <= Second || (!laps.empty() && laps.back().start == from) ||
                track_.Extract(from, to).GetTotalTime() <= glo::TimeSpan_t{})
                return false;
            laps.push_back({fit::Message_t{fit::MessageNumber_t::Lap}, from, to, {}, to});
            return true;
        };
        if (first == last) {
            // A session without laps is one stretch: its records would otherwise be in no lap, and so nowhere.
            if (addGap(start, end) && laps.back().end < reach)
                laps.back().end = reach;
            return laps;
        }
        if (start < first->start && !addGap(start, first->start))
            laps.push_back({first->message, first->start, first->end, start});
        else
            laps.push_back(*first);
        for (auto lap = std::next(first); lap != last; ++lap) {
            if (Span_t& before = laps.back(); !addGap(before.end, lap->start) && before.end < lap->start - Second)
                before.end = lap->start - Second;
            laps.push_back(*lap);
        }
        addGap(laps.back().end, end);
        if (laps.back().end < reach)
            laps.back().end = reach;
        return laps;
    }

    Lap_t MakeLap(const Span_t& lap) const
    {
        if (lap.gapEnd) {
            const FitnessTrack_t counted = track_.Extract(lap.start, *lap.gapEnd);
            return {ftx::Lap_t{.startTime = lap.start,
                               .totalTime = counted.GetTotalTime(),
                               .distance = static_cast<float>(counted.GetDistance())},
                    0, track_.Extract(lap.start, lap.end)};
        }
        return {lap.message, lap.start, lap.end, track_, timeOffset_, parser_, lap.trackStart};
    }

    /// A transition goes by its own start time, and only without one by its place in the row: without any start time
    /// it could not be kept among its session's transitions, which are ordered by it.
    MultisportTransition_t MakeTransition(Span_t session, std::int32_t number) const
    {
        if (!GetFitSessionStartTime(session.message, timeOffset_, log_))
            session.message.Set(fit::session::StartTime, ioa::ToUnitTime(session.start));
        return {session.message, track_, timeOffset_, number};
    }

    const fit::MessageParser_t& parser_;
    const double timeOffset_;
    win::DebugServer_t& log_;
    const FitActivityKind_t kind_;
    const glo::Time_t start_;
    const Creator_t creator_;
    const FitnessTrack_t track_;
    const std::vector<Span_t> sessions_;
    /// See GetReach.
    const glo::Time_t reach_;
    const std::vector<Span_t> laps_;
};

} // namespace

History_t::History_t(const fit::MessageParser_t& parser, double timeOffset, const std::wstring& deviceName,
                     win::DebugServer_t& log)
    : History_t()
{
    const Summary_t summary = CollectMessages(parser);
    TraceSessionCount(summary, log);
    if (!summary.sessions.empty())
        *this = FitDataConvertor_t{parser, summary, timeOffset, deviceName, log}.Convert();
}

} // namespace fdb
