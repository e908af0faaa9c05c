#pragma once

#include "glo/Optional.h"
#include "ko1/KorrimoDatabase.h"
#include "kwx/workouts/WorkoutDatabase.h"
#include "wd1/WorkoutDatabase.h"

namespace kwx {

/// The workouts of a format that keeps them inside three sport folders, the members of `Top`. A library gets all
/// three, named in the user's language. Of workouts with one name, all but the first get a number: a collection
/// keeps one workout of each name and drops the others, and these formats allow one name in several folders.
template <class Top>
class OlderWorkoutDatabase_t final : public WorkoutDatabaseIntf_t {
public:
    /// Absent for a file that has no workouts part.
    explicit OlderWorkoutDatabase_t(glo::Optional_t<Top> top);

    void ReadWorkoutLibrary(fdb::WorkoutFolder_t& library, fdb::IncludeSchedule_t& includeSchedule) const override;
    void ReadWorkouts(fdb::WorkoutData_t& workouts, fdb::IncludeSchedule_t& includeSchedule) const override;
    void WriteDocument(xml::OStream_t& stream) const override;

private:
    glo::Optional_t<Top> top_;
};

using KO1WorkoutDatabase_t = OlderWorkoutDatabase_t<ko1::Workouts_t>;
using WD1WorkoutDatabase_t = OlderWorkoutDatabase_t<wd1::WorkoutDatabase_t>;

} // namespace kwx
