#pragma once

#include <string>
#include <vector>

namespace ko {

/// Something that shows the selection of the navigation trees, or the open account: a list, a graph, a calendar.
class ViewIntf_t {
public:
    virtual ~ViewIntf_t() = default;

    /// The selection or the account has changed: show it again.
    virtual void OnUpdate() = 0;
};

/// The one document of the main window: the open account, as its views show it. User-interface thread only.
class Document_t {
public:
    /// Fails an assertion when the main window does not exist.
    static Document_t& Instance();

    Document_t();
    ~Document_t();
    Document_t(const Document_t&) = delete;
    Document_t& operator=(const Document_t&) = delete;

    /// The view is not owned, and must be removed before it goes.
    void AddView(ViewIntf_t& view);
    void RemoveView(ViewIntf_t& view);

    /// Every view but the sender shows the document again.
    void UpdateAllViews(ViewIntf_t* sender = nullptr);

    /// Opens that account unless it is open already and named, then shows it everywhere.
    void SelectUser(const std::string& guid);

private:
    std::vector<ViewIntf_t*> views_;
};

} // namespace ko
