#include "sql/Query.h"

#include "glo/Encoding.h"
#include "glo/win/DebugServer.h"
#include "sql/impl/DatabaseImpl.h"
#include "sql/impl/QueryImpl.h"

#include <fmt/format.h>
#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <utility>

namespace sql {
namespace {

using Words_t = std::array<const char*, 5>;

constexpr Words_t TrueWords{"1", "TRUE", "T", "YES", "Y"};
constexpr Words_t FalseWords{"0", "FALSE", "F", "NO", "N"};

/// The words are ASCII, so letters are compared without regard to case by their ASCII forms alone: the same in every
/// locale, where upper-casing by the user's locale could give a different text for the same value.
bool IsOneOf(const std::string& text, const Words_t& words)
{
    return std::ranges::any_of(words, [&](const char* word) { return sqlite3_stricmp(text.c_str(), word) == 0; });
}

/// NULL reads as 0, so only a 0 needs the check. That spares a call for most values of a long track.
template <class Number>
Number ReadNumber(const QueryImpl_t& query, int index, Number (*read)(sqlite3_stmt*, int))
{
    const Number number = read(query.GetStatement(), index);
    if (number == 0)
        query.CheckColumn(index);
    return number;
}

/// The column as the debug log names it: its table and its name where SQLite knows them.
std::string DescribeColumn(sqlite3_stmt* statement, int index)
{
    const char* table = sqlite3_column_table_name(statement, index);
    const char* name = sqlite3_column_name(statement, index);
    return fmt::format("{}{}{}", table ? table : "", table ? "." : "", name ? name : std::to_string(index));
}

void LogUnset(sqlite3_stmt* statement, int index, std::string_view why)
{
    win::DebugServer_t::Log(
        glo::FromUtf8(fmt::format("Stored {} taken as unset: {}\n", DescribeColumn(statement, index), why)));
}

/// SQLite reads text that is no number as 0; text that spells 0, or blanks around it, is a number.
bool IsNumber(sqlite3_stmt* statement, int index)
{
    const int type = sqlite3_column_type(statement, index);
    if (type == SQLITE_INTEGER || type == SQLITE_FLOAT)
        return true;
    if (type != SQLITE_TEXT)
        return false;
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(statement, index));
    std::string_view text{bytes ? bytes : "", static_cast<std::size_t>(sqlite3_column_bytes(statement, index))};
    constexpr std::string_view Blanks = " \t\n\r";
    text.remove_prefix(std::min(text.find_first_not_of(Blanks), text.size()));
    text.remove_suffix(text.size() - std::min(text.find_last_not_of(Blanks) + 1, text.size()));
    if (text.starts_with('+'))
        text.remove_prefix(1);
    double number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    return !text.empty() && error == std::errc{} && end == text.data() + text.size();
}

/// Telling a number from NULL takes two calls into SQLite, its type and its value, unless the value comes first and is
/// not 0, which NULL reads as. A column of a long track mostly holds NULL in every row or in none, so what it held in
/// the row before decides which call comes first: then one call does for most values.
template <class Number, class Read>
bool TellNumberFromNull(const QueryImpl_t& query, int index, Number& number, Read read)
{
    if (query.WasNull(index)) {
        if (query.IsNull(index))
            return false;
        query.NoteNull(index, false);
        number = static_cast<Number>(read(query.GetStatement(), index));
        if (number != 0 || IsNumber(query.GetStatement(), index))
            return true;
        LogUnset(query.GetStatement(), index, "no number");
        return false;
    }
    number = static_cast<Number>(read(query.GetStatement(), index));
    if (number != 0)
        return true;
    if (query.IsNull(index)) {
        query.NoteNull(index, true);
        return false;
    }
    if (IsNumber(query.GetStatement(), index))
        return true;
    LogUnset(query.GetStatement(), index, "no number");
    return false;
}

} // namespace

Query_t::Query_t(DatabaseImpl_t& file, std::string_view sqlText) : file_(file), statement_(file.TakeStatement(sqlText))
{
}

Query_t::~Query_t()
{
    file_.ReturnStatement(std::move(statement_));
}

void Query_t::Bind(std::string_view name, const Value_t& value)
{
    statement_->Bind(name, value);
}

void Query_t::Bind(Bindings_t bindings)
{
    for (const Binding_t& binding : bindings)
        Bind(binding.name, binding.value);
}

void Query_t::Bind(int parameterIndex, const Value_t& value)
{
    statement_->Bind(parameterIndex, value);
}

int Query_t::GetParameterIndex(std::string_view name) const
{
    return statement_->GetParameterIndex(name);
}

