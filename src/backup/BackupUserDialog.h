#pragma once

#include "afx/controls/Ctrl.h"
#include "afx/controls/Static.h"
#include "afx/dialog/Dialog.h"
#include "glo/win/RegValue.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include <string>

namespace ko {

/// "Backup": the folder of the backup file of the open account, and whether its name starts with the date. OK makes
/// the folder and remembers both choices; a folder that cannot be made is told, and the dialog stays open.
class BackupUserDialog_t : public afx::Dialog_t {
public:
    /// `userName` is the open account's name.
    explicit BackupUserDialog_t(std::wstring userName, QWidget* owner = nullptr);

    /// After OK: the file to write.
    const std::wstring& GetBackupFilePath() const { return backupFilePath_; }

protected:
    void OnInitDialog() override;
    void OnOK() override;

private:
    void OnBrowse();
    /// Makes the folder, or tells the user that it cannot be made. True when it is there. A folder that cannot be made
    /// (no right to it, or a file of its name) is the user's to change, not a fault of the program: a box says so and
    /// the dialog stays, where the error would reach the fatal-error dialog as a fault of the program.
    bool ProvideFolder();

    win::RegValue_t<std::wstring> folderSetting_;
    win::RegValue_t<bool> prependSetting_;
    std::wstring userName_;
    std::wstring folder_;
    std::wstring backupFilePath_;
    afx::Static_t label_{"label"};
    afx::Ctrl_t<QLineEdit> folderField_{"folder"};
    afx::Ctrl_t<QPushButton> browse_;
    afx::Ctrl_t<QCheckBox> prepend_;
};

/// The folder that the backup dialogs start in: the one chosen last, else the default one. Ends in a slash.
std::wstring GetBackupFolderSetting();

} // namespace ko
