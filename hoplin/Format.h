#pragma once

#include "glo/win/ResourceString.h"

#include <initializer_list>
#include <source_location>
#include <string>
#include <string_view>

namespace app {

/// The text with "%0" to "%9" replaced by the arguments of those numbers and "%%" by "%". A placeholder without its
/// argument, or an argument that no placeholder takes, fails an assertion at the caller's place.
std::wstring FormatText(std::wstring_view text, std::initializer_list<std::wstring_view> arguments,
                        std::source_location where = std::source_location::current());

/// The same for a text of the language in use.
std::wstring FormatString(const win::String_t& string, std::initializer_list<std::wstring_view> arguments,
                          std::source_location where = std::source_location::current());

} // namespace app
