#include "fdi/workout/WorkoutQueries.h"

#include "fdi/Connection.h"
#include "fdi/impl/RecordParts.h"
#include "fdi/impl/SelectRows.h"
#include "fdi/workout/WorkoutSchedule.h"
#include "glo/Exception.h"
#include "sql/Savepoint.h"

#include <map>

namespace fdi {
namespace {

/// Far beyond any real workout. It keeps a damaged file from exhausting the stack.
constexpr int MaxNestingDepth = 256;

/// Stands for the workout itself among the ids of parent steps.
constexpr Id_t TopLevel = 0;

using RowsByParent_t = std::map<Id_t, std::vector<WorkoutStepData_t>>;

void AddSteps(WorkoutStepContainerIntf_t& container, Id_t parentId, RowsByParent_t& rows, int depth)
{
    if (depth > MaxNestingDepth)
        throw glo::Exception_t{L"The steps of a stored workout are nested too deeply."};
    for (const WorkoutStepData_t& row : rows[parentId]) {
        auto step = MakeWorkoutStep(row);
        if (step->IsRepeat())
            AddSteps(static_cast<WorkoutStepRepeatBase_t&>(*step), row.id, rows, depth + 1);
        container.AddStep(std::move(step));
    }
}

void InsertSteps(const WorkoutStepContainerIntf_t& container, Id_t workoutId, glo::Optional_t<Id_t> parentStepId)
{
    for (const auto& step : container.GetSteps()) {
        WorkoutStepData_t row = step->MakeRow();
        row.workoutId = workoutId;
        row.parentStepId = parentStepId;
        WorkoutStepDataManager_t::Save(row);
        if (step->IsRepeat())
            InsertSteps(static_cast<const WorkoutStepRepeatBase_t&>(*step), workoutId, row.id);
    }
}

} // namespace

glo::Optional_t<Workout_t> LoadWorkout(Id_t workoutId)
{
    const auto row = WorkoutDataManager_t::Select(workoutId, AllowMissing);
    if (!row)
        return {};

    Workout_t workout{*row};
    LoadWorkoutSteps(workout);
    LoadWorkoutScheduleDates(workout);
    workout.dataSource = LoadDataSource(row->dataSourceId);
    return workout;
}

void LoadWorkoutSteps(Workout_t& workout)
{
    // One statement reads the whole tree rather than one a level: every step names its workout, nested ones too, and
    // each parent's steps keep their order.
    RowsByParent_t rows;
    for (const WorkoutStepData_t& row : SelectRows<WorkoutStepDataManager_t>(
             "from WorkoutSteps where WorkoutId = @WorkoutId order by SortOrder", {{"@WorkoutId", workout.row.id}}))
        rows[row.parentStepId.GetOr(TopLevel)].push_back(row);
    AddSteps(workout, TopLevel, rows, 0);
}

void SaveWorkout(Workout_t& workout)
{
    const auto connection = GetConnection();
    sql::Savepoint_t savepoint{*connection};
    if (workout.row.IsStored())
        DeleteWorkoutSteps(workout.row.id);
    workout.row.Set(&WorkoutData_t::dataSourceId, SaveNewDataSource(workout.dataSource));
    WorkoutDataManager_t::Save(workout.row);
    InsertSteps(workout, workout.row.id, {});
    SaveWorkoutScheduleDates(workout);
    savepoint.Release();
}

/// One statement, whose cascade takes the steps, dates and folder entries with it, is done whole or not at all and
/// is one step of undo: a savepoint around it would add nothing.
void DeleteWorkout(Id_t workoutId)
{
    WorkoutDataManager_t::Delete(*GetConnection(), workoutId);
}

void DeleteWorkoutSteps(Id_t workoutId)
{
    GetConnection()->Execute("delete from WorkoutSteps where WorkoutId = @WorkoutId", {{"@WorkoutId", workoutId}});
}

/// One statement, which needs no savepoint of its own to be whole and one step of undo.
void SetWorkoutSport(Id_t workoutId, Id_t sportId)
{
    GetConnection()->Execute("update Workouts set SportId = @SportId where WorkoutId = @WorkoutId",
                             {{"@SportId", sportId}, {"@WorkoutId", workoutId}});
}

std::vector<Id_t> GetAllWorkoutIds()
{
    return GetConnection()->SelectValues<Id_t>("select WorkoutId from Workouts");
}

bool AnyWorkoutExists()
{
    return GetConnection()->HasRow("select WorkoutId from Workouts limit 1");
}

bool IsWorkoutNameUnused(const std::wstring& name)
{
    return !GetConnection()->HasRow("select WorkoutId from Workouts where Name = @WorkoutName limit 1",
                                    {{"@WorkoutName", name}});
}

glo::Optional_t<std::vector<Workout_t>> FindWorkoutsByNameAndStepCount(const std::wstring& name, int numberOfSteps)
{
    // One join narrows the candidates as a table of the ids of that name would, and leaves no table behind.
    if (IsWorkoutNameUnused(name))
        return {};
    const auto ids = GetConnection()->SelectValues<Id_t>(
        "select WorkoutId from Workouts join WorkoutSteps using (WorkoutId) where Name = @Name "
        "group by WorkoutId having count(*) = @NumberOfSteps",
        {{"@Name", name}, {"@NumberOfSteps", numberOfSteps}});
    std::vector<Workout_t> workouts;
    workouts.reserve(ids.size());
    for (const Id_t id : ids)
        workouts.push_back(std::move(*LoadWorkout(id)));
    return workouts;
}

} // namespace fdi
