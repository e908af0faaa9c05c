#pragma once

#include "fdi/folders/SystemFolders.h"
#include "glo/Optional.h"
#include "glo/Time.h"

#include <string>
#include <vector>

namespace fdi {

enum class TransferItemKind_t { Folder, Course, Workout, Activity };

/// Something that can be sent to a device, or a folder of such things.
struct TransferItem_t {
    TransferItemKind_t kind = TransferItemKind_t::Folder;
    Id_t id = 0;
    std::wstring name;                        ///< Empty for an activity without one.
    glo::Optional_t<bool> isMultisport{};     ///< Activities only.
    glo::Optional_t<Id_t> sportCategoryId{};  ///< Activities and workouts only.
    glo::Optional_t<glo::Time_t> startTime{}; ///< Activities only.
    std::vector<TransferItem_t> children{};   ///< A folder's sub-folders, then its items.
};

/// The sub-folders of the section's root, filled. Items filed in the root itself are not listed.
std::vector<TransferItem_t> GetTransferItems(SectionType_t section);
/// The same for any folder.
std::vector<TransferItem_t> GetTransferItems(SectionType_t section, Id_t folderId);
/// The root folder of each section, filled, in the order given.
std::vector<TransferItem_t> GetTransferTrees(const std::vector<SectionType_t>& sections);

} // namespace fdi
