#pragma once

#include "Track.h"

#include "glo/Bytes.h"
#include "glo/Time.h"

#include <string>
#include <vector>

// The FIT files of the examples, as our units write them.
namespace examples {

struct Unit_t {
    std::uint16_t product = 0;
    std::uint32_t serialNumber = 0;
    std::uint16_t softwareVersion = 0; ///< Major times 100, plus minor.
};

/// An activity of one session, with a lap each `lapDistance` metres and a last lap for the rest.
glo::Bytes_t EncodeActivity(const Unit_t& unit, const std::vector<Sample_t>& samples, Sport_t sport, glo::Time_t start,
                            double lapDistance);

/// A point of a course, at the sample nearest to `distance` metres.
struct Landmark_t {
    std::wstring name;
    std::uint8_t type = 0; ///< Numbered as the course points of the model.
    double distance = 0;
};

/// A course along the samples, timed from `start` at their pace, with one lap.
glo::Bytes_t EncodeCourse(const std::wstring& name, const std::vector<Sample_t>& samples, Sport_t sport,
                          glo::Time_t start, const std::vector<Landmark_t>& landmarks);

/// Running intervals: a warm-up, five times three hard minutes in the fourth heart rate zone with a jog between, and
/// a cool-down.
glo::Bytes_t EncodeIntervalWorkout();

/// The capabilities file of a unit that gives its activities and takes workouts and courses; the folders are those of
/// its description.
glo::Bytes_t EncodeCapabilities(const Unit_t& unit);

} // namespace examples
