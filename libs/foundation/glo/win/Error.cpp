#include "glo/win/Error.h"

#include "glo/Encoding.h"
#include "glo/NumberText.h"

#include <cstring>

namespace win {

std::wstring FormatSystemMessage(int code)
{
    const char* const description = strerrordesc_np(code);
    return description ? glo::FromUtf8(description) + L"\n" : L"";
}

// The message is complete before the base logs it, so the log line carries the code and its description; a file
// error's path follows in the message only.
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
