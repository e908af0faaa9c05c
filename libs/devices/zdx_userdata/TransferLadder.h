#pragma once

// How the worker of a user-data or map transfer ends a run that failed. The run's own messages have been shown
// when it raises glo::ExitThread_t; a cancel (glo::Terminate_t) ends it without a word; the unit's troubles are
// told in the words of the devices, and everything else is reported as a fatal error through the dialog. Every
// end but a cancel's, and one that finds the dialog gone, closes the dialog, which then returns Cancel. The
// ladder's own failures are swallowed: when the dialog cannot be reached, the failure goes to the error log.

#include "dio/AccessPoint.h"
#include "glo/Exception.h"

#include <functional>
#include <source_location>
#include <string>
#include <string_view>

namespace tui {
class MessageBoxIntf_t;
class ProgressDlgIntf_t;
} // namespace tui

namespace zdx {

/// A file of the unit that cannot be read, with its path on the unit; the message is empty. It is a link failure,
/// which the ladder tells apart before the others.
class InvalidFileOnDevice_t : public glo::CommunicationsError_t, public glo::WithPath_t {
public:
    explicit InvalidFileOnDevice_t(std::wstring_view path, std::source_location where = std::source_location::current())
        : CommunicationsError_t(where), WithPath_t(path)
    {
    }
};

/// Runs the job inside the ladder. Never throws.
void RunTransferLadder(const dio::UIAccessPoint_t& window, tui::ProgressDlgIntf_t& dialog,
                       tui::MessageBoxIntf_t& messageBox, const std::function<void()>& job) noexcept;

} // namespace zdx
