#include "net/Http.h"

#include "glo/Char.h"
#include "net/Exception.h"

#include <algorithm>

namespace net {

HttpHeaders_t ParseHeaders(std::wstring_view text)
{
    constexpr std::wstring_view LineEnd = L"\r\n";
    constexpr std::size_t None = std::wstring_view::npos;
    /// Of a header's name in a message: a damaged answer may hold anything before its colon.
    constexpr std::size_t MaxNameShown = 64;

    HttpHeaders_t headers;
    for (std::size_t end = 0; (end = text.find(LineEnd)) != None; text.remove_prefix(end + LineEnd.size())) {
        const std::wstring_view line = text.substr(0, end);
        const std::size_t colon = line.find(L':');
        if (colon == None)
            continue;
        // A zero character is the server's doing, not a system call's that failed, so it raises this module's
        // exception, as all bad input from a server does.
        if (line.find(L'\0') != None)
            throw Exception_t{L"The answer's header \"" + std::wstring{line.substr(0, std::min(colon, MaxNameShown))} +
                              L"\" holds a zero character"};
        const std::size_t valueStart = std::min(line.find_first_not_of(L' ', colon + 1), line.size());
        // Names are upper-cased without the user's language, in which an "i" could become a dotted capital that
        // no lookup of a header name would find.
        headers.emplace(glo::ToUpper(line.substr(0, colon), glo::DefaultLanguageId), line.substr(valueStart));
    }
    return headers;
}

} // namespace net
