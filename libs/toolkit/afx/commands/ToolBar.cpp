#include "afx/commands/ToolBar.h"

#include "afx/commands/Menu.h"

#include <QLayout>

namespace afx {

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
