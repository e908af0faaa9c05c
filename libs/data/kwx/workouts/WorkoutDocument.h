#pragma once

#include "fdb/workout/Schedule.h"
#include "glo/AutoPtr.h"
#include "glo/Optional.h"
#include "kwx/Forward.h"
#include "kwx/workouts/WorkoutDatabase.h"

#include <string>

namespace kwx {

/// A file of workouts: read in any of their three formats, written as KWX v2.
class WorkoutDocument_t {
public:
    WorkoutDocument_t() = default;
    /// A file that is missing, damaged or of another kind raises nothing and leaves it without a database.
    explicit WorkoutDocument_t(const std::wstring& path);

    bool Exists() const { return exists_; }
    bool ReadOk() const { return readOk_; }
    bool HasDatabase() const { return database_ != nullptr; }

    /// Registers the schemas with the stream and takes its workouts, if its kind can have any.
    /// Raises xml::Exception_t.
    void ReadDatabase(xml::IStream_t& stream);

    /// See WorkoutDatabaseIntf_t. Without a database the library ends up empty.
    void ReadWorkoutLibrary(fdb::WorkoutFolder_t& library, fdb::IncludeSchedule_t& includeSchedule) const;

    /// The library must have the three sport folders as its children. When the file cannot be written, an existing
    /// one stays as it was, and `errorText` is shown in a message box; without one, xml::Exception_t is raised.
    void Save(const fdb::WorkoutFolder_t& library, const std::wstring& path, fdb::IncludeSchedule_t& includeSchedule,
              const glo::Optional_t<std::wstring>& errorText = {});

private:
    glo::AutoPtr_t<WorkoutDatabaseIntf_t> database_;
    bool exists_ = true;
    bool readOk_ = true;
};

} // namespace kwx
