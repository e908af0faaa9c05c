#pragma once

#include "fdb/profile/ZoneTypes.h"

#include <cstdint>

// The model's own enumerations. Their numbers are stored in files and in the database.
namespace fdb {

/// What an activity followed.
enum class ProgramType_t { Workout = 2, Course = 8 };

/// What measured a cadence.
enum class SourceSensorType_t : std::uint8_t { Footpod, Bike };

} // namespace fdb
