#pragma once

#include "glo/Optional.h"
#include "glo/Time.h"

#include <set>

namespace fdb {

/// The days on which a workout is to be done, each as 12:00 UTC of its date.
using Schedule_t = std::set<glo::Time_t>;

/// Whether the dates of workouts go along in one import or export. Empty until the user has been asked.
using IncludeSchedule_t = glo::Optional_t<bool>;

/// These ask the user (see `win::SetMessageBoxHandler`) unless there is an answer already, and keep it.
bool AskToExportSchedule(IncludeSchedule_t& answer);
bool AskToImportSchedule(IncludeSchedule_t& answer);

} // namespace fdb
