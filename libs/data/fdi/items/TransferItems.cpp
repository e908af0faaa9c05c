/*
 * Reads the folders of a section, with the items filed in them, into nested TransferItem_t values.
 * The section selects one SQL text, which FolderWalk_t runs for one folder after another.
 * ReadFilledSubFolders and Fill call each other to go down the tree, and the recursion ends at
 * folders without sub-folders. The public functions differ in whether the starting folder itself
 * is part of the result.
 */
#include "fdi/items/TransferItems.h"

#include "fdi/impl/FolderWalk.h"
#include "fdi/impl/SqlFragments.h"
#include "fdi/tables/FolderTable.h"
#include "glo/Assert.h"

#include <fmt/format.h>

#include <algorithm>
#include <iterator>

namespace fdi {
namespace {

// The text must take @FolderId and yield ItemId, Name, SportCategoryId, StartTime and
// IsMultisport, because one row reader serves all sections.
struct ItemSelection_t {
    TransferItemKind_t kind;
    std::string sqlText;
};

// A column that a kind lacks is selected as null under the common name, and so arrives as an empty
// optional. The join with Sports leaves out activities and workouts whose sport has no row there.
ItemSelection_t GetItemSelection(SectionType_t section)
{
    switch (section) {
    case SectionType_t::Courses:
        return {TransferItemKind_t::Course,
                "select c.CourseId as ItemId, c.Name, null as SportCategoryId, null as StartTime, null as IsMultisport "
                "from Courses c, FolderCourses fc where c.CourseId = fc.CourseId and fc.FolderId = @FolderId"};
    case SectionType_t::Activities:
        // Whether an activity has segments is one lookup in the index of ActivitySegments by activity, made only for
        // the activities listed. A temporary table of every activity with segments, filled anew at each call, would
        // read all segments of the account first and write that table on the shared connection, to give the same flag.
        return {TransferItemKind_t::Activity,
                fmt::format("select a.ActivityId as ItemId, a.Name, s.SportCategoryId, a.StartTime, {} as IsMultisport "
                            "from Sports s, Activities a, FolderActivities fa "
                            "where s.SportId = a.SportId and a.ActivityId = fa.ActivityId and fa.FolderId = @FolderId",
                            fragments::HasSegments)};
    case SectionType_t::Workouts:
        return {TransferItemKind_t::Workout,
                "select w.WorkoutId as ItemId, w.Name, s.SportCategoryId, null as StartTime, null as IsMultisport "
                "from Sports s, Workouts w, FolderWorkouts fw "
                "where s.SportId = w.SportId and w.WorkoutId = fw.WorkoutId and fw.FolderId = @FolderId"};
    }
    glo::FailAssertion();
}

class TransferTreeReader_t {
public:
    TransferTreeReader_t(SectionType_t section, Id_t topFolderId)
        : selection_(GetItemSelection(section)), walk_(topFolderId, selection_.sqlText)
    {
    }

    std::vector<TransferItem_t> ReadFilledSubFolders(Id_t folderId)
    {
        auto folders = walk_.ReadSubFolders(folderId, [](const sql::Query_t& row) {
            return TransferItem_t{TransferItemKind_t::Folder, row.GetInt64("FolderId"), row.GetWString("Name")};
        });
        // The sub-folders are already collected when the descent begins. The loop must go by
        // reference, or the children would be filled into copies.
        for (TransferItem_t& folder : folders)
            Fill(folder);
        return folders;
    }

    // Assigning the sub-folders replaces any earlier children, and the items are appended after
    // them. A folder with two sub-folders and three items gets five children, the folders at
    // positions 0 and 1.
    void Fill(TransferItem_t& folder)
    {
        folder.children = ReadFilledSubFolders(folder.id);
        auto items = walk_.ReadItems(folder.id, [this](const sql::Query_t& row) {
            return TransferItem_t{.kind = selection_.kind,
                                  .id = row.GetInt64("ItemId"),
                                  .name = row.GetWString("Name", L""),
                                  .isMultisport = row.GetOptionalBool("IsMultisport"),
                                  .sportCategoryId = row.GetOptionalInt64("SportCategoryId"),
                                  .startTime = row.GetOptionalTime("StartTime")};
        });
        std::ranges::move(items, std::back_inserter(folder.children));
    }

private:
    // Must stay declared before `walk_`: members are initialised in order of declaration, and the
    // walk is built from this selection's text.
    ItemSelection_t selection_;
    FolderWalk_t walk_;
};

} // namespace

std::vector<TransferItem_t> GetTransferItems(SectionType_t section)
{
    return GetTransferItems(section, GetSectionRootFolderId(section));
}

std::vector<TransferItem_t> GetTransferItems(SectionType_t section, Id_t folderId)
{
    return TransferTreeReader_t{section, folderId}.ReadFilledSubFolders(folderId);
}

std::vector<TransferItem_t> GetTransferTrees(const std::vector<SectionType_t>& sections)
{
    std::vector<TransferItem_t> trees;
    for (const SectionType_t section : sections) {
        // A section whose root folder is missing is skipped, so three sections with one root
        // missing give two trees. Callers can't match trees to sections by position.
        if (const auto root = FolderDataManager_t::GetFolderData(GetSectionRootFolderId(section), AllowMissing)) {
            trees.push_back({TransferItemKind_t::Folder, root->id, root->name});
            // The reference from back() is used up before the next push_back, which may move the
            // elements.
            TransferTreeReader_t{section, root->id}.Fill(trees.back());
        }
    }
    return trees;
}

} // namespace fdi
