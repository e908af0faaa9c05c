#pragma once

#include "fit/testing/Profile.h"
#include "glo/Bytes.h"
#include "glo/Time.h"

#include <cstdint>
#include <filesystem>
#include <string>

// FIT files as a device writes them, made by hand, for imports.
namespace fit::testing {

/// 2011-03-05 14:07:09 UTC.
inline constexpr glo::Time_t SampleStart{1'299'334'029};

/// The unit that a file names as its maker.
struct Unit_t {
    std::uint16_t manufacturer = VelmorManufacturer;
    std::uint16_t product = 0;      ///< None when 0, which leaves the file without a maker.
    std::uint32_t serialNumber = 0; ///< None when 0.
};

/// A single-sport activity: a record each second with a place (unless indoors), a heart rate and a distance, cut into
/// laps of `lapSeconds`, in one session.
glo::Bytes_t MakeFitRun(glo::Time_t start, std::uint32_t seconds, std::uint32_t lapSeconds,
                        Sport_t sport = Sport_t::Running, bool withPositions = true, Unit_t unit = {});

/// A run of five minutes, a transition of one and a ride of five, as one multisport session.
glo::Bytes_t MakeFitMultisport(glo::Time_t start);

/// A session whose length is not given, which the model refuses.
glo::Bytes_t MakeBrokenFitRun(glo::Time_t start);

/// A workout of one step, of ten minutes unless told otherwise. Without a name, the model refuses it.
glo::Bytes_t MakeFitWorkout(const std::string& name, std::uint32_t stepSeconds = 600);

/// A course with a lap and a minute of records, going north. The lap lasts the minute unless told otherwise.
glo::Bytes_t MakeFitCourse(const std::string& name, glo::Time_t start = SampleStart, std::uint32_t lapSeconds = 60);

/// Writes the bytes to the path and returns it as the program's text.
std::wstring WriteFitFile(const std::filesystem::path& path, const glo::Bytes_t& bytes);

} // namespace fit::testing
