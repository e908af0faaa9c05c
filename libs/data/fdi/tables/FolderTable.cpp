#include "fdi/tables/FolderTable.h"

#include "fdi/impl/Column.h"

namespace fdi {

const Table_t& FolderData_t::Table()
{
    static const Table_t table{"Folders",
                               "FolderId",
                               {
                                   Column<&FolderData_t::parentId>("ParentId"),
                                   Column<&FolderData_t::name>("Name"),
                                   Column<&FolderData_t::isSystemDefined>("IsSystemDefined"),
                                   Column<&FolderData_t::notes>("Notes"),
                               }};
    return table;
}

} // namespace fdi
