#include "kwx/write/ActivityList.h"

#include "fdb/conversion/KwxValues.h"
#include "fdb/conversion/Tokens.h"
#include "fdb/history/BinaryActivitiesFolder.h"
#include "fdb/workout/WorkoutType.h"
#include "kwx_common/Names.h"

#include <algorithm>
#include <functional>
#include <iterator>
#include <set>
#include <utility>

namespace kwx {
namespace {

ko2::ActivityLap_t Summarize(const ko2::ActivityLap_t& lap)
{
    ko2::ActivityLap_t summary;
    summary.totalTimeSeconds = lap.totalTimeSeconds;
    summary.distanceMeters = lap.distanceMeters;
    summary.calories = lap.calories;
    summary.intensity = lap.intensity;
    summary.triggerMethod = lap.triggerMethod;
    summary.startTime = lap.startTime;
    return summary;
}

ko2::Plan_t MakePlan(const fdb::AbstractRun_t& run)
{
    const fdb::WorkoutType_t* followed = run.GetTrainingPlan();
    ko2::Plan_t plan;
    plan.type = ko2::TrainingType_t{fdb::ToToken(followed ? followed->GetProgramType() : fdb::ProgramType_t::Workout)};
    plan.intervalWorkout = run.GetIntervalWorkout();
    // The plan's name is only a reminder of what was followed: one too long for the format is cut, and an empty one
    // left out, where taking it as it stands would refuse the whole export over it.
    if (followed) {
        if (std::wstring name = common::FitToken(followed->GetWorkout().GetName()); !name.empty())
            plan.name.Emplace(std::move(name));
    }
    return plan;
}

glo::Optional_t<ko2::Training_t> MakeTraining(const fdb::AbstractRun_t& run)
{
    ko2::Training_t training;
    training.pacePartner = run.GetPacePartner();
    if (const auto& results = run.GetQuickWorkoutResults())
        training.quickWorkoutResults = ko2::QuickWorkout_t{static_cast<double>(results->time), results->distance};
    if (run.GetTrainingPlan() || run.GetIntervalWorkout())
        training.plan = MakePlan(run);

    if (!training.pacePartner && !training.quickWorkoutResults && !training.plan)
        return {};
    return training;
}

ko2::Activity_t MakeActivity(const fdb::AbstractRun_t& run, ftx::Sport_t sport, const fdb::Laps_t& laps,
                             Detail_t detail)
{
    ko2::Activity_t activity;
    activity.id = *run.GetStartTime();
    for (const fdb::Lap_t& lap : laps)
        activity.laps.push_back(detail == Detail_t::Full ? lap.ToKwx() : Summarize(lap.ToKwx()));
    activity.notes = fdb::ToKwxNotes(run.GetNotes());
    activity.training = MakeTraining(run);
    activity.creator = run.GetCreator().ToKwx();
    activity.sport = ko2::Sport_t{fdb::ToToken(sport)};
    return activity;
}

bool IsComplete(const fdb::History_t& history, const fdb::MultisportSession_t& session)
{
    const fdb::Legs_t& legs = history.GetLegs(*session.GetStartTime());
    return !legs.empty() && std::ranges::none_of(legs, [&](const fdb::MultisportRun_t& leg) {
        return history.GetLegLaps(*leg.GetStartTime()).empty();
    });
}

ko2::MultiSportSession_t MakeMultiSportSession(const fdb::History_t& history, const fdb::MultisportSession_t& session)
{
    const auto makeLeg = [&](const fdb::MultisportRun_t& leg) {
        return MakeActivity(leg, leg.GetSport(), history.GetLegLaps(*leg.GetStartTime()), Detail_t::Full);
    };

    ko2::MultiSportSession_t element;
    element.id = *session.GetStartTime();
    element.notes = fdb::ToKwxNotes(session.GetNotes());

    const fdb::Legs_t& legs = history.GetLegs(element.id);
    const fdb::Transitions_t& transitions = history.GetTransitions(element.id);
    element.firstSport.activity = makeLeg(*legs.begin());
    auto transition = transitions.begin();
    for (auto leg = std::next(legs.begin()); leg != legs.end(); ++leg) {
        ko2::NextSport_t& next = element.nextSports.emplace_back();
        next.activity = makeLeg(*leg);
        if (transition != transitions.end() && *transition->GetStartTime() <= next.activity.id)
            next.transition = (transition++)->ToKwx();
    }
    return element;
}

class ListBuilder_t {
public:
    explicit ListBuilder_t(Detail_t detail) : detail_(detail) {}

    ko2::ActivityList_t Build(const auto& source) &&
    {
        Add(source);
        // Latest first. The model holds one activity per start time, so no two ids are equal and the order needs
        // no stable sort.
        if (detail_ == Detail_t::Summary)
            std::ranges::sort(list_.activities, std::greater{}, &ko2::Activity_t::id);
        return std::move(list_);
    }

private:
    void Add(const fdb::BinaryActivitiesFolder_t& folder)
    {
        Add(folder.GetActivities());
        for (const auto& subfolder : folder.GetSubfolders())
            Add(*subfolder);
    }

    void Add(const fdb::History_t& history)
    {
        AddActivities(history);
        AddMultiSportSessions(history);
    }

    void AddActivities(const fdb::History_t& history)
    {
        for (const auto& [sport, runs] : history.RunsBySport()) {
            for (const fdb::Run_t& run : runs) {
                // A run whose laps are there but empty is left out as one without any: an Activity holds at least
                // one Lap, and the file would not be valid.
                const fdb::Laps_t& laps = history.GetRunLaps(*run.GetStartTime());
                if (!laps.empty() && runIds_.insert(*run.GetStartTime()).second)
                    list_.activities.push_back(MakeActivity(run, sport, laps, detail_));
            }
        }
    }

    void AddMultiSportSessions(const fdb::History_t& history)
    {
        for (const fdb::MultisportSession_t& session : history.Sessions()) {
            if (IsComplete(history, session) && sessionIds_.insert(*session.GetStartTime()).second)
                list_.multiSportSessions.push_back(MakeMultiSportSession(history, session));
        }
    }

    Detail_t detail_;
    ko2::ActivityList_t list_;
    /// An Id is the key of its list, so an item that two folders hold is written once.
    std::set<glo::Time_t> runIds_;
    std::set<glo::Time_t> sessionIds_;
};

} // namespace

ko2::ActivityList_t MakeActivityList(const fdb::History_t& history, Detail_t detail)
{
    return ListBuilder_t{detail}.Build(history);
}

ko2::ActivityList_t MakeActivityList(const fdb::BinaryActivitiesFolder_t& folder, Detail_t detail)
{
    return ListBuilder_t{detail}.Build(folder);
}

} // namespace kwx
