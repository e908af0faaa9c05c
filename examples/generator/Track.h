#pragma once

#include "glo/Optional.h"

#include <cstdint>
#include <vector>

// The made-up outings of the examples: a loop with hills, and what a unit on the wrist or the bar would record
// along it. Everything follows from fixed seeds, so that the files come out the same on every run.
namespace examples {

/// What the unit holds at one moment.
struct Sample_t {
    std::uint32_t second = 0; ///< Since the start.
    double latitude = 0;      ///< Degrees.
    double longitude = 0;     ///< Degrees.
    double altitude = 0;      ///< Metres.
    double distance = 0;      ///< Metres since the start.
    double speed = 0;         ///< Metres per second.
    std::uint8_t heartRate = 0;
    glo::Optional_t<std::uint8_t> cadence; ///< Strides or turns of the crank a minute.
    glo::Optional_t<std::uint16_t> power;  ///< Watts.
};

enum class Sport_t { Run, Ride, Walk };

/// A closed, wavy loop around a centre; its hills rise and fall twice a round.
struct Loop_t {
    double latitude = 0;  ///< Of the centre, in degrees.
    double longitude = 0; ///< Likewise.
    double radius = 0;    ///< Metres.
    double hills = 0;     ///< Metres between the lowest and the highest point, roughly.
    double altitude = 0;  ///< Of the centre line of the hills, in metres.
    double phase = 0;     ///< Turns the shape, in radians, so that loops near each other differ.
};

/// A stretch of a workout: from `start` for `seconds`, at `pace` times the usual speed.
struct Stretch_t {
    std::uint32_t start = 0;
    std::uint32_t seconds = 0;
    double pace = 1;
};

struct Outing_t {
    Loop_t loop;
    Sport_t sport = Sport_t::Run;
    double distance = 0;        ///< Metres.
    double speed = 0;           ///< Metres per second on the flat.
    std::uint32_t interval = 1; ///< Seconds between two samples that are kept.
    std::uint32_t seed = 1;
    std::vector<Stretch_t> stretches;
};

/// Metres once around the loop, over the hills.
double LoopLength(const Loop_t& loop);

/// A place in degrees.
struct LatLon_t {
    double latitude = 0;
    double longitude = 0;
};

/// The loop's line without the satellites' error, `count` places a round from where the outings start, with its
/// distance from the centre scaled by `scale`: 1 is the way itself, less a shore inside it, more a wood around it.
std::vector<LatLon_t> LoopOutline(const Loop_t& loop, int count, double scale = 1);

/// The place `east` and `north` metres from a centre.
LatLon_t Offset(const LatLon_t& centre, double east, double north);

/// The samples from the start to the end of the distance, one every `interval` seconds, and the last.
std::vector<Sample_t> Simulate(const Outing_t& outing);

} // namespace examples
