/*
 * Builds a sample course whose track, laps and course points all start from MakePoint, which turns
 * a step number into a time, position, altitude and distance. Laps and course points use the same
 * steps as the track, so they fall exactly on its points, and changing a step constant moves them
 * all together.
 */
#include "fdb/testing/SampleCourses.h"

#include <utility>

namespace fdb::testing {
namespace {

constexpr int SecondsPerStep = 10;
constexpr int MetresPerStep = 50;
constexpr double MetresPerDegree = 111'319.49;
// Both ends count steps, not metres: step 6 lies at 300 m and 60 s, step 24 at 1200 m and 240 s.
constexpr int EndOfFirstLap = 6;
constexpr int EndOfCourse = 24;

TimedPoint_t MakePoint(int step)
{
    const int metres = step * MetresPerStep;
    TrackPoint_t point;
    point.position = geo::Position_t::FromDegrees(47 + metres / MetresPerDegree, 8);
    // The division loses nothing while MetresPerStep is a multiple of 25: step 6 gives 300 / 25 =
    // 12, so 412 m.
    const int climbed = metres / 25; // a metre up for each 25 along, in whole metres
    point.altitude = 400 + climbed;
    point.distance = static_cast<float>(metres);
    return {SampleCourseStart + glo::TimeSpan_t{static_cast<double>(step * SecondsPerStep)}, point};
}

CourseLap_t MakeLap(int number, int firstStep, int lastStep, std::uint8_t heartRate, std::uint16_t power)
{
    const TimedPoint_t begin = MakePoint(firstStep);
    const TimedPoint_t end = MakePoint(lastStep);
    // Dereferencing distance relies on MakePoint setting it for every step. A heartRate above 243
    // would wrap in the cast for the maximum.
    return {number,
            {.totalTime = end.time - begin.time,
             .distance = *end.point.distance - *begin.point.distance,
             .beginPosition = begin.point.position,
             .beginAltitude = begin.point.altitude,
             .endPosition = end.point.position,
             .endAltitude = end.point.altitude,
             .averageHeartRate = heartRate,
             .maximumHeartRate = static_cast<std::uint8_t>(heartRate + 12),
             .cadence = ftx::Cadence_t{85}},
            power};
}

CoursePoint_t MakeCoursePoint(int step, const std::wstring& name, CoursePoint_t::PointType_t type)
{
    const auto [time, point] = MakePoint(step);
    return {time, *point.position, point.altitude, name, type};
}

} // namespace

FitnessTrack_t MakeSampleCourseTrack(int pointCount)
{
    TimedPoints_t points;
    // With a pointCount of zero or less the track still gets one segment, without points.
    for (int step = 0; step < pointCount; ++step)
        points.push_back(MakePoint(step));
    FitnessTrack_t track;
    track.AppendSegment(TrackSegment_t{std::move(points)});
    return track;
}

Course_t MakeSampleCourse(const std::wstring& name)
{
    // Step 6 both ends lap one and begins lap two, so no time or distance falls between them. The
    // track needs EndOfCourse + 1 points because step 0 counts too.
    return {name,
            {MakeLap(1, 0, EndOfFirstLap, 120, 180), MakeLap(2, EndOfFirstLap, EndOfCourse, 160, 260)},
            MakeSampleCourseTrack(EndOfCourse + 1),
            L"Steady climb.\r\nMind the gravel.",
            Creator_t::ThisApplication()};
}

CoursePoints_t MakeSampleCoursePoints()
{
    CoursePoint_t fountain = MakeCoursePoint(EndOfFirstLap, L"Fountain", CoursePoint_t::PointType_t::Water);
    fountain.SetNotes(L"Dry in winter.");
    return {fountain, MakeCoursePoint(EndOfCourse, L"Top", CoursePoint_t::PointType_t::Summit)};
}

CourseData_t MakeSampleCourses(const CourseData_t::Names_t& names)
{
    CourseData_t courses;
    for (const std::wstring& name : names)
        courses.Add(MakeSampleCourse(name), MakeSampleCoursePoints());
    return courses;
}

} // namespace fdb::testing
