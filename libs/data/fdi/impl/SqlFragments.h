#pragma once

#include <string_view>

// Pieces of SQL that several queries share. In all of them `a` is a row of Activities.

namespace fdi::fragments {

inline constexpr std::string_view HasSegments =
    "exists (select 1 from ActivitySegments where ActivityId = a.ActivityId)";

/// Joins the week `w` in which the activity starts, with one index lookup where a range join would scan the weeks.
/// The weeks follow one another without overlapping, so the latest one to begin at or before the start is the only
/// one that can hold it, and the range join would find no other.
inline constexpr std::string_view JoinWeek =
    "cross join FolderWeeks w on a.StartTime <= w.ToDate and w.FolderWeekId = "
    "(select FolderWeekId from FolderWeeks where FromDate <= a.StartTime order by FromDate desc limit 1)";

/// The activity starts between @FromDate and @ToDate and is filed in @FolderId. Written so that the search goes by
/// time: a week is short, while one folder may hold the whole history.
inline constexpr std::string_view InFolderPeriod =
    "a.StartTime between @FromDate and @ToDate and "
    "exists (select 1 from FolderActivities where FolderId = @FolderId and ActivityId = a.ActivityId)";

} // namespace fdi::fragments
