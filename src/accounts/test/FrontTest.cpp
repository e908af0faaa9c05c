/*
 * Implements the shared fixture and the recording views that take the place of the main window.
 * The views write each request down as text, and two of them also act on the database as well:
 * closing a tree clears the selected node, and selecting a user opens that user.
 */
#include "accounts/test/FrontTest.h"

#include "accounts/testing/FitFiles.h"
#include "fds/users/NewUser.h"
#include "glo/bin/memstream.h"

namespace ko::testing {

void RecordingViews_t::CloseTree(TreeKind_t tree)
{
    calls.push_back("close " + std::to_string(static_cast<int>(tree)));
    Database_t::Instance().ClearSelectedNode();
}

void RecordingViews_t::OpenTree(TreeKind_t tree)
{
    calls.push_back("open " + std::to_string(static_cast<int>(tree)));
}

void RecordingViews_t::RefreshTree(TreeKind_t tree, const fds::NodeSet_t&)
{
    calls.push_back("refresh " + std::to_string(static_cast<int>(tree)));
}

void RecordingViews_t::ShowImportedNode(TreeKind_t tree, const TreeNodePtr_t& node)
{
    calls.push_back("show " + std::to_string(static_cast<int>(tree)));
    shown = node;
}

void RecordingViews_t::UpdateNodeSelect()
{
    calls.push_back("select");
}

void RecordingViews_t::SelectUser(const std::string& guid)
{
    calls.push_back("user " + guid);
    Database_t::Instance().OpenUser(guid);
}

FrontTest_t::FrontTest_t()
{
    // The user is created before Initialize runs, and the views are set before it too, so that
    // anything it asks of them is recorded.
    guid_ = Store().CreateUser({.name = L"Ann", .profile = {}});
    Front().SetViews(&views_);
    Front().Initialize();
}

FrontTest_t::~FrontTest_t()
{
    // The user is closed while the views are still set. The pointer is then cleared because views_
    // dies with the fixture, while the database instance lives on.
    Front().CloseUser();
    Front().SetViews(nullptr);
}

fdb::History_t FrontTest_t::MakeRun(glo::Time_t start, std::uint32_t seconds, std::uint32_t lapSeconds)
{
    const glo::Bytes_t bytes = MakeFitRun(start, seconds, lapSeconds);
    bin::imemstream stream{bytes};
    fdb::History_t history;
    // An ASSERT cannot be used in a function that returns a value.
    EXPECT_EQ(Database_t::BuildFdbActivitiesFromFit(history, stream), ImportResult_t::Stored);
    return history;
}

TreeNodePtr_t FrontTest_t::Folder(fds::Id_t id)
{
    return Front().MakeTreeNode(id, fds::NodeType_t::Folder);
}

Database_t::Names_t FrontTest_t::NamesBelow(fds::Id_t folderId)
{
    return Front().GetChildFolderNames(*Folder(folderId)->GetNode());
}

} // namespace ko::testing
