#pragma once

#include <source_location>

namespace glo {

/// Throws `Assert_t`. For the end of a `switch` and other places that must not be reached.
[[noreturn]] void FailAssertion(std::source_location where = std::source_location::current());

/// Returns true, or throws `Assert_t` when the condition is false. Active in every build.
/// It is for our own mistakes: bad input deserves the exception of the module that reads it.
constexpr bool Assert(bool condition, std::source_location where = std::source_location::current())
{
    if (!condition) [[unlikely]]
        FailAssertion(where);
    return true;
}

} // namespace glo
