#pragma once

#include "afx/controls/Ctrl.h"
#include "afx/controls/Static.h"
#include "afx/dialog/Dialog.h"

#include <QPlainTextEdit>

#include <string>

namespace upd {

class SoftwareUpdateManager_t;

/// A question about the found update, with its changes below it, and two buttons that say what they do.
class SoftwareUpdateChangeDiffsDialog_t : public afx::NoRegDialog_t {
public:
    /// The manager must have found an update, and outlive the dialog.
    SoftwareUpdateChangeDiffsDialog_t(SoftwareUpdateManager_t& manager, const std::wstring& question,
                                      std::wstring okLabel, std::wstring cancelLabel, QWidget* owner = nullptr);

private:
    void OnInitDialog() override;

    SoftwareUpdateManager_t& manager_;
    std::wstring okLabel_;
    std::wstring cancelLabel_;
    afx::Static_t question_{"question"};
    afx::Ctrl_t<QPlainTextEdit> details_{"details"};
};

/// Gives the dialog the main window's icon.
void ShowProgramIcon(QWidget& dialog);

/// Shows a change text with the line ends of any system as lines.
void ShowChanges(QPlainTextEdit& edit, const std::wstring& changes);

} // namespace upd
