#pragma once

#include "ko2/Forward.h"
#include "kwx/Forward.h"

// Laps, legs and transitions are filed under the start time of their parent, which is that of its first lap and
// need not be the element's "Id".
namespace kwx {

/// Replaces the history with every activity and session of a KWX v2 root; any other root leaves it empty.
/// The transitions of a session are numbered 1, 2, 3.
void ReadActivities(const xml::WildcardPtr_t& root, fdb::History_t& history);

/// Adds an activity with its laps.
void ReadRun(fdb::History_t& history, const ko2::Activity_t& element);

/// Adds a session with all below it. A transition has the number of the leg before it.
void ReadMultiSportSession(fdb::History_t& history, const ko2::MultiSportSession_t& element);

} // namespace kwx
