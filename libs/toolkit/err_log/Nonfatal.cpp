/*
 * Gives errors that the program survives an entry in the log. Message and exception reports each
 * build a location text and pass it to LogClientError, which makes the entry and appends it.
 * InstallNonfatalLog sends what glo's nonfatal hook receives down the same two ways, chosen by
 * whether it carries an exception.
 */
#include "err_log/Nonfatal.h"

#include "err_log/LogFile.h"
#include "glo/Encoding.h"
#include "glo/Nonfatal.h"
#include "glo/NumberText.h"

namespace err {
namespace {

std::wstring FormatPlace(std::source_location where)
{
    return MakeSourceFileName(where.file_name()) + L" line " + glo::ToWString(where.line());
}

std::wstring FormatSubId(const std::string& subId)
{
    return subId.empty() ? L"" : L" subID " + glo::ToWide(subId, glo::DefaultCodePage);
}

} // namespace

void InstallNonfatalLog()
{
    glo::SetNonfatalLog([](const glo::NonfatalError_t& error) {
        if (error.exception)
            err::LogNonfatalException(*error.exception, error.where);
        else
            err::LogNonfatalError(error.message, {}, {}, {}, error.where);
    });
}

void LogClientError(const std::wstring& location, const std::wstring& message, const std::wstring& description,
                    const Attachments_t& attachments) noexcept
{
    try {
        ClientError_t entry{location, message, attachments};
        entry.SetUserDescription(description);
        // The temporary log object lives only for this statement, so its lock is released as soon
        // as the entry is saved.
        LogFile_t{}.AppendError(entry);
    } catch (...) {
        // Logging an error must not raise another in the code that reports it: the entry is lost.
    }
}

void LogNonfatalError(const std::wstring& message, const std::string& subId, const std::wstring& description,
                      const Attachments_t& attachments, std::source_location where) noexcept
{
    // The place goes into the text that becomes the entry's source file name, while the entry's
    // line stays 0, so reports from two source lines still count as different errors.
    LogClientError(L"Nonfatal error: " + FormatPlace(where) + FormatSubId(subId), message, description, attachments);
}

void LogNonfatalException(const glo::Exception_t& exception, std::source_location caughtAt) noexcept
{
    Attachments_t attachments;
    AttachMinidump(exception.GetMiniDumpPath(), attachments);
    LogClientError(L"Nonfatal error: caught at " + FormatPlace(caughtAt) + L", thrown at " +
                       FormatPlace(exception.GetLocation()) + FormatSubId(exception.GetSubId()),
                   exception.GetMessage(), {}, attachments);
}

} // namespace err
