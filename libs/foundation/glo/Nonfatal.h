#pragma once

#include <functional>
#include <source_location>
#include <string>
#include <string_view>

// Failures that the program survives go to the error log, which lives in a higher layer.
// Any thread may report one, and reporting never throws.

namespace glo {

class Exception_t;

struct NonfatalError_t {
    /// Where the failure was caught.
    std::source_location where;
    std::wstring message;

    /// Null unless the failure is one of the program's exceptions. Valid during the call only.
    const Exception_t* exception = nullptr;
};

using NonfatalLog_t = std::function<void(const NonfatalError_t&)>;

/// Sets the receiver and returns the previous one. Without one, reports go to the debug log.
NonfatalLog_t SetNonfatalLog(NonfatalLog_t log);

void LogNonfatalError(std::wstring_view message, std::source_location where = std::source_location::current()) noexcept;
void LogNonfatalException(const Exception_t& exception,
                          std::source_location where = std::source_location::current()) noexcept;

/// Reports the exception being handled, whatever its type. Call it inside a `catch` block only.
void LogCurrentException(std::source_location where = std::source_location::current()) noexcept;

} // namespace glo
