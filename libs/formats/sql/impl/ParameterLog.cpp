#include "sql/impl/ParameterLog.h"

#include "glo/Encoding.h"

#include <fmt/format.h>
#include <sqlite3.h>

#include <variant>

namespace sql {
namespace {

struct Formatter_t {
    std::string operator()(std::monostate) const { return "NULL"; }
    std::string operator()(std::int64_t number) const { return fmt::to_string(number); }
    std::string operator()(double number) const { return fmt::format("{:g}", number); }
    std::string operator()(const glo::Time_t& time) const { return glo::ToUtf8(time.ToIso8601()); }
    std::string operator()(std::string_view text) const { return std::string{text}; }
    std::string operator()(std::wstring_view text) const { return glo::ToUtf8(text); }
};

std::string Format(const Value_t& value)
{
    return std::visit(Formatter_t{}, value.Get());
}

bool IsText(const Value_t& value)
{
    return std::holds_alternative<std::string_view>(value.Get()) ||
           std::holds_alternative<std::wstring_view>(value.Get());
}

} // namespace

void ParameterLog_t::Add(int parameterIndex, const Value_t& value)
{
    entries_.push_back({parameterIndex, IsText(value) ? Value_t{texts_.emplace_front(Format(value))} : value});
}

void ParameterLog_t::Clear()
{
    entries_.clear();
    texts_.clear();
}

std::string ParameterLog_t::GetText(sqlite3_stmt* statement) const
{
    std::string text;
    for (const Entry_t& entry : entries_) {
        const char* name = sqlite3_bind_parameter_name(statement, entry.parameterIndex);
        text += fmt::format("{}={}\n", name ? name : "?", Format(entry.value));
    }
    return text;
}

} // namespace sql
