/*
 * Builds the fixed sample data that tests store and export: activities, a race, a workout, a
 * course and a user profile. Times are seconds after one fixed moment, and a point's values are
 * computed from its second, so a test can work out any expected figure. Tracks are made of such
 * points, and laps, legs and transitions are cut from a track, which keeps their totals and end
 * positions in step with it. The start argument of the run and the race shifts the whole activity,
 * so several can be stored side by side.
 */
#include "ModelSamples.h"

#include "fdb/creator/DeviceSource.h"
#include "fdb/workout/step/Step.h"
#include "fdb_records/RunWorkout.h"

#include <utility>

namespace fds::sample {

// Second 0 is 10:00:00 on 1 June 2021, so At(5360) is 11:29:20 on that day. Changing this moment
// shifts the dates of all samples, including the workout's, which count on it to reach 12:00.
glo::Time_t At(int seconds)
{
    return glo::Time_t{2021, 6, 1, 10, 0, 0} + glo::TimeSpan_t{static_cast<double>(seconds)};
}

// The values depend on the second alone. At 120 s the heart rate is 120, the cadence 80, the
// altitude 112 and the distance 360. Distance counts from second 0, not from the start of the
// track, so a track that starts at 5000 s begins at 15000. The position fits an int up to
// 1,647,483 s.
fdb::TrackPoint_t MakePoint(int seconds)
{
    fdb::TrackPoint_t point;
    point.position = geo::Position_t{500'000'000 + seconds * 1000, 100'000'000};
    point.heartRate = static_cast<std::uint8_t>(120 + seconds % 40);
    point.cadence = ftx::Cadence_t{static_cast<std::uint8_t>(80 + seconds % 10)};
    const int climbed = seconds / 10; // a metre up every ten seconds, in whole metres
    point.altitude = 100.0 + climbed;
    point.distance = static_cast<float>(seconds * 3);
    point.speed = 3.0F;
    point.sensorState = fdb::TrackPoint_t::Sensor_t::Present;
    return point;
}

// Each pair becomes one segment with a point every ten seconds, both ends included: {0, 1500}
// gives 151 points. If the length is not a multiple of ten, the last point falls before the end.
fdb::FitnessTrack_t MakeTrack(std::initializer_list<std::pair<int, int>> spans)
{
    fdb::FitnessTrack_t track;
    for (const auto& [from, to] : spans) {
        fdb::TimedPoints_t points;
        for (int second = from; second <= to; second += 10)
            points.push_back({At(second), MakePoint(second)});
        track.AppendSegment(fdb::TrackSegment_t{std::move(points)});
    }
    return track;
}

fdb::Creator_t MakeDevice(std::uint32_t unitId)
{
    return fdb::Creator_t{fdb::DeviceSource_t{L"Velmor Runner", unitId, 1018, fdb::Version_t{3, 5, 0, 0}, 1}};
}

// The span must hold at least one point of the track, because the first and the last are read
// unchecked. Other figures grow with the number so that laps can be told apart: lap 2 has 60
// calories, 142 and 172 as heart rates and 1000 steps. The maximum heart rate fits its byte up to
// number 85.
fdb::Lap_t MakeLap(const fdb::FitnessTrack_t& track, int from, int to, std::int32_t number)
{
    const fdb::FitnessTrack_t part = track.Extract(At(from), At(to));
    ftx::Lap_t values;
    values.startTime = At(from);
    // The totals come from the extracted points, not from the two arguments, so they agree with
    // the track.
    values.totalTime = part.GetTotalTime();
    values.distance = static_cast<float>(part.GetDistance());
    values.calories = static_cast<std::uint16_t>(number * 30);
    values.averageHeartRate = static_cast<std::uint8_t>(140 + number);
    values.maximumHeartRate = static_cast<std::uint8_t>(170 + number);
    values.maximumSpeed = 4.5F;
    values.cadence = ftx::Cadence_t{static_cast<std::uint8_t>(85 + number)};
    values.fatCalories = static_cast<std::uint16_t>(number * 10);
    values.triggerMethod = fdb::AbstractLap_t::TriggerMethod_t::Distance;
    values.beginPosition = part.GetFirst().point.position;
    values.beginAltitude = part.GetFirst().point.altitude;
    values.endPosition = part.GetLast().point.position;
    values.endAltitude = part.GetLast().point.altitude;
    fdb::LapExtensionValues_t extension;
    extension.averageSpeed = 3.0F;
    extension.maximumBikeCadence = ftx::Cadence_t{static_cast<std::uint8_t>(95 + number)};
    extension.steps = static_cast<std::uint16_t>(number * 500);
    extension.averagePower = static_cast<std::uint16_t>(200 + number);
    extension.maximumPower = static_cast<std::uint16_t>(400 + number);
    fdb::Lap_t lap{values, number, part, extension};
    lap.SetNotes(L"Lap notes " + std::to_wstring(number));
    return lap;
}

fdb::History_t MakeRun(int start)
{
    // Two segments with a pause from 590 s to 700 s, 60 and 50 points. Lap 2 starts one point
    // after lap 1 ends, so the two share none, and lap 3 covers the second segment.
    const fdb::FitnessTrack_t track = MakeTrack({{start, start + 590}, {start + 700, start + 1190}});
    fdb::Run_t run{At(start), track, fdb::RunWorkout_t{}, MakeDevice()};
    run.SetNotes(L"Easy run");
    run.SetPacePartner(true);
    fdb::History_t history;
    history.AddRun(ftx::Sport_t::Running, run);
    // A lap names its run by the run's start time, so this value has to equal the one the run was
    // built with.
    history.AddRunLap(At(start), MakeLap(track, start, start + 300, 1));
    history.AddRunLap(At(start), MakeLap(track, start + 310, start + 590, 2));
    history.AddRunLap(At(start), MakeLap(track, start + 700, start + 1190, 3));
    return history;
}

fdb::History_t MakeTriathlon(int start)
{
    // The seconds count from the start of the race. The 60 s between two legs leave room for a
    // transition from 10 s to 50 s after the end of the leg before it.
    struct Leg_t {
        ftx::Sport_t sport;
        int from;
        int to;
    };
    const Leg_t legs[] = {
        {ftx::Sport_t::Running, 0, 300}, {ftx::Sport_t::Biking, 360, 900}, {ftx::Sport_t::Running, 960, 1500}};
    const fdb::FitnessTrack_t track = MakeTrack({{start, start + 1500}});
    fdb::History_t history;
    const fdb::MultisportSession_t session{At(start), track};
    std::int32_t transitionNumber = 0;
    for (const Leg_t& leg : legs) {
        const int from = start + leg.from;
        const int to = start + leg.to;
        fdb::RunWorkout_t record;
        record.sport = leg.sport;
        history.AddLeg(At(start),
                       fdb::MultisportRun_t{At(from), track.Extract(At(from), At(to)), record, MakeDevice()});
        // Halves the leg and rounds down to ten, so that the lap ends on a recorded point: the
        // ride from 360 s to 900 s is split at 630 s, and its second lap starts at 640 s.
        const int middle = from + (to - from) / 2 / 10 * 10;
        history.AddLegLap(At(from), MakeLap(track, from, middle, 1));
        history.AddLegLap(At(from), MakeLap(track, middle + 10, to, 2));
        // The last leg is known by its end at 1500 s and has no transition after it. A change to
        // the last entry of the table has to be made here too.
        if (leg.to == 1500)
            continue;
        const fdb::FitnessTrack_t between = track.Extract(At(to + 10), At(to + 50));
        ftx::Lap_t values;
        values.startTime = At(to + 10);
        values.totalTime = between.GetTotalTime();
        values.distance = static_cast<float>(between.GetDistance());
        values.beginPosition = between.GetFirst().point.position;
        values.beginAltitude = between.GetFirst().point.altitude;
        values.endPosition = between.GetLast().point.position;
        values.endAltitude = between.GetLast().point.altitude;
        // The number is raised before use, so the transitions are 1 and 2. Like the legs, they
        // name their session by its start time, and the session itself is added after the loop.
        history.AddTransition(At(start), fdb::MultisportTransition_t{values, ++transitionNumber, between});
    }
    history.AddSession(session);
    return history;
}

// A timed step comes first, then three rounds of a fast 400 and an open rest, then a step by
// calories, which covers several kinds of duration and target. The two dates fall at 12:00, two
// hours after the base time, and lie seven days apart.
fdb::FitWorkoutData_t MakeWorkout(const std::wstring& name)
{
    fdb::StepList_t repeated;
    repeated.push_back(glo::MakeAuto<fdb::LeafStep_t>(
        glo::MakeAuto<fdb::DurationDistance_t>(400),
        glo::MakeAuto<fdb::TargetSpeed_t>(fdb::SpeedType_t::Pace, 3.5F, 4.0F), ftx::Intensity_t::Active, L"Fast"));
    repeated.push_back(glo::MakeAuto<fdb::LeafStep_t>(glo::MakeAuto<fdb::DurationOpen_t>(),
                                                      glo::MakeAuto<fdb::TargetOpen_t>(), ftx::Intensity_t::Resting));
    fdb::StepList_t steps;
    steps.push_back(
        glo::MakeAuto<fdb::LeafStep_t>(glo::MakeAuto<fdb::DurationTime_t>(90.9), glo::MakeAuto<fdb::TargetHR_t>(2)));
    // The inner list is moved into the repeat, so its steps have to be complete by now. The repeat
    // gets a count of 3 and an empty duration pointer.
    steps.push_back(glo::MakeAuto<fdb::RepeatStep_t>(3, glo::AutoPtr_t<fdb::Duration_t>{}, std::move(repeated)));
    steps.push_back(glo::MakeAuto<fdb::LeafStep_t>(glo::MakeAuto<fdb::DurationCalories_t>(100),
                                                   glo::MakeAuto<fdb::TargetCadence_t>(80.0F, 90.0F)));
    // The model holds each date at 12:00 UTC.
    fdb::Workout_t workout{std::move(steps), fdb::Creator_t::Unknown(), {At(7200), At(7200 + 7 * 86400)}};
    workout.SetName(name);
    workout.SetNotes(L"Hard");
    return fdb::FitWorkoutData_t{std::move(workout), ftx::Sport_t::Running};
}

// Both laps run at 3 metres a second, like the points: 900 in 300 s and 870 in 290 s. Together
// they last 590 s, ten less than the track. The second lap copies the first, so the heart rates
// and the cadence are the same.
fdb::CourseEntry_t MakeCourse(const std::wstring& name)
{
    fdb::FitnessTrack_t track = MakeTrack({{0, 600}});
    fdb::CourseLapValues_t first;
    first.totalTime = glo::TimeSpan_t{300};
    first.distance = 900;
    first.averageHeartRate = 140;
    first.maximumHeartRate = 160;
    first.cadence = ftx::Cadence_t{88};
    fdb::CourseLapValues_t second = first;
    second.totalTime = glo::TimeSpan_t{290};
    second.distance = 870;
    fdb::Course_t course{
        name, {fdb::CourseLap_t{1, first, 210}, fdb::CourseLap_t{2, second}}, std::move(track), L"Hilly", MakeDevice()};
    fdb::CoursePoints_t points;
    // The altitude is the one MakePoint gives at 120 s, 100 plus 12. The other point is left
    // without an altitude, so both cases occur.
    points.insert(fdb::CoursePoint_t{At(120), MakePoint(120).position.Get(), 112.0, L"Summit",
                                     fdb::CoursePoint_t::PointType_t::Summit});
    points.insert(fdb::CoursePoint_t{
        At(400), MakePoint(400).position.Get(), {}, L"Water", fdb::CoursePoint_t::PointType_t::Water});
    return fdb::CourseEntry_t{std::move(course), std::move(points)};
}

fdb::UserProfileData_t MakeProfile()
{
    fdb::UserProfileData_t profile;
    profile.SetBirthDate(glo::Date_t{1980, 4, 12});
    profile.SetWeight(72.5F);
    profile.SetGender(fdb::UserProfileData_t::Gender_t::Female);
    profile.SetTimeStamp(At(0));
    for (const ftx::Sport_t sport : {ftx::Sport_t::Running, ftx::Sport_t::Biking, ftx::Sport_t::Other}) {
        fdb::UserProfileActivity_t activity;
        activity.sport = sport;
        activity.maximumHeartRate = 190;
        activity.gearWeight = fdb::Weight_t{8.5F};
        activity.heartRateType = fdb::HRType_t::PercentMax;
        activity.speedType = fdb::SpeedType_t::Speed;
        activity.powerType = fdb::PowerType_t::Watts;
        // A span does not own its values, so the zones are kept in a named vector that lives while
        // the object is built from them. The end of one zone is the start of the next.
        const std::vector<fdb::HeartRateZone_t> heartRates{{100, 120}, {120, 140}, {140, 160}, {160, 175}, {175, 190}};
        activity.heartRateZones = fdb::HeartRateZones_t{std::span{heartRates}};
        std::vector<fdb::SpeedZone_t> speeds;
        speeds.reserve(10);
        // The zones join up: the first is 1 to 2 and named Zone 1, the tenth is 10 to 11 and named
        // Zone 10.
        for (int zone = 0; zone < 10; ++zone)
            speeds.push_back({1.0F + zone, 2.0F + zone, L"Zone " + std::to_wstring(zone + 1)});
        activity.speedZones = fdb::SpeedZones_t{std::span{speeds}};
        ftx::CalorieBurnData_t::ValueList_t burn{};
        for (std::size_t entry = 0; entry < burn.size(); ++entry)
            burn[entry] = {static_cast<std::uint16_t>(50 + entry * 5), static_cast<std::uint8_t>(80 + entry * 5),
                           static_cast<std::uint8_t>(20 + entry)};
        activity.calorieBurn = burn;
        // Power zones and bikes are filled in for biking alone, so the profile also has sports
        // without them.
        if (sport == ftx::Sport_t::Biking) {
            const std::vector<fdb::PowerZone_t> powers{{0, 100},   {100, 150}, {150, 200}, {200, 250},
                                                       {250, 300}, {300, 350}, {350, 400}};
            activity.powerData = fdb::PowerData_t{260, fdb::PowerZones_t{std::span{powers}}};
            activity.bikes = fdb::BikeProfileActivityData_t{{{L"Road", 1234.5, 8.2, {2096, false}, true, true},
                                                             {L"Commuter", 20.0, 14.0, {2105, true}, false, false}}};
        }
        profile.GetActivities().Add(activity);
    }
    // The resting heart rate is set once on the collection of activities, not per sport like the
    // maximum.
    profile.GetActivities().SetRestingHeartRate(52);
    return profile;
}

} // namespace fds::sample
