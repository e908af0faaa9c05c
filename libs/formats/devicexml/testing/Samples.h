#pragma once

#include <string>
#include <string_view>

/// Descriptions of units written by hand, for the tests of the readers, the devices and the transfers.
namespace devicexml::testing {

/// Version 2, with the fitness data as FIT files: "FITBinary" both ways, then the FIT file types of activities,
/// workouts, courses, schedules and the profile, and a KWX file of activity goals.
std::string FitUnitDescription(unsigned id = 3000000001);

/// Version 2, with the fitness data as KWX files, and GPS data as GPX.
std::string KwxUnitDescription(unsigned id = 3000000002);

/// Version 3: a small root and a version 4 device extension.
std::string Version3Description(unsigned id = 3000000003);

/// Writes the text as "Velmor/VelmorDevice.xml" below the folder, which is made; returns the file's path.
std::wstring WriteUnit(std::wstring_view folder, std::string_view description);

} // namespace devicexml::testing
