/*
 * Stores model objects from the samples through Database_t, reads them back by node and compares
 * the result with the original. The path is the same for activities, workouts and courses: adding
 * returns an id, GetNode turns the id and a node type into a node, and the getter for that kind
 * rebuilds the model from it. The profile is saved and read without a node. Where the model alone
 * can't show how a value was stored, the tests count rows or load the record through fdi.
 */
#include "ModelSamples.h"

#include "fdb/course/CourseData.h"
#include "fdb/workout/collection/WorkoutData.h"
#include "fdb/workout/step/Step.h"
#include "fdi/testing/DatabaseTest.h"
#include "fdi/workout/WorkoutQueries.h"
#include "fds/Database.h"
#include "fds/nodes/Nodes.h"
#include "glo/Exception.h"
#include "support/Environment.h"

#include <set>

#include <gtest/gtest.h>

namespace fds {
namespace {

using RoundTripTest = fdi::DatabaseTest_t;

Database_t& Store()
{
    return Database_t::Instance();
}

// Laps are compared in pairs, in the order of both containers. The size check must come first,
// because the loop watches only the end of the stored laps and would run past a shorter list. A
// failed ASSERT leaves only this helper, and the calling test goes on.
void ExpectSameLaps(const fdb::Laps_t& stored, const fdb::Laps_t& read)
{
    ASSERT_EQ(read.size(), stored.size());
    for (auto a = stored.begin(), b = read.begin(); a != stored.end(); ++a, ++b) {
        EXPECT_EQ(b->ToDevice(), a->ToDevice());
        EXPECT_EQ(b->GetLapNumber(), a->GetLapNumber());
        EXPECT_EQ(b->GetNotes(), a->GetNotes());
        EXPECT_EQ(b->GetTrack(), a->GetTrack());
        EXPECT_EQ(b->GetAverageSpeed(), a->GetAverageSpeed());
        EXPECT_EQ(b->GetMaximumCadence(), a->GetMaximumCadence());
        EXPECT_EQ(b->GetSteps(), a->GetSteps());
        EXPECT_EQ(b->GetAveragePower(), a->GetAveragePower());
        EXPECT_EQ(b->GetMaximumPower(), a->GetMaximumPower());
    }
}

TEST_F(RoundTripTest, ARunWithThreeLapsAndAPausedTrackReadsBackEqual)
{
    const fdb::History_t history = sample::MakeRun();
    const Id_t id = Store().AddActivities(history, false);
    ASSERT_NE(id, 0);

    // The node type goes along with the id, so the caller must know which kind of item it stored.
    const auto node = Store().GetNode(id, NodeType_t::Activity);
    ASSERT_TRUE(node);
    const fdb::History_t read = Store().GetFitnessData(*node);

    const auto& runs = read.RunsBySport().at(ftx::Sport_t::Running);
    ASSERT_EQ(runs.size(), 1U);
    // at() throws if the sport is missing, so a run stored under another sport fails the test
    // here.
    const fdb::Run_t& original = *history.RunsBySport().at(ftx::Sport_t::Running).begin();
    EXPECT_TRUE(runs.begin()->Equals(original));
    ASSERT_TRUE(runs.begin()->GetTrack());
    EXPECT_EQ(runs.begin()->GetTrack()->GetSegments().size(), 2U);
    // Laps are looked up by the start time of their run, so this also requires the start to come
    // back unchanged.
    ExpectSameLaps(history.GetRunLaps(sample::At(0)), read.GetRunLaps(sample::At(0)));
}

TEST_F(RoundTripTest, AMultisportSessionReadsBackWithItsLegsTransitionsAndLaps)
{
    const fdb::History_t history = sample::MakeTriathlon();
    const Id_t id = Store().AddActivities(history, false);
    const fdb::History_t read = Store().GetFitnessData(*Store().GetNode(id, NodeType_t::MultisportSession));

    ASSERT_EQ(read.Sessions().size(), 1U);
    EXPECT_EQ(read.Sessions().begin()->GetStartTime(), sample::At(0));
    // The lookups are chained by start time: the session's start finds its legs and transitions,
    // and the start of each leg finds that leg's laps.
    const fdb::Legs_t& legs = read.GetLegs(sample::At(0));
    const fdb::Legs_t& originalLegs = history.GetLegs(sample::At(0));
    ASSERT_EQ(legs.size(), 3U);
    for (auto a = originalLegs.begin(), b = legs.begin(); a != originalLegs.end(); ++a, ++b) {
        EXPECT_TRUE(b->Equals(*a));
        ExpectSameLaps(history.GetLegLaps(*a->GetStartTime()), read.GetLegLaps(*b->GetStartTime()));
    }
    const fdb::Transitions_t& transitions = read.GetTransitions(sample::At(0));
    ASSERT_EQ(transitions.size(), 2U);
    // Transitions are numbered by themselves from 1, without counting the legs between them.
    EXPECT_EQ(transitions.begin()->GetLapNumber(), 1);
    EXPECT_EQ(transitions.rbegin()->GetLapNumber(), 2);
    EXPECT_EQ(transitions.begin()->ToDevice(), history.GetTransitions(sample::At(0)).begin()->ToDevice());
}

TEST_F(RoundTripTest, AWorkoutReadsBackWithItsStepsScheduleAndWholeSeconds)
{
    const fdb::FitWorkoutData_t workout = sample::MakeWorkout(L"Intervals");
    fdb::WorkoutData_t workouts;
    workouts.Insert(workout);
    const Id_t id = Store().AddWorkouts(workouts);

    const fdb::WorkoutData_t read = Store().GetWorkoutData(*Store().GetNode(id, NodeType_t::Workout));
    ASSERT_EQ(read.GetCount(), 1U);
    const fdb::FitWorkoutData_t& entry = *read.begin();
    EXPECT_EQ(entry.GetName(), L"Intervals");
    EXPECT_EQ(entry.GetSport(), ftx::Sport_t::Running);
    EXPECT_EQ(entry.GetWorkout().GetNotes(), L"Hard");
    EXPECT_EQ(entry.GetSchedule(), workout.GetSchedule());

    const fdb::StepList_t& steps = entry.GetWorkout().GetSteps();
    ASSERT_EQ(steps.size(), 3U);
    // The cast to a reference throws std::bad_cast if the step came back with another kind of
    // duration.
    const auto& warmUp = dynamic_cast<const fdb::DurationTime_t&>(steps[0]->GetDuration());
    EXPECT_EQ(warmUp.GetSeconds(), 90);
    // Apart from the fraction of that second, all is as it was.
    fdb::StepList_t expected = workout.GetWorkout().GetSteps();
    // The sample's warm-up lasts 90.9 s and comes back as 90, cut and not rounded to 91. Replacing
    // just this step in the expected list lets the comparison below be exact for all the others.
    expected[0] =
        glo::MakeAuto<fdb::LeafStep_t>(glo::MakeAuto<fdb::DurationTime_t>(90), glo::MakeAuto<fdb::TargetHR_t>(2));
    EXPECT_TRUE(steps == expected);
    // The repetition comes back as one step holding its two inner steps, the 400 m and the rest,
    // and not as a flattened list.
    EXPECT_EQ(steps[1]->GetSteps().size(), 2U);
}

/// The time zones from UTC-12 to UTC+14, some of them with a change of clocks.
constexpr const char* Zones[] = {"Etc/GMT+12",       "America/New_York",  "UTC", "Europe/Berlin", "Asia/Tokyo",
                                 "Pacific/Auckland", "Pacific/Kiritimati"};

TEST_F(RoundTripTest, AScheduledDayIsStoredReadSavedAndListedAsThatDayInEveryTimeZone)
{
    // A day of no change, and the days on which New York, Berlin and Auckland change their clocks.
    const std::set<glo::Date_t> days{{2026, 1, 10}, {2026, 3, 8},  {2026, 3, 29},
                                     {2026, 4, 5},  {2026, 9, 27}, {2026, 11, 1}};
    // The schedule is built once, before any zone is set, and these same values are expected back
    // in each zone. A scheduled time therefore stands for a calendar day and must not shift with
    // the local offset.
    fdb::Schedule_t schedule;
    for (const glo::Date_t& day : days)
        schedule.insert(glo::Time_t{day});
    int count = 0;
    for (const char* zone : Zones) {
        SCOPED_TRACE(zone);
        // The zone has to be in force before the workout is stored and until the calendar has been
        // read. The object lives for one pass of the loop, so each pass sets its own zone.
        const support::ScopedTimeZone_t local{zone};
        // The counter gives each pass a name of its own, "Tempo 1" to "Tempo 7", so that no
        // workout meets one already stored under its name.
        const fdb::FitWorkoutData_t workout =
            sample::MakeWorkout(L"Tempo " + std::to_wstring(++count)).WithSchedule(schedule);
        fdb::WorkoutData_t workouts;
        workouts.Insert(workout);
        const Id_t id = Store().AddWorkouts(workouts);
        const auto node = Store().GetNode(id, NodeType_t::Workout);
        // The record is checked as well as the model. A shift on writing and an opposite shift on
        // reading would cancel out in the model, but show here.
        EXPECT_EQ(fdi::LoadWorkout(id)->scheduleDates, days);

        const fdb::WorkoutData_t read = Store().GetWorkoutData(*node);
        EXPECT_EQ(read.begin()->GetSchedule(), schedule);
        // Saved again as it was read, as the workout editor does on OK.
        Store().UpdateWorkout(id, *read.begin());
        EXPECT_EQ(fdi::LoadWorkout(id)->scheduleDates, days);

        // The calendar lists it at local noon of each day.
        std::set<glo::Date_t> listed;
        // Both ends of the range are included, as the first and the last day must be listed. The
        // workouts of earlier passes are still in the database, so the entry is picked by this
        // pass's id.
        const WorkoutSchedule_t calendar = Store().GetWorkoutSchedule(*days.begin(), *days.rbegin());
        for (const glo::Time_t time : calendar.at(id).times) {
            const std::tm fields = time.ToLocalTm();
            // Noon must also hold on the days when the clocks change, where adding twelve hours to
            // local midnight would give 11 or 13 if the change comes in the morning hours.
            EXPECT_EQ(fields.tm_hour, 12);
            listed.emplace(fields);
        }
        EXPECT_EQ(listed, days);
    }
}

TEST_F(RoundTripTest, ACourseReadsBackWithItsTrackLapsAndPoints)
{
    const fdb::CourseEntry_t entry = sample::MakeCourse(L"Ridge");
    fdb::CourseData_t courses;
    courses.Insert(entry);
    const Id_t id = Store().AddCourses(courses);

    const fdb::CourseData_t read = Store().GetCourseData(*Store().GetNode(id, NodeType_t::Course));
    ASSERT_EQ(read.size(), 1U);
    const fdb::Course_t& course = read.begin()->GetCourse();
    const fdb::Course_t& original = entry.GetCourse();
    EXPECT_EQ(course.GetName(), L"Ridge");
    EXPECT_EQ(course.GetNotes(), L"Hilly");
    EXPECT_EQ(course.GetTrack(), original.GetTrack());
    EXPECT_EQ(course.GetCreator(), original.GetCreator());
    ASSERT_EQ(course.GetLaps().size(), 2U);
    // Course laps are compared value by value, by index. The count was asserted just before, so
    // the index is valid in the laps read.
    for (std::size_t lap = 0; lap < 2; ++lap) {
        const auto& a = original.GetLaps()[lap];
        const auto& b = course.GetLaps()[lap];
        EXPECT_EQ(b.GetLapNumber(), a.GetLapNumber());
        EXPECT_EQ(b.GetValues().totalTime, a.GetValues().totalTime);
        EXPECT_EQ(b.GetValues().distance, a.GetValues().distance);
        EXPECT_EQ(b.GetValues().averageHeartRate, a.GetValues().averageHeartRate);
        EXPECT_EQ(b.GetValues().cadence, a.GetValues().cadence);
        EXPECT_EQ(b.GetAveragePower(), a.GetAveragePower());
    }
    const fdb::CoursePoints_t& points = read.begin()->GetPoints();
    ASSERT_EQ(points.size(), 2U);
    // The loop ends with the points read, whose number is asserted to be two, the same as in the
    // sample.
    for (auto a = entry.GetPoints().begin(), b = points.begin(); b != points.end(); ++a, ++b) {
        EXPECT_EQ(b->GetTime(), a->GetTime());
        EXPECT_EQ(b->GetName(), a->GetName());
        EXPECT_EQ(b->GetPosition(), a->GetPosition());
        EXPECT_EQ(b->GetAltitude(), a->GetAltitude());
        EXPECT_EQ(b->GetPointType(), a->GetPointType());
    }
}

TEST_F(RoundTripTest, AProfileWithBikesAndMetabolicZonesReadsBackEqual)
{
    const fdb::UserProfileData_t profile = sample::MakeProfile();
    ASSERT_NE(Store().SaveUserProfile(profile), 0);
    EXPECT_EQ(CountRows("Bikes"), 2);
    // Three sports with 21 zones each make 63 rows. The next check relies on this count: a zone
    // whose successor is missing would be compared with null there, and SQL would not count it as
    // a mismatch.
    EXPECT_EQ(CountRows("ProfileActivityZones where ProfileActivityZoneType = 3"), 3 * 21);
    // Each metabolic zone ends a beat below where the next begins, and the last at 240; the reading takes only the
    // starts, so the ends are looked at in their rows.
    EXPECT_EQ(CountRows("ProfileActivityZones z where ProfileActivityZoneType = 3 and ZoneNumber < 21 and HighInt + 1 "
                        "<> (select LowInt from ProfileActivityZones n where n.ProfileActivityId = z.ProfileActivityId "
                        "and n.ProfileActivityZoneType = 3 and n.ZoneNumber = z.ZoneNumber + 1)"),
              0);
    EXPECT_EQ(CountRows("ProfileActivityZones where ProfileActivityZoneType = 3 and ZoneNumber = 21 and HighInt = 240"),
              3);
    // The profile is compared as a whole, so a field added to its equality is covered here once
    // the sample sets it.
    EXPECT_EQ(Store().GetUserProfile(), profile);
}

TEST_F(RoundTripTest, ACadenceOfNoneIsStoredAsNull)
{
    fdb::History_t history = sample::MakeRun();
    // The track is copied out of the history, changed, and put into a copy of the run. The
    // original history stays as it was.
    fdb::FitnessTrack_t track = *history.GetRunTrack(sample::At(0));
    fdb::TrackPoint_t point = sample::MakePoint(20);
    point.cadence = ftx::Cadence_t{};
    point.sensorState = fdb::TrackPoint_t::Sensor_t::Unknown;
    // The sample track has a point every 10 s, so there is one at 20 to replace. It is the only
    // point without a cadence or a known sensor state, which is why exactly one row is expected
    // for each.
    track.ReplacePoint(sample::At(20), point);
    fdb::History_t changed;
    fdb::Run_t run = *history.RunsBySport().at(ftx::Sport_t::Running).begin();
    run.SetTrack(track);
    changed.AddRun(ftx::Sport_t::Running, run);
    Store().AddActivities(changed, false);

    EXPECT_EQ(CountRows("TrackPoints where Cadence is null"), 1);
    EXPECT_EQ(CountRows("TrackPoints where HasSensorLegacy is null"), 1);
    // A missing cadence must reach the table as null and not as the number 255, which a reader
    // could take for a measured value.
    EXPECT_EQ(CountRows("TrackPoints where Cadence = 255"), 0);
}

} // namespace
} // namespace fds
