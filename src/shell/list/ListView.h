#pragma once

#include "accounts/Views.h"
#include "afx/dialog/PropertySheet.h"
#include "shell/Document.h"
#include "shell/list/ListDialog.h"
#include "shell/list/NotesDialog.h"

#include <QWidget>

#include <memory>

namespace ko {

/// The sheet of the list view: the list page, the map page when the map supplies one, and the notes page. The
/// sheet owns the map page, which goes with it.
class ListParent_t : public afx::ModelessPropertySheet_t {
public:
    ListParent_t(TreeKind_t kind, QWidget& owner);
    ~ListParent_t() override;

    ListDialog_t& GetListDialog() { return list_; }
    NotesDialog_t& GetNotesDialog() { return notes_; }

    /// Shows the front's selection on every page.
    void Update();

private:
    TreeKind_t kind_;
    ListDialog_t list_;
    NotesDialog_t notes_;
    /// Made by the map's library; the base would only take it out of the sheet, as it does the pages above.
    std::unique_ptr<afx::PropertyPage_t> map_;
};

/// The view that holds a list sheet, in the history and the courses layouts. It follows the selection while its
/// layout is on show.
class ListView_t : public QWidget, public ViewIntf_t {
public:
    ListView_t(const char* name, TreeKind_t kind);
    ~ListView_t() override;

    ListParent_t& GetListParent() { return parent_; }

    void OnUpdate() override;

private:
    TreeKind_t kind_;
    ListParent_t parent_;
};

} // namespace ko
