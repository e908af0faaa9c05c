#pragma once

// The text forms of simple values. None of them depends on the locale.

#include "glo/Bytes.h"
#include "glo/Date.h"
#include "glo/Time.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace xml {

/// Fixed notation with seven decimals; "INF", "-INF" or "NaN" for what is not finite.
std::wstring FormatDecimal(double value);

struct stringConverter_t {
    using Value_t = std::wstring;
    static std::wstring ToString(const std::wstring& value) { return value; }
    static std::wstring FromString(std::wstring_view text) { return std::wstring{text}; }
};

/// Only "true" and "1" read as true.
struct booleanConverter_t {
    using Value_t = bool;
    static std::wstring ToString(bool value) { return value ? L"true" : L"false"; }
    static bool FromString(std::wstring_view text) { return text == L"true" || text == L"1"; }
};

/// Reading stops at the first character that cannot continue the number, and gives 0 without one. The number is
/// clamped to the type `Read`, of which the value keeps the low bits.
template <class Value, class Read = Value>
struct IntegerConverter_t {
    using Value_t = Value;
    static std::wstring ToString(Value value);
    static Value FromString(std::wstring_view text);
};

using byteConverter_t = IntegerConverter_t<std::int8_t, std::int16_t>;
using unsignedByteConverter_t = IntegerConverter_t<std::uint8_t, std::uint16_t>;
using unsignedShortConverter_t = IntegerConverter_t<std::uint16_t>;
using unsignedIntConverter_t = IntegerConverter_t<std::uint32_t>;
using positiveIntegerConverter_t = unsignedIntConverter_t;
using integerConverter_t = IntegerConverter_t<std::int32_t>;

/// Written by FormatDecimal; a text without a number reads as 0.
struct decimalConverter_t {
    using Value_t = double;
    static std::wstring ToString(double value) { return FormatDecimal(value); }
    static double FromString(std::wstring_view text);
};

struct floatConverter_t {
    using Value_t = float;
    static std::wstring ToString(float value) { return FormatDecimal(value); }
    static float FromString(std::wstring_view text);
};

/// YYYY-MM-DD. A zone is ignored; an unreadable text raises ParseException_t, since it comes from a file and is no
/// fault of ours.
struct dateConverter_t {
    using Value_t = glo::Date_t;
    static std::wstring ToString(const glo::Date_t& value);
    static glo::Date_t FromString(std::wstring_view text);
};

/// Written as YYYY-MM-DDThh:mm:ssZ. Reading drops fractions of a second and takes a time without a zone as local
/// standard time; an unreadable text, or one outside the range of glo::Time_t, raises ParseException_t. Such a time
/// is not replaced by the current one, which would pass for a recorded time.
struct dateTimeConverter_t {
    using Value_t = glo::Time_t;
    static std::wstring ToString(const glo::Time_t& value) { return value.ToIso8601(); }
    static glo::Time_t FromString(std::wstring_view text);
};

/// Two digits a byte, written in lower case. A pair is read as far as it is hexadecimal: "1g" as 1, "g1" as 0.
struct hexBinaryConverter_t {
    using Value_t = glo::Bytes_t;
    static std::wstring ToString(const glo::Bytes_t& value);
    static glo::Bytes_t FromString(std::wstring_view text);
};

/// Written in lines of 76 characters. A foreign character or an incomplete group raises Exception_t.
struct base64BinaryConverter_t {
    using Value_t = glo::Bytes_t;
    static std::wstring ToString(const glo::Bytes_t& value);
    static glo::Bytes_t FromString(std::wstring_view text);
};

/// The converter of a member that is a plain value. Bytes have two, and so need a SchemaBuiltIn_t.
template <class Value>
struct ConverterOf_t {};

// clang-format off
template <> struct ConverterOf_t<std::wstring> : stringConverter_t {};
template <> struct ConverterOf_t<bool> : booleanConverter_t {};
template <> struct ConverterOf_t<std::int8_t> : byteConverter_t {};
template <> struct ConverterOf_t<std::uint8_t> : unsignedByteConverter_t {};
template <> struct ConverterOf_t<std::uint16_t> : unsignedShortConverter_t {};
template <> struct ConverterOf_t<std::uint32_t> : unsignedIntConverter_t {};
template <> struct ConverterOf_t<std::int32_t> : integerConverter_t {};
template <> struct ConverterOf_t<double> : decimalConverter_t {};
template <> struct ConverterOf_t<float> : floatConverter_t {};
template <> struct ConverterOf_t<glo::Date_t> : dateConverter_t {};
template <> struct ConverterOf_t<glo::Time_t> : dateTimeConverter_t {};
// clang-format on

} // namespace xml
