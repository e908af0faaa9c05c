#include "afx/core/VirtualScreen.h"

#include <QGuiApplication>
#include <QScreen>

namespace win {

Rect_t GetVirtualScreenRect()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return {};
    const QRect area = screen->virtualGeometry();
    return {area.left(), area.top(), area.left() + area.width(), area.top() + area.height()};
}

} // namespace win
