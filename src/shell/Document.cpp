/*
 * Keeps the one document reachable through a file-level pointer, set by its constructor and
 * cleared by its destructor, and passes a change of account on to the registered views.
 */
#include "shell/Document.h"

#include "accounts/Database.h"
#include "glo/Assert.h"
#include "shell/frame/MainFrame.h"

#include <algorithm>

namespace ko {
namespace {

Document_t* instance = nullptr;

} // namespace

Document_t& Document_t::Instance()
{
    glo::Assert(instance != nullptr);
    return *instance;
}

Document_t::Document_t()
{
    glo::Assert(!instance);
    instance = this;
}

Document_t::~Document_t()
{
    instance = nullptr;
}

void Document_t::AddView(ViewIntf_t& view)
{
    views_.push_back(&view);
}

void Document_t::RemoveView(ViewIntf_t& view)
{
    std::erase(views_, &view);
}

void Document_t::UpdateAllViews(ViewIntf_t* sender)
{
    // A view may add or remove views while it updates.
    const std::vector<ViewIntf_t*> views = views_;
    // The search in the live list skips a view removed by an earlier one's update, whose pointer
    // may dangle.
    for (ViewIntf_t* view : views)
        if (view != sender && std::ranges::find(views_, view) != views_.end())
            view->OnUpdate();
}

void Document_t::SelectUser(const std::string& guid)
{
    auto& front = Database_t::Instance();
    if (!front.IsUserOpen() || front.GetCurrentUser().guid != guid || front.GetCurrentUser().name.empty())
        front.OpenUser(guid);
    // Runs even when the account was open already, and before the frame updates.
    UpdateAllViews();
    if (MainFrame_t::Exists())
        MainFrame_t::Instance().UpdateFrame();
}

} // namespace ko
