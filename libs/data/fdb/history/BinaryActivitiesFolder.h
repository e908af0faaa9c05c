#pragma once

#include "fdb/history/FolderTree.h"
#include "fdb/history/History.h"
#include "fdb/history/Week.h"
#include "fdb/legacy/ReadResult.h"

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace doc {
class VersionedIstream_t;
}
namespace thr {
class CancelRequested_t;
class Progress_t;
} // namespace thr

namespace fdb {

/// A tree of history folders with their activities and the notes of their weeks.
class BinaryActivitiesFolder_t : public FolderTree_t<BinaryActivitiesFolder_t> {
public:
    /// Those of this folder alone.
    const History_t& GetActivities() const { return activities_; }
    void AddActivities(History_t activities) { activities_.Append(std::move(activities)); }

    const std::vector<Week_t>& GetWeeks() const { return weeks_; }
    void AddWeek(Week_t week) { weeks_.push_back(std::move(week)); }

    /// At any depth.
    bool HasActivities() const;
    /// Weeks and notes do not count.
    bool IsEmpty() const { return subfolders_.empty() && activities_.IsEmpty(); }
    /// The named folders, activities and sessions at any depth.
    std::size_t CountItems() const;

    /// Empties the subfolders, also for the trees that share them, and drops them. Name, notes and weeks stay.
    void ClearActivities();

    /// Adds what the other tree has. Folders of one name and weeks of one date become one, with their notes joined.
    void Merge(const BinaryActivitiesFolder_t& other);
    void MergeNotes(const Folder_t& other);
    void MergeWeeks(const std::vector<Week_t>& weeks);
    void MergeSubfolders(const Subfolders_t& subfolders);

    /// Appends the top folders of the old database's history tree, which the input stands at the start of: Running,
    /// Biking, Other and, from data version 102, Multisport; none below version 101. Where the file is damaged or the
    /// read is cancelled, reading stops; a folder read in part is kept when it holds an activity. The progress, which
    /// may be null, is given the position in the file. Returns how the read ended, and raises nothing for damage; the
    /// debug log says what happened.
    LegacyReadResult_t ReadDB(doc::VersionedIstream_t& input, const thr::CancelRequested_t& cancel,
                              thr::Progress_t* progress);

private:
    std::vector<Week_t> weeks_;
    History_t activities_;
};

/// Both texts on lines of their own; just one when the other is empty or differs only in case.
std::wstring JoinNotes(const std::wstring& a, const std::wstring& b);

} // namespace fdb
