#include "fdi/tables/Table.h"

#include "fdi/Connection.h"
#include "sql/DatabaseIntf.h"
#include "sql/Query.h"
#include "sql/Savepoint.h"

#include <fmt/format.h>

#include <algorithm>

namespace fdi {
namespace {

bool NeedsInsert(const Row_t* row)
{
    return !row->IsStored() && !row->deleted;
}
bool NeedsUpdate(const Row_t* row)
{
    return row->IsStored() && row->modified && !row->deleted;
}
bool NeedsDelete(const Row_t* row)
{
    return row->IsStored() && row->deleted;
}

} // namespace

Table_t::Table_t(std::string_view name, std::string_view idColumn, std::initializer_list<TableColumn_t> columns)
    : idColumn_(idColumn), idParameter_("@" + idColumn_), columns_(columns)
{
    std::vector<std::string_view> names;
    std::vector<std::string> assignments;
    for (const TableColumn_t& column : columns_) {
        names.push_back(column.name);
        parameters_.push_back(fmt::format("@{}", column.name));
        assignments.push_back(fmt::format("{0}=@{0}", column.name));
    }
    const std::string byId = fmt::format("where {}={}", idColumn_, idParameter_);
    selectSql_ = fmt::format("select {} from {} {}", GetColumnList({}), name, byId);
    insertSql_ =
        fmt::format("insert into {} ({}) values ({})", name, fmt::join(names, ","), fmt::join(parameters_, ","));
    updateSql_ = fmt::format("update {} set {} {}", name, fmt::join(assignments, ","), byId);
    deleteSql_ = fmt::format("delete from {} {}", name, byId);
}

std::string Table_t::GetColumnList(std::string_view prefix) const
{
    const auto entry = [prefix](std::string_view column) {
        return prefix.empty() ? std::string{column} : fmt::format("{0}{1} as {1}", prefix, column);
    };
    std::string list = entry(idColumn_);
    for (const TableColumn_t& column : columns_)
        list += "," + entry(column.name);
    return list;
}

void Table_t::Bind(sql::Query_t& query, const Row_t& row) const
{
    for (std::size_t i = 0; i < columns_.size(); ++i)
        query.Bind(parameters_[i], columns_[i].value(row));
}

int Table_t::Insert(sql::DatabaseIntf_t& connection, Row_t& row) const
{
    return RunInsert(connection.GetKeptQuery(insertSql_), row);
}

int Table_t::Update(sql::DatabaseIntf_t& connection, const Row_t& row) const
{
    return RunUpdate(connection.GetKeptQuery(updateSql_), row);
}

int Table_t::Delete(sql::DatabaseIntf_t& connection, Id_t id) const
{
    return RunDelete(connection.GetKeptQuery(deleteSql_), id);
}

bool Table_t::DeleteById(Id_t id) const
{
    // One statement, which the database runs whole or not at all, cascades included: it needs no savepoint.
    return Delete(*GetConnection(), id) > 0;
}

bool Table_t::Save(Row_t& row) const
{
    const auto connection = GetConnection();
    sql::Savepoint_t savepoint{*connection};
    int changed = 0;
    if (NeedsDelete(&row)) {
        changed = Delete(*connection, row.id);
    } else if (NeedsInsert(&row) || NeedsUpdate(&row)) {
        changed = row.IsStored() ? Update(*connection, row) : Insert(*connection, row);
        row.modified = false;
    }
    savepoint.Release();
    return changed > 0;
}

void Table_t::SaveAll(std::span<Row_t* const> rows) const
{
    const auto connection = GetConnection();
    // A pass that has no row to write prepares no statement; the rows and the database end up as they would if it
    // did.
    const auto runPass = [&](const std::string& statement, auto needsIt, auto run) {
        if (std::ranges::none_of(rows, needsIt))
            return;
        const auto query = connection->CreateQuery(statement);
        for (Row_t* row : rows)
            if (needsIt(row))
                run(*query, *row);
    };

    sql::Savepoint_t savepoint{*connection};
    runPass(insertSql_, NeedsInsert, [this](sql::Query_t& insert, Row_t& row) {
        RunInsert(insert, row);
        row.modified = false;
    });
    runPass(updateSql_, NeedsUpdate, [this](sql::Query_t& update, Row_t& row) {
        RunUpdate(update, row);
        row.modified = false;
    });
    runPass(deleteSql_, NeedsDelete, [this](sql::Query_t& remove, const Row_t& row) { RunDelete(remove, row.id); });
    savepoint.Release();
}

void Table_t::ReadRow(const sql::Query_t& query, Row_t& row) const
{
    row.id = query.GetInt64(idColumn_);
    for (const TableColumn_t& column : columns_)
        column.read(query, query.GetColumnIndex(column.name), row);
    row.modified = true;
}

void Table_t::ReadRowByPosition(const sql::Query_t& query, Row_t& row) const
{
    int index = 0;
    row.id = query.GetInt64(index);
    for (const TableColumn_t& column : columns_)
        column.read(query, ++index, row);
    row.modified = true;
}

bool Table_t::Select(Id_t id, Row_t& row) const
{
    const auto connection = GetConnection();
    const auto query = connection->Prepare(selectSql_, {{idParameter_, id}});
    if (!query->Next())
        return false;
    ReadRowByPosition(*query, row);
    return true;
}

/// Our own statements name the columns' parameters first and in order, which spares a search for each value.
void Table_t::BindByPosition(sql::Query_t& query, const Row_t& row) const
{
    int parameterIndex = 0;
    for (const TableColumn_t& column : columns_)
        query.Bind(++parameterIndex, column.value(row));
}

int Table_t::RunInsert(sql::Query_t& insert, Row_t& row) const
{
    BindByPosition(insert, row);
    const int changed = insert.ExecuteInsert(row.id);
    row.modified = true;
    return changed;
}

int Table_t::RunUpdate(sql::Query_t& update, const Row_t& row) const
{
    BindByPosition(update, row);
    update.Bind(idParameter_, row.id);
    return update.Execute();
}

int Table_t::RunDelete(sql::Query_t& remove, Id_t id) const
{
    remove.Bind(idParameter_, id);
    return remove.Execute();
}

} // namespace fdi
