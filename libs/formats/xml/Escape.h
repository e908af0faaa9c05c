#pragma once

#include <string>
#include <string_view>

namespace xml {

/// Character data for markup written without the writer: the text in UTF-8, with "&", "<" and ">" escaped.
std::string EscapeText(std::wstring_view text);

} // namespace xml