void Query_t::Restart()
{
    statement_->Rewind();
}

int Query_t::Execute()
{
    return statement_->Execute();
}

int Query_t::ExecuteInsert(std::int64_t& rowId)
{
    const int changedRows = Execute();
    rowId = statement_->GetLastInsertRowId();
    return changedRows;
}

bool Query_t::Next()
{
    return statement_->Next();
}

std::vector<std::string> Query_t::GetColumnNames() const
{
    std::vector<std::string> names;
    for (const auto& [name, index] : statement_->GetColumns())
        names.push_back(name);
    return names;
}

int Query_t::FindColumn(std::string_view name) const
{
    const auto found = statement_->GetColumns().find(name);
    if (found == statement_->GetColumns().end())
        statement_->Fail(fmt::format("Column '{}' is invalid", name));
    return found->second;
}

bool Query_t::IsNull(Column_t column) const
{
    return statement_->IsNull(GetColumnIndex(column));
}

bool Query_t::GetBool(Column_t column) const
{
    // Most are stored, or computed, as the integers 0 and 1, which need no text: a tree of many folders reads two
    // for each. One question of the type also tells a null, which fails; each costs SQLite a lock.
    const int index = GetColumnIndex(column);
    sqlite3_stmt* const statement = statement_->GetStatement();
    const int type = sqlite3_column_type(statement, index);
    if (type == SQLITE_NULL)
        statement_->CheckColumn(index);
    if (type == SQLITE_INTEGER) {
        const sqlite3_int64 value = sqlite3_column_int64(statement, index);
        if (value == 0 || value == 1)
            return value == 1;
    }
    const std::string text = GetString(column);
    const bool isTrue = IsOneOf(text, TrueWords);
    if (!isTrue && !IsOneOf(text, FalseWords))
        statement_->Fail(fmt::format("Invalid value in a boolean column  ColumnIndex={}", GetColumnIndex(column)));
    return isTrue;
}

int Query_t::GetInt(Column_t column) const
{
    return static_cast<int>(GetInt64(column));
}

std::int64_t Query_t::GetInt64(Column_t column) const
{
    return ReadNumber(*statement_, GetColumnIndex(column), sqlite3_column_int64);
}

double Query_t::GetDouble(Column_t column) const
{
    return ReadNumber(*statement_, GetColumnIndex(column), sqlite3_column_double);
}

std::string Query_t::GetString(Column_t column) const
{
    const int index = GetColumnIndex(column);
    const auto* text = sqlite3_column_text(statement_->CheckColumn(index), index);
    return text ? reinterpret_cast<const char*>(text) : "";
}

std::wstring Query_t::GetWString(Column_t column) const
{
    // A null gives no text, and only then is the column checked, which fails for it: a tree of many folders reads a
    // name for each, and each question costs SQLite a lock.
    const int index = GetColumnIndex(column);
    if (const void* text = sqlite3_column_text16(statement_->GetStatement(), index))
        return glo::FromUtf16(static_cast<const char16_t*>(text));
    statement_->CheckColumn(index);
    return L"";
}

bool Query_t::ReadNumberOrNull(int index, std::int64_t& number) const
{
    return TellNumberFromNull(*statement_, index, number, sqlite3_column_int64);
}

bool Query_t::ReadNumberOrNull(int index, double& number) const
{
    return TellNumberFromNull(*statement_, index, number, sqlite3_column_double);
}

void Query_t::LogOutOfRange(int index, std::int64_t number) const
{
    LogUnset(statement_->GetStatement(), index, fmt::format("value {} out of range", number));
}

void Query_t::FailOutOfRange(int index, std::int64_t number) const
{
    statement_->Fail(
        fmt::format("Value {} out of range in column '{}'", number, DescribeColumn(statement_->GetStatement(), index)));
}

glo::Time_t Query_t::GetTime(Column_t column) const
{
    const int seconds = GetInt(column);
    // A stored value is outside input: a time before 1970 fails as a statement does, not as a broken invariant.
    if (seconds < 0)
        statement_->Fail(fmt::format("Invalid value in a time column  ColumnIndex={}", GetColumnIndex(column)));
    return glo::Time_t{seconds};
}

glo::Date_t Query_t::GetDate(Column_t column) const
{
    const int digits = GetInt(column);
    return glo::Date_t{digits / 10000, digits % 10000 / 100, digits % 100};
}

int Query_t::GetInt(Column_t column, int fallback) const
{
    return IsNull(column) ? fallback : GetInt(column);
}

std::wstring Query_t::GetWString(Column_t column, const std::wstring& fallback) const
{
    return IsNull(column) ? fallback : GetWString(column);
}

} // namespace sql
