/*
 * Gives a connection an empty id table, clearing any rows an earlier use left there.
 */
#include "fdi/database/TempIds.h"

#include "sql/DatabaseIntf.h"

namespace fdi {

void CreateTempIdsTable(sql::DatabaseIntf_t& connection)
{
    connection.ExecuteScript("create temp table if not exists TempIdsTable ( Id long );delete from TempIdsTable;");
}

} // namespace fdi
