#pragma once

#include "afx/controls/Ctrl.h"
#include "afx/controls/Static.h"
#include "afx/dialog/Dialog.h"
#include "afx/list/ListCtrlBase.h"
#include "fdb/legacy/LegacyUser.h"
#include "glo/AutoPtr.h"
#include "glo/Optional.h"

#include <QGroupBox>
#include <QPushButton>

#include <string>
#include <vector>

namespace ko {

/// The accounts of the older program found in a folder, each with a box to tick. Continue gives the ticked ones in
/// the order of the list, possibly none.
class ImportLegacyUsersDialog_t : public afx::Dialog_t {
public:
    /// The account named `nameToTick` is ticked when the dialog first opens, if the folder holds it.
    ImportLegacyUsersDialog_t(const std::wstring& message, const win::String_t& caption,
                              glo::Optional_t<std::wstring> nameToTick = {}, QWidget* owner = nullptr);
    ~ImportLegacyUsersDialog_t() override;

    /// After Continue.
    const std::vector<fdb::LegacyUser_t>& GetSelectedAccounts() const { return selected_; }

protected:
    void OnInitDialog() override;
    void OnOK() override;

private:
    void FillList(bool tick);
    void OnBrowse();

    std::wstring folder_;
    glo::Optional_t<std::wstring> nameToTick_;
    glo::AutoPtr_t<fdb::LegacyUserExplorer_t> explorer_;
    std::vector<fdb::LegacyUser_t> selected_;

    afx::Static_t message_{"message"};
    afx::Ctrl_t<QGroupBox> group_{"accountsGroup"};
    afx::ListCtrlBase_t list_{"accounts"};
    afx::Ctrl_t<QPushButton> browse_;
    afx::Static_t browseText_;
    afx::Static_t note_;
};

} // namespace ko
