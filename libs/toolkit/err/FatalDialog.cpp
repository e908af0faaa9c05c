#include "err/FatalDialog.h"

#include "err/InstalledProducts.h"
#include "err_log/LogFile.h"
#include "glo/Nonfatal.h"
#include "glo/win/MiniDump.h"

namespace err {
namespace {

Failure_t WithDump(Failure_t failure)
{
    if (failure.miniDumpPath.empty()) {
        if (const win::MiniDump_t dump; dump.IsWritten())
            failure.miniDumpPath = dump.GetPath();
    }
    return failure;
}

std::string AppendToLog(const ClientError_t& entry)
{
    LogFile_t log;
    log.AppendError(entry);
    return log.GetText();
}

void LogAndShow(Failure_t failure)
{
    Attachments_t attachments;
    AttachMinidump(failure.miniDumpPath, attachments);
    failure.message.insert(0, L"\nProducts Installed:\n" + DescribeInstalledProducts());
    const ClientError_t entry{failure, attachments};
    const std::string logText = AppendToLog(entry);
    if (GetDialog())
        GetDialog()->ShowReport(entry, logText);
}

void ShowPlainFacts(const Failure_t& failure) noexcept
{
    try {
        if (GetDialog())
            GetDialog()->ShowText(failure);
    } catch (...) {
        // The last resort of a failure that is being reported: what fails here can only be logged.
        glo::LogCurrentException();
    }
}

} // namespace

DialogIntf_t*& GetDialog()
{
    static DialogIntf_t* dialog = nullptr;
    return dialog;
}

FatalDialog_t::FatalDialog_t(const glo::Exception_t& exception)
{
    Report(WithDump(Failure_t{exception}));
}

FatalDialog_t::FatalDialog_t(const std::exception& exception, std::source_location caughtAt)
{
    Report(WithDump(Failure_t{exception, caughtAt}));
}

FatalDialog_t::FatalDialog_t(std::source_location caughtAt, const glo::Exception_t& exception)
{
    Report(Failure_t{exception}.At(caughtAt));
}

void FatalDialog_t::Report(const Failure_t& failure) noexcept
{
    try {
        LogAndShow(failure);
    } catch (...) {
        // A report never throws over the failure that it tells of; the plain facts are shown instead.
        ShowPlainFacts(failure);
    }
}

} // namespace err
