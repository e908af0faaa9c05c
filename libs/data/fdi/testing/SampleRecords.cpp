/*
 * Builds tracks, activities, a course and a workout in memory, with figures simple enough to work
 * out expected results by hand. Times go through At and points through MakePoint, so time,
 * position and distance agree in every record. The activities and the course lay their laps over a
 * track from MakeTrack.
 */
#include "fdi/testing/SampleRecords.h"

namespace fdi::sample {
namespace {

ActivitySegment_t MakeSegment(int from, int to, glo::Optional_t<Id_t> sportId)
{
    return ActivitySegment_t{{.startTime = At(from), .endTime = At(to), .sportId = sportId}};
}

glo::AutoPtr_t<WorkoutStep_t> MakeStep(std::uint8_t sortOrder, const std::wstring& name,
                                       glo::AutoPtr_t<WorkoutStepDuration_t> duration)
{
    return glo::MakeAuto<WorkoutStepNormal_t>(sortOrder, name, false, std::move(duration),
                                              glo::MakeAuto<WorkoutStepTargetNone_t>());
}

} // namespace

glo::Time_t At(int seconds)
{
    return glo::Time_t{1'622'541'600 + seconds};
}

TrackPointData_t MakePoint(int seconds)
{
    // The 322 units of latitude a second must stay close to the 3 m of distanceFromStart and
    // speed, as tests compare distances from positions with recorded ones. Power is not set, so
    // sample tracks yield no power totals.
    return {.pointTime = At(seconds),
            .latitude = 560'000'000 + 322 * seconds,
            .longitude = 95'000'000,
            .altitude = 400.0,
            .distanceFromStart = 3.0 * seconds,
            .heartRate = 140,
            .cadence = 85,
            .speed = 3.0};
}

TrackSegment_t MakeTrackSegment(std::initializer_list<int> times)
{
    TrackSegment_t segment;
    // Points follow the order given, so uneven times make gaps where a test wants them.
    for (const int time : times)
        segment.points.push_back(MakePoint(time));
    return segment;
}

Track_t MakeTrack(int from, int to, int interval)
{
    Track_t track;
    TrackSegment_t& segment = track.segments.emplace_back();
    // The end is included if the interval divides the span: 0 to 600 by 10 gives 61 points. The
    // interval must be positive, or the loop would not end.
    for (int time = from; time <= to; time += interval)
        segment.points.push_back(MakePoint(time));
    return track;
}

ActivityLap_t MakeLap(int from, int to)
{
    return ActivityLap_t{{.startTime = At(from), .endTime = At(to)}};
}

Activity_t MakeRun(int start)
{
    Activity_t run{{.startTime = At(start), .sportId = Running}, MakeTrack(start, start + 600, 10)};
    // The laps share the instant at 300 s, so no second is missing between them.
    run.laps = {MakeLap(start, start + 300), MakeLap(start + 300, start + 600)};
    return run;
}

Activity_t MakeDuathlon()
{
    Activity_t duathlon{{.startTime = At(0), .sportId = Multisport}, MakeTrack(0, 600, 10)};
    duathlon.laps = {MakeLap(0, 200), MakeLap(200, 400), MakeLap(400, 600)};
    // The transition comes last in the list although it lies between the others in time, and it
    // has no sport. Tests reach it as segments[2].
    duathlon.segments = {MakeSegment(0, 300, Running), MakeSegment(360, 600, Biking), MakeSegment(300, 360, {})};
    return duathlon;
}

Course_t MakeCourse(const std::wstring& name)
{
    Course_t course{{.name = name}, MakeTrack(0, 600, 10)};
    course.laps.emplace_back(CourseLapData_t{.startTime = At(0), .endTime = At(600)});
    course.coursePoints.emplace_back(CoursePointData_t{.name = L"Summit", .pointTime = At(120)});
    return course;
}

Workout_t MakeWorkout(const std::wstring& name)
{
    // Built from the inside out, because each repeat is moved into its parent once it is filled.
    // Sort orders start at 1 within each parent, so Tempo and the inner repeat are 1 and 2, as are
    // the warm-up and the outer repeat.
    auto inner = glo::MakeAuto<WorkoutStepRepeatUntil_t>(2, glo::MakeAuto<WorkoutStepDurationAfterCalories_t>(300));
    inner->AddStep(MakeStep(1, L"Sprint", glo::MakeAuto<WorkoutStepDurationLapPressed_t>()));
    auto outer = glo::MakeAuto<WorkoutStepRepeatNTimes_t>(2, 4);
    outer->AddStep(MakeStep(1, L"Tempo", glo::MakeAuto<WorkoutStepDurationTime_t>(90.9)));
    outer->AddStep(std::move(inner));

    Workout_t workout{{.name = name, .sportId = Running}};
    workout.AddStep(MakeStep(1, L"Warm-up", glo::MakeAuto<WorkoutStepDurationDistance_t>(2000)));
    workout.AddStep(std::move(outer));
    return workout;
}

} // namespace fdi::sample
