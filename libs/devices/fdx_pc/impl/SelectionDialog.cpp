/*
 * Runs the two-sided form: a tree of what can be sent, a list of what is sent, and the two buttons
 * between them. Derived classes own the choice itself and supply OnAdd, RemoveNames, Refresh and
 * CanAdd, while this class handles the widgets and where the selection lands after a move. A
 * change goes to the derived class first, then Refresh redraws, and then UpdateButtons sets the
 * buttons from the new state. Tree items are read through the transfer item whose address they
 * carry, and Refresh may replace them, so names are what is kept across it.
 */
#include "fdx_pc/impl/SelectionDialog.h"

#include "afx/core/Guard.h"
#include "afx/dialog/Layout.h"
#include "fdx/transfer/Stores.h"
#include "fdx_pc/Strings.h"
#include "glo/QtText.h"

#include <algorithm>

namespace fdx::impl {

namespace {

constexpr int TextColumns = 60;
constexpr int ListColumns = 24;
constexpr int ListLines = 12;

// Checks a child before what lies below it, and that before the child's next sibling, so the
// topmost match in the tree wins. Returns null when no item has the name.
QTreeWidgetItem* FindByName(QTreeWidgetItem& parent, const std::wstring& name)
{
    for (int index = 0; index < parent.childCount(); ++index) {
        QTreeWidgetItem* child = parent.child(index);
        if (SelectionDialog_t::NameOf(*child) == name)
            return child;
        if (QTreeWidgetItem* found = FindByName(*child, name))
            return found;
    }
    return nullptr;
}

// Looks below a match and below items of other kinds too, and appends in the order the tree shows.
// The item passed in is not tested itself.
void CollectOfKind(QTreeWidgetItem& item, fdi::TransferItemKind_t kind, std::vector<QTreeWidgetItem*>& found)
{
    for (int index = 0; index < item.childCount(); ++index) {
        QTreeWidgetItem& child = *item.child(index);
        if (SelectionDialog_t::KindOf(child) == kind)
            found.push_back(&child);
        CollectOfKind(child, kind, found);
    }
}

QTreeWidgetItem* NextSibling(const QTreeWidgetItem& item)
{
    // A top-level item has no parent item in Qt; its siblings hang below the invisible root.
    QTreeWidgetItem* parent = item.parent() ? item.parent() : item.treeWidget()->invisibleRootItem();
    // indexOfChild takes a pointer to non-const but only compares it, so the cast changes nothing.
    const int index = parent->indexOfChild(const_cast<QTreeWidgetItem*>(&item));
    return index + 1 < parent->childCount() ? parent->child(index + 1) : nullptr;
}

} // namespace

SelectionDialog_t::SelectionDialog_t(const win::String_t& title, const std::wstring& placementName,
                                     const win::String_t& listLabel, QWidget* owner)
    : Dialog_t(title, placementName, owner),
      doNotSend_("doNotSendLabel", pc::strings::DoNotSend),
      listLabel_("sendLabel", listLabel),
      add_("add", pc::strings::AddToSendList),
      remove_("remove", pc::strings::RemoveFromSendList)
{
    limits_.setWordWrap(true);
    limits_.setMinimumWidth(afx::TextSize(limits_, TextColumns).width());
    doNotSend_.setBuddy(&tree_);
    listLabel_.setBuddy(&list_);
    tree_.setHeaderHidden(true);
    tree_.setMinimumSize(afx::TextSize(tree_, ListColumns, ListLines));
    list_.setMinimumSize(afx::TextSize(list_, ListColumns, ListLines));
    list_.setSelectionMode(QAbstractItemView::ExtendedSelection);
    list_.setSortingEnabled(true);
    status_.setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    using namespace afx;
    SetForm(Column({limits_,
                    Grid({{doNotSend_, {}, listLabel_},
                          {Grow(tree_), Column({Stretch(), add_, remove_, Stretch()}), Grow(list_)},
                          {{}, {}, status_}}),
                    Buttons()}),
            Sizing_t::Resizable);

    OnClick(add_, [this] { OnAdd(); });
    OnClick(remove_, [this] { OnRemove(); });
    Connect(tree_, &QTreeWidget::currentItemChanged, *this, [this] { UpdateButtons(); });
    // A new selection in the list concerns only the remove button, so CanAdd, which may have to
    // ask the unit, is not run for it.
    Connect(list_, &QListWidget::itemSelectionChanged, *this,
            [this] { remove_.setEnabled(!list_.selectedItems().isEmpty()); });
}

void SelectionDialog_t::UpdateButtons()
{
    add_.setEnabled(CanAdd());
    remove_.setEnabled(!list_.selectedItems().isEmpty());
    GetButton(QDialogButtonBox::Ok).setEnabled(CanConfirm());
}

void SelectionDialog_t::ShowTree()
{
    tree_.expandToDepth(0);
}

void SelectionDialog_t::ShowList(const std::set<std::wstring>& names)
{
    // Clearing the list would otherwise report a changed selection halfway through. As the remove
    // button then hears nothing, callers have to run UpdateButtons afterwards.
    const QSignalBlocker quiet{list_};
    list_.clear();
    for (const std::wstring& name : names)
        list_.addItem(glo::ToQString(name));
}

void SelectionDialog_t::SelectRows(const std::vector<std::wstring>& names)
{
    list_.clearSelection();
    for (const std::wstring& name : names) {
        for (QListWidgetItem* row : list_.findItems(glo::ToQString(name), Qt::MatchExactly)) {
            // Select adds this row to the ones already selected, so that every name found ends up
            // selected together.
            list_.setCurrentItem(row, QItemSelectionModel::Select);
            list_.scrollToItem(row);
        }
    }
    // The rows moved there take the focus from "->", which the tree emptied of what was chosen has just disabled;
    // a next item in the tree takes it in turn.
    if (!names.empty())
        list_.setFocus();
}

std::vector<QTreeWidgetItem*> SelectionDialog_t::ItemsOfKind(QTreeWidgetItem& item, fdi::TransferItemKind_t kind)
{
    if (KindOf(item) == kind)
        return {&item};
    std::vector<QTreeWidgetItem*> found;
    // An item of another kind that is no folder gives an empty result, which callers take as
    // nothing to move.
    if (KindOf(item) == fdi::TransferItemKind_t::Folder)
        CollectOfKind(item, kind, found);
    return found;
}

const fdi::TransferItem_t* SelectionDialog_t::TransferItemOf(const QTreeWidgetItem& item)
{
    // An item without this data yields 0, and so a null pointer. The address is not owned: the
    // listing behind the tree must stay in place as long as the items do.
    return reinterpret_cast<const fdi::TransferItem_t*>(item.data(0, TransferItemRole).value<quintptr>());
}

fdi::TransferItemKind_t SelectionDialog_t::KindOf(const QTreeWidgetItem& item)
{
    const fdi::TransferItem_t* transferItem = TransferItemOf(item);
    return transferItem ? transferItem->kind : fdi::TransferItemKind_t::Folder;
}

std::wstring SelectionDialog_t::NameOf(const QTreeWidgetItem& item)
{
    const fdi::TransferItem_t* transferItem = TransferItemOf(item);
    return transferItem ? transferItem->name : glo::FromQString(item.text(0));
}

void SelectionDialog_t::SelectInTree(const std::wstring& name)
{
    if (QTreeWidgetItem* found = FindByName(*tree_.invisibleRootItem(), name)) {
        tree_.setCurrentItem(found);
        tree_.scrollToItem(found);
    }
    // The tree takes the focus even when no item has the name; the current item then stays as it
    // was.
    tree_.setFocus();
}

// Prefers the sibling after the last item moved, and for a folder falls back to what follows the
// folder. With Easy and Tempo in Running, moving Easy gives Tempo; moving all of Running gives the
// next folder, as Tempo has no sibling after it. Empty when nothing follows.
std::wstring SelectionDialog_t::NextAfter(const QTreeWidgetItem* added, const QTreeWidgetItem& chosen,
                                          fdi::TransferItemKind_t kind)
{
    if (added) {
        if (const QTreeWidgetItem* next = NextSibling(*added); next && KindOf(*next) == kind)
            return NameOf(*next);
    }
    if (KindOf(chosen) == fdi::TransferItemKind_t::Folder) {
        if (const QTreeWidgetItem* next = NextSibling(chosen))
            return NameOf(*next);
    }
    return {};
}

void SelectionDialog_t::OnRemove()
{
    std::vector<int> rows;
    for (const QListWidgetItem* item : list_.selectedItems())
        rows.push_back(list_.row(item));
    if (rows.empty())
        return;
    // Sorted so that the last row is at the back and the loop below can go from the bottom up;
    // taking a row shifts only the rows after it, so the remaining indices stay right.
    std::ranges::sort(rows);
    // The old count and the last name are read before the rows go, as both are needed afterwards.
    const int count = list_.count();
    const int last = rows.back();
    const std::wstring lastName = glo::FromQString(list_.item(last)->text());
    std::vector<std::wstring> names;
    for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
        names.push_back(glo::FromQString(list_.item(*row)->text()));
        // takeItem hands the row over to the caller, who has to delete it.
        delete list_.takeItem(*row);
    }
    RemoveNames(names);
    Refresh();
    // Makes the item current in the tree, where it can be added again. This moves the focus to the
    // tree, so it is given back to the list below.
    SelectInTree(lastName);
    // The row that followed the removed ones, or else the new last row.
    const int next = last + (last < count - 1 ? 1 : 0) - static_cast<int>(rows.size());
    list_.setFocus();
    // Of three rows, removing row 2 gives 2 + 0 - 1 = 1, the new last row, and removing row 0
    // gives 0 + 1 - 1 = 0, the row that moved up. Removing the only row gives -1, and nothing is
    // selected.
    if (next >= 0 && next < list_.count()) {
        list_.setCurrentRow(next);
        list_.item(next)->setSelected(true);
    }
    UpdateButtons();
}

} // namespace fdx::impl
