#pragma once

#include "glo/SmartPtr.h"
#include "ko2/KorrimoDatabase.h"
#include "kwx/workouts/WorkoutDatabase.h"

#include <utility>

namespace kwx {

/// The workouts of a KWX v2 root. A library keeps the file's names for its top folders and lacks the empty ones;
/// from a file without folders it gets all three.
class KO2WorkoutDatabase_t final : public WorkoutDatabaseIntf_t {
public:
    explicit KO2WorkoutDatabase_t(glo::SmartPtr_t<const ko2::KorrimoDatabase_t> root) : root_(std::move(root)) {}

    /// Asserts that the library has the three sport folders, in their order. Their names are not written.
    static glo::AutoPtr_t<KO2WorkoutDatabase_t> FromWorkoutLibrary(const fdb::WorkoutFolder_t& library,
                                                                   fdb::IncludeSchedule_t& includeSchedule);

    void ReadWorkoutLibrary(fdb::WorkoutFolder_t& library, fdb::IncludeSchedule_t& includeSchedule) const override;
    void ReadWorkouts(fdb::WorkoutData_t& workouts, fdb::IncludeSchedule_t& includeSchedule) const override;
    void WriteDocument(xml::OStream_t& stream) const override { root_->WriteDocument(stream); }

private:
    glo::SmartPtr_t<const ko2::KorrimoDatabase_t> root_;
};

} // namespace kwx
