/*
 * Splits a header block into values keyed by upper-case name, so lookups must use upper case.
 * Lines without a colon, such as a status line, are skipped, text after the last line end is
 * ignored, and a null character in a header line throws.
 */
#include "net/Http.h"

#include "glo/Char.h"
#include "net/Exception.h"

#include <algorithm>

namespace net {

HttpHeaders_t ParseHeaders(std::wstring_view text)
{
    constexpr std::wstring_view LineEnd = L"\r\n";
    constexpr std::size_t None = std::wstring_view::npos;

    HttpHeaders_t headers;
    for (std::size_t end = 0; (end = text.find(LineEnd)) != None; text.remove_prefix(end + LineEnd.size())) {
        const std::wstring_view line = text.substr(0, end);
        const std::size_t colon = line.find(L':');
        if (colon == None)
            continue;
        if (line.find(L'\0') != None)
            throw Exception_t{};
        // A header with no value finds no character and is limited to the line's length, giving an
        // empty value.
        const std::size_t valueStart = std::min(line.find_first_not_of(L' ', colon + 1), line.size());
        headers.emplace(glo::ToUpper(line.substr(0, colon), glo::DefaultLanguageId), line.substr(valueStart));
    }
    return headers;
}

} // namespace net
