#include "fdi/Connection.h"

#include "fdi/database/FitnessDatabase.h"
#include "sql/Savepoint.h"

namespace fdi {

glo::SmartPtr_t<sql::DatabaseIntf_t> GetConnection()
{
    return FitnessDatabase_t::Instance().GetConnection();
}

int ExecuteInSavepoint(std::string_view sqlText, sql::Bindings_t bindings)
{
    const auto connection = GetConnection();
    sql::Savepoint_t savepoint{*connection};
    const int changedRows = connection->Execute(sqlText, bindings);
    savepoint.Release();
    return changedRows;
}

} // namespace fdi
