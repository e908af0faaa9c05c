#pragma once

// The limits of a fitness device, which its description states in the extensions of a data type.

#include "glo/Host.h"
#include "glo/win/Resource.h"
#include "xml/Element.h"
#include "xml/FactoryRegistry.h"

#include <cstdint>
#include <string_view>

namespace fdl1 {

inline constexpr std::wstring_view Namespace = GLO_SCHEMA_ROOT L"FitnessDeviceLimits/v1";
inline constexpr win::Resource_t SchemaResource{"XSD", 25666, "devicexml/FitnessDeviceLimitsv1.xsd"};

struct WorkoutLimits_t : xml::Root_t<WorkoutLimits_t, Namespace> {
    static constexpr std::wstring_view RootName = L"WorkoutLimits";

    std::uint32_t maxWorkouts = 0;
    std::uint32_t maxUnscheduledWorkouts = 0;
    std::uint32_t maxOccurrences = 0;

    void Members(auto& bind)
    {
        bind.Child("MaxWorkouts", maxWorkouts);
        bind.Child("MaxUnscheduledWorkouts", maxUnscheduledWorkouts);
        bind.Child("MaxOccurrences", maxOccurrences);
    }
};

struct CourseLimits_t : xml::Root_t<CourseLimits_t, Namespace> {
    static constexpr std::wstring_view RootName = L"CourseLimits";

    std::uint32_t maxCourses = 0;
    std::uint32_t maxCourseLaps = 0;
    std::uint32_t maxCoursePoints = 0;
    std::uint32_t maxCourseTrackPoints = 0;

    void Members(auto& bind)
    {
        bind.Child("MaxCourses", maxCourses);
        bind.Child("MaxCourseLaps", maxCourseLaps);
        bind.Child("MaxCoursePoints", maxCoursePoints);
        bind.Child("MaxCourseTrackPoints", maxCourseTrackPoints);
    }
};

/// Both elements, with their schema.
xml::FactoryRegistry_t MakeRootFactories(const win::Resource_t& schema = SchemaResource);

} // namespace fdl1
