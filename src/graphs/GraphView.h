#pragma once

#include "accounts/Views.h"
#include "graphs/GraphDialog.h"
#include "shell/Document.h"

#include <QWidget>

namespace ko {

/// Holds the graph pane under a list of the main window, and hands it the track of the selected item at each update
/// of the document's views, unless it is hidden: then the pane keeps what it shows until an update finds it on
/// show. The zone statistics of the graph go to the list page of the same layout.
class GraphView_t : public QWidget, public ViewIntf_t {
public:
    /// Joins the main window's document; `kind` is the tree of the layout that holds it.
    GraphView_t(TreeKind_t kind, QWidget* parent = nullptr);
    ~GraphView_t() override;

    /// Tall enough for a plot that can be read, in a layout that shares its height out by the panes' wishes.
    QSize sizeHint() const override;

    void OnUpdate() override;
    /// Shows the front's selection in the pane.
    void Update();

private:
    TreeKind_t kind_;
    GraphDialog_t pane_;
};

} // namespace ko
