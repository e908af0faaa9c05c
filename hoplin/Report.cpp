/*
 * Sends error reports to Faultcall and leaves plain texts, and reports where Faultcall is not
 * supported, to the fallback dialog. InstallErrorReport sets the log's folder before it makes the
 * dialog current, so that reports handled by it find the log there.
 */
#include "hoplin/Report.h"

#include "err/LaunchFaultcall.h"
#include "err/OldErrDlg.h"
#include "err_log/LogFile.h"
#include "glo/Exception.h"
#include "glo/win/MessageBox.h"
#include "glo/win/VersionInfo.h"
#include "hoplin/Format.h"
#include "hoplin/Strings.h"

namespace app {
namespace {

class FaultcallDialog_t final : public err::DialogIntf_t {
public:
    void ShowText(const err::Failure_t& failure) override { err::GetFallbackDialog().ShowText(failure); }

    void ShowReport(const err::ClientError_t& entry, const std::string& logText) override
    {
        if (!err::IsFaultcallSupported()) {
            err::GetFallbackDialog().ShowReport(entry, logText);
            return;
        }
        const std::wstring& product = win::VersionInfo_t::Get().GetProductName();
        try {
            // A failed launch is told to the user and then thrown on to the caller of ShowReport.
            err::LaunchFaultcall(0, product);
        } catch (const err::FaultcallLaunchFailureException_t&) {
            win::ShowMessageBox(FormatString(strings::CannotStartFaultcall, {product}));
            // The report is not done: the plain facts follow, without the log, whose sending is Faultcall's.
            throw;
        }
    }
};

} // namespace

err::DialogIntf_t& GetReportDialog()
{
    // Lives until the program ends, so the pointer that InstallErrorReport stores stays valid.
    static FaultcallDialog_t dialog;
    return dialog;
}

void InstallErrorReport()
{
    glo::SetReturnAddressCapture(true);
    err::LogFile_t::SetFolderName(std::wstring{err::FaultcallLogFolder});
    err::GetDialog() = &GetReportDialog();
}

} // namespace app
