/*
 * Runs the picker of the second item with a script in the user's place, and checks what it offers,
 * which rows can be accepted and what it returns. The tree holds the first item itself, a folder
 * and a course.
 */
#include "graphs/ComparePicker.h"

#include "afx/testing/ModalScript.h"
#include "afx/testing/User.h"
#include "fds/nodes/Nodes.h"

#include <QApplication>
#include <QPushButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace ko {
namespace {

// Searches all levels, but sees only rows that exist already, so a folder's contents are found
// only after it has been opened. Null without an exact match; the first one if there are several.
QTreeWidgetItem* FindItem(QTreeWidget& tree, const QString& text)
{
    const QList<QTreeWidgetItem*> found = tree.findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.front();
}

TEST(ComparePicker, OffersActivitiesAndCoursesInFoldersThatOpenOnDemand)
{
    const fds::NodePtr_t selected =
        glo::MakeSmart<fds::Activity_t>(1, L"Tempo Run", glo::Time_t{1'300'000'000}, ftx::Sport_t::Running);
    const fds::NodePtr_t other =
        glo::MakeSmart<fds::Activity_t>(2, L"Long Run", glo::Time_t{1'300'100'000}, ftx::Sport_t::Running);
    const fds::NodePtr_t folder = glo::MakeSmart<fds::Folder_t>(10, L"Spring", false, true);
    const fds::NodePtr_t course = glo::MakeSmart<fds::Course_t>(20, L"Lake Loop");
    int opened = 0;
    ComparePicker_t picker{
        selected, {{L"Activities", {selected, folder}}, {L"Courses", {course}}}, [&](const fds::Node_t&) {
            // Counts the calls and gives the same activity for whatever node is asked about.
            ++opened;
            return fds::NodeSet_t{other};
        }};

    afx::testing::ModalScript_t script;
    // Set up before DoModal, which does not return until the dialog is closed.
    script.Then<ComparePicker_t>([&](ComparePicker_t& shown) {
        auto& items = afx::testing::Find<QTreeWidget>(shown, "items");
        QPushButton& ok = afx::testing::Find<QPushButton>(shown, afx::OkButtonName);
        // The folder has not been opened, so its child has no row yet.
        EXPECT_EQ(FindItem(items, "Long Run"), nullptr);

        // Neither the first item itself nor a folder can be the second item, so both leave the
        // button disabled.
        items.setCurrentItem(FindItem(items, "Tempo Run"));
        EXPECT_FALSE(ok.isEnabled());
        items.setCurrentItem(FindItem(items, "Spring"));
        EXPECT_FALSE(ok.isEnabled());
        FindItem(items, "Spring")->setExpanded(true);
        FindItem(items, "Spring")->setExpanded(false);
        FindItem(items, "Spring")->setExpanded(true);
        // Opened twice but filled once: the rows of the first opening are kept.
        EXPECT_EQ(opened, 1);
        items.setCurrentItem(FindItem(items, "Lake Loop"));
        EXPECT_TRUE(ok.isEnabled());
        items.setCurrentItem(FindItem(items, "Long Run"));
        ok.click();
    });
    ASSERT_EQ(picker.DoModal(), afx::DialogResult_t::Ok);
    ASSERT_TRUE(picker.GetChosen());
    EXPECT_EQ(picker.GetChosen()->GetName(), L"Long Run");
}

} // namespace
} // namespace ko
