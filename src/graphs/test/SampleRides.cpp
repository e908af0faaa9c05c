/*
 * Builds made-up tracks from formulas and seeded noise, so a test gets the same points on each run
 * with the same standard library, and records what a selector publishes as short strings. Each
 * builder fills a segment with points keyed by absolute time, a fixed step apart, and then moves
 * it into a new track.
 */
#include "graphs/test/SampleRides.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace ko::testing {
namespace {

// Seconds between samples. The hilly ride also integrates with it, so a change alters that ride's
// distances as well as its density.
constexpr int Step = 5;
constexpr std::int64_t Start = 1'300'000'000;

// Rounds and clamps before narrowing to eight bits, so a noisy 203.4 is stored as 200. An empty
// distance stays empty.
fdb::TrackPoint_t MakePoint(glo::Optional_t<float> distance, double heartRate)
{
    fdb::TrackPoint_t point;
    point.distance = distance;
    point.heartRate = static_cast<std::uint8_t>(std::clamp(std::lround(heartRate), 60L, 200L));
    return point;
}

// `%g` keeps six significant digits and drops trailing zeros: 3250.0 gives "d:3250", while
// 3218.688 gives "d:3218.69".
std::string Format(char kind, double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%c:%g", kind, value);
    return text;
}

} // namespace

fdb::FitnessTrack_t MakeHillyRide()
{
    std::minstd_rand random{7};
    std::normal_distribution<double> noise{0, 3.5};
    fdb::FitnessTrack_t track;
    fdb::TrackSegment_t segment;
    double distance = 0;
    double heartRate = 110;
    constexpr int StopFrom = 1500, StopTo = 1620, PauseFrom = 2700, PauseTo = 3000, End = 4500;
    for (int second = 0; second <= End; second += Step) {
        // Both bounds are strict: the samples at 2700 s and 3000 s remain, one ending a segment
        // and the other beginning the next.
        if (second > PauseFrom && second < PauseTo)
            continue;
        if (second == PauseTo) {
            track.AppendSegment(std::move(segment));
            segment = {};
        }
        const double altitude = 220 + 60 * std::sin(distance / 3000) + 25 * std::sin(distance / 700);
        // The derivative of the altitude by distance; change the two lines together. At the start
        // it is 0.02 + 0.0357 = 0.0557, so the speed, 7.5 - 5.01, is raised to 2.5.
        const double slope = 60 / 3000.0 * std::cos(distance / 3000) + 25 / 700.0 * std::cos(distance / 700);
        const bool stopped = second >= StopFrom && second < StopTo;
        const double speed = stopped ? 0 : std::clamp(7.5 - 90 * slope, 2.5, 13.0);
        distance += speed * Step;
        const double effort = stopped ? 95 : 138 + 900 * std::max(slope, -0.02);
        // Closes 8% of the gap per sample, so the heart rate lags behind the effort. Noise goes
        // into the stored point only and never builds up here.
        heartRate += (effort - heartRate) * 0.08;

        fdb::TrackPoint_t point = MakePoint(static_cast<float>(distance), heartRate + noise(random));
        point.altitude = altitude;
        point.speed = static_cast<float>(speed);
        point.cadence = ftx::Cadence_t{static_cast<std::uint8_t>(stopped ? 0 : std::lround(86 + noise(random)))};
        segment.Insert(glo::Time_t{Start + second}, point);
    }
    track.AppendSegment(std::move(segment));
    return track;
}

fdb::FitnessTrack_t MakeRun(double meters)
{
    std::minstd_rand random{11};
    std::normal_distribution<double> noise{0, 2.5};
    constexpr double Speed = 3.3;
    fdb::TrackSegment_t segment;
    for (int second = 0;; second += Step) {
        // The cap puts the last point exactly at the end. For 100 m: 99 at 30 s, then 115.5 cut to
        // 100 at 35 s. `meters` must be above zero, as the heart rate divides by it.
        const double distance = std::min(meters, Speed * second);
        segment.Insert(glo::Time_t{Start + second},
                       MakePoint(static_cast<float>(distance), 150 + 10 * distance / meters + noise(random)));
        if (distance >= meters)
            break;
    }
    fdb::FitnessTrack_t track;
    track.AppendSegment(std::move(segment));
    return track;
}

// Sets its points directly, because `MakePoint` would give each a heart rate.
fdb::FitnessTrack_t MakeCourse(double meters)
{
    constexpr double Speed = 4;
    fdb::TrackSegment_t segment;
    for (int second = 0;; second += Step) {
        const double distance = std::min(meters, Speed * second);
        fdb::TrackPoint_t point;
        point.distance = static_cast<float>(distance);
        point.altitude = 200 + 40 * std::sin(distance / 800);
        segment.Insert(glo::Time_t{Start + second}, point);
        if (distance >= meters)
            break;
    }
    fdb::FitnessTrack_t track;
    track.AppendSegment(std::move(segment));
    return track;
}

fdb::FitnessTrack_t MakeIndoorSession()
{
    std::minstd_rand random{3};
    std::normal_distribution<double> noise{0, 3};
    fdb::TrackSegment_t segment;
    for (int second = 0; second <= 1800; second += Step)
        segment.Insert(glo::Time_t{Start + second}, MakePoint({}, 125 + second / 60.0 + noise(random)));
    fdb::FitnessTrack_t track;
    track.AppendSegment(std::move(segment));
    return track;
}

void RecordingListener_t::ShowPointAtDistance(double meters)
{
    // Keeps the full precision that the text loses. `ClearPoint` leaves this value as it was.
    lastValue = meters;
    heard.push_back(Format('d', meters));
}

void RecordingListener_t::ShowPointAtTime(double seconds)
{
    lastValue = seconds;
    heard.push_back(Format('t', seconds));
}

} // namespace ko::testing
