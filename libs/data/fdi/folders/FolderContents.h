#pragma once

#include "fdi/folders/SystemFolders.h"
#include "glo/Optional.h"
#include "glo/Time.h"

#include <string>
#include <vector>

namespace fdi {

/// A folder with everything of one section that is filed in it or below it, in no particular order.
struct FolderContents_t {
    /// Has a time or a name: an activity's start, a course's and a workout's name are NOT NULL in the schema, and a
    /// file whose schema differs is no account that opens.
    struct Item_t {
        Id_t itemId = 0;
        glo::Optional_t<glo::Time_t> itemTime;  ///< The start of an activity.
        glo::Optional_t<std::wstring> itemName; ///< The name of a course or a workout.
    };

    struct Folder_t {
        Id_t folderId = 0;
        std::wstring name;
        std::vector<Folder_t> folders{};
        std::vector<Item_t> items{};
    };

    /// The root's own items, then those of each sub-folder, depth first.
    std::vector<Item_t> GetAllItems() const;

    SectionType_t section = SectionType_t::Activities;
    Folder_t root;
};

/// The folder must exist.
FolderContents_t GetFolderContents(SectionType_t section, Id_t folderId);

} // namespace fdi
