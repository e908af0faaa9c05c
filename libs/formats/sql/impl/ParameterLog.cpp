#include "sql/impl/ParameterLog.h"

#include "glo/Encoding.h"

#include <fmt/format.h>
#include <sqlite3.h>

#include <type_traits>
#include <variant>

namespace sql {
namespace {

// Wide texts and times are logged in UTF-8 rather than in the ANSI code page: the error text that carries the log
// is read back as UTF-8, as are the narrow texts logged beside them, so a line in another code page would come out
// garbled wherever it is not plain ASCII.
struct Formatter_t {
    std::string operator()(std::monostate) const { return "NULL"; }
    std::string operator()(std::int64_t number) const { return fmt::to_string(number); }
    std::string operator()(double number) const { return fmt::format("{:g}", number); }
    std::string operator()(const glo::Time_t& time) const { return glo::ToUtf8(time.ToIso8601()); }
    std::string operator()(std::string_view text) const { return std::string{text}; }
    std::string operator()(std::wstring_view text) const { return glo::ToUtf8(text); }
};

std::string Format(const Value_t::Variant_t& value)
{
    return std::visit(Formatter_t{}, value);
}

} // namespace

void ParameterLog_t::Add(int parameterIndex, const Value_t& value)
{
    std::visit(
        [&]<class T>(const T& held) {
            // A text is only viewed, so the log keeps a copy.
            if constexpr (std::is_same_v<T, std::string_view> || std::is_same_v<T, std::wstring_view>)
                entries_.emplace_back(parameterIndex, std::string_view{texts_.emplace_front(Format(value.Get()))});
            else
                entries_.emplace_back(parameterIndex, held);
        },
        value.Get());
}

void ParameterLog_t::AddUnknown(std::string_view name, const Value_t& value)
{
    const std::string_view text{texts_.emplace_front(Format(value.Get()))};
    entries_.emplace_back(0, text).name = texts_.emplace_front(name);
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
        const char* name =
            entry.parameterIndex != 0 ? sqlite3_bind_parameter_name(statement, entry.parameterIndex) : nullptr;
        text += fmt::format("{}={}\n",
                            name                 ? std::string_view{name}
                            : entry.name.empty() ? "?"
                                                 : entry.name,
                            Format(entry.value));
    }
    return text;
}

} // namespace sql
