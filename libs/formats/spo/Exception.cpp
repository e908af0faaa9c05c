#include "spo/Exception.h"

#include "glo/win/Error.h"

#include <array>
#include <string>
#include <utility>

namespace spo {

namespace {

/// Worded as every system error of the program is (the code is this system's error number): the code, a line break
/// and the system's English words for it, whatever the locale, which end in a line break of their own.
std::wstring DescribeCode(int code)
{
    return L"Windows Error Code: " + std::to_wstring(code) + L"\n" + win::FormatSystemMessage(code);
}

std::wstring DescribeErrors(std::uint32_t errors)
{
    static constexpr std::array<std::pair<std::uint32_t, std::wstring_view>, 11> messages{{
        {0x8000, L"The requested mode is not supported, or the hFile parameter is invalid."},
        {0x0010, L"The hardware detected a break condition."},
        {0x0800, L"A parallel device is not selected."},
        {0x0008, L"The hardware detected a framing error."},
        {0x0400, L"An I/O error occurred during communications with the device."},
        {0x1000, L"A parallel device signaled that it is out of paper."},
        {0x0002, L"A character-buffer overrun has occurred. The next character is lost."},
        {0x0200, L"A time-out occurred on a parallel device."},
        {0x0001, L"An input buffer overflow has occurred."},
        {0x0004, L"The hardware detected a parity error."},
        {0x0100, L"The application tried to transmit a character, but the output buffer was full."},
    }};
    for (const auto& [bit, message] : messages) {
        if (errors & bit)
            return std::wstring{message};
    }
    return L"Unknown Communications Error: " + std::to_wstring(errors);
}

} // namespace

CommFileError_t::CommFileError_t(int code, std::source_location where)
    : Exception_t(DescribeCode(code), std::to_string(code), where), code_(code)
{
}

CommError_t::CommError_t(std::uint32_t errors, std::source_location where)
    : Exception_t(DescribeErrors(errors), std::to_string(errors), where), errors_(errors)
{
}

} // namespace spo
