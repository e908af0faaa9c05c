#pragma once

#include "fdb/Forward.h"
#include "fdb_records/RunWorkout.h"
#include "fit/profile/Values.h"
#include "ftx/Sport.h"
#include "glo/Optional.h"
#include "glo/Time.h"

// What the activity and session messages of a FIT file say about the activities in it.
namespace fdb {

enum class FitActivityKind_t { SingleSport, Multisport };

/// Throws InvalidFitData_t for a type of activity that we do not know.
FitActivityKind_t GetFitActivityKind(const fit::Message_t& activity);

ftx::Sport_t GetFitSport(fit::Sport_t sport, win::DebugServer_t& log);
ftx::Sport_t GetFitSessionSport(const fit::Message_t& session, win::DebugServer_t& log);

/// Absent when the session has no valid one. For `timeOffset` see fit::ToTime.
glo::Optional_t<glo::Time_t> GetFitSessionStartTime(const fit::Message_t& session, double timeOffset,
                                                    win::DebugServer_t& log);

/// Throws InvalidFitData_t for a session that names its first lap but not how many it has.
RunWorkout_t ParseFitSession(const fit::Message_t& session, FitActivityKind_t kind, win::DebugServer_t& log);

} // namespace fdb
