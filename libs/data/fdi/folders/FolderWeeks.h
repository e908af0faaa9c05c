#pragma once

#include <string>

namespace sql {
class DatabaseIntf_t;
}

// Activities are grouped by the rows of FolderWeeks: every local calendar week from January 1970 to January 2038, by
// its first and last second. The rows are rebuilt when the time zone or the start of the week changes. A week keeps
// its id then, and so its notes.

namespace fdi {

/// 0 is Monday, 6 Sunday.
int GetStartOfWeek();
/// The weeks follow when the connection is next reset.
void SetStartOfWeek(int startOfWeek);

/// The start of the week as it is stored: days from Monday, with Sunday as -1.
int ReadStartOfWeekAdjustment(sql::DatabaseIntf_t& connection);
/// `startOfWeek` is as for SetStartOfWeek.
void WriteStartOfWeekAdjustment(sql::DatabaseIntf_t& connection, int startOfWeek);

/// Names the rules of local time, such as "Europe/Berlin"; the same in summer and in winter.
std::string GetCurrentTimeZoneName();

/// Rebuilds the weeks, whole or not at all.
void RefreshFolderWeeks(sql::DatabaseIntf_t& connection);
/// Rebuilds the weeks unless they were built for the present time zone and start of week.
void EnsureFolderWeeksGood(sql::DatabaseIntf_t& connection);

} // namespace fdi
