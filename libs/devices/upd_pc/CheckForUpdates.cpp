#include "upd_pc/CheckForUpdates.h"

#include "afx/core/Text.h"
#include "glo/win/MessageBox.h"
#include "glo/win/VersionInfo.h"
#include "upd/Exceptions.h"
#include "upd/SoftwareUpdateManager.h"
#include "upd_pc/AutoSoftwareUpdateDialog.h"
#include "upd_pc/SoftwareUpdateDownloadDialog.h"
#include "upd_pc/Strings.h"

namespace upd {
namespace {

bool dialogOpen = false;

/// While it lives, the command does nothing.
class OpenDialog_t {
public:
    OpenDialog_t() { dialogOpen = true; }
    ~OpenDialog_t() { dialogOpen = false; }
    OpenDialog_t(const OpenDialog_t&) = delete;
    OpenDialog_t& operator=(const OpenDialog_t&) = delete;
};

/// Tells the user that the installer did not start, and that the program closes.
void TellLaunchFailed(const UpdateLaunchException_t& failure)
{
    win::ShowMessageBox(win::ResourceString_t{strings::LaunchFailedClosing}.Format(
                            {failure.GetMessage(), win::VersionInfo_t::Get().GetProductName()}),
                        win::Buttons_t::Ok, win::Icon_t::Error);
}

} // namespace

QAction& AddCheckForUpdatesMenuItem(QMenu& menu, const glo::Optional_t<std::wstring>& text)
{
    menu.addSeparator();
    QAction* const action =
        menu.addAction(afx::Text_t{text ? *text : win::ResourceString_t{strings::CheckForUpdatesMenu}.GetText()});
    action->setObjectName("checkForUpdates");
    return *action;
}

bool RunCheckForUpdatesCommand(SoftwareUpdateManager_t& manager, QWidget* owner)
{
    if (dialogOpen)
        return false;
    const OpenDialog_t open;
    const auto phase = manager.GetPhase();
    if (manager.IsUpdateReady() || (phase && *phase != net::Phase_t::NoUpdate)) {
        SoftwareUpdateDownloadDialog_t dialog{manager, false, owner};
        try {
            const afx::DialogResult_t result = dialog.DoModal();
            if (result == afx::DialogResult_t::Ok)
                return dialog.WasUpdateLaunched();
            return manager.IsUpdateReady() && !win::VersionInfo_t::Get().IsRelease();
        } catch (const UpdateLaunchException_t& failure) {
            TellLaunchFailed(failure);
            return true;
        }
    }
    AutoSoftwareUpdateDialog_t dialog{manager, owner};
    if (dialog.DoModal() == afx::DialogResult_t::Ok && dialog.WasDownloadRequested())
        manager.StartManualCheck(true);
    return false;
}

bool ConfirmExitDuringDownload(SoftwareUpdateManager_t& manager, QWidget* owner)
{
    // With one of the update dialogs open no second can be, and the main window is closed only by the system then
    // (its input goes to the modal dialog): the close is not held up by a question that cannot be shown.
    if (manager.GetPhase() != net::Phase_t::Downloading || dialogOpen)
        return true;
    const OpenDialog_t open;
    SoftwareUpdateDownloadDialog_t dialog{manager, true, owner};
    try {
        // The download may end while the question is shown, and the update be installed from it.
        return dialog.DoModal() == afx::DialogResult_t::Cancel || dialog.WasUpdateLaunched();
    } catch (const UpdateLaunchException_t& failure) {
        TellLaunchFailed(failure);
        return true;
    }
}

} // namespace upd
