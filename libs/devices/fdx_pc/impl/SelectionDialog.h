#pragma once

// The form that the workout and course selections share: the unit's room above, what is not sent on the left,
// what is sent on the right, and the buttons that move items between them.

#include "afx/controls/Ctrl.h"
#include "afx/controls/Static.h"
#include "afx/dialog/Dialog.h"
#include "fdi/items/TransferItems.h"

#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>

#include <set>
#include <string>
#include <vector>

namespace fdx::impl {

class SelectionDialog_t : public afx::Dialog_t {
public:
    /// The items of that kind: the item itself, or those below a folder, depth first.
    static std::vector<QTreeWidgetItem*> ItemsOfKind(QTreeWidgetItem& item, fdi::TransferItemKind_t kind);
    /// What the store's FillTree put into the tree item; null for another item, which counts as a folder.
    static const fdi::TransferItem_t* TransferItemOf(const QTreeWidgetItem& item);
    static fdi::TransferItemKind_t KindOf(const QTreeWidgetItem& item);
    static std::wstring NameOf(const QTreeWidgetItem& item);

protected:
    SelectionDialog_t(const win::String_t& title, const std::wstring& placementName, const win::String_t& listLabel,
                      QWidget* owner);

    /// Moves the chosen tree items to the list; "->".
    virtual void OnAdd() = 0;
    /// Takes the names out of what is sent.
    virtual void RemoveNames(const std::vector<std::wstring>& names) = 0;
    /// Shows the current choice in the list, the tree, the room text and the buttons.
    virtual void Refresh() = 0;
    /// Whether "->" can take what the tree has chosen.
    virtual bool CanAdd() const = 0;
    virtual bool CanConfirm() const { return true; }

    /// Enables the buttons. Asking the unit costs time, so it runs when the choice changes, never while idle.
    void UpdateButtons();

    /// Opens the top folders of the tree, which the store has just filled.
    void ShowTree();
    /// One row for each name, in name order, none selected.
    void ShowList(const std::set<std::wstring>& names);
    /// Selects the rows of these names alone.
    void SelectRows(const std::vector<std::wstring>& names);

    /// Selects the first item of that name, depth first, and gives the tree the focus.
    void SelectInTree(const std::wstring& name);
    /// The item to choose once `added` (the last one moved) and the items of `chosen` are gone from the tree.
    static std::wstring NextAfter(const QTreeWidgetItem* added, const QTreeWidgetItem& chosen,
                                  fdi::TransferItemKind_t kind);

    afx::Static_t limits_{"limits"};
    afx::Static_t doNotSend_;
    afx::Static_t listLabel_;
    afx::Ctrl_t<QTreeWidget> tree_{"tree"};
    afx::Ctrl_t<QPushButton> add_;
    afx::Ctrl_t<QPushButton> remove_;
    afx::Ctrl_t<QListWidget> list_{"sendList"};
    afx::Static_t status_{"status"};

private:
    void OnRemove();
};

} // namespace fdx::impl
