#include "sql/impl/QueryImpl.h"

#include "glo/Encoding.h"
#include "glo/win/StopWatch.h"
#include "sql/SqlException.h"
#include "sql/impl/DatabaseImpl.h"
#include "sql/impl/ErrorText.h"

#include <fmt/format.h>
#include <sqlite3.h>

#include <algorithm>
#include <bit>
#include <utility>
#include <variant>

namespace sql {
namespace {

struct Binder_t {
    sqlite3_stmt* statement;
    int index;

    int operator()(std::monostate) const { return sqlite3_bind_null(statement, index); }
    int operator()(std::int64_t number) const { return sqlite3_bind_int64(statement, index, number); }
    int operator()(double number) const { return sqlite3_bind_double(statement, index, number); }
    int operator()(const glo::Time_t& time) const { return sqlite3_bind_int64(statement, index, time.GetSeconds()); }

    int operator()(std::string_view text) const
    {
        return sqlite3_bind_text64(statement, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    }

    int operator()(std::wstring_view text) const
    {
        return sqlite3_bind_text16(statement, index, glo::ToUtf16(text).c_str(), -1, SQLITE_TRANSIENT);
    }
};

} // namespace

void QueryImpl_t::Finalizer_t::operator()(sqlite3_stmt* statement) const
{
    sqlite3_finalize(statement);
}

QueryImpl_t::QueryImpl_t(DatabaseImpl_t& file, std::string_view sqlText)
    : file_(file), handle_(file.Open()), sqlText_(sqlText)
{
    sqlite3_stmt* statement = nullptr;
    file_.WatchForTableChanges();
    const int result = sqlite3_prepare_v2(handle_, sqlText_.c_str(), -1, &statement, nullptr);
    statement_.reset(statement);
    // A text without a statement, a comment alone for instance, prepares to nothing: a caller's mistake that fails
    // here, where the text is named, rather than as a misuse at the first step.
    if (result != SQLITE_OK || !statement)
        Fail("Cannot Prepare", result);
    changesTables_ = file_.SawTableChange();
    tablesGeneration_ = file_.GetTablesGeneration();

    parameterCount_ = sqlite3_bind_parameter_count(statement);
    boundValues_.assign((static_cast<std::size_t>(parameterCount_) + 63) / 64, 0);
    staleValues_ = boundValues_;
    ReadColumns();
}

void QueryImpl_t::ReadColumns()
{
    columns_.clear();
    for (int index = 0, count = sqlite3_column_count(statement_.get()); index < count; ++index) {
        if (const char* name = sqlite3_column_name(statement_.get(), index))
            columns_.insert_or_assign(name, index);
    }
}

void QueryImpl_t::NoteRecompiling()
{
    const int recompiled = sqlite3_stmt_status(statement_.get(), SQLITE_STMTSTATUS_REPREPARE, 0);
    if (recompiled == recompiled_)
        return;
    recompiled_ = recompiled;
    tablesGeneration_ = file_.GetTablesGeneration();
    nullColumns_ = 0;
    ReadColumns();
}

int QueryImpl_t::GetParameterIndex(std::string_view name) const
{
    const int index = sqlite3_bind_parameter_index(statement_.get(), std::string{name}.c_str());
    if (index == 0)
        Fail(fmt::format("Parameter '{}' is invalid", name));
    return index;
}

void QueryImpl_t::Bind(int parameterIndex, const Value_t& value)
{
    Reset();
    log_.Add(parameterIndex, value);
    // A parameter holds NULL until it is bound, so NULL for one that holds it already needs no call: a row of a track
    // has several columns that most devices leave empty.
    const bool isNull = std::holds_alternative<std::monostate>(value.Get());
    const bool known = parameterIndex >= 1 && parameterIndex <= parameterCount_;
    const auto [word, bit] = GetParameterBit(known ? parameterIndex : 1);
    if (isNull && known && (boundValues_[word] & bit) == 0)
        return;
    const int result = std::visit(Binder_t{statement_.get(), parameterIndex}, value.Get());
    if (result != SQLITE_OK) {
        const char* name = sqlite3_bind_parameter_name(statement_.get(), parameterIndex);
        Fail(fmt::format("Cannot Bind '{}'", name ? name : "?"), result);
    }
    boundValues_[word] = isNull ? boundValues_[word] & ~bit : boundValues_[word] | bit;
    staleValues_[word] &= ~bit;
}

void QueryImpl_t::Bind(std::string_view name, const Value_t& value)
{
    const int index = sqlite3_bind_parameter_index(statement_.get(), std::string{name}.c_str());
    if (index != 0)
        return Bind(index, value);
    Reset();
    log_.AddUnknown(name, value);
    Fail(fmt::format("Parameter '{}' is invalid", name));
}

QueryImpl_t::ParameterBit_t QueryImpl_t::GetParameterBit(int parameterIndex)
{
    const auto position = static_cast<std::size_t>(parameterIndex - 1);
    return {position / 64, std::uint64_t{1} << (position % 64)};
}

int QueryImpl_t::Execute()
{
    Reset();
    state_ = Step() ? State_t::BeforeFirstRow : State_t::Done;
    return sqlite3_changes(handle_);
}

bool QueryImpl_t::Next()
{
    if (state_ == State_t::Done)
        return false;
    state_ = state_ == State_t::BeforeFirstRow || Step() ? State_t::OnRow : State_t::Done;
    return state_ == State_t::OnRow;
}

std::int64_t QueryImpl_t::GetLastInsertRowId() const
{
    return sqlite3_last_insert_rowid(handle_);
}

bool QueryImpl_t::IsNull(int column) const
{
    return sqlite3_column_type(statement_.get(), column) == SQLITE_NULL;
}

void QueryImpl_t::NoteNull(int column, bool isNull) const
{
    if (column < 0 || column >= 64)
        return;
    const std::uint64_t bit = std::uint64_t{1} << column;
    nullColumns_ = isNull ? nullColumns_ | bit : nullColumns_ & ~bit;
}

sqlite3_stmt* QueryImpl_t::CheckColumn(int column) const
{
    // SQLite reports NULL for an index outside the row and while no row is current, so this one check fails every
    // read that a check of the state and the index would.
    if (IsNull(column))
        Fail(fmt::format("The value in column '{}' is null\n", column));
    return statement_.get();
}

void QueryImpl_t::Fail(std::string_view message, const glo::Optional_t<int>& returnCode,
                       std::source_location where) const
{
    ThrowSqlException(Describe(message, returnCode), where);
}

std::string QueryImpl_t::Describe(std::string_view message, const glo::Optional_t<int>& returnCode) const
{
    return MakeErrorText({message, returnCode, sqlText_, log_.GetText(statement_.get())}, file_.GetPath(), handle_);
}

void QueryImpl_t::Reset()
{
    if (state_ != State_t::Ready)
        Rewind();
}

void QueryImpl_t::Rewind()
{
    sqlite3_reset(statement_.get());
    // Clearing the parameters here would cost a pass over all of them for each row of a bulk write, which binds most of
    // them again. Those that are not bound anew get their NULL before the next step instead.
    std::ranges::copy(boundValues_, staleValues_.begin());
    hasStaleValues_ = true;
    log_.Clear();
    state_ = State_t::Ready;
}

void QueryImpl_t::Recycle()
{
    sqlite3_reset(statement_.get());
    sqlite3_clear_bindings(statement_.get());
    std::ranges::fill(boundValues_, 0);
    std::ranges::fill(staleValues_, 0);
    hasStaleValues_ = false;
    log_.Clear();
    state_ = State_t::Ready;
}

void QueryImpl_t::ClearStaleValues()
{
    hasStaleValues_ = false;
    for (std::size_t word = 0; word < staleValues_.size(); ++word) {
        for (std::uint64_t stale = std::exchange(staleValues_[word], 0); stale != 0; stale &= stale - 1) {
            const int parameterIndex = static_cast<int>(word * 64) + std::countr_zero(stale) + 1;
            const int result = sqlite3_bind_null(statement_.get(), parameterIndex);
            if (result != SQLITE_OK)
                Fail("Cannot clear the parameters", result);
            boundValues_[word] &= ~GetParameterBit(parameterIndex).bit;
        }
    }
}

bool QueryImpl_t::Step()
{
    // A statement waits for the file's lock as it starts, and the time since then also covers any later wait. Reading
    // the clock only then spares a reading for each row of a long select.
    if (state_ == State_t::Ready) {
        runTime_.Start();
        if (hasStaleValues_)
            ClearStaleValues();
    }
    const bool starting = state_ == State_t::Ready;
    const int result = sqlite3_step(statement_.get());
    if (changesTables_)
        file_.NoteTableChange();
    if (starting)
        NoteRecompiling();
    if (result == SQLITE_ROW || result == SQLITE_DONE)
        return result == SQLITE_ROW;

    const std::string text = Describe(
        result == SQLITE_BUSY ? fmt::format("Cannot step: Database Busy: Elapsed Time: {} ms", runTime_.GetElapsed())
                              : "Cannot step",
        result);
    // Left as it is, the statement could not be bound again, and a busy one would block the rollback.
    Rewind();
    ThrowSqlException(text);
}

} // namespace sql
