#pragma once

#include "err/FatalDialog.h"

// How the launcher reports a failure: the entry goes to the log that it shares with Faultcall, which is then started
// to send it; only where Faultcall is not installed, or cannot be started, does the launcher show the error itself.

namespace app {

/// Puts the log in Faultcall's folder, has assertions take their return addresses, and hands reports to Faultcall
/// from now on.
void InstallErrorReport();

/// The error dialog that does so.
err::DialogIntf_t& GetReportDialog();

} // namespace app
