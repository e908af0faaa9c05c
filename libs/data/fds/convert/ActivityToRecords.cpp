/*
 * Builds the activity record that is stored for a single-sport run or for a multisport session.
 * Both conversions gather their training values in a TrainingInfo_t, turn laps into records
 * through ConvertLaps and finish in MakeActivity, which fills the row and attaches track, laps,
 * segments and data source. A session also gets segments, first one for each leg with a known
 * start and end, then the transitions. The start time of the run or session is dereferenced
 * unchecked when the row is made, so the caller must see to it that there is one.
 */
#include "fds/convert/ConvertFdbToFdi.h"

#include "fdb/workout/WorkoutType.h"
#include "fdi/account/SportQueries.h"
#include "fds/impl/Codes.h"
#include "fds/impl/RecordValues.h"
#include "glo/Assert.h"

#include <utility>

namespace fds {
namespace {

/// The training values of an activity, which go into its row. This and MakeActivity below serve only the two
/// conversions of this file, so they stay out of the class; no converter fills SourceWorkoutId or SourceCourseId.
struct TrainingInfo_t {
    glo::Optional_t<fdi::TrainingType_t> trainingType;
    glo::Optional_t<std::uint32_t> quickWorkoutTime;
    glo::Optional_t<float> quickWorkoutDistance;
    glo::Optional_t<bool> isPacePartner;
    glo::Optional_t<std::wstring> trainingSourceName;
};

/// The name of the plan that was followed, and whether it was a workout or a course.
void SetTrainingPlan(const fdb::AbstractRun_t& run, TrainingInfo_t& training)
{
    const fdb::WorkoutType_t* plan = run.GetTrainingPlan();
    if (plan == nullptr)
        return;
    // The name is taken whatever the program type is; a type that the switch doesn't list leaves
    // trainingType unset beside a filled name.
    training.trainingSourceName = plan->GetWorkout().GetName();
    switch (plan->GetProgramType()) {
    case fdb::ProgramType_t::Workout:
        training.trainingType = fdi::TrainingType_t::RegularWorkout;
        break;
    case fdb::ProgramType_t::Course:
        training.trainingType = fdi::TrainingType_t::Course;
        break;
    }
}

/// What a device or file reported for a lap or a transition.
fdi::Totals_t MakeDeviceTotals(const fdb::AbstractLap_t& lap)
{
    // Holds just what laps and transitions have in common. ConvertLaps adds steps, average speed
    // and maximum cadence afterwards; the totals of a transition go without them.
    fdi::Totals_t totals;
    totals.modified = true;
    totals.totalDistance = lap.GetDistance();
    totals.totalTime = lap.GetTotalTime().GetSeconds();
    totals.totalAscent = lap.GetTotalAscent();
    totals.totalDescent = lap.GetTotalDescent();
    totals.totalCalories = lap.GetCalories();
    // Assigned only when there is a value, so otherwise the field stays as Totals_t sets it up.
    if (const auto fat = lap.GetFatCalories())
        totals.totalFatCalories = *fat;
    totals.averageHeartRate = lap.GetAverageHeartRate();
    totals.averageCadence = lap.GetCadence().ToOptional();
    totals.averagePower = lap.GetAveragePower();
    totals.maxHeartRate = lap.GetMaximumHeartRate();
    if (const auto speed = lap.GetMaximumSpeed())
        totals.maxSpeed = static_cast<double>(*speed);
    totals.maxPower = lap.GetMaximumPower();
    totals.startTime = lap.GetStartTime();
    totals.endTime = lap.GetEndTime();
    return totals;
}

// Segments and laps come by value and are moved on, so a caller can hand over its lists without a
// copy. A single-sport run passes no segments.
fdi::Activity_t MakeActivity(fdi::Id_t sportId, glo::Time_t startTime, const fdb::Creator_t& creator,
                             const glo::Optional_t<fdb::FitnessTrack_t>& track,
                             const glo::Optional_t<std::wstring>& notes, std::vector<fdi::ActivitySegment_t> segments,
                             std::vector<fdi::ActivityLap_t> laps, const TrainingInfo_t& training)
{
    fdi::ActivityData_t row;
    row.startTime = startTime;
    row.sportId = sportId;
    row.notes = notes;
    row.trainingType = training.trainingType;
    row.quickWorkoutTime = training.quickWorkoutTime;
    row.quickWorkoutDistance = training.quickWorkoutDistance;
    row.isPacePartner = training.isPacePartner;
    row.trainingSourceName = training.trainingSourceName;
    // The row is moved from here, so its fields must all be set above this line.
    fdi::Activity_t activity{std::move(row), ConvertFdbToFdi_t::ConvertTrack(track)};
    activity.laps = std::move(laps);
    activity.segments = std::move(segments);
    activity.dataSource = ConvertFdbToFdi_t::MakeDataSource(creator);
    return activity;
}

/// The end of a leg is that of its last lap. A leg that came without laps would have no end and so be left out of
/// the session, its sport and notes lost with it: the last point of its own track ends it instead.
glo::Optional_t<glo::Time_t> GetLegEnd(const fdb::MultisportRun_t& leg, const fdb::Laps_t* laps)
{
    // Laps take precedence: the track is looked at only when there are none, and the result is
    // then exactly what the last lap gives, even if that is no end.
    if (laps != nullptr && !laps->empty())
        return laps->rbegin()->GetEndTime();
    if (leg.GetTrack() && !leg.GetTrack()->IsEmpty())
        return leg.GetTrack()->GetLast().time;
    return {};
}

} // namespace

std::vector<fdi::ActivityLap_t> ConvertFdbToFdi_t::ConvertLaps(const fdb::Laps_t& laps)
{
    std::vector<fdi::ActivityLap_t> records;
    std::int32_t lapNumber = 0;
    for (const fdb::Lap_t& lap : laps) {
        // Counted before the check below, so a lap that is skipped still uses up its number: of
        // three laps whose second has no end, the records are numbered 1 and 3.
        ++lapNumber;
        const auto start = lap.GetStartTime();
        const auto end = lap.GetEndTime();
        if (!start || !end)
            continue;
        fdi::ActivityLapData_t row;
        row.lapNumber = lapNumber;
        row.triggerType = ToTriggerType(lap.GetTriggerMethod());
        row.startTime = *start;
        row.endTime = *end;
        row.intensityType = ToIntensityType(lap.GetIntensity());
        row.notes = NotesOrNone(lap.GetNotes());
        fdi::Totals_t totals = MakeDeviceTotals(lap);
        if (const auto steps = lap.GetSteps())
            totals.totalSteps = *steps;
        if (const auto speed = lap.GetAverageSpeed())
            totals.averageSpeed = static_cast<double>(*speed);
        totals.maxCadence = lap.GetMaximumCadence().ToOptional();
        // The reference holds only until the next emplace_back, which may move the elements, so
        // the totals are attached at once.
        fdi::ActivityLap_t& record = records.emplace_back(std::move(row));
        record.deviceTotals = totals;
    }
    return records;
}

fdi::Activity_t ConvertFdbToFdi_t::ConvertRun(ftx::Sport_t sport, const fdb::AbstractRun_t& run,
                                              const fdb::Laps_t& laps,
                                              const glo::Optional_t<fdb::FitnessTrack_t>& track)
{
    TrainingInfo_t training;
    // The first match wins: quick workout, then interval workout, then a followed plan. Only the
    // plan branch sets a source name, so a run with quick workout results gets none even if it
    // also has a plan.
    if (const auto& quick = run.GetQuickWorkoutResults()) {
        training.trainingType = fdi::TrainingType_t::QuickWorkout;
        training.quickWorkoutTime = static_cast<std::uint32_t>(quick->time);
        training.quickWorkoutDistance = quick->distance;
    } else if (run.GetIntervalWorkout()) {
        training.trainingType = fdi::TrainingType_t::IntervalWorkout;
    } else {
        SetTrainingPlan(run, training);
    }
    training.isPacePartner = run.GetPacePartner();
    const fdi::Id_t sportId = GetSportId(sport, run.GetCreator());
    // The empty braces are the segments; only sessions have them.
    return MakeActivity(sportId, *run.GetStartTime(), run.GetCreator(), track, NotesOrNone(run.GetNotes()), {},
                        ConvertLaps(laps), training);
}

fdi::Activity_t ConvertFdbToFdi_t::ConvertMultisportSession(const fdb::MultisportSession_t& session,
                                                            const fdb::Legs_t& legs,
                                                            const fdb::Transitions_t& transitions,
                                                            const LegLaps_t& legLaps,
                                                            const glo::Optional_t<fdb::FitnessTrack_t>& track)
{
    // The laps of every leg, moved in leg order to the end of one list; the legs' own lists stay empty.
    std::vector<fdi::ActivityLap_t> allLaps;
    // The map yields the legs by ascending start time, whatever the order of legs. ConvertLaps
    // starts over at 1 for each, so legs of three and two laps give the numbers 1, 2, 3, 1, 2.
    for (const auto& [legStart, laps] : legLaps) {
        for (fdi::ActivityLap_t& lap : ConvertLaps(laps))
            allLaps.push_back(std::move(lap));
    }

    // The session's data source comes from the first leg whose creator has a source. If none has
    // one, MakeActivity gets a creator as default-constructed.
    fdb::Creator_t creator;
    for (const fdb::MultisportRun_t& leg : legs) {
        if (leg.GetCreator().HasSource()) {
            creator.SetSource(leg.GetCreator().GetSource());
            break;
        }
    }

    // States the precondition on which the dereference in the final call rests.
    glo::Assert(session.GetStartTime().IsPresent());

    std::vector<fdi::ActivitySegment_t> segments;
    for (const fdb::MultisportRun_t& leg : legs) {
        const auto start = leg.GetStartTime();
        // Laps are matched to a leg by its exact start time. A leg with no entry passes a null
        // pointer, which makes GetLegEnd turn to the leg's track.
        const auto found = start ? legLaps.find(*start) : legLaps.end();
        const auto end = GetLegEnd(leg, found == legLaps.end() ? nullptr : &found->second);
        // Only the segment is dropped here; allLaps was filled before and doesn't change.
        if (!start || !end)
            continue;
        fdi::ActivitySegmentData_t row;
        // Each leg gets 0 while transitions count from 1: two legs and a transition give 0, 0, 1.
        // The number alone therefore doesn't identify a segment; legs are told apart by their
        // place in the list and their times.
        row.segmentNumber = 0;
        row.triggerType = fdi::TriggerType_t::Manual;
        row.startTime = *start;
        row.endTime = *end;
        row.sportId = GetSportId(leg.GetSport(), leg.GetCreator());
        row.notes = NotesOrNone(leg.GetNotes());
        segments.emplace_back(std::move(row));
    }
    std::int32_t transitionNumber = 0;
    for (const fdb::MultisportTransition_t& transition : transitions) {
        // As with laps, a transition without a start or an end is skipped but keeps its number.
        ++transitionNumber;
        const auto start = transition.GetStartTime();
        const auto end = transition.GetEndTime();
        if (!start || !end)
            continue;
        // A transition has an intensity and device totals but no sport; a leg's segment has a
        // sport and neither of the other two.
        fdi::ActivitySegmentData_t row;
        row.segmentNumber = transitionNumber;
        row.triggerType = ToTriggerType(transition.GetTriggerMethod());
        row.startTime = *start;
        row.endTime = *end;
        row.intensityType = ToIntensityType(transition.GetIntensity());
        row.notes = NotesOrNone(transition.GetNotes());
        fdi::ActivitySegment_t& segment = segments.emplace_back(std::move(row));
        segment.deviceTotals = MakeDeviceTotals(transition);
    }

    TrainingInfo_t training;
    // The plan and the pace partner flag are read from the first leg alone and stand for the whole
    // session. Without legs, all training values stay unset.
    if (!legs.empty()) {
        SetTrainingPlan(*legs.begin(), training);
        training.isPacePartner = legs.begin()->GetPacePartner();
    }
    // The activity itself is filed under the multisport sport; the sports of the legs are kept in
    // their segments.
    return MakeActivity(fdi::GetMultisportSportId(), *session.GetStartTime(), creator, track,
                        NotesOrNone(session.GetNotes()), std::move(segments), std::move(allLaps), training);
}

} // namespace fds
