/*
 * Builds a select from a manager's column list and the caller's clauses, and converts the rows
 * with that manager's ReadRow.
 */
#pragma once

#include "fdi/Connection.h"
#include "glo/Optional.h"
#include "sql/DatabaseIntf.h"

#include <string>
#include <string_view>
#include <vector>

// Selects of whole rows on the shared connection. `clauses` is the text from the word "from" on.

namespace fdi {

template <class Manager>
std::string MakeSelect(std::string_view clauses, std::string_view prefix = {})
{
    // The trailing space keeps the last column apart from the "from" that opens the clauses.
    return ("select " + Manager::GetColumnList(prefix) + " ").append(clauses);
}

template <class Manager>
std::vector<typename Manager::Data_t> SelectRows(std::string_view clauses, sql::Bindings_t bindings = {})
{
    std::vector<typename Manager::Data_t> rows;
    // Rows keep the order of the query, and no match leaves the vector empty.
    GetConnection()->ForEachRow(MakeSelect<Manager>(clauses), bindings,
                                [&](const sql::Query_t& query) { rows.push_back(Manager::ReadRow(query)); });
    return rows;
}

template <class Manager>
glo::Optional_t<typename Manager::Data_t> SelectFirstRow(std::string_view clauses, sql::Bindings_t bindings = {})
{
    // The SQL gets no limit here, and which row comes first depends on an "order by" in the
    // clauses.
    return GetConnection()->SelectFirst(MakeSelect<Manager>(clauses), bindings, Manager::ReadRow);
}

} // namespace fdi
