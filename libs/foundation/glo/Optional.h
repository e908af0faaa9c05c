#pragma once

#include "glo/Assert.h"

#include <concepts>
#include <optional>
#include <type_traits>
#include <utility>

namespace glo {

/// A value that may be absent. Reading an absent value throws `Assert_t`. The value is held inline rather than
/// on the heap: a copy is as independent either way, and the model's many optional fields cost no allocation.
template <class T>
class Optional_t {
public:
    using value_type = T;

    constexpr Optional_t() = default;
    constexpr Optional_t(std::nullopt_t) {}
    constexpr Optional_t(const T& value) : value_(value) {}
    constexpr Optional_t(T&& value) : value_(std::move(value)) {}

    /// Lets a text literal stand for an optional text.
    template <class Char, std::size_t size>
        requires(!std::is_scalar_v<T> && std::is_convertible_v<const Char*, T>)
    constexpr Optional_t(const Char (&text)[size]) : value_(text)
    {
    }

    template <std::same_as<T> U>
    constexpr Optional_t(std::optional<U> value) : value_(std::move(value))
    {
    }

    /// Makes the value in place, for a type that neither copies nor moves.
    template <class... Arguments>
    constexpr explicit Optional_t(std::in_place_t, Arguments&&... arguments)
        : value_(std::in_place, std::forward<Arguments>(arguments)...)
    {
    }

    constexpr bool IsPresent() const { return value_.has_value(); }
    constexpr explicit operator bool() const { return IsPresent(); }

    constexpr const T& Get(std::source_location where = std::source_location::current()) const
    {
        Assert(IsPresent(), where);
        return *value_;
    }

    constexpr T& Get(std::source_location where = std::source_location::current())
    {
        Assert(IsPresent(), where);
        return *value_;
    }

    constexpr T GetOr(T fallback) const { return IsPresent() ? *value_ : std::move(fallback); }

    constexpr const T& operator*() const { return Get(); }
    constexpr T& operator*() { return Get(); }
    constexpr const T* operator->() const { return &Get(); }
    constexpr T* operator->() { return &Get(); }

    constexpr void Set(T value) { value_ = std::move(value); }
    constexpr void Reset() { value_.reset(); }

    template <class... Arguments>
    constexpr T& Emplace(Arguments&&... arguments)
    {
        return value_.emplace(std::forward<Arguments>(arguments)...);
    }

    /// The lenient comparison: true unless both sides have a value and the values differ.
    constexpr bool Matches(const Optional_t& other) const { return !value_ || !other.value_ || *this == other; }

    /// The strict comparison: absent equals only absent.
    friend constexpr bool operator==(const Optional_t& a, const Optional_t& b)
        requires std::equality_comparable<T>
    {
        return a.value_ == b.value_;
    }

    /// Against a plain value: equal only when present and equal.
    template <class U>
        requires(!std::same_as<U, Optional_t> && !std::same_as<U, std::nullopt_t> &&
                 std::equality_comparable_with<T, U>)
    friend constexpr bool operator==(const Optional_t& a, const U& b)
    {
        return a.value_.has_value() && *a.value_ == b;
    }

    /// Absent orders before every value.
    friend constexpr bool operator<(const Optional_t& a, const Optional_t& b)
        requires requires(const T& value) { value < value; }
    {
        return a.value_ < b.value_;
    }

private:
    std::optional<T> value_;
};

} // namespace glo
