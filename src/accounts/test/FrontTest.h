#pragma once

#include "accounts/Database.h"
#include "fdb/history/History.h"
#include "fdi/testing/DatabaseTest.h"
#include "fds/users/NewUser.h"

#include <string>
#include <vector>

namespace ko::testing {

/// Stands in for the main window, and writes down what the front asked of it: "close 0", "open 2", "show 0",
/// "select", "user <guid>".
class RecordingViews_t : public ViewsIntf_t {
public:
    void CloseTree(TreeKind_t tree) override;
    void OpenTree(TreeKind_t tree) override;
    void RefreshTree(TreeKind_t tree, const fds::NodeSet_t& expand) override;
    // The front reads no part of a tree again on its own, nor selects in one.
    void RefreshNode(TreeKind_t, const fds::Node_t&, const fds::NodeSet_t&) override {}
    void SelectNode(TreeKind_t, const TreeNodePtr_t&, const TreeNodePtr_t&, bool) override {}
    void SelectCoursePoint(const fds::Node_t&, glo::Time_t) override {}
    void ShowImportedNode(TreeKind_t tree, const TreeNodePtr_t& node) override;
    void UpdateNodeSelect() override;
    void SelectUser(const std::string& guid) override;

    std::vector<std::string> calls;
    TreeNodePtr_t shown;
};

/// A real database with a user "Ann" open, and the recording views set.
class FrontTest_t : public fdi::DatabaseTest_t {
protected:
    FrontTest_t();
    ~FrontTest_t() override;

    static Database_t& Front() { return Database_t::Instance(); }
    static fds::Database_t& Store() { return fds::Database_t::Instance(); }

    /// A run of `seconds` seconds in laps of `lapSeconds`, as a FIT file gives it.
    static fdb::History_t MakeRun(glo::Time_t start, std::uint32_t seconds = 600, std::uint32_t lapSeconds = 200);
    /// A folder of the history, as a tree node.
    static TreeNodePtr_t Folder(fds::Id_t id);
    /// The names of the folders directly below.
    static Database_t::Names_t NamesBelow(fds::Id_t folderId);

    RecordingViews_t views_;
    std::string guid_;
};

} // namespace ko::testing
