/*
 * Builds the model's tree of activity folders from the history folders of a KWX v2 database, or
 * fills one folder when the file has none. The file's folders hold references, which ReadTree
 * resolves against an index over the runs or the sessions before ReadItem reads the activity into
 * the folder that names it. The emptiness of a subfolder is tested on the element before it is
 * read, but that of "Other" and "MultiSport" on the finished trees, because those two may first be
 * merged.
 */
#include "kwx/read/HistoryFolders.h"

#include "fdb/history/BinaryActivitiesFolder.h"
#include "glo/Exception.h"
#include "ko2/KorrimoDatabase.h"
#include "kwx/impl/FolderElements.h"
#include "kwx/read/Activities.h"

#include <utility>

namespace kwx {
namespace {

using Tree_t = fdb::BinaryActivitiesFolder_t;

void ReadItem(fdb::History_t& history, const ko2::Activity_t& element)
{
    ReadRun(history, element);
}

void ReadItem(fdb::History_t& history, const ko2::MultiSportSession_t& element)
{
    ReadMultiSportSession(history, element);
}

void ReadWeeks(Tree_t& tree, const std::vector<ko2::Week_t>& elements)
{
    for (const ko2::Week_t& element : elements) {
        // The try lies inside the loop, so a week out of range is skipped by itself and the weeks
        // after it are still read.
        try {
            fdb::Week_t week{glo::Time_t{element.startDay}};
            week.SetNotes(element.notes.GetOr({}));
            tree.AddWeek(std::move(week));
        } catch (const glo::OutOfRange_t&) {
            // No activity can lie in a week that our times cannot express.
        }
    }
}

// Looks one level down: weeks and notes do not count, but a subfolder does, even an empty one. A
// folder that holds just a folder of notes is therefore kept, without that subfolder.
bool IsEmpty(const auto& element)
{
    return element.folders.empty() && ReferencesOf(element).empty();
}

/// A history folder and a multisport folder are read alike: they differ only in the list that their references
/// name, runs or sessions, so one template reads both, the folder's references before its weeks and subfolders.
Tree_t ReadTree(const auto& element, const auto& index)
{
    Tree_t tree;
    tree.SetFolder(ReadFolder(element));

    fdb::History_t history;
    for (const ko2::ActivityReference_t& reference : ReferencesOf(element))
        ReadItem(history, index.Get(reference.id));
    tree.AddActivities(std::move(history));
    ReadWeeks(tree, element.weeks);

    for (const auto& subfolder : element.folders) {
        if (!IsEmpty(subfolder))
            tree.AddSubfolder(ReadTree(subfolder, index));
    }
    return tree;
}

void ReadTopFolders(Tree_t& root, const ko2::History_t& top, const ko2::ActivityList_t& list)
{
    const ListIndex_t<ko2::Activity_t, glo::Time_t> runs{list.activities, &ko2::Activity_t::id};
    const ListIndex_t<ko2::MultiSportSession_t, glo::Time_t> sessions{list.multiSportSessions,
                                                                      &ko2::MultiSportSession_t::id};
    for (const ko2::HistoryFolder_t* element : {&top.running, &top.biking}) {
        if (!IsEmpty(*element))
            root.AddSubfolder(ReadTree(*element, runs));
    }

    Tree_t other = ReadTree(top.other, runs);
    Tree_t multiSport = ReadTree(top.multiSport, sessions);
    // The exchange leaves an empty tree in `multiSport`, which the loop below passes over, so the
    // sessions are not added a second time.
    if (!other.IsEmpty() && !multiSport.IsEmpty() && other.HasSameName(multiSport))
        other.Merge(std::exchange(multiSport, {}));
    for (Tree_t* tree : {&other, &multiSport}) {
        if (!tree->IsEmpty())
            root.AddSubfolder(std::move(*tree));
    }
}

} // namespace

void ReadHistory(const xml::WildcardPtr_t& root, fdb::BinaryActivitiesFolder_t& folder)
{
    folder.ClearActivities();
    const auto* database = root.Find<ko2::KorrimoDatabase_t>();
    if (!database || !database->activities)
        return;

    if (database->folders && database->folders->history) {
        ReadTopFolders(folder, *database->folders->history, *database->activities);
    } else {
        fdb::History_t history;
        ReadActivities(root, history);
        folder.AddActivities(std::move(history));
    }
}

} // namespace kwx
