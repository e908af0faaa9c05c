#pragma once

#include "afx/controls/Ctrl.h"
#include "afx/dialog/Dialog.h"
#include "fds/nodes/Node.h"

#include <QLabel>
#include <QTreeWidget>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace ko {

/// Lets the user choose the item to compare the selected one with: any activity or course but that one, found in
/// folders that open as the user expands them.
class ComparePicker_t : public afx::NoRegDialog_t {
public:
    /// The items below a folder or a week.
    using ChildrenOf_t = std::function<fds::NodeSet_t(const fds::Node_t&)>;
    /// A branch at the top: its title and the nodes in it.
    struct Branch_t {
        std::wstring title;
        fds::NodeSet_t nodes;
    };

    ComparePicker_t(const fds::NodePtr_t& selected, const std::vector<Branch_t>& branches, ChildrenOf_t childrenOf,
                    QWidget* owner = nullptr);

    /// After OK, the item chosen.
    const fds::NodePtr_t& GetChosen() const { return chosen_; }

protected:
    void OnOK() override;

private:
    QTreeWidgetItem* AddItem(QTreeWidgetItem& parent, const fds::NodePtr_t& node);
    void LoadChildren(QTreeWidgetItem& item);
    /// The node of the current item when it may be chosen.
    fds::NodePtr_t GetChoosable() const;
    void UpdateOk();

    fds::NodePtr_t selected_;
    ChildrenOf_t childrenOf_;
    std::map<const QTreeWidgetItem*, fds::NodePtr_t> nodes_;
    fds::NodePtr_t chosen_;
    afx::Ctrl_t<QLabel> prompt_{"prompt"};
    afx::Ctrl_t<QTreeWidget> items_{"items"};
};

} // namespace ko
