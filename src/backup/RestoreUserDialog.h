#pragma once

#include "accounts/BackupRestore.h"
#include "afx/controls/Ctrl.h"
#include "afx/controls/Static.h"
#include "afx/dialog/Dialog.h"
#include "afx/list/ListCtrlBase.h"
#include "fds/users/UserInfo.h"
#include "glo/Optional.h"

#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

#include <string>
#include <vector>

namespace ko {

/// "Restore": the backups found in a folder and below it, and whether the chosen one replaces its account or
/// becomes a new one. The open account's backups come first. Continue with a backup chosen gives it and the way to
/// restore it; a backup of an account that no longer exists can only become a new one. A file that cannot be opened
/// is listed after them with the reason, and cannot be chosen.
class RestoreUserDialog_t : public afx::Dialog_t {
public:
    explicit RestoreUserDialog_t(QWidget* owner = nullptr);

    /// After Continue, when a backup was chosen.
    const glo::Optional_t<fds::UserInfo_t>& GetChosenBackup() const { return chosen_; }
    const glo::Optional_t<RestoreMode_t>& GetRestoreMode() const { return restoreMode_; }

protected:
    void OnInitDialog() override;
    void OnOK() override;

private:
    void Refresh();
    void RebuildList();
    const fds::UserInfo_t* GetSelectedEntry() const;
    void OnBrowse();
    void OnModeChosen();

    std::wstring folder_;
    std::string openGuid_;
    std::vector<fds::UserInfo_t> entries_;
    std::vector<fds::UserInfo_t> accounts_;
    glo::Optional_t<fds::UserInfo_t> chosen_;
    glo::Optional_t<RestoreMode_t> restoreMode_;
    bool listBuilt_ = false;

    afx::Static_t intro_;
    afx::Ctrl_t<QGroupBox> group_{"backupsGroup"};
    afx::ListCtrlBase_t list_{"backups"};
    afx::Ctrl_t<QPushButton> browse_;
    afx::Static_t browseText_;
    afx::Ctrl_t<QRadioButton> replace_{"replace"};
    afx::Ctrl_t<QRadioButton> create_{"createNew"};
    afx::Static_t note_;
};

} // namespace ko
