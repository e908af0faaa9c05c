#pragma once

#include "glo/Exception.h"

#include <string>
#include <string_view>

namespace mic {

/// A failure of the index or traffic code as the program's general failure: its text and, when it has one, its
/// place, so that the report names the file and line where the index or table was found wanting.
template <class Failure>
[[noreturn]] void RethrowAsGeneral(const Failure& failure)
{
    if constexpr (requires { failure.GetLocation(); })
        throw glo::Exception_t{std::string_view{failure.what()}, std::string_view{}, failure.GetLocation()};
    else
        throw glo::Exception_t{std::string_view{failure.what()}, std::string_view{}};
}

/// Upper case of the ASCII letters alone, whatever the user's language: names of files in images.
std::wstring AsciiUpper(std::wstring_view text);

} // namespace mic
