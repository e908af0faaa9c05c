#pragma once

#include "glo/Assert.h"

#include <any>
#include <concepts>
#include <type_traits>
#include <utility>

namespace xml {

template <class T, class... Types>
concept OneOf = (std::same_as<T, Types> || ...);

/// An element of an abstract schema type: holds one of the concrete types, by value. Each of them has a
/// `static constexpr std::wstring_view TypeName`, which is its "xsi:type". They may still be incomplete here,
/// so a type can contain holders of itself.
template <class... Types>
class Holder_t {
public:
    /// Holds nothing, and must be given a value before it is visited or written. The member reader builds every
    /// element class empty and then fills its members, so a holder member needs a state before its element has been
    /// read; a reading that finds no known "xsi:type" throws, and the half-built parent is dropped with it, so no
    /// holder that was read stays empty. Only a holder built empty by the program and never given a value can be
    /// visited or written empty, and that asserts, as a program fault.
    Holder_t() = default;
    template <OneOf<Types...> T>
    Holder_t(T element) : element_(std::move(element))
    {
    }

    template <OneOf<Types...> T>
    bool Is() const
    {
        return std::any_cast<T>(&element_) != nullptr;
    }

    /// Asserts Is<T>().
    template <OneOf<Types...> T>
    const T& Get() const
    {
        glo::Assert(Is<T>());
        return *std::any_cast<T>(&element_);
    }

    template <OneOf<Types...> T>
    T& Get()
    {
        return const_cast<T&>(std::as_const(*this).template Get<T>());
    }

    /// Calls the visitor with the held element and returns what it returns.
    decltype(auto) Visit(auto&& visitor) const { return VisitAmong<Types...>(visitor); }

private:
    template <class First, class... Others>
    decltype(auto) VisitAmong(auto& visitor) const
    {
        if constexpr (sizeof...(Others) > 0) {
            if (!Is<First>())
                return VisitAmong<Others...>(visitor);
        }
        return visitor(Get<First>());
    }

    std::any element_;
};

} // namespace xml
