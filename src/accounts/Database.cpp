#include "accounts/Database.h"

#include "fds/nodes/Nodes.h"

namespace ko {

Database_t& Database_t::Instance()
{
    static Database_t database;
    return database;
}

Database_t::~Database_t()
{
    try {
        CloseUser();
    } catch (...) {
        // The program is ending; there is no one left to tell.
    }
}

void Database_t::SetViews(ViewsIntf_t* views)
{
    views_ = views;
    viewsThread_ = std::this_thread::get_id();
}

ViewsIntf_t* Database_t::GetViews() const
{
    return std::this_thread::get_id() == viewsThread_ ? views_ : nullptr;
}

bool Database_t::IsUserOpen() const
{
    return user_ != nullptr;
}

void Database_t::CloseUser()
{
    if (!IsUserOpen())
        return;
    if (auto* views = GetViews()) {
        for (const auto tree : {TreeKind_t::History, TreeKind_t::Workouts, TreeKind_t::Courses})
            views->CloseTree(tree);
    }
    selection_.Reset();
    user_.Reset();
}

bool IsSameNode(const fds::NodePtr_t& a, const fds::NodePtr_t& b)
{
    const fds::NodeLess_t less;
    return !less(a, b) && !less(b, a);
}

glo::Optional_t<ftx::Sport_t> GetNodeRecordId(const fds::Node_t& node)
{
    return fds::GetSportCategory(node);
}

} // namespace ko
