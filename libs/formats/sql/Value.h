#pragma once

#include "glo/Date.h"
#include "glo/Optional.h"
#include "glo/Time.h"

#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

namespace sql {

/// A value on its way into a statement parameter. It converts from every type that the database stores and only
/// views texts, so it is for passing, not for keeping.
///
/// Flags become 1 or 0, enumerations their number, times seconds since 1970, dates year * 10000 + month * 100 + day
/// and an empty optional NULL. Narrow text is UTF-8.
class Value_t {
public:
    using Variant_t =
        std::variant<std::monostate, std::int64_t, double, glo::Time_t, std::string_view, std::wstring_view>;

    /// NULL.
    Value_t() = default;

    template <class Integer>
        requires std::integral<Integer> || std::is_enum_v<Integer>
    Value_t(Integer number) : value_(static_cast<std::int64_t>(number))
    {
    }

    /// A number that is not finite becomes NULL: SQL has no literal for it, so the journal could not restore it.
    Value_t(double number);
    Value_t(const glo::Time_t& time) : value_(time) {}
    Value_t(const glo::Date_t& date);
    Value_t(const char* text) : value_(std::string_view{text}) {}
    Value_t(const wchar_t* text) : value_(std::wstring_view{text}) {}
    Value_t(const std::string& text) : Value_t(text.c_str()) {}
    Value_t(const std::wstring& text) : Value_t(text.c_str()) {}

    template <class T>
    Value_t(const glo::Optional_t<T>& optional) : Value_t(optional ? Value_t{*optional} : Value_t{})
    {
    }

    const Variant_t& Get() const { return value_; }

private:
    Variant_t value_;
};

/// A parameter, named with its "@", and the value for it.
struct Binding_t {
    std::string_view name;
    Value_t value;
};

using Bindings_t = std::initializer_list<Binding_t>;

} // namespace sql
