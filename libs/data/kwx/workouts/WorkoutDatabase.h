#pragma once

#include "fdb/workout/Schedule.h"
#include "glo/AutoPtr.h"
#include "kwx/Forward.h"

namespace kwx {

/// The workouts of a file, whichever of the three formats it has. Reading replaces what the target held.
///
/// From a KWX v2 folder tree, and into the collection, the dates of workouts always come along. A KWX v2 file without
/// folders, filed by sport, takes them only when `includeSchedule` holds true. For the older formats
/// `includeSchedule` decides; while it is empty, the first workout with dates asks the user.
class WorkoutDatabaseIntf_t {
public:
    virtual ~WorkoutDatabaseIntf_t() = default;

    /// The sport folders become the children of the library.
    virtual void ReadWorkoutLibrary(fdb::WorkoutFolder_t& library, fdb::IncludeSchedule_t& includeSchedule) const = 0;
    void ReadWorkoutLibrary(fdb::WorkoutFolder_t& library) const;

    /// Every workout, with its sport.
    virtual void ReadWorkouts(fdb::WorkoutData_t& workouts, fdb::IncludeSchedule_t& includeSchedule) const = 0;
    void ReadWorkouts(fdb::WorkoutData_t& workouts) const;

    /// Only KWX v2 can be written; the others fail an assertion. This is the one write of the whole document: a second
    /// operation that wrote the same would have no caller of its own, and saving goes through this one.
    virtual void WriteDocument(xml::OStream_t& stream) const = 0;
};

/// Empty for a root that cannot hold workouts.
glo::AutoPtr_t<WorkoutDatabaseIntf_t> MakeWorkoutDatabase(const xml::WildcardPtr_t& root);

} // namespace kwx
