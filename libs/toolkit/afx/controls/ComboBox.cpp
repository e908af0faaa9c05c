/*
 * Combo boxes whose popup is widened to fit its entries each time it opens, while the box itself
 * keeps its own width. A first width comes from the texts and icons before the popup shows, and a
 * second from the view's own size hint once it is up.
 */
#include "afx/controls/ComboBox.h"

#include "glo/Exception.h"

#include <QAbstractItemView>

#include <QKeyEvent>
#include <QScreen>
#include <QStyle>
#include <algorithm>

namespace afx {

int GetComboBoxDroppedWidth(const QComboBox& combo)
{
    const QFontMetrics metrics = combo.fontMetrics();
    int widest = 0;
    for (int index = 0; index < combo.count(); ++index) {
        const int iconWidth = combo.itemIcon(index).isNull() ? 0 : combo.iconSize().width();
        widest = std::max(widest, iconWidth + metrics.horizontalAdvance(combo.itemText(index)));
    }
    const QStyle& style = *combo.style();
    // With a 16 pixel icon, a text of 100, an average character of 6, a scroll bar of 17 and a
    // frame of 1, this gives 141.
    return widest + metrics.averageCharWidth() + style.pixelMetric(QStyle::PM_ScrollBarExtent) +
           2 * style.pixelMetric(QStyle::PM_DefaultFrameWidth);
}

void SetComboDroppedWidth(QComboBox& combo)
{
    combo.view()->setMinimumWidth(GetComboBoxDroppedWidth(combo));
}

ComboBoxBase_t::ComboBoxBase_t(const char* name)
{
    setObjectName(name);
}

void ComboBoxBase_t::showPopup()
{
    SetComboDroppedWidth(*this);
    QComboBox::showPopup();
    // The popup's items may want more than their texts, as a style that draws them as menu items does, with room
    // for a mark. Only the popup widens: the box itself keeps the width of its texts.
    if (count() == 0)
        return;
    const QStyle& style = *this->style();
    QWidget& popup = *view()->window();
    const int wanted = view()->sizeHintForColumn(0) + style.pixelMetric(QStyle::PM_ScrollBarExtent) +
                       2 * style.pixelMetric(QStyle::PM_DefaultFrameWidth);
    if (popup.width() >= wanted)
        return;
    popup.resize(wanted, popup.height());
    // right() is the last pixel inside, hence the + 1: on a screen from 0 to 1919 a popup of 300
    // starts at 1620 at most. The left edge is applied last, so it wins when the popup is wider
    // than the screen.
    if (const QScreen* shown = screen())
        popup.move(std::max(shown->availableGeometry().left(),
                            std::min(popup.x(), shown->availableGeometry().right() + 1 - wanted)),
                   popup.y());
}

void ComboBoxBase_t::CheckIndex(int index) const
{
    // With nothing selected currentIndex() is -1, which ends up here.
    if (index < 0 || index >= count())
        throw glo::OutOfRange_t{};
}

ToolBarComboBox_t::ToolBarComboBox_t(const char* name) : ComboBox_t(name)
{
    setSizeAdjustPolicy(AdjustToContents);
}

void ToolBarComboBox_t::keyPressEvent(QKeyEvent* event)
{
    // With Shift or Ctrl held, both keys keep the behaviour of the base class.
    const bool plain = !(event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier));
    if (plain && event->key() == Qt::Key_Down)
        showPopup();
    else if (plain && event->key() == Qt::Key_Escape)
        hidePopup();
    else
        ComboBox_t::keyPressEvent(event);
}

} // namespace afx
