/*
 * Answers questions about a tree of activity folders, empties it, and merges another tree into it.
 * Merge joins the notes, activities and weeks of one folder, then descends through
 * MergeSubfolders, which calls Merge again for each pair of subfolders with the same name. The
 * other tree is only read.
 */
#include "fdb/history/BinaryActivitiesFolder.h"

#include "glo/NoCase.h"

#include <algorithm>

namespace fdb {

bool BinaryActivitiesFolder_t::HasActivities() const
{
    return !activities_.IsEmpty() ||
           std::ranges::any_of(subfolders_, [](const auto& subfolder) { return subfolder->HasActivities(); });
}

std::size_t BinaryActivitiesFolder_t::CountItems() const
{
    return CountFolderAndSubfolderItems() + activities_.CountActivities();
}

// The folder's own notes and its weeks stay; only activities and subfolders go.
void BinaryActivitiesFolder_t::ClearActivities()
{
    // Emptied whether or not HasActivities: a collection that holds no activity can still hold laps, legs or
    // transitions whose activity is missing, and a cleared tree keeps none of them out of sight.
    activities_.Clear();
    for (const auto& subfolder : subfolders_)
        subfolder->ClearActivities();
    subfolders_.clear();
}

void BinaryActivitiesFolder_t::Merge(const BinaryActivitiesFolder_t& other)
{
    MergeNotes(other.folder_);
    // The test looks through the whole subtree, so it also passes when only a subfolder of `other`
    // has activities.
    if (other.HasActivities())
        AddActivities(other.activities_);
    MergeWeeks(other.weeks_);
    MergeSubfolders(other.subfolders_);
}

void BinaryActivitiesFolder_t::MergeNotes(const Folder_t& other)
{
    folder_.SetNotes(JoinNotes(folder_.GetNotes(), other.GetNotes()));
}

void BinaryActivitiesFolder_t::MergeWeeks(const std::vector<Week_t>& weeks)
{
    for (const Week_t& week : weeks) {
        const auto same = std::ranges::find_if(weeks_, [&](const Week_t& own) { return own.IsSameWeek(week); });
        if (same == weeks_.end())
            AddWeek(week);
        else
            same->SetNotes(JoinNotes(same->GetNotes(), week.GetNotes()));
    }
}

void BinaryActivitiesFolder_t::MergeSubfolders(const Subfolders_t& subfolders)
{
    for (const auto& subfolder : subfolders) {
        const auto same =
            std::ranges::find_if(subfolders_, [&](const auto& own) { return own->HasSameName(*subfolder); });
        // Without a namesake here there is nothing to join, so the subfolder is handed over whole.
        if (same == subfolders_.end())
            AddSubfolder(*subfolder);
        else
            (*same)->Merge(*subfolder);
    }
}

std::wstring JoinNotes(const std::wstring& a, const std::wstring& b)
{
    if (a.empty())
        return b;
    // Whole texts are compared, ignoring case: "Easy" and "easy" give "Easy", while "Easy" and
    // "Hill" become two lines.
    if (b.empty() || glo::NoCaseEqual(a, b))
        return a;
    return a + L'\n' + b;
}

} // namespace fdb
