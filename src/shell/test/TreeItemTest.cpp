#include "shell/trees/AbstractTree.h"

#include "fds/nodes/Nodes.h"

#include <gtest/gtest.h>

#include <QTreeWidget>

namespace ko {
namespace {

TreeNodePtr_t Folder(const std::wstring& name)
{
    return TreeNodePtr_t{new TreeNode_t{fds::NodePtr_t{new fds::Folder_t{7, name, false}}}};
}

// The item takes its label, icon and tool tip from its node only when it is asked for them, and must behave as if it
// had been given them.
TEST(TreeItem, ShowsItsNodesNameUntilGivenATextAndReportsOnlyChanges)
{
    QTreeWidget tree;
    auto* item = new TreeItem_t{Folder(L"Races")};
    tree.addTopLevelItem(item);
    int changes = 0;
    QObject::connect(&tree, &QTreeWidget::itemChanged, [&] { ++changes; });

    EXPECT_EQ(item->text(0), "Races");
    EXPECT_EQ(tree.findItems("Races", Qt::MatchExactly).size(), 1);
    item->setText(0, "Races");
    EXPECT_EQ(changes, 0) << "the text that it shows already";

    item->setText(0, "Spring Races");
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(item->text(0), "Spring Races");
    item->SetTreeNode(Folder(L"Other"));
    EXPECT_EQ(item->text(0), "Spring Races") << "a text of its own stays";

    auto* renamed = new TreeItem_t{Folder(L"Old")};
    tree.addTopLevelItem(renamed);
    EXPECT_EQ(renamed->text(0), "Old");
    renamed->SetTreeNode(Folder(L"New"));
    renamed->setText(0, "New");
    EXPECT_EQ(changes, 2) << "the new name differs from the one shown";
    EXPECT_EQ(renamed->text(0), "New");

    EXPECT_EQ(renamed->toolTip(0), "Folder");
    EXPECT_FALSE(renamed->icon(0).isNull());
    renamed->setToolTip(0, "Folder");
    EXPECT_EQ(changes, 2);
    renamed->setToolTip(0, "Box");
    EXPECT_EQ(changes, 3);
    EXPECT_EQ(renamed->toolTip(0), "Box");
}

} // namespace
} // namespace ko
