/*
 * Menus that refresh themselves: opening one walks its actions and sub-menus, asks each command
 * for its state and then hides the sub-menus that have nothing to show. The helpers build such
 * menus, search them for a command and prepare texts for them.
 */
#include "afx/commands/Menu.h"

#include "afx/commands/Command.h"
#include "afx/core/Guard.h"

namespace afx {
namespace {

/// Brings the commands of the menu and its sub-menus up to date, and hides a sub-menu all of whose commands are
/// hidden. Whether any command of the menu shows.
bool UpdateCommands(QMenu& menu)
{
    bool hasCommands = false;
    bool shows = false;
    for (QAction* action : menu.actions()) {
        if (auto* command = qobject_cast<Command_t*>(action)) {
            command->Update();
            hasCommands = true;
            shows = shows || command->isVisible();
        } else if (QMenu* sub = action->menu()) {
            // Called on its own line, because inside the || an earlier visible entry would skip
            // the update of this sub-menu.
            const bool subShows = UpdateCommands(*sub);
            action->setVisible(subShows);
            shows = shows || subShows;
        }
    }
    // A menu with no command directly in it counts as showing, so a sub-menu of plain actions is
    // not hidden.
    return shows || !hasCommands;
}

} // namespace

Menu_t::Menu_t(const Text_t& title, QWidget* parent) : QMenu(title, parent)
{
    Connect(*this, &QMenu::aboutToShow, *this, [this] { UpdateCommands(*this); });
}

Menu_t& Menu_t::Add(std::initializer_list<QAction*> commands)
{
    for (QAction* command : commands) {
        if (command == SeparatorItem)
            AppendSeparator(*this);
        else
            addAction(command);
    }
    return *this;
}

Menu_t& Menu_t::AddMenu(const Text_t& title)
{
    auto* menu = new Menu_t{title, this};
    addMenu(menu);
    return *menu;
}

void Menu_t::Track(QPoint screenPoint)
{
    RunLoop([&] { exec(screenPoint); }, [this] { close(); });
}

QMenu* FindMenuContaining(const QAction& command, QMenu& menu)
{
    for (const QAction* action : menu.actions()) {
        if (action == &command)
            return &menu;
        // The action that opens a sub-menu is compared before the descent, so looking for it gives
        // the menu above.
        if (QMenu* found = action->menu() ? FindMenuContaining(command, *action->menu()) : nullptr)
            return found;
    }
    return nullptr;
}

void AppendSeparator(QMenu& menu)
{
    if (!menu.actions().isEmpty())
        menu.addSeparator();
}

std::wstring EscapeMenuText(const std::wstring& text)
{
    // For example, R&D ""x"" becomes R&&D "x".
    return Text_t{text}.replace("&", "&&").replace("\"\"", "\"").toStdWString();
}

} // namespace afx
