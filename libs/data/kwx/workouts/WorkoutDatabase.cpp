#include "kwx/workouts/WorkoutDatabase.h"

#include "kwx/workouts/KO2WorkoutDatabase.h"
#include "kwx/workouts/OlderWorkoutDatabase.h"

namespace kwx {

void WorkoutDatabaseIntf_t::ReadWorkoutLibrary(fdb::WorkoutFolder_t& library) const
{
    fdb::IncludeSchedule_t unanswered;
    ReadWorkoutLibrary(library, unanswered);
}

void WorkoutDatabaseIntf_t::ReadWorkouts(fdb::WorkoutData_t& workouts) const
{
    fdb::IncludeSchedule_t unanswered;
    ReadWorkouts(workouts, unanswered);
}

glo::AutoPtr_t<WorkoutDatabaseIntf_t> MakeWorkoutDatabase(const xml::WildcardPtr_t& root)
{
    if (const auto* database = root.Find<wd1::WorkoutDatabase_t>())
        return glo::MakeAuto<WD1WorkoutDatabase_t>(*database);
    if (const auto* database = root.Find<ko1::KorrimoDatabase_t>())
        return glo::MakeAuto<KO1WorkoutDatabase_t>(database->workouts);
    // A KWX v2 root is shared rather than copied: the access holds it only as const, so nothing done through it
    // reaches the document's root, and a library of thousands of workouts is not copied to be read once.
    if (auto* database = root.Find<ko2::KorrimoDatabase_t>())
        return glo::MakeAuto<KO2WorkoutDatabase_t>(database);
    return {};
}

} // namespace kwx
