#pragma once

#include "accounts/TreeNode.h"
#include "afx/controls/Ctrl.h"
#include "afx/controls/EditCtrlMB.h"
#include "afx/dialog/Dialog.h"
#include "fdi/items/TransferItems.h"

#include <QLabel>
#include <QTreeWidget>

#include <vector>

namespace ko {

/// Asks for the name of a copy of a workout, proposing one that is free, and for the folder that is to hold it. It
/// starts on the folder of the workout, and OK waits for a folder to be chosen. It stores nothing itself.
class DuplicateWorkoutDialog_t final : public afx::Dialog_t {
public:
    static constexpr int NameLimit = 15;

    /// The node must be a workout's.
    explicit DuplicateWorkoutDialog_t(TreeNodePtr_t workout, QWidget* owner = nullptr);

    /// After OK.
    const std::wstring& GetName() const { return name_; }
    const TreeNodePtr_t& GetFolder() const { return folder_; }

protected:
    void OnInitDialog() override;
    void OnOK() override;

private:
    /// Adds the folders among the items below `parent`, sorted, and returns the item of the folder that holds the
    /// workout, if there is one among them.
    QTreeWidgetItem* AddFolders(QTreeWidgetItem& parent, const std::vector<fdi::TransferItem_t>& items);

    TreeNodePtr_t workout_;
    TreeNodePtr_t folder_;
    std::wstring name_;

    afx::Ctrl_t<QLabel> nameLabel_;
    afx::EditCtrlMB_t nameField_;
    afx::Ctrl_t<QLabel> folderLabel_;
    afx::Ctrl_t<QTreeWidget> folders_;
};

/// Runs the dialog on the workout and stores the copy, with its steps and no dates, in the folder chosen. The new
/// workout's node, or empty when the user cancelled.
TreeNodePtr_t DuplicateStoredWorkout(const TreeNodePtr_t& workout);

} // namespace ko
