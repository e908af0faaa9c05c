#pragma once

#include "afx/commands/Command.h"
#include "shell/Registry.h"

#include <QIcon>

#include <functional>
#include <initializer_list>
#include <vector>

// How the files of this folder declare the main window's commands. Each file has a table of the commands of its
// subject, with where each stands; the main window adds them all and places them in its menus and tool bar, and
// knows none of them by name. The ids are in `Ids.h`.
namespace ko {

/// The menus and the tool bar of the main window, in which a command may stand.
enum class Bar_t {
    FileMenu,
    ImportMenu,
    EditMenu,
    ChangeSportMenu,
    ViewMenu,
    WeekStartMenu,
    UserMenu,
    HelpMenu,
    /// The pop-up menu of the trees, with its own sub-menu of sports.
    TreeMenu,
    TreeChangeSportMenu,
    ToolBar,
};

/// Where a command stands: the commands of one section of a bar stand together, by `order`, and a separator parts
/// the sections. Sub-menus take places too, in the main window's own table.
struct Place_t {
    Bar_t bar;
    int section = 0;
    int order = 0;
};

/// A command of the main window and the places where it stands; none while it is not offered.
struct MainCommand_t {
    afx::CommandDeclaration_t command;
    std::vector<Place_t> places;
};

using CommandTable_t = std::vector<MainCommand_t>;

// The tables, each in the file of its subject. They are made once, when the main window is.
CommandTable_t ViewCommandTable();
CommandTable_t ImportCommandTable();
CommandTable_t ExportCommandTable();
CommandTable_t EarthCommandTable();
CommandTable_t TransferCommandTable();
CommandTable_t EditCommandTable();
CommandTable_t ItemCommandTable();
CommandTable_t UserCommandTable();
CommandTable_t ProgramCommandTable();
CommandTable_t UpdateCommandTable();

/// All the tables above, one after the other.
CommandTable_t GetMainCommands();

/// A picture of the program's own, `:/shell/<name>.svg`.
QIcon CommandIcon(const char* name);

/// A condition for `visible`: the command belongs to these layouts and shows with them only, so that the menus stay
/// short and each item keeps its key.
std::function<bool()> ShownIn(std::initializer_list<Registry_t::ViewType_t> layouts);

/// Whether a user's account is open, which most commands need.
bool HasOpenUser();

} // namespace ko
