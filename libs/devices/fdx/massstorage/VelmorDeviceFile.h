#pragma once

// The description of a fitness unit: version 2 with the fitness numbers of its data types, and the limits that
// its "FitnessWorkouts" and "FitnessCourses" data types may state.

#include "ftx/Limits.h"
#include "glo/Optional.h"
#include "zdx/readers/VelmorDeviceFile.h"

#include <set>
#include <string>
#include <string_view>

namespace fdx {

class VelmorDeviceFilev2_t : public zdx::VelmorDeviceFilev2_t {
public:
    /// Reads the file as the base does, with the schema of the limits. Raises glo::CommunicationsError_t.
    explicit VelmorDeviceFilev2_t(std::wstring path);

    /// The part number of the one model that takes no software updates through its description.
    static constexpr std::wstring_view NotUpdatedModel = L"006-B0478-00";

    /// Those of the base, and the fitness numbers of the data types in document order. The FIT file types count
    /// only from the "FITBinary" data type on, which must allow both directions. The model of `NotUpdatedModel`
    /// is never offered a software update.
    const std::set<int>& GetCapabilities(const zdx::KnownFileIdentifiers_t& known) override;

    /// Of the first data type of that name alone; empty when it states none. Read anew on each call.
    glo::Optional_t<ftx::WorkoutLimits_t> GetWorkoutLimits() const;
    glo::Optional_t<ftx::CourseLimits_t> GetCourseLimits() const;

private:
    template <class Limits>
    const Limits* FindLimits(std::wstring_view dataType) const;

    std::set<int> capabilities_;
};

/// Reads the descriptions of fitness units: version 1 as zdx does, version 2 as fdx::VelmorDeviceFilev2_t. Raises
/// zdx::InvalidVelmorDeviceFile_t for a file that cannot be read and for any other version.
class VelmorDeviceFileFactory_t : public zdx::VelmorDeviceFileFactoryIntf_t {
public:
    zdx::VelmorDeviceFilePtr_t Read(const std::wstring& path) const override;
};

} // namespace fdx
