#pragma once

#include "fdi/tables/Table.h"
#include "glo/Assert.h"
#include "glo/Optional.h"

#include <source_location>
#include <string>
#include <string_view>
#include <vector>

namespace fdi {

/// The groups of operations that a table's manager can offer, to be combined with `|`.
namespace offers {
inline constexpr unsigned Save = 1 << 0;    ///< With Bind, Insert, Update and Delete.
inline constexpr unsigned SaveAll = 1 << 1; ///< With Bind.
inline constexpr unsigned DeleteById = 1 << 2;
inline constexpr unsigned ReadRow = 1 << 3;
inline constexpr unsigned ReadRowByPosition = 1 << 4;
inline constexpr unsigned ColumnList = 1 << 5;
inline constexpr unsigned Select = 1 << 6 | ReadRowByPosition;

inline constexpr unsigned Listing = ReadRow | ColumnList; ///< What a query written elsewhere needs.
inline constexpr unsigned Standard = Save | Listing | Select;
} // namespace offers

/// Reads and writes the rows of one table. `Row` derives from Row_t and describes its table in `Row::Table()`.
///
/// Operations without a connection argument use the shared connection of the fitness database. All of them
/// throw sql::SqlException_t when a statement fails or a column that cannot be NULL is.
template <class Row, unsigned Offered>
class TableManager_t {
    template <unsigned Operations>
    static constexpr bool Offers = (Offered & Operations) == Operations;

public:
    using Data_t = Row;

    static const std::string& SelectSql() { return Row::Table().SelectSql(); }
    static const std::string& InsertSql() { return Row::Table().InsertSql(); }
    static const std::string& UpdateSql() { return Row::Table().UpdateSql(); }
    static const std::string& DeleteSql() { return Row::Table().DeleteSql(); }

    /// Binds every column but the id to the parameter of its name, "@" in front.
    static void Bind(sql::Query_t& query, const Row& row)
        requires Offers<offers::Save> || Offers<offers::SaveAll>
    {
        Row::Table().Bind(query, row);
    }

    /// Gives the row its new id. Returns the number of rows changed, as Update and Delete do.
    static int Insert(sql::DatabaseIntf_t& connection, Row& row)
        requires Offers<offers::Save>
    {
        return Row::Table().Insert(connection, row);
    }

    static int Update(sql::DatabaseIntf_t& connection, const Row& row)
        requires Offers<offers::Save>
    {
        return Row::Table().Update(connection, row);
    }

    static int Delete(sql::DatabaseIntf_t& connection, Id_t id)
        requires Offers<offers::Save>
    {
        return Row::Table().Delete(connection, id);
    }

    /// Inserts, updates or deletes the row, as its id and flags ask, in a savepoint of its own. An inserted or
    /// updated row is no longer marked modified. Returns whether the table changed.
    ///
    /// Outside any savepoint each call is a commit, with its disk sync: wrap a series of them in one.
    static bool Save(Row& row)
        requires Offers<offers::Save>
    {
        return Row::Table().Save(row);
    }

    /// Saves all rows or none, preparing each statement once. After a failure the rows may hold ids that were
    /// rolled back: discard them.
    static void SaveAll(std::vector<Row>& rows)
        requires Offers<offers::SaveAll>
    {
        std::vector<Row_t*> untyped;
        untyped.reserve(rows.size());
        for (Row& row : rows)
            untyped.push_back(&row);
        Row::Table().SaveAll(untyped);
    }

    /// Returns whether there was such a row.
    static bool DeleteById(Id_t id)
        requires Offers<offers::DeleteById>
    {
        return Row::Table().DeleteById(id);
    }

    /// Reads the query's current row by column names. Like every row read, it comes back marked modified.
    static Row ReadRow(const sql::Query_t& query)
        requires Offers<offers::ReadRow>
    {
        Row row;
        Row::Table().ReadRow(query, row);
        return row;
    }

    /// The faster form, for a query whose result begins with GetColumnList.
    static Row ReadRowByPosition(const sql::Query_t& query)
        requires Offers<offers::ReadRowByPosition>
    {
        Row row;
        Row::Table().ReadRowByPosition(query, row);
        return row;
    }

    /// A missing row gives an empty result when `allowMissing`, and fails an assertion otherwise.
    static glo::Optional_t<Row> Select(Id_t id, bool allowMissing,
                                       std::source_location caller = std::source_location::current())
        requires Offers<offers::Select>
    {
        if (Row row; Row::Table().Select(id, row))
            return row;
        glo::Assert(allowMissing, caller);
        return {};
    }

    /// All columns, the id first, for a select list: "A,B" or, with the prefix "t.", "t.A as A,t.B as B".
    static std::string GetColumnList(std::string_view prefix = {})
        requires Offers<offers::ColumnList>
    {
        return Row::Table().GetColumnList(prefix);
    }
};

/// Names for the second argument of TableManager_t::Select.
inline constexpr bool AllowMissing = true;
inline constexpr bool MustExist = false;

} // namespace fdi
