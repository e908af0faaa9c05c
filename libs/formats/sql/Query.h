#pragma once

#include "glo/Date.h"
#include "glo/NonCopyable.h"
#include "glo/Optional.h"
#include "glo/Time.h"
#include "sql/Value.h"

#include <concepts>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace sql {

class DatabaseImpl_t;
class QueryImpl_t;

/// A result column, given by its position from 0 or by its exact name.
class Column_t {
public:
    Column_t(int index) : index_(index) {}
    Column_t(const char* name) : name_(name) {}
    Column_t(std::string_view name) : name_(name) {}
    Column_t(const std::string& name) : name_(name) {}

private:
    friend class Query_t;

    std::string_view name_;
    int index_ = -1;
};

/// One prepared statement with "@"-named parameters. Made by DatabaseIntf_t::CreateQuery; it must not outlive its
/// connection and belongs to one thread. The connection keeps the statement for the next query of the same text. Every
/// failure is an SqlException_t that shows the statement and its values.
///
/// Once the statement has been stepped, the next Bind or Execute starts it afresh with every parameter NULL.
class Query_t : glo::NonCopyable_t {
public:
    /// Prepares the first statement of `sqlText`, opening the file if need be, unless the connection kept one.
    Query_t(DatabaseImpl_t& file, std::string_view sqlText);
    virtual ~Query_t();

    void Bind(std::string_view name, const Value_t& value);
    void Bind(Bindings_t bindings);
    void BindNull(std::string_view name) { Bind(name, Value_t{}); }
    /// For bulk writes. Parameters count from 1, in the order in which the statement first names them.
    void Bind(int parameterIndex, const Value_t& value);
    int GetParameterIndex(std::string_view name) const;
    /// Starts the statement afresh with every parameter NULL, whatever state it is in.
    void Restart();

    /// Steps once and returns the number of rows changed. A select is left on its first row, which Next hands out.
    virtual int Execute();
    /// Execute, then gives the id of the row inserted last.
    int ExecuteInsert(std::int64_t& rowId);
    /// Moves to the next row; false when there is none.
    bool Next();

    /// What `read` makes of each remaining row.
    template <class Reader>
    auto ReadAll(Reader read)
    {
        std::vector<std::invoke_result_t<Reader, Query_t&>> rows;
        while (Next())
            rows.push_back(read(*this));
        return rows;
    }

    /// In ascending byte order, each name once.
    std::vector<std::string> GetColumnNames() const;
    int GetColumnIndex(Column_t column) const
    {
        return column.name_.empty() ? column.index_ : FindColumn(column.name_);
    }

    /// Also true for a position outside the row, and when the query is on no row.
    bool IsNull(Column_t column) const;

    // These getters throw on NULL.

    /// Accepts 1, 0, true, false, t, f, yes, no, y and n in any letter case.
    bool GetBool(Column_t column) const;
    int GetInt(Column_t column) const;
    std::int64_t GetInt64(Column_t column) const;
    double GetDouble(Column_t column) const;
    /// The text as UTF-8.
    std::string GetString(Column_t column) const;
    std::wstring GetWString(Column_t column) const;
    glo::Time_t GetTime(Column_t column) const;
    glo::Date_t GetDate(Column_t column) const;

    /// The getter for T. A value that a narrow integer or an enumeration's type cannot hold throws, as NULL does.
    template <class T>
    T Get(Column_t column) const;

    // These give a fallback or an empty optional for NULL. A stored value is outside input: the optionals are also
    // empty for a value that T cannot hold, or text that is no number in a column of numbers, with a line in the
    // debug log that names the column and the value.

    int GetInt(Column_t column, int fallback) const;
    std::wstring GetWString(Column_t column, const std::wstring& fallback) const;

    template <class T>
    glo::Optional_t<T> GetOptional(Column_t column) const
    {
        const int index = GetColumnIndex(column);
        if constexpr ((std::integral<T> || std::is_enum_v<T>)&&!std::same_as<T, bool>) {
            std::int64_t number = 0;
            if (!ReadNumberOrNull(index, number))
                return {};
            if (!Holds<T>(number)) {
                LogOutOfRange(index, number);
                return {};
            }
            return static_cast<T>(number);
        } else if constexpr (std::floating_point<T>) {
            double number = 0;
            if (!ReadNumberOrNull(index, number))
                return {};
            return static_cast<T>(number);
        } else {
            if (IsNull(index))
                return {};
            return Get<T>(index);
        }
    }

    auto GetOptionalBool(Column_t column) const { return GetOptional<bool>(column); }
    auto GetOptionalInt(Column_t column) const { return GetOptional<int>(column); }
    auto GetOptionalInt64(Column_t column) const { return GetOptional<std::int64_t>(column); }
    auto GetOptionalDouble(Column_t column) const { return GetOptional<double>(column); }
    auto GetOptionalString(Column_t column) const { return GetOptional<std::string>(column); }
    auto GetOptionalWString(Column_t column) const { return GetOptional<std::wstring>(column); }
    auto GetOptionalTime(Column_t column) const { return GetOptional<glo::Time_t>(column); }
    auto GetOptionalDate(Column_t column) const { return GetOptional<glo::Date_t>(column); }

private:
    /// Whether T holds the number. Integers of 64 bits take it as it is, so that an unsigned one keeps its bits.
    template <class T>
    static bool Holds(std::int64_t number)
    {
        using Integer =
            typename std::conditional_t<std::is_enum_v<T>, std::underlying_type<T>, std::type_identity<T>>::type;
        return sizeof(Integer) >= sizeof(std::int64_t) || std::in_range<Integer>(number);
    }

    int FindColumn(std::string_view name) const;
    /// Whether the column holds a number, which then goes to `number`; false for NULL, and for text that is no
    /// number, which is logged.
    bool ReadNumberOrNull(int index, std::int64_t& number) const;
    bool ReadNumberOrNull(int index, double& number) const;
    void LogOutOfRange(int index, std::int64_t number) const;
    [[noreturn]] void FailOutOfRange(int index, std::int64_t number) const;

    DatabaseImpl_t& file_;
    std::unique_ptr<QueryImpl_t> statement_;
};

template <class T>
T Query_t::Get(Column_t column) const
{
    if constexpr (std::same_as<T, bool>)
        return GetBool(column);
    else if constexpr (std::integral<T> || std::is_enum_v<T>) {
        const std::int64_t number = GetInt64(column);
        if (!Holds<T>(number))
            FailOutOfRange(GetColumnIndex(column), number);
        return static_cast<T>(number);
    } else if constexpr (std::floating_point<T>)
        return static_cast<T>(GetDouble(column));
    else if constexpr (std::same_as<T, std::string>)
        return GetString(column);
    else if constexpr (std::same_as<T, std::wstring>)
        return GetWString(column);
    else if constexpr (std::same_as<T, glo::Time_t>)
        return GetTime(column);
    else
        return GetDate(column);
}

} // namespace sql
