/*
 * Builds laps and multisport transitions from the messages of a FIT file. Each constructor first
 * turns the message's fields into an ftx::Lap_t for AbstractLap_t, then cuts its own stretch out
 * of the file's whole track with TakePartOf, which also supplies the altitudes of the end points.
 * A lap settles its cadence last, because the message alone does not tell whether it belongs to
 * the bike or the runner.
 */
#include "fdb/activity/Lap.h"
#include "fdb/activity/MultisportTransition.h"
#include "fdb/conversion/FitValues.h"
#include "fit/Time.h"
#include "fit/profile/Fields.h"
#include "glo/Numeric.h"

namespace fdb {
namespace {

using TriggerMethod_t = ftx::Lap_t::TriggerMethod_t;

// A running cycle is counted for one foot, so it covers two steps: 850 cycles give 1700 steps.
constexpr double StepsPerCycle = 2;

// A trigger without a case of its own, including a raw value that the enumeration does not name,
// counts as manual.
TriggerMethod_t ToTriggerMethod(fit::LapTrigger_t trigger)
{
    using enum fit::LapTrigger_t;
    switch (trigger) {
    case Time:
        return TriggerMethod_t::Time;
    case Distance:
        return TriggerMethod_t::Distance;
    case PositionStart:
    case PositionLap:
    case PositionWaypoint:
    case PositionMarked:
        return TriggerMethod_t::Location;
    case SessionEnd:
        return TriggerMethod_t::SessionEnd;
    case FitnessEquipment:
        return TriggerMethod_t::FitnessEquipment;
    default:
        return TriggerMethod_t::Manual;
    }
}

TriggerMethod_t ToTriggerMethod(fit::SessionTrigger_t trigger)
{
    using enum fit::SessionTrigger_t;
    switch (trigger) {
    case ActivityEnd:
        return TriggerMethod_t::SessionEnd;
    case AutoMultisport:
        return TriggerMethod_t::AutoMultisport;
    case FitnessEquipment:
        return TriggerMethod_t::FitnessEquipment;
    default:
        return TriggerMethod_t::Manual;
    }
}

// Missing duration, distance and calories become 0, while the optional values stay empty. Cadence
// is left unset for the Lap_t constructor, which looks up the sensor.
ftx::Lap_t ReadLapValues(const fit::Message_t& lap, glo::Time_t start)
{
    using namespace fit::lap;
    return {
        .startTime = start,
        .totalTime = GetFitDuration(lap, TotalTimerTime).GetOr({}),
        .beginPosition = GetFitPosition(lap, StartPositionLat, StartPositionLong),
        .endPosition = GetFitPosition(lap, EndPositionLat, EndPositionLong),
        .distance = GetFitDistance(lap, TotalDistance).GetOr(0),
        .calories = lap.Get(TotalCalories).GetOr(0),
        .averageHeartRate = lap.Get(AvgHeartRate),
        .intensity = GetFitLapIntensity(lap),
        .maximumSpeed = GetFitSpeed(lap, MaxSpeed),
        .maximumHeartRate = lap.Get(MaxHeartRate),
        .triggerMethod = ToTriggerMethod(lap.GetRaw(Trigger)),
        .fatCalories = lap.Get(TotalFatCalories),
    };
}

// The start time is left to the constructor, which has the time offset. No end position is filled
// in, so TakePartOf gives a transition no end altitude.
ftx::Lap_t ReadTransitionValues(const fit::Message_t& session)
{
    using namespace fit::session;
    return {
        .totalTime = GetFitDuration(session, TotalTimerTime).GetOr({}),
        .beginPosition = GetFitPosition(session, StartPositionLat, StartPositionLong),
        .distance = GetFitDistance(session, TotalDistance).GetOr(0),
        .calories = session.Get(TotalCalories).GetOr(0),
        .averageHeartRate = session.Get(AvgHeartRate),
        .intensity = ftx::Intensity_t::Resting,
        .maximumSpeed = GetFitSpeed(session, MaxSpeed),
        .maximumHeartRate = session.Get(MaxHeartRate),
        .triggerMethod = ToTriggerMethod(session.GetRaw(Trigger)),
        .fatCalories = session.Get(TotalFatCalories),
    };
}

glo::Optional_t<std::uint16_t> CountSteps(const fit::Message_t& lap)
{
    const auto cycles = lap.Get(fit::lap::TotalCycles);
    // Cycles are turned into steps only for a lap marked as running; another sport yields no count
    // rather than 0.
    if (!cycles || lap.GetRaw(fit::lap::Sport) != fit::Sport_t::Running)
        return {};
    return glo::Round<std::uint16_t>(*cycles * StepsPerCycle);
}

} // namespace

void AbstractLap_t::TakePartOf(const FitnessTrack_t& wholeTrack, glo::Time_t from, glo::Time_t end)
{
    if (wholeTrack.IsEmpty())
        return;
    track_ = wholeTrack.Extract(from, end);
    // By now track_ holds a track even if no point fell in the range, so it can be present but
    // empty; the first and last point exist only past this check.
    if (track_->IsEmpty())
        return;
    if (values_.beginPosition)
        values_.beginAltitude = track_->GetFirst().point.altitude;
    if (values_.endPosition)
        values_.endAltitude = track_->GetLast().point.altitude;
}

Lap_t::Lap_t(const fit::Message_t& lap, glo::Time_t start, glo::Time_t end, const FitnessTrack_t& wholeTrack,
             double timeOffset, const fit::MessageParser_t& parser, glo::Optional_t<glo::Time_t> trackStart)
    : AbstractLap_t(ReadLapValues(lap, start), lap.GetRaw(fit::lap::MessageIndex) + 1, {}),
      extension_{.averageSpeed = GetFitSpeed(lap, fit::lap::AvgSpeed),
                 .steps = CountSteps(lap),
                 .averagePower = lap.Get(fit::lap::AvgPower),
                 .maximumPower = lap.Get(fit::lap::MaxPower)}
{
    // `trackStart` moves only the beginning of the track part; the lap's own start time stays
    // `start`.
    TakePartOf(wholeTrack, trackStart.GetOr(start), end);

    // The message has one average and one maximum cadence, so the source sensor at the lap's start
    // decides where both go: an average of 85 lands in values_.cadence for a bike, otherwise in
    // averageRunCadence, and the other pair stays empty.
    const bool onBike = GetSourceSensorType(parser, timeOffset, start) == SourceSensorType_t::Bike;
    (onBike ? values_.cadence : extension_.averageRunCadence) = ftx::Cadence_t{lap.Get(fit::lap::AvgCadence)};
    (onBike ? extension_.maximumBikeCadence : extension_.maximumRunCadence) =
        ftx::Cadence_t{lap.Get(fit::lap::MaxCadence)};
}

MultisportTransition_t::MultisportTransition_t(const fit::Message_t& session, const FitnessTrack_t& wholeTrack,
                                               double timeOffset, std::int32_t number)
    : AbstractLap_t(ReadTransitionValues(session), number, {})
{
    // Without a valid start the transition keeps the default start and takes no part of the track: a start that the
    // file lacks tells nothing of where in the track the transition lies. The FIT conversion gives every transition
    // a start before it comes here.
    if (const auto start = fit::ToTime(session.GetRaw(fit::session::StartTime), timeOffset)) {
        values_.startTime = *start;
        // The part ends by timer time: a start at 10:00:00 with 90 s reaches to 10:01:30, and a
        // missing duration shrinks the range to a single instant.
        TakePartOf(wholeTrack, *start, *start + values_.totalTime);
    }
}

} // namespace fdb
