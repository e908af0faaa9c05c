/*
 * Fills a tree with the branches it is given and loads the children of a folder when the user
 * expands it. Every node row is entered in nodes_, and expansion, the state of OK and the final
 * choice all look the row up there. GetChoosable is the one test behind OK, the double-click and
 * OnOK, so the three agree.
 */
#include "graphs/ComparePicker.h"

#include "accounts/Database.h"
#include "graphs/Strings.h"

#include <QPushButton>

#include <utility>

namespace ko {
namespace {

constexpr int ListColumns = 44;
constexpr int ListLines = 16;

} // namespace

ComparePicker_t::ComparePicker_t(const fds::NodePtr_t& selected, const std::vector<Branch_t>& branches,
                                 ChildrenOf_t childrenOf, QWidget* owner)
    : NoRegDialog_t(strings::PickerTitle, owner), selected_(selected), childrenOf_(std::move(childrenOf))
{
    setObjectName("comparePicker");
    SetText(prompt_, win::ResourceString_t{strings::PickSecondItem}.Format(selected_->GetName()));
    prompt_.setTextFormat(Qt::PlainText);
    items_.setHeaderHidden(true);
    items_.setMinimumSize(afx::TextSize(items_, ListColumns, ListLines));
    // Title rows are not entered in nodes_, so they can be neither loaded nor chosen.
    for (const Branch_t& branch : branches) {
        auto* top = new QTreeWidgetItem{&items_, {afx::Text_t{branch.title}}};
        for (const fds::NodePtr_t& node : branch.nodes)
            AddItem(*top, node);
        top->setExpanded(true);
    }
    SetForm(afx::Column({prompt_, items_, Buttons()}), afx::Sizing_t::Resizable);

    afx::Connect(items_, &QTreeWidget::itemExpanded, *this, [this](QTreeWidgetItem* item) { LoadChildren(*item); });
    afx::Connect(items_, &QTreeWidget::currentItemChanged, *this, [this] { UpdateOk(); });
    afx::Connect(items_, &QTreeWidget::itemDoubleClicked, *this, [this] {
        if (GetChoosable())
            OnOK();
    });
    UpdateOk();
}

QTreeWidgetItem* ComparePicker_t::AddItem(QTreeWidgetItem& parent, const fds::NodePtr_t& node)
{
    auto* item = new QTreeWidgetItem{&parent, {afx::Text_t{node->GetName()}}};
    nodes_[item] = node;
    // A folder row starts without child rows, so its arrow is forced on; without it the user could
    // not open the row and LoadChildren would not be reached.
    if (node->IsFolderOrWeek() && node->HasChildren())
        item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    if (IsSameNode(node, selected_))
        item->setDisabled(true);
    return item;
}

void ComparePicker_t::LoadChildren(QTreeWidgetItem& item)
{
    const auto found = nodes_.find(&item);
    // Existing child rows mean that the folder was loaded before; loading again would list them
    // twice.
    if (found == nodes_.end() || item.childCount() > 0 || !found->second->IsFolderOrWeek())
        return;
    for (const fds::NodePtr_t& child : childrenOf_(*found->second)) {
        // Only what can be compared, and the folders that may hold it.
        if (child->IsComparable() || child->IsFolderOrWeek())
            AddItem(item, child);
    }
    if (item.childCount() == 0)
        item.setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicator);
}

fds::NodePtr_t ComparePicker_t::GetChoosable() const
{
    // With no current item the lookup is for null, which is no key in nodes_, so the result is
    // empty.
    const auto found = nodes_.find(items_.currentItem());
    if (found == nodes_.end() || !found->second->IsComparable() || IsSameNode(found->second, selected_))
        return {};
    return found->second;
}

void ComparePicker_t::UpdateOk()
{
    GetButton(QDialogButtonBox::Ok).setEnabled(static_cast<bool>(GetChoosable()));
}

void ComparePicker_t::OnOK()
{
    chosen_ = GetChoosable();
    if (chosen_)
        NoRegDialog_t::OnOK();
}

} // namespace ko
