#pragma once

#include "glo/Optional.h"
#include "glo/win/StopWatch.h"
#include "sql/Value.h"
#include "sql/impl/ParameterLog.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <source_location>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace sql {

class DatabaseImpl_t;

/// Owns the SQLite statement of a Query_t, and knows how far it has run.
class QueryImpl_t {
public:
    using ColumnMap_t = std::map<std::string, int, std::less<>>;

    QueryImpl_t(DatabaseImpl_t& file, std::string_view sqlText);

    int GetParameterIndex(std::string_view name) const;
    void Bind(int parameterIndex, const Value_t& value);
    /// Like the index form; a name that the statement does not have fails with the value in the report.
    void Bind(std::string_view name, const Value_t& value);
    int Execute();
    bool Next();
    std::int64_t GetLastInsertRowId() const;
    /// Resets the statement; its parameters are NULL for the next run unless bound again.
    void Rewind();
    /// Rewind, and lets go of the values bound, for a statement that waits for its next query.
    void Recycle();

    const std::string& GetText() const { return sqlText_; }
    /// Whether the statement creates, drops or alters a table or view.
    bool ChangesTables() const { return changesTables_; }
    /// The connection's count of such changes when the statement was last compiled.
    std::uint64_t GetTablesGeneration() const { return tablesGeneration_; }

    /// A name that occurs twice has its last index.
    const ColumnMap_t& GetColumns() const { return columns_; }
    sqlite3_stmt* GetStatement() const { return statement_.get(); }
    bool IsNull(int column) const;
    /// Whether the column held NULL when it was last told from a number; known for the first 64 columns.
    bool WasNull(int column) const { return column >= 0 && column < 64 && (nullColumns_ >> column & 1U) != 0; }
    void NoteNull(int column, bool isNull) const;
    /// The statement, for reading a column that must have a value.
    sqlite3_stmt* CheckColumn(int column) const;

    [[noreturn]] void Fail(std::string_view message, const glo::Optional_t<int>& returnCode = {},
                           std::source_location where = std::source_location::current()) const;

private:
    /// A query holds a statement from its construction, which fails without one, to its end: there is no state of a
    /// statement not prepared or finalized, and so no bad state for Next to meet.
    enum class State_t {
        Ready,
        /// Execute reached a row that Next has not yet handed out.
        BeforeFirstRow,
        OnRow,
        Done
    };

    struct Finalizer_t {
        void operator()(sqlite3_stmt* statement) const;
    };

    std::string Describe(std::string_view message, const glo::Optional_t<int>& returnCode) const;
    void ReadColumns();
    /// After a first step: SQLite compiles the statement again when the schema has changed, and its columns with it.
    void NoteRecompiling();
    void Reset();
    /// Gives NULL to the parameters that still hold a value of the run before.
    void ClearStaleValues();
    bool Step();

    /// Where a parameter's bit is in boundValues_ and staleValues_.
    struct ParameterBit_t {
        std::size_t word;
        std::uint64_t bit;
    };
    static ParameterBit_t GetParameterBit(int parameterIndex);

    DatabaseImpl_t& file_;
    sqlite3* handle_;
    std::string sqlText_;
    std::unique_ptr<sqlite3_stmt, Finalizer_t> statement_;
    State_t state_ = State_t::Ready;
    /// From the first step of the current run.
    win::StopWatch_t runTime_;
    ColumnMap_t columns_;
    ParameterLog_t log_;
    mutable std::uint64_t nullColumns_ = 0;
    int parameterCount_ = 0;
    /// The parameters that hold a value other than NULL, a bit each from the first.
    std::vector<std::uint64_t> boundValues_;
    /// Those of them that hold it from the run before, and are to be NULL for the next one unless bound again.
    std::vector<std::uint64_t> staleValues_;
    bool hasStaleValues_ = false;
    bool changesTables_ = false;
    std::uint64_t tablesGeneration_ = 0;
    /// How often SQLite has compiled the statement again.
    int recompiled_ = 0;
};

} // namespace sql
