/*
 * Links the update manager to the main window, posting dialogs and the check at start to the
 * window's loop.
 */
#include "shell/commands/UpdateCommands.h"

#include "afx/core/Guard.h"
#include "shell/commands/Ids.h"
#include "shell/commands/Table.h"
#include "shell/frame/MainFrame.h"
#include "upd_pc/CheckForUpdates.h"
#include "upd_pc/Strings.h"

// The program's updates of itself.
namespace ko {

CommandTable_t UpdateCommandTable()
{
    return {
        {{.id = commands::CheckForUpdates,
          .text = upd::strings::CheckForUpdatesMenu,
          .run = [] { MainFrame_t::Instance().GetSoftwareUpdates().CheckForUpdates(); },
          .prompt = upd::strings::CheckForUpdatesPrompt},
         {{Bar_t::HelpMenu, 1, 0}}},
    };
}

SoftwareUpdates_t::SoftwareUpdates_t(QWidget& window) : window_{window}
{
    // Observing starts before the posted startup, so nothing that it reports is missed.
    manager_.AddObserver(this);
    afx::Post(window_, [this] { manager_.OnStartup(); });
}

SoftwareUpdates_t::~SoftwareUpdates_t()
{
    manager_.RemoveObserver(this);
}

void SoftwareUpdates_t::CheckForUpdates()
{
    if (upd::RunCheckForUpdatesCommand(manager_, &window_))
        window_.close();
}

bool SoftwareUpdates_t::MayClose()
{
    if (closeAllowed_ || manager_.GetPhase() != net::Phase_t::Downloading)
        return true;
    // Posted so that the question opens after the refused close has returned.
    afx::Post(window_, [this] {
        if (!upd::ConfirmExitDuringDownload(manager_, &window_))
            return;
        // close() asks MayClose again before it returns; the flag lets that one pass during the
        // download, and is cleared in case the window stays open.
        closeAllowed_ = true;
        window_.close();
        closeAllowed_ = false;
    });
    return false;
}

void SoftwareUpdates_t::UpdateReady()
{
    // Posted so that no dialog opens inside the manager's notification.
    afx::Post(window_, [this] { CheckForUpdates(); });
}

} // namespace ko
