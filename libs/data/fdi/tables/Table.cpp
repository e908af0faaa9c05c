#include "fdi/tables/Table.h"

#include "fdi/Connection.h"
#include "sql/DatabaseIntf.h"
#include "sql/Query.h"
#include "sql/Savepoint.h"
#include "sql/SqlException.h"

#include <fmt/format.h>

#include <algorithm>
#include <iterator>
#include <limits>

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

/// Whether the database gives the table named @Name, whose id column is @Id, ids one above its largest: that column is
/// its rowid, and no count of its own (AUTOINCREMENT) keeps ids from coming back once their rows have gone.
constexpr std::string_view TakesLargestIdSql =
    "select (select count(*) from pragma_table_info(@Name) where pk > 0) = 1 "
    "and exists (select 1 from pragma_table_info(@Name) where name = @Id and pk = 1 and upper(type) = 'INTEGER') "
    "and not exists (select 1 from sqlite_master where type = 'table' and name = @Name "
    "and (sql like '%autoincrement%' or sql like '%without%rowid%'))";

} // namespace

Table_t::Table_t(std::string_view name, std::string_view idColumn, std::initializer_list<TableColumn_t> columns)
    : name_(name), idColumn_(idColumn), idParameter_("@" + idColumn_), columns_(columns)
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

    // Every SQLite takes 999 parameters in a statement.
    constexpr std::size_t MostParameters = 999;
    constexpr std::size_t MostRows = 64;
    batchRows_ = columns_.empty() ? 0 : std::min(MostRows, MostParameters / columns_.size());
    const std::vector<std::string_view> placeholders(columns_.size(), "?");
    const std::vector<std::string> values(batchRows_, fmt::format("({})", fmt::join(placeholders, ",")));
    batchInsertSql_ = fmt::format("insert into {} ({}) values {}", name, fmt::join(names, ","), fmt::join(values, ","));
    largestIdSql_ = fmt::format("select max({}) from {}", idColumn_, name);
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

/// The three statements of a single row are kept by the connection rather than prepared afresh: an import saves
/// rows by the thousand, and preparing a statement on a journaled table, whose triggers it compiles, costs more than
/// running it.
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
    InsertInBatches(*connection, rows);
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

void Table_t::InsertInBatches(sql::DatabaseIntf_t& connection, std::span<Row_t* const> rows) const
{
    std::vector<Row_t*> fresh;
    std::ranges::copy_if(rows, std::back_inserter(fresh), NeedsInsert);
    const std::size_t batches = batchRows_ < 2 ? 0 : fresh.size() / batchRows_;
    if (batches == 0 ||
        !connection.SelectValue<bool>(TakesLargestIdSql, {{"@Name", name_}, {"@Id", idColumn_}}).GetOr(false))
        return;
    // The database gives each row one above the largest id, unless that is the largest that there can be: the rows
    // of a statement take the ids that follow one another up to the last.
    const Id_t largest = connection.SelectValue<Id_t>(largestIdSql_).GetOr(0);
    const auto count = static_cast<Id_t>(batches * batchRows_);
    if (largest > std::numeric_limits<Id_t>::max() - count)
        return;

    const auto insert = connection.CreateQuery(batchInsertSql_);
    for (std::size_t batch = 0; batch < batches; ++batch) {
        const std::span<Row_t* const> part = std::span{fresh}.subspan(batch * batchRows_, batchRows_);
        int parameterIndex = 0;
        for (const Row_t* row : part)
            for (const TableColumn_t& column : columns_)
                insert->Bind(++parameterIndex, column.value(*row));
        Id_t last = 0;
        insert->ExecuteInsert(last);
        Id_t id = last - static_cast<Id_t>(part.size());
        for (Row_t* row : part) {
            row->id = ++id;
            row->modified = false;
        }
    }
    // Only a trigger that added rows to the table itself could have put ids between them.
    if (connection.SelectValue<Id_t>(largestIdSql_).GetOr(0) != largest + count)
        sql::ThrowSqlException(fmt::format("The rows inserted into {} have ids apart", name_));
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
