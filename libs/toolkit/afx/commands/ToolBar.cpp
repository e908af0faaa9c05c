#include "afx/commands/ToolBar.h"

#include "afx/commands/Menu.h"

#include <QLayout>

namespace afx {

// A tool bar of actions keeps its buttons' states itself, as each action enables and checks its own button, and lays
// its buttons out square around their icons with the style's margins, so it needs neither an update pass of its own
// nor a resize of its buttons when it paints. A floating tool bar here is a window without a frame, so it has no close
// button to take away; its entry in the menu of tool bars is hidden so that it cannot be closed from there either.
ToolBarNoClose_t::ToolBarNoClose_t(const char* name)
{
    setObjectName(name);
    toggleViewAction()->setVisible(false);
}

void ToolBarNoClose_t::Add(std::initializer_list<QAction*> commands)
{
    for (QAction* command : commands) {
        if (command == SeparatorItem)
            addSeparator();
        else
            addAction(command);
    }
}

DialogToolBar_t::DialogToolBar_t(const char* name) : ToolBarNoClose_t(name)
{
    constexpr int IconPixels = 20;
    setIconSize({IconPixels, IconPixels});
    setMovable(false);
    layout()->setContentsMargins({});
}

} // namespace afx
