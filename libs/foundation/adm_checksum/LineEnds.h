#pragma once

#include <string>
#include <string_view>

namespace adm {

/// Puts a carriage return before each line feed that has none.
std::string LfToCrLf(std::string_view text);
std::wstring LfToCrLf(std::wstring_view text);

} // namespace adm
