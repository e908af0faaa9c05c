/*
 * Runs SQL in one call: the helpers go through Prepare, which binds the values before anything
 * runs, and keep their query only for the one statement.
 */
#include "sql/DatabaseIntf.h"

namespace sql {

glo::AutoPtr_t<Query_t> DatabaseIntf_t::Prepare(std::string_view sqlText, Bindings_t bindings)
{
    auto query = CreateQuery(sqlText);
    query->Bind(bindings);
    return query;
}

int DatabaseIntf_t::Execute(std::string_view sqlText, Bindings_t bindings)
{
    return Prepare(sqlText, bindings)->Execute();
}

int DatabaseIntf_t::ExecuteInsert(std::string_view sqlText, std::int64_t& rowId, Bindings_t bindings)
{
    return Prepare(sqlText, bindings)->ExecuteInsert(rowId);
}

// Asks for the first row and no further.
bool DatabaseIntf_t::HasRow(std::string_view sqlText, Bindings_t bindings)
{
    return Prepare(sqlText, bindings)->Next();
}

} // namespace sql
