#pragma once

#include "upd/SoftwareUpdateManager.h"
#include "upd/SoftwareUpdateObserver.h"

#include <QWidget>

namespace ko {

/// The program's software updates, for as long as the main window lives: the check at start, the command that shows
/// what was found, and the question when the window closes during a download. A ready update is offered as soon as
/// it is known. User-interface thread only.
class SoftwareUpdates_t : upd::SoftwareUpdateObserver_t {
public:
    /// Starts once the window's loop runs. The window must outlive this object.
    explicit SoftwareUpdates_t(QWidget& window);
    /// Cancels a running check or download.
    ~SoftwareUpdates_t() override;

    /// The command "Check for Software Updates". Closes the window when the installer has been started, and when
    /// it failed to start.
    void CheckForUpdates();
    /// For the window's close: false while a download runs, when the user is asked, as soon as the close is over,
    /// whether to end it; the window is then closed again if the user lets it.
    bool MayClose();

    upd::SoftwareUpdateManager_t& GetManager() { return manager_; }

private:
    void UpdateReady() override;

    QWidget& window_;
    upd::SoftwareUpdateManager_t manager_;
    bool closeAllowed_ = false;
};

} // namespace ko
