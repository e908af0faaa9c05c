#pragma once

#include "err_log/Attachment.h"

#include <source_location>
#include <string>

namespace glo {
class Exception_t;
}

// Errors that the program survives go into the log without a word to the user. Any thread may call, and nothing
// throws: what cannot be logged is lost. Libraries below this one use glo/Nonfatal.h, which InstallNonfatalLog leads
// here.
namespace err {

void InstallNonfatalLog();

void LogClientError(const std::wstring& location, const std::wstring& message, const std::wstring& description,
                    const Attachments_t& attachments) noexcept;

void LogNonfatalError(const std::wstring& message, const std::string& subId = {}, const std::wstring& description = {},
                      const Attachments_t& attachments = {},
                      std::source_location where = std::source_location::current()) noexcept;

/// Attaches the exception's dump, if it has one.
void LogNonfatalException(const glo::Exception_t& exception,
                          std::source_location caughtAt = std::source_location::current()) noexcept;

} // namespace err
