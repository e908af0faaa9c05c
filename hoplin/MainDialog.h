#pragma once

#include "afx/controls/Ctrl.h"
#include "afx/controls/Static.h"
#include "afx/core/Guard.h"
#include "afx/tray/TaskBarIcon.h"
#include "hoplin/Launcher.h"

#include <QComboBox>
#include <QDialog>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>

#include <memory>

// The launcher's one window, which is hidden most of the time, and its icon in the tray. The window offers the units
// and their tasks when the launcher cannot choose by itself, or when the user asks for it.

namespace app {

/// The picture of a unit and its cable, as large as it fits up to 120 by 295.
class UnitPicture_t : public afx::Guarded_t<QWidget> {
public:
    UnitPicture_t();

protected:
    void paintEvent(QPaintEvent* event) override;
};

class MainDialog_t : public afx::Guarded_t<QDialog>, private LauncherViewIntf_t {
public:
    /// Learns of the units that are connected already. Throws what identifying them throws.
    explicit MainDialog_t(UnitSourceIntf_t& source);
    ~MainDialog_t() override;

    /// Puts the icon in the tray, watches for units, offers those connected already and writes the autostart entry.
    /// The window stays hidden unless there is something to choose, or this is the first start and there is no tray.
    void Start();

    Launcher_t& GetLauncher() { return launcher_; }

    /// The tray's menu, filled each time it opens.
    QMenu& GetTrayMenu() { return trayMenu_; }

    /// What the tray's double click, and a second start of the launcher, do: the units are identified again and the
    /// window shows them.
    void OnTrayDoubleClick();

    bool IsHidden() const override { return hidden_; }

protected:
    void reject() override;
    void changeEvent(QEvent* event) override;

private:
    // LauncherViewIntf_t
    void ShowLayout(Layout_t layout, const std::wstring& message, const Choices_t& units, int selectedUnit,
                    const std::wstring& hint) override;
    void ShowTasks(const std::vector<std::wstring>& tasks, int selected) override;
    std::wstring GetSelectedTask() const override;
    void ShowCentred() override;
    void Hide() override;

    void FillTrayMenu();
    void OnTrayMenuClosed();
    void OnWebPage(const std::wstring& url);
    void OnAbout();
    void OnExit();

    UnitSourceIntf_t& source_;
    UnitPicture_t picture_;
    afx::Static_t several_{"several"};
    afx::Static_t unitLabel_{"unitLabel"};
    afx::Ctrl_t<QComboBox> chooser_{"chooser"};
    afx::Static_t message_{"message"};
    afx::Static_t connectHint_{"connectHint"};
    afx::Static_t tasksLabel_{"tasksLabel"};
    afx::Ctrl_t<QListWidget> tasks_{"tasks"};
    afx::Ctrl_t<QPushButton> launch_{"launch"};
    afx::Ctrl_t<QPushButton> hide_{"hide"};
    QMenu trayMenu_;
    afx::TaskBarIcon_t trayIcon_;
    bool hidden_ = true;

    /// Declared last, as it drives the window from its constructor on.
    Launcher_t launcher_;
};

} // namespace app
