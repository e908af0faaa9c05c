#pragma once

#include "zip/Exception.h"

#include <source_location>
#include <string_view>

namespace zip::impl {

/// Raises `InvalidZipFileFormatException_t` whose message is `what` went wrong, followed by the library's result
/// code when one is given. Made only once a check has failed.
[[noreturn]] void Fail(std::wstring_view what, const int* result, std::source_location where);

/// `what` says what could not be done, for the debug log; it is formatted only when the check fails.
inline void Check(bool succeeded, std::wstring_view what, std::source_location where = std::source_location::current())
{
    if (!succeeded) [[unlikely]]
        Fail(what, nullptr, where);
}

/// The same, naming the result code of the library call that was checked.
inline void Check(bool succeeded, std::wstring_view what, int result,
                  std::source_location where = std::source_location::current())
{
    if (!succeeded) [[unlikely]]
        Fail(what, &result, where);
}

} // namespace zip::impl
