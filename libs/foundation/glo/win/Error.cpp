#include "glo/win/Error.h"

#include "glo/Encoding.h"
#include "glo/NumberText.h"

#include <clocale>
#include <cstring>
#include <cwchar>
#include <langinfo.h>

namespace win {

std::wstring FormatSystemMessage(int code)
{
    const char* const description = strerrordesc_np(code);
    return description ? glo::FromUtf8(description) + L"\n" : L"";
}

std::wstring FromSystemText(std::string_view text)
{
    // The C locale's own texts are ASCII, and what a program puts in its exceptions is UTF-8 here.
    if (const std::string_view codeset{nl_langinfo(CODESET)}; codeset == "UTF-8" || codeset == "ANSI_X3.4-1968")
        return glo::FromUtf8(text);
    std::wstring wide;
    std::mbstate_t state{};
    while (!text.empty()) {
        wchar_t c = 0;
        const std::size_t used = std::mbrtowc(&c, text.data(), text.size(), &state);
        if (used == static_cast<std::size_t>(-1) || used == static_cast<std::size_t>(-2)) {
            wide += L'\uFFFD';
            text.remove_prefix(1);
            state = {};
            continue;
        }
        wide += c;
        text.remove_prefix(used == 0 ? 1 : used);
    }
    return wide;
}

// The message is complete before the base logs it, so the log line carries the code and its description: filled in
// afterwards, they would leave that line empty, and it is the line that tells which call failed. A file error's path
// follows in the message only.
Error_t::Error_t(int code, std::source_location where)
    : Exception_t(FormatMessageText(code), glo::ToString(static_cast<unsigned>(code)), where), code_(code)
{
}

std::wstring Error_t::FormatMessageText(int code)
{
    return L"Windows Error Code: " + glo::ToWString(static_cast<unsigned>(code)) + L"\n" + FormatSystemMessage(code);
}

FileError_t::FileError_t(std::wstring_view path, int code, std::source_location where)
    : Error_t(code, where), path_(path)
{
    AppendMessage(L"Path: " + path_);
}

} // namespace win
