#pragma once

#include "fdb/history/Week.h"
#include "fdi/activity/Activity.h"
#include "glo/Optional.h"
#include "glo/Time.h"

#include <string>
#include <vector>

namespace thr {
class CancelRequested_t;
}

// What is done to a loaded or converted activity record before it is saved.
namespace fds {

/// Legs get segment number 0, and the transitions that are not deleted 1, 2, 3 in order; laps are numbered from 1
/// within each leg, or within the activity when it has no segments. A leg starts with its first lap.
void NumberLapsAndSegments(fdi::Activity_t& activity);

/// Numbers the record, then saves it whole.
void SaveActivityRecord(fdi::Activity_t& activity);
/// The same, into the folder or, without one, the default folder of its sport.
void SaveActivityRecordInFolder(fdi::Activity_t& activity, const glo::Optional_t<fdi::Id_t>& folderId);

/// Marks deleted what lies in the span from `from` to `to`: the track points before `to`, the track segments that
/// lose all their points, and the segments and laps that lie wholly inside. Writes nothing.
void FlagActivitySpanDeleted(fdi::Activity_t& activity, glo::Time_t from, glo::Time_t to);

/// Returns the new folder's id. Empty notes are none.
fdi::Id_t AddFolder(const std::wstring& name, fdi::Id_t parentId, const std::wstring& notes);

/// The weeks with notes give them to the folder's weeks; stored notes of the other weeks stay.
void SaveWeekNotes(const std::vector<fdb::Week_t>& weeks, fdi::Id_t folderId, const thr::CancelRequested_t& cancel);

} // namespace fds
