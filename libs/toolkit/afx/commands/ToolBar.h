#pragma once

#include <QToolBar>

#include <initializer_list>

namespace afx {

/// A tool bar that the user can move but not close.
class ToolBarNoClose_t : public QToolBar {
public:
    explicit ToolBarNoClose_t(const char* name);

    /// The commands are not owned; SeparatorItem stands for a separator.
    void Add(std::initializer_list<QAction*> commands);
};

/// A row of small buttons inside a form.
class DialogToolBar_t : public ToolBarNoClose_t {
public:
    explicit DialogToolBar_t(const char* name);
};

} // namespace afx
