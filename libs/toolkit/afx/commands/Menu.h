#pragma once

#include "afx/core/Text.h"

#include <QMenu>

#include <initializer_list>

namespace afx {

/// Stands for a separator in a list of commands.
inline constexpr QAction* SeparatorItem = nullptr;

/// A menu that brings its commands, and those of its sub-menus, up to date each time it opens. A sub-menu none of
/// whose commands shows is hidden.
class Menu_t : public QMenu {
public:
    explicit Menu_t(const Text_t& title = {}, QWidget* parent = nullptr);

    /// The commands are not owned.
    Menu_t& Add(std::initializer_list<QAction*> commands);

    /// Appends a sub-menu and returns it.
    Menu_t& AddMenu(const Text_t& title);

    /// Shows the menu as a pop-up until it closes. Throws what the chosen command throws.
    void Track(QPoint screenPoint);
};

/// The menu or sub-menu that holds the command, searched depth first; or null.
QMenu* FindMenuContaining(const QAction& command, QMenu& menu);

/// Appends a separator unless the menu is empty.
void AppendSeparator(QMenu& menu);

/// Makes a name fit for a menu item: "&" is doubled so that it shows, and a pair of double quotes becomes one.
std::wstring EscapeMenuText(const std::wstring& text);

} // namespace afx
