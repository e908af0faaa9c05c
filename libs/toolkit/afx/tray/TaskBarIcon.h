#pragma once

#include <QIcon>

#include <functional>
#include <memory>

class QMenu;
class QSystemTrayIcon;

namespace afx {

/// A program's icon in the desktop's tray. Its picture and its tip, which is empty, do not change while it is shown.
/// Where the desktop has no tray the icon is not seen, and a tray that starts later, or again, takes it then; the
/// program must work without it.
class TaskBarIcon_t {
public:
    explicit TaskBarIcon_t(const QIcon& icon);

    /// Takes the icon out of the tray.
    virtual ~TaskBarIcon_t();

    /// The menu of the right button; the owner keeps it. `aboutToShow` is the time to fill it.
    void SetMenu(QMenu* menu);

    /// Called, guarded, on a double click.
    void OnDoubleClick(std::function<void()> handler);

    /// Puts the icon in the tray.
    void Add();

    /// Whether a tray shows it now.
    bool IsInTray() const;

private:
    std::unique_ptr<QSystemTrayIcon> icon_;
};

} // namespace afx
