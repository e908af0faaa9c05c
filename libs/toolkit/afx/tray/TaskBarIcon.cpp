#include "afx/tray/TaskBarIcon.h"

#include "afx/core/Guard.h"

#include <QSystemTrayIcon>

namespace afx {

TaskBarIcon_t::TaskBarIcon_t(const QIcon& icon) : icon_(std::make_unique<QSystemTrayIcon>(icon)) {}

TaskBarIcon_t::~TaskBarIcon_t()
{
    icon_->hide();
}

void TaskBarIcon_t::SetMenu(QMenu* menu)
{
    icon_->setContextMenu(menu);
}

void TaskBarIcon_t::OnDoubleClick(std::function<void()> handler)
{
    Connect(*icon_, &QSystemTrayIcon::activated, *icon_,
            [handler = std::move(handler)](QSystemTrayIcon::ActivationReason reason) {
                if (reason == QSystemTrayIcon::DoubleClick)
                    handler();
            });
}

void TaskBarIcon_t::Add()
{
    // The toolkit's tray icon docks again by itself when the tray comes back after a restart of the panel, and waits
    // for a tray that is not there yet, so neither a second try nor a handler of the tray's return is needed here.

    icon_->show();
}

bool TaskBarIcon_t::IsInTray() const
{
    return icon_->isVisible() && QSystemTrayIcon::isSystemTrayAvailable();
}

} // namespace afx
