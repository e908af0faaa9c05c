#pragma once

#include "fdi/tables/UserTables.h"
#include "fdi/tables/WorkoutTables.h"
#include "fdi/workout/WorkoutStep.h"
#include "glo/Date.h"
#include "glo/Optional.h"

#include <set>
#include <utility>

namespace fdi {

/// A workout with its steps and the dates on which it is planned. Its row is held by value, so a workout always has
/// one and there is no missing row to refuse.
struct Workout_t : WorkoutStepContainerIntf_t {
    explicit Workout_t(WorkoutData_t workoutRow) : row(std::move(workoutRow)) {}

    WorkoutData_t row;
    std::set<glo::Date_t> scheduleDates;
    glo::Optional_t<DataSourceData_t> dataSource;
};

} // namespace fdi
