#pragma once

#include "fdi/tables/Codes.h"
#include "fdi/tables/TableManager.h"
#include "glo/Optional.h"

#include <cstdint>
#include <string>

namespace fdi {

/// A planned exercise.
struct WorkoutData_t : Row_t {
    std::wstring name;
    Id_t sportId = 0;
    glo::Optional_t<Id_t> dataSourceId;
    glo::Optional_t<std::wstring> notes;

    static const Table_t& Table();
    bool operator==(const WorkoutData_t&) const = default;
};

using WorkoutDataManager_t = TableManager_t<WorkoutData_t, offers::Save | offers::Select>;

/// A step of a workout. Which columns it fills depends on its kind: see WorkoutStep_t.
struct WorkoutStepData_t : Row_t {
    Id_t workoutId = 0;
    glo::Optional_t<Id_t> parentStepId; ///< The enclosing repeat; absent at the top level.
    std::uint8_t sortOrder = 0;         ///< Position among the steps of the same parent.
    glo::Optional_t<std::wstring> customName;
    WorkoutStepType_t workoutStepType = WorkoutStepType_t::Normal;
    bool isRestingStep = false;
    std::uint8_t numberOfRepetitions = 1;
    glo::Optional_t<DurationType_t> durationType;
    glo::Optional_t<std::int32_t> durationValue;
    glo::Optional_t<std::uint8_t> durationDisplayType;
    glo::Optional_t<TargetType_t> targetType;
    glo::Optional_t<std::uint8_t> targetZone; ///< 0 for the range from targetFrom to targetTo.
    glo::Optional_t<float> targetFrom;
    glo::Optional_t<float> targetTo;
    glo::Optional_t<std::uint8_t> targetDisplayType;

    static const Table_t& Table();
    bool operator==(const WorkoutStepData_t&) const = default;
};

using WorkoutStepDataManager_t = TableManager_t<WorkoutStepData_t, offers::Save | offers::Listing>;

} // namespace fdi
