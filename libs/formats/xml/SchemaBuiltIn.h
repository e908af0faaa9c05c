#pragma once

#include "xml/Converters.h"

#include <algorithm>
#include <concepts>
#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace xml {

/// Whether the whole value matches a regular expression of XML Schema, as a pattern facet tests it.
bool MatchesPattern(std::wstring_view value, std::wstring_view pattern);

/// The length as the validating parser counts it: a character beyond U+FFFF counts twice.
std::size_t SchemaLength(std::wstring_view text);

/// The longest start of the text whose SchemaLength is at most `length`.
std::wstring CutToLength(std::wstring_view text, std::size_t length);

/// Raises glo::OutOfRange_t unless the facets hold.
void CheckFacets(bool hold);

/// A value of a simple type: its converter gives the text form, its facets the restriction.
///
/// A value that the program builds is checked, so that what it writes is valid. A value that is read is not:
/// the validating parser has done that. A default value is only a place to read or assign into.
template <class Converter, class... Facets>
class SchemaBuiltIn_t {
public:
    using Converter_t = Converter;
    using Value_t = typename Converter::Value_t;

    SchemaBuiltIn_t() = default;
    /// Raises glo::OutOfRange_t when the value breaks a facet.
    explicit SchemaBuiltIn_t(Value_t value) : value_(std::move(value)) { CheckFacets(Allows(value_)); }

    /// A number must hold its facets both as it is and as it is written: seven decimals carry a longitude just
    /// below 180 onto "180.0000000", and the least positive speed onto "0.0000000", which the schema refuses.
    /// Such a value is refused as one out of range is, not moved: a document that held it could not be read again,
    /// by us or by a unit, and a refusal is what every caller already handles, where it knows better than a type
    /// what stands in (a wrapped longitude, a least speed). A value out of range stays refused even where its
    /// written form would hold, as a latitude a little beyond a pole does.
    static bool Allows(const Value_t& value)
    {
        if constexpr (std::is_arithmetic_v<Value_t>)
            return Holds(value) && Holds(AsWritten(value));
        else
            return Holds(value);
    }

    /// The value that a reader of the written text gets back.
    static Value_t AsWritten(const Value_t& value) { return Converter::FromString(Converter::ToString(value)); }

    static SchemaBuiltIn_t Unchecked(Value_t value)
    {
        SchemaBuiltIn_t result;
        result.value_ = std::move(value);
        return result;
    }

    const Value_t& Get() const { return value_; }
    operator const Value_t&() const { return value_; }

    bool operator==(const SchemaBuiltIn_t&) const = default;
    bool operator==(std::wstring_view text) const
        requires std::same_as<Value_t, std::wstring>
    {
        return value_ == text;
    }

private:
    static bool Holds([[maybe_unused]] const Value_t& value) { return (Facets::Allows(value) && ...); }

    Value_t value_{};
};

/// A string literal as a template argument.
template <std::size_t Size>
struct Literal_t {
    constexpr Literal_t(const wchar_t (&literal)[Size]) { std::copy_n(literal, Size, text); }

    wchar_t text[Size];
};

// Each bound says what a value must be, so a NaN, which no bound admits and which would make the document invalid,
// is refused by all of them.
template <int Bound>
struct MinInclusive_t {
    static bool Allows(double value) { return value >= Bound; }
};

template <int Bound>
struct MinExclusive_t {
    static bool Allows(double value) { return value > Bound; }
};

template <int Bound>
struct MaxInclusive_t {
    static bool Allows(double value) { return value <= Bound; }
};

template <int Bound>
struct MaxExclusive_t {
    static bool Allows(double value) { return value < Bound; }
};

template <std::size_t Min, std::size_t Max>
struct Length_t {
    static bool Allows(std::wstring_view value)
    {
        const auto length = SchemaLength(value);
        return length >= Min && length <= Max;
    }
};

template <Literal_t Expression>
struct Pattern_t {
    static bool Allows(std::wstring_view value) { return MatchesPattern(value, Expression.text); }
};

template <Literal_t... Tokens>
struct Enumeration_t {
    static bool Allows(std::wstring_view value) { return ((value == Tokens.text) || ...); }
};

/// A restricted text.
template <class... Facets>
using Text_t = SchemaBuiltIn_t<stringConverter_t, Facets...>;

/// One text out of a list, compared exactly.
template <Literal_t... Tokens>
using TokenOf_t = Text_t<Enumeration_t<Tokens...>>;

/// A number between two bounds, both included.
template <class Converter, int Min, int Max>
using Range_t = SchemaBuiltIn_t<Converter, MinInclusive_t<Min>, MaxInclusive_t<Max>>;

} // namespace xml
