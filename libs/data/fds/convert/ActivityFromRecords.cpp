/*
 * Builds the model's activity history from the records of one stored activity. The track and the
 * creator are converted first, because each run, leg, lap and transition then cuts its own stretch
 * out of that one track by start and end time. An activity without segments becomes a single run
 * with its laps; one with segments becomes a multisport session of legs and transitions.
 * GetFdbSegmentHistory gives one segment as a run of its own. Stored numbers pass through range
 * checks on the way into laps and track points, so that a damaged value is dropped and does not
 * spoil the rest.
 */
#include "fds/convert/ConvertFdiToFdb.h"

#include "fdb/creator/ApplicationSource.h"
#include "fdb/creator/DeviceSource.h"
#include "fdb/creator/PartNumber.h"
#include "fdb/workout/WorkoutType.h"
#include "fdb_records/RunWorkout.h"
#include "fds/impl/Codes.h"
#include "fds/impl/RecordValues.h"
#include "fds/impl/StoredValues.h"
#include "fds/impl/VersionText.h"
#include "glo/Encoding.h"
#include "glo/win/DebugServer.h"
#include "glo/win/ScopedTrace.h"
#include "glo/win/StopWatch.h"

#include <charconv>
#include <string>
#include <utility>

namespace fds {
namespace {

/// What the device reported, so that what was stored reads back as it was; only a part that the device did not report
/// takes the totals that we computed.
template <class Record>
fdi::Totals_t GetLapTotals(const Record& record)
{
    // The choice holds for the whole record: once it has a device totals id, a value missing there
    // stays missing and is not filled in from the computed totals.
    const auto& totals = record.row.deviceTotalsId ? record.deviceTotals : record.totals;
    return totals.GetOr({});
}

// An empty stretch comes back as no track at all, so callers need only test whether there is a
// span.
glo::Optional_t<fdb::FitnessTrack_t> GetSpan(const fdb::FitnessTrack_t& track, glo::Time_t start, glo::Time_t end)
{
    fdb::FitnessTrack_t span = track.Extract(start, end);
    if (span.IsEmpty())
        return {};
    return span;
}

/// Far beyond any activity, and within what the clock can add to a time.
constexpr double MostSeconds = 100.0 * 365 * 24 * 60 * 60;
/// Far beyond any activity's way, and within what a float holds.
constexpr double MostMetres = 1e9;
/// Far beyond any speed on the earth's surface.
constexpr double MostMetresPerSecond = 1e4;
/// Below any ocean's floor and above any flight.
constexpr double MostAltitudeMetres = 1e5;

// Serves laps and transitions alike. Time, distance and calories end as 0 when they are missing or
// fail their check, whereas the heart rates, the maximum speed, the cadence and the fat calories
// can stay unset, which keeps "not measured" apart from 0.
ftx::Lap_t MakeDeviceLap(const fdi::Totals_t& totals, glo::Time_t start, fdi::TriggerType_t trigger,
                         fdi::IntensityType_t intensity, const glo::Optional_t<fdb::FitnessTrack_t>& span)
{
    ftx::Lap_t values;
    values.startTime = start;
    values.totalTime =
        glo::TimeSpan_t{FiniteOrUnset(totals.totalTime.GetOr(0), 0, MostSeconds, "Totals.TotalTime").GetOr(0)};
    values.distance =
        FiniteOrUnset<float>(totals.totalDistance.GetOr(0), 0, MostMetres, "Totals.TotalDistance").GetOr(0);
    values.calories = FitOrUnset<std::uint16_t>(totals.totalCalories.GetOr(0), "Totals.TotalCalories").GetOr(0);
    values.averageHeartRate = totals.averageHeartRate;
    values.intensity = ToIntensity(intensity);
    // The check takes a plain number, so the optional is tested before it is read.
    if (totals.maxSpeed)
        values.maximumSpeed = FiniteOrUnset<float>(*totals.maxSpeed, 0, MostMetresPerSecond, "Totals.MaxSpeed");
    values.maximumHeartRate = totals.maxHeartRate;
    values.cadence = ftx::Cadence_t{totals.averageCadence};
    values.triggerMethod = ToTriggerMethod(trigger);
    values.fatCalories = FitOrUnset<std::uint16_t>(totals.totalFatCalories, "Totals.TotalFatCalories");
    // Needs points to work from; a lap without any keeps the ends that a new ftx::Lap_t has.
    if (span)
        SetEndsFromTrack(*span, values);
    return values;
}

fdb::Lap_t MakeLap(const fdi::ActivityLap_t& record, const fdb::FitnessTrack_t& track)
{
    const fdi::Totals_t totals = GetLapTotals(record);
    // The lap's stretch is cut from the track of the whole activity. It is lent to MakeDeviceLap
    // below and moved into the lap only afterwards; the other way round, the ends would be taken
    // from an emptied span.
    auto span = GetSpan(track, record.row.startTime, record.row.endTime);
    const ftx::Lap_t values =
        MakeDeviceLap(totals, record.row.startTime, record.row.triggerType, record.row.intensityType, span);
    // Holds the values that MakeDeviceLap does not set: average speed, bike cadence maximum, steps
    // and power.
    fdb::LapExtensionValues_t extension;
    if (totals.averageSpeed)
        extension.averageSpeed =
            FiniteOrUnset<float>(*totals.averageSpeed, 0, MostMetresPerSecond, "Totals.AverageSpeed");
    extension.maximumBikeCadence = ftx::Cadence_t{totals.maxCadence};
    extension.steps = FitOrUnset<std::uint16_t>(totals.totalSteps, "Totals.TotalSteps");
    extension.averagePower = totals.averagePower;
    extension.maximumPower = totals.maxPower;
    fdb::Lap_t lap{values, record.row.lapNumber, std::move(span), extension};
    lap.SetNotes(record.row.notes.GetOr({}));
    return lap;
}

/// The training values of the row, as the activity or the first leg of a session carries them.
void ApplyTraining(const fdi::ActivityData_t& row, fdb::AbstractRun_t& run)
{
    run.SetPacePartner(row.isPacePartner.GetOr(false));
    // The order of the tests matters: a quick or interval workout is recognised by its type first,
    // and a source name on such a row is ignored. Of the other types, only a row with a source
    // name gets a training plan.
    const auto type = row.trainingType;
    if (type == fdi::TrainingType_t::QuickWorkout) {
        run.SetQuickWorkoutResults(fdb::QuickWorkoutResults_t{
            FitOrUnset<std::int32_t>(row.quickWorkoutTime.GetOr(0), "Activities.QuickWorkoutTime").GetOr(0),
            FiniteOrUnset<float>(row.quickWorkoutDistance.GetOr(0), 0, MostMetres, "Activities.QuickWorkoutDistance")
                .GetOr(0)});
    } else if (type == fdi::TrainingType_t::IntervalWorkout) {
        run.SetIntervalWorkout(true);
    } else if (row.trainingSourceName) {
        // The plan is a workout with nothing set but its name, which is what the row is asked for.
        // A type other than Course, or none, makes it a workout plan.
        fdb::Workout_t workout;
        workout.SetName(*row.trainingSourceName);
        const auto program =
            type == fdi::TrainingType_t::Course ? fdb::ProgramType_t::Course : fdb::ProgramType_t::Workout;
        run.SetTrainingPlan(fdb::WorkoutType_t{program, std::move(workout)});
    }
}

/// A sport that the model does not know files the activity under Other.
ftx::Sport_t ToSport(fdi::Id_t sportCategoryId)
{
    return KnownOrUnset(sportCategoryId, ftx::Sport_t::Other, "SportCategories.SportCategoryId")
        .GetOr(ftx::Sport_t::Other);
}

bool LiesWithin(const fdi::ActivityLapData_t& lap, const fdi::ActivitySegmentData_t& segment)
{
    // Both ends count as inside. For a leg from 10:00 to 10:30, a lap from 10:20 to 10:30 belongs
    // to it, and one from 10:25 to 10:35 does not.
    return lap.startTime >= segment.startTime && lap.endTime <= segment.endTime;
}

// Goes through the segments in their stored order: one with a sport is a leg, one without is a
// transition. Both are filed under the session's start time, and a leg's laps under the start time
// of the leg, so these times act as keys and must be passed on unchanged.
void AddMultisportSession(const fdi::Activity_t& activity, const fdb::FitnessTrack_t& track,
                          const fdb::Creator_t& creator, fdb::History_t& history)
{
    const glo::Time_t sessionStart = activity.row.startTime;
    fdb::MultisportSession_t session{sessionStart, track.IsEmpty() ? glo::Optional_t<fdb::FitnessTrack_t>{}
                                                                   : glo::Optional_t<fdb::FitnessTrack_t>{track}};
    session.SetNotes(activity.row.notes.GetOr({}));
    // The training values belong to the activity's row and go to one leg only. A transition does
    // not clear the flag: with transition, run and bike in that order, the run receives them.
    bool isFirstLeg = true;
    for (const fdi::ActivitySegment_t& segment : activity.segments) {
        const fdi::ActivitySegmentData_t& row = segment.row;
        auto span = GetSpan(track, row.startTime, row.endTime);
        if (row.sportId) {
            fdb::RunWorkout_t record;
            record.sport = ToSport(segment.sportCategoryId.GetOr(static_cast<fdi::Id_t>(ftx::Sport_t::Other)));
            record.multisport = fdb::RunWorkout_t::Multisport_t::Yes;
            fdb::MultisportRun_t leg{row.startTime, std::move(span), record, creator};
            leg.SetNotes(row.notes.GetOr({}));
            if (isFirstLeg)
                ApplyTraining(activity.row, leg);
            isFirstLeg = false;
            // The leg is added before its laps, which refer to it by its start time. It is moved
            // from here on, so the laps take that time from the row.
            history.AddLeg(sessionStart, std::move(leg));
            for (const fdi::ActivityLap_t& lap : activity.laps) {
                // The laps hang on the activity and not on a segment, so each leg picks its own by
                // time.
                if (LiesWithin(lap.row, row))
                    history.AddLegLap(row.startTime, MakeLap(lap, track));
            }
        } else {
            // A transition has no laps; it carries lap values itself, made from the segment's
            // totals. Without a stored intensity it counts as active.
            const fdi::Totals_t totals = GetLapTotals(segment);
            const ftx::Lap_t values = MakeDeviceLap(totals, row.startTime, row.triggerType,
                                                    row.intensityType.GetOr(fdi::IntensityType_t::Active), span);
            fdb::MultisportTransition_t transition{values, row.segmentNumber, std::move(span)};
            transition.SetNotes(row.notes.GetOr({}));
            history.AddTransition(sessionStart, std::move(transition));
        }
    }
    history.AddSession(std::move(session));
}

} // namespace

fdb::History_t ConvertFdiToFdb_t::GetFdbHistory(const fdi::Activity_t& activity)
{
    fdb::History_t history;
    // Converted once for the whole activity and handed down, as each lap takes its stretch from
    // it.
    const fdb::FitnessTrack_t track = GetFdbFitnessTrack(activity.track);
    const fdb::Creator_t creator = GetFdbCreator(activity.dataSource);
    // With segments the laps are shared out among the legs. Without them the run below takes each
    // lap, with no test of its times.
    if (!activity.segments.empty()) {
        AddMultisportSession(activity, track, creator, history);
        return history;
    }
    const glo::Time_t start = activity.row.startTime;
    fdb::Run_t run{start, track.IsEmpty() ? glo::Optional_t<fdb::FitnessTrack_t>{} : track, fdb::RunWorkout_t{},
                   creator};
    run.SetNotes(activity.row.notes.GetOr({}));
    ApplyTraining(activity.row, run);
    // The run is moved away here, and the laps find it by `start`.
    history.AddRun(ToSport(activity.sportCategoryId), std::move(run));
    for (const fdi::ActivityLap_t& lap : activity.laps)
        history.AddRunLap(start, MakeLap(lap, track));
    return history;
}

// Gives one segment as a single-sport run. The track and the creator come in already converted, so
// a caller that goes through several segments can convert them once. The track may cover the whole
// activity, and the laps may include those of other segments: the stretch and the laps are picked
// by the segment's times.
fdb::History_t ConvertFdiToFdb_t::GetFdbSegmentHistory(const fdi::Activity_t& activity,
                                                       const fdi::ActivitySegment_t& segment,
                                                       const std::vector<fdi::ActivityLap_t>& laps,
                                                       const fdb::FitnessTrack_t& track, const fdb::Creator_t& creator)
{
    fdb::History_t history;
    const fdi::ActivitySegmentData_t& row = segment.row;
    fdb::Run_t run{row.startTime, GetSpan(track, row.startTime, row.endTime), fdb::RunWorkout_t{}, creator};
    run.SetNotes(row.notes.GetOr({}));
    // Compares addresses, not contents: `segment` has to be the element of `activity.segments`
    // itself. A copy of the first segment would get no training values.
    if (!activity.segments.empty() && &activity.segments.front() == &segment)
        ApplyTraining(activity.row, run);
    history.AddRun(ToSport(segment.sportCategoryId.GetOr(static_cast<fdi::Id_t>(ftx::Sport_t::Other))), std::move(run));
    for (const fdi::ActivityLap_t& lap : laps) {
        if (LiesWithin(lap.row, row))
            history.AddRunLap(row.startTime, MakeLap(lap, track));
    }
    return history;
}

fdb::FitnessTrack_t ConvertFdiToFdb_t::GetFdbFitnessTrack(const fdi::Track_t& track)
{
    win::ScopedTrace_t trace{"fds::ConvertFdiToFdb_t::Start Convert Activity Track\n",
                             "fds::ConvertFdiToFdb_t::End Convert Activity Track: Elapsed Time: "};
    fdb::FitnessTrack_t result;
    std::size_t count = 0;
    for (const fdi::TrackSegment_t& segment : track.segments) {
        fdb::TimedPoints_t points;
        points.reserve(segment.points.size());
        for (const fdi::TrackPointData_t& row : segment.points) {
            // Points marked as deleted are still among the records and are left out here.
            if (!row.deleted)
                points.push_back({row.pointTime, GetFdbTrackPoint(row)});
        }
        // A segment whose points are all deleted adds nothing, so the track gets no empty segment.
        if (points.empty())
            continue;
        // Counted before the next line moves the points away.
        count += points.size();
        result.AppendSegment(fdb::TrackSegment_t{std::move(points)});
    }
    trace.End(" ms, Points: ", count, "\n");
    return result;
}

fdb::TrackPoint_t ConvertFdiToFdb_t::GetFdbTrackPoint(const fdi::TrackPointData_t& row)
{
    using Sensor_t = fdb::TrackPoint_t::Sensor_t;

    fdb::TrackPoint_t point;
    // A position needs both coordinates; with only one of them the point has none, though its
    // other values are kept.
    if (row.latitude && row.longitude)
        point.position = geo::Position_t{*row.latitude, *row.longitude};
    // The lower limit is negative because land and water can lie below sea level; distance and
    // speed start at 0.
    if (row.altitude)
        point.altitude = FiniteOrUnset(*row.altitude, -MostAltitudeMetres, MostAltitudeMetres, "TrackPoints.Altitude");
    point.heartRate = row.heartRate;
    point.cadence = ftx::Cadence_t{row.cadence};
    if (row.distanceFromStart)
        point.distance = FiniteOrUnset<float>(*row.distanceFromStart, 0, MostMetres, "TrackPoints.DistanceFromStart");
    if (row.speed)
        point.speed = FiniteOrUnset<float>(*row.speed, 0, MostMetresPerSecond, "TrackPoints.Speed");
    // There are three cases: a stored true is Present, a stored false is Absent, and a missing
    // value leaves the state that a new point has.
    if (row.hasSensorLegacy)
        point.sensorState = *row.hasSensorLegacy ? Sensor_t::Present : Sensor_t::Absent;
    if (row.legacySensorType)
        point.cadenceSensor =
            KnownOrUnset(*row.legacySensorType, fdb::SourceSensorType_t::Bike, "TrackPoints.LegacySensorType");
    point.power = row.powerValue;
    point.temperature = row.temperature;
    return point;
}

// A missing source gives the unknown creator. A device is known by numbers, so its serial and
// product texts are parsed; a source of another type is taken as an application, which keeps its
// product id as text.
fdb::Creator_t ConvertFdiToFdb_t::GetFdbCreator(const glo::Optional_t<fdi::DataSourceData_t>& dataSource)
{
    if (!dataSource)
        return fdb::Creator_t::Unknown();
    const fdi::DataSourceData_t& row = *dataSource;
    const fdb::Version_t version = ParseVersion(row.version.GetOr({}));
    // An id that is missing or does not fit 16 bits becomes 0.
    const auto manufacturerId =
        FitOrUnset<std::uint16_t>(row.manufacturerId.GetOr(0), "DataSources.ManufacturerId").GetOr(0);
    if (row.dataSourceType == fdi::DataSourceType_t::Device) {
        const std::wstring serial = row.serialNumber.GetOr({});
        std::uint32_t unitId = 0;
        const std::string digits = glo::ToNarrow(serial, glo::AsciiCodePage);
        // Reads the decimal digits at the front: "123AB" gives 123. Text that starts with
        // something else, or a number past 32 bits such as 4294967296, leaves `unitId` at 0, which
        // is why it is set beforehand.
        std::from_chars(digits.data(), digits.data() + digits.size(), unitId);
        const auto productId = fdb::ParsePartNumberValue(row.productId.GetOr({}), false).GetOr(0);
        return fdb::Creator_t{fdb::DeviceSource_t{row.name.GetOr({}), unitId, productId, version, manufacturerId}};
    }
    return fdb::Creator_t{fdb::ApplicationSource_t{row.name.GetOr({}), row.productId.GetOr({}), version,
                                                   row.dataSourceLanguage.GetOr({}), row.buildTime, row.builder,
                                                   row.buildType}};
}

// Distance, time and calories become 0 when they are missing. The remaining values are handed on
// as they are, so one that was not recorded can still be told from a 0.
glo::SmartPtr_t<fdb::Totals_t> ConvertFdiToFdb_t::GetFdbTotals(const fdi::Totals_t& totals)
{
    auto result = glo::MakeSmart<fdb::Totals_t>();
    result->totalDistance = totals.totalDistance.GetOr(0);
    result->totalTime = totals.totalTime.GetOr(0);
    result->totalCalories = totals.totalCalories.GetOr(0);
    result->averageSpeed = totals.averageSpeed;
    result->maxSpeed = totals.maxSpeed;
    result->totalFatCalories = totals.totalFatCalories;
    result->averageHeartRate = totals.averageHeartRate;
    result->maxHeartRate = totals.maxHeartRate;
    result->averageCadence = ftx::Cadence_t{totals.averageCadence};
    result->averagePower = totals.averagePower;
    result->maxPower = totals.maxPower;
    result->totalAscent = totals.totalAscent;
    result->totalDescent = totals.totalDescent;
    return result;
}

} // namespace fds
