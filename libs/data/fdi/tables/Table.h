#pragma once

#include "fdi/tables/Row.h"

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace sql {
class DatabaseIntf_t;
class Query_t;
class Value_t;
} // namespace sql

namespace fdi {

/// Ties one column to the member of a row that holds it. Made by `Column` (fdi/impl/Column.h).
struct TableColumn_t {
    std::string_view name;
    sql::Value_t (*value)(const Row_t& row);
    void (*read)(const sql::Query_t& query, int columnIndex, Row_t& row);
};

/// The statements of one table, derived from its list of columns, and the code that runs them.
///
/// This is the untyped half of TableManager_t, which documents the operations and is what callers use. Every
/// row handed in must be of the type that the columns were declared for.
class Table_t {
public:
    /// `columns` are those after the id column, in statement order.
    Table_t(std::string_view name, std::string_view idColumn, std::initializer_list<TableColumn_t> columns);

    const std::string& SelectSql() const { return selectSql_; }
    const std::string& InsertSql() const { return insertSql_; }
    const std::string& UpdateSql() const { return updateSql_; }
    const std::string& DeleteSql() const { return deleteSql_; }
    std::string GetColumnList(std::string_view prefix) const;

    void Bind(sql::Query_t& query, const Row_t& row) const;
    int Insert(sql::DatabaseIntf_t& connection, Row_t& row) const;
    int Update(sql::DatabaseIntf_t& connection, const Row_t& row) const;
    int Delete(sql::DatabaseIntf_t& connection, Id_t id) const;
    bool DeleteById(Id_t id) const;
    bool Save(Row_t& row) const;
    void SaveAll(std::span<Row_t* const> rows) const;

    void ReadRow(const sql::Query_t& query, Row_t& row) const;
    void ReadRowByPosition(const sql::Query_t& query, Row_t& row) const;
    /// Returns false, and leaves `row` alone, when no row has the id.
    bool Select(Id_t id, Row_t& row) const;

private:
    /// Inserts the rows that need it, as many as fill whole statements of batchRows_ rows each, and leaves the rest:
    /// a statement for many rows costs the database far less for each than a statement of its own, most of all in a
    /// table whose triggers it runs. The rows, their ids and their order are those that single inserts give.
    void InsertInBatches(sql::DatabaseIntf_t& connection, std::span<Row_t* const> rows) const;
    void BindByPosition(sql::Query_t& query, const Row_t& row) const;
    int RunInsert(sql::Query_t& insert, Row_t& row) const;
    int RunUpdate(sql::Query_t& update, const Row_t& row) const;
    int RunDelete(sql::Query_t& remove, Id_t id) const;

    std::string name_;
    std::string idColumn_;
    std::string idParameter_;
    std::vector<TableColumn_t> columns_;
    std::vector<std::string> parameters_; ///< One for each of columns_.
    std::string selectSql_;
    std::string insertSql_;
    std::string updateSql_;
    std::string deleteSql_;
    std::size_t batchRows_ = 0;
    /// Of batchRows_ rows.
    std::string batchInsertSql_;
    std::string largestIdSql_;
};

} // namespace fdi
