#include "afx/calendar/CalendarDay.h"

#include "afx/calendar/CalendarView.h"
#include "afx/core/Guard.h"

#include <QKeyEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace afx {

QPalette::ColorRole GetMonthColorRole(QDate date)
{
    // The roles of the desktop's palette, which in the common light themes are white and the colour of buttons, so
    // that the calendar follows a dark theme as well.
    return date.month() % 2 == 1 ? QPalette::Base : QPalette::Window;
}

CalendarDay_t::CalendarDay_t(CalendarView_t& view) : QWidget(&view), list_(*this, view)
{
    constexpr int NumberIndent = 4;
    setAutoFillBackground(true);
    number_.setObjectName("number");
    number_.setIndent(NumberIndent);

    auto* layout = new QVBoxLayout{this};
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    layout->setContentsMargins(0, 1, 1, 1);
    layout->setSpacing(0);
    layout->addWidget(&number_);
    layout->addWidget(&list_, 1);
}

void CalendarDay_t::SetDate(glo::Time_t noon)
{
    noon_ = noon;
    const QDate date = ToLocalDate(noon);
    number_.setText(QString::number(date.day()));
    setBackgroundRole(GetMonthColorRole(date));
    list_.setAccessibleName(QLocale{}.toString(date));
    const QSignalBlocker silence{list_};
    list_.clear();
    update();
}

// The list has no frame of its own, which would box each day in twice with its neighbour's; one line on the right and
// at the bottom parts the days instead.
void CalendarDay_t::paintEvent(QPaintEvent*)
{
    QPainter painter{this};
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawLine(rect().topRight(), rect().bottomRight());
    painter.drawLine(rect().bottomLeft(), rect().bottomRight());
}

CalendarDay_t::List_t::List_t(CalendarDay_t& day, CalendarView_t& view) : day_(day), view_(view)
{
    setObjectName("entries");
    setFrameShape(NoFrame);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    setSortingEnabled(true);
    setDragEnabled(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAutoFillBackground(false);
    // The view hears of each change of the selection once: a selection that moves from one entry to another is one
    // change here, not an entry that loses it and another that gains it, and the view reads the list for the rest.
    Connect(*this, &QListWidget::itemSelectionChanged, *this, [this] { view_.OnDaySelectionChanged(day_); });
}

// A click beside the entries takes the selection away, as in the single-selection lists of the desktop's own
// dialogs, so that the view hears that no entry of the day is chosen any more.
void CalendarDay_t::List_t::mousePressEvent(QMouseEvent* event)
{
    if (!itemAt(event->pos()))
        clearSelection();
    QListWidget::mousePressEvent(event);
}

// A double click of the left button, which is what opens an entry on the desktop; one of the right button is a
// click of the context menu's button and opens nothing.
void CalendarDay_t::List_t::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        RunGuarded([this] { view_.OnDayDoubleClicked(day_); });
}

void CalendarDay_t::List_t::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Delete)
        RunGuarded([this] { view_.OnDayDeleteKey(day_); });
    else
        QListWidget::keyPressEvent(event);
}

void CalendarDay_t::List_t::startDrag(Qt::DropActions)
{
    RunGuarded([this] { view_.OnDayBeginDrag(day_, currentRow()); });
}

} // namespace afx
