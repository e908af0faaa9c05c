/*
 * Pairs the columns of workouts and their steps with the row members that hold them, so that
 * Table_t can derive the statements for both managers. The lists are made on first use and then
 * shared. A step refers to its workout by id, so the workout is inserted first to obtain one.
 */
#include "fdi/tables/WorkoutTables.h"

#include "fdi/impl/Column.h"

namespace fdi {

const Table_t& WorkoutData_t::Table()
{
    static const Table_t table{"Workouts",
                               "WorkoutId",
                               {
                                   Column<&WorkoutData_t::name>("Name"),
                                   Column<&WorkoutData_t::sportId>("SportId"),
                                   Column<&WorkoutData_t::dataSourceId>("DataSourceId"),
                                   Column<&WorkoutData_t::notes>("Notes"),
                               }};
    return table;
}

// ParentStepId holds the id of another row of this table, so a repeat has to be inserted before
// the steps inside it. SortOrder starts again under each parent and is kept in eight bits, which
// leaves positions 0 to 255. The duration and target members are optional, so a step without them
// stores NULL rather than a 0 that could be read as a value.
const Table_t& WorkoutStepData_t::Table()
{
    static const Table_t table{"WorkoutSteps",
                               "WorkoutStepId",
                               {
                                   Column<&WorkoutStepData_t::workoutId>("WorkoutId"),
                                   Column<&WorkoutStepData_t::parentStepId>("ParentStepId"),
                                   Column<&WorkoutStepData_t::sortOrder>("SortOrder"),
                                   Column<&WorkoutStepData_t::customName>("CustomName"),
                                   Column<&WorkoutStepData_t::workoutStepType>("WorkoutStepType"),
                                   Column<&WorkoutStepData_t::isRestingStep>("IsRestingStep"),
                                   Column<&WorkoutStepData_t::numberOfRepetitions>("NumberOfRepetitions"),
                                   Column<&WorkoutStepData_t::durationType>("DurationType"),
                                   Column<&WorkoutStepData_t::durationValue>("DurationValue"),
                                   Column<&WorkoutStepData_t::durationDisplayType>("DurationDisplayType"),
                                   Column<&WorkoutStepData_t::targetType>("TargetType"),
                                   Column<&WorkoutStepData_t::targetZone>("TargetZone"),
                                   Column<&WorkoutStepData_t::targetFrom>("TargetFrom"),
                                   Column<&WorkoutStepData_t::targetTo>("TargetTo"),
                                   Column<&WorkoutStepData_t::targetDisplayType>("TargetDisplayType"),
                               }};
    return table;
}

} // namespace fdi
