#pragma once

#include "fdi/tables/TableManager.h"
#include "glo/Optional.h"

#include <source_location>
#include <string>

namespace fdi {

/// A folder of activities, courses or workouts.
struct FolderData_t : Row_t {
    glo::Optional_t<Id_t> parentId; ///< Absent for the root of a section.
    std::wstring name;
    bool isSystemDefined = false;
    glo::Optional_t<std::wstring> notes;

    static const Table_t& Table();
    bool operator==(const FolderData_t&) const = default;
};

/// Only reads: folders are made, moved and deleted by the folder queries.
struct FolderDataManager_t : TableManager_t<FolderData_t, offers::Listing | offers::Select> {
    static glo::Optional_t<FolderData_t> GetFolderData(Id_t folderId, bool allowMissing,
                                                       std::source_location caller = std::source_location::current())
    {
        return Select(folderId, allowMissing, caller);
    }
};

} // namespace fdi
