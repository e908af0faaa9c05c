/*
 * Opens and closes the main window for tests, triggers its commands and searches its tree; Start
 * must precede Run, which dereferences the frame.
 */
#include "shell/testing/MainWindow.h"

#include "afx/testing/User.h"

namespace ko::testing {

QTreeWidgetItem* FindItemBelow(QTreeWidgetItem& item, fds::NodeType_t type,
                               const std::function<bool(QTreeWidgetItem&)>& take)
{
    // Children may be read only on expansion, so the count below is complete only after this.
    item.setExpanded(true);
    for (int index = 0; index < item.childCount(); ++index) {
        auto* child = AbstractTree_t::AsTreeItem(item.child(index));
        if (child->GetTreeNode()->GetNode()->GetType() == type && take(*child))
            return child;
        if (QTreeWidgetItem* found = FindItemBelow(*child, type, take))
            return found;
    }
    return nullptr;
}

void MainWindowTest_t::Start()
{
    Front().Initialize();
    frame_ = std::make_unique<MainFrame_t>();
    afx::testing::Activate(*frame_);
    Front().Reload();
    frame_->UpdateFrame();
}

void MainWindowTest_t::Stop()
{
    // A test may stop the window itself; the destructor's later call then finds no frame.
    if (!frame_)
        return;
    frame_->close();
    frame_.reset();
    Front().CloseUser();
}

void MainWindowTest_t::Run(afx::CommandId_t command)
{
    Frame().GetCommands().Update();
    Frame().GetCommands().Get(command).trigger();
}

} // namespace ko::testing
