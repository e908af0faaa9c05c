#pragma once

#include "afx/controls/Ctrl.h"
#include "afx/controls/Static.h"
#include "afx/dialog/Dialog.h"

#include <QCheckBox>

// The launcher's two small dialogs.

namespace app {

/// The program's name and version, its copyright, and for internal and alpha builds when and by whom it was built.
class AboutDialog_t : public afx::NoRegDialog_t {
public:
    explicit AboutDialog_t(QWidget* owner = nullptr);

protected:
    void OnInitDialog() override;

private:
    afx::Static_t icon_{"icon"};
    afx::Static_t version_{"version"};
    afx::Static_t copyright_{"copyright"};
    afx::Static_t build_{"build"};
};

/// Asks before the launcher ends, and whether it is to start again at the next login. OK ends it; clearing the box
/// also takes the autostart entry away.
class ExitDialog_t : public afx::NoRegDialog_t {
public:
    explicit ExitDialog_t(QWidget* owner = nullptr);

protected:
    void OnInitDialog() override;
    void OnOK() override;

private:
    afx::Static_t icon_{"icon"};
    afx::Static_t question_{"question"};
    afx::Ctrl_t<QCheckBox> startAtLogin_{"startAtLogin"};
};

/// The launcher's icon, drawn at any size.
QIcon ProgramIcon();

} // namespace app
