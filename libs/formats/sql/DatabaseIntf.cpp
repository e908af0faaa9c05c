/*
 * Builds the one-statement helpers on `CreateQuery`, which each kind of connection supplies, and
 * keeps prepared queries by their exact SQL text.
 */
#include "sql/DatabaseIntf.h"

namespace sql {

Query_t& DatabaseIntf_t::GetKeptQuery(const std::string& sqlText)
{
    auto found = keptQueries_.find(sqlText);
    // If preparing throws, nothing is stored, and the next call tries again.
    if (found == keptQueries_.end())
        found = keptQueries_.emplace(sqlText, CreateQuery(sqlText)).first;
    Query_t& query = *found->second;
    query.Restart();
    return query;
}

glo::AutoPtr_t<Query_t> DatabaseIntf_t::Prepare(std::string_view sqlText, Bindings_t bindings)
{
    auto query = CreateQuery(sqlText);
    query->Bind(bindings);
    return query;
}

int DatabaseIntf_t::Execute(std::string_view sqlText, Bindings_t bindings)
{
    // The temporary query lives until the statement has run, then is destroyed.
    return Prepare(sqlText, bindings)->Execute();
}

int DatabaseIntf_t::ExecuteInsert(std::string_view sqlText, std::int64_t& rowId, Bindings_t bindings)
{
    return Prepare(sqlText, bindings)->ExecuteInsert(rowId);
}

bool DatabaseIntf_t::HasRow(std::string_view sqlText, Bindings_t bindings)
{
    return Prepare(sqlText, bindings)->Next();
}

} // namespace sql
