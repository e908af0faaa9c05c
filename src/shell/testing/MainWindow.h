#pragma once

#include "accounts/Database.h"
#include "afx/commands/Command.h"
#include "fds/nodes/Node.h"
#include "shell/frame/MainFrame.h"
#include "shell/trees/AbstractTree.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace ko::testing {

/// Walks the items below `item` depth first, expanding each on the way, until `take` accepts one of that type, which it
/// returns; none when it accepts none.
QTreeWidgetItem* FindItemBelow(QTreeWidgetItem& item, fds::NodeType_t type,
                               const std::function<bool(QTreeWidgetItem&)>& take);

/// The base of tests that drive the program's main window by its commands and its tree, on the user that the
/// front database holds. A test opens it with `Start` once its user is made; it is closed at the end.
class MainWindowTest_t : public ::testing::Test {
protected:
    ~MainWindowTest_t() override { Stop(); }

    /// Opens the user and the window on it, as the program starts.
    void Start();
    /// Closes the window and the user; nothing when the window is not open.
    void Stop();

    static Database_t& Front() { return Database_t::Instance(); }
    MainFrame_t& Frame() { return *frame_; }
    AbstractTree_t& Tree() { return Frame().GetActiveTree(); }

    /// Updates the commands, as the menus do before they show, and triggers one.
    void Run(afx::CommandId_t command);

    std::unique_ptr<MainFrame_t> frame_;
};

} // namespace ko::testing
