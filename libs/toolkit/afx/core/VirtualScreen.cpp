#include "afx/core/VirtualScreen.h"

#include <QGuiApplication>
#include <QScreen>

namespace win {

Rect_t GetVirtualScreenRect()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Qt has no screen while none is attached (a display being switched, a session without one), where the system's
    // metrics would still answer: the area is then empty.
    if (!screen)
        return {};
    const QRect area = screen->virtualGeometry();
    return {area.left(), area.top(), area.left() + area.width(), area.top() + area.height()};
}

} // namespace win
