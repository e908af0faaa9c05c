#include "afx/calendar/CalendarView.h"

#include "afx/drawing/PainterScope.h"
#include "glo/Assert.h"
#include "glo/win/DebugServer.h"

#include <QDateTime>
#include <QWheelEvent>

#include <algorithm>

namespace afx {
namespace {

constexpr int CellCount = CalendarView_t::Weeks * CalendarView_t::DaysPerWeek;
constexpr int Sunday = 6;
constexpr int MarginPixels = 25;
constexpr int MarginTextPadding = 4;
constexpr int DragReachWeeks = CalendarView_t::Weeks / 2;

// Noon of these days can be told in 32-bit seconds in every time zone.
const QDate EarliestDay{1970, 1, 2};
const QDate LatestDay{2038, 1, 17};

glo::Time_t NoonOf(QDate date)
{
    return glo::Time_t{QDateTime{date, QTime{12, 0}}.toSecsSinceEpoch()};
}

int DivideRoundingUp(int dividend, int divisor)
{
    return (dividend + divisor - 1) / divisor;
}

/// `firstDay` moved by `weeks`, but no further than keeps the whole grid within the days that can be told.
QDate MoveWithinTime(QDate firstDay, qint64 weeks)
{
    constexpr qint64 Week = CalendarView_t::DaysPerWeek;
    const qint64 daysToEarliest = firstDay.daysTo(EarliestDay);
    const qint64 daysToLatest = firstDay.addDays(CellCount - 1).daysTo(LatestDay);
    // Whole weeks, rounded inwards: up towards the earliest day, down towards the latest.
    const qint64 earliest = daysToEarliest > 0 ? (daysToEarliest + Week - 1) / Week : daysToEarliest / Week;
    const qint64 latest = daysToLatest < 0 ? (daysToLatest - Week + 1) / Week : daysToLatest / Week;
    return firstDay.addDays(std::clamp(weeks, earliest, latest) * Week);
}

/// In the palette's light grey and its line colour rather than fixed grey and black, so that the margins follow a dark
/// theme as the days do. Only the right and bottom edges are drawn: each box meets the next one on a single line, as
/// the days below them do.
void PaintBox(QPainter& painter, const QRect& box, const QPalette& palette, QPalette::ColorRole background)
{
    painter.fillRect(box, palette.brush(background));
    const ObjectSelector_t restore{painter};
    painter.setPen(palette.color(QPalette::Mid));
    painter.drawLine(box.topRight(), box.bottomRight());
    painter.drawLine(box.bottomLeft(), box.bottomRight());
}

} // namespace

QDate ToLocalDate(glo::Time_t time)
{
    return QDateTime::fromSecsSinceEpoch(time.GetSeconds()).date();
}

// Noon is taken with the offset that the zone has at noon of that date, not the one it had at `time`: on the day the
// clocks change, an instant before the change would otherwise come out at eleven or one o'clock, and the grid's days
// would no longer all be at noon.
glo::Time_t AdjustTime(glo::Time_t time)
{
    const glo::Time_t noon = NoonOf(ToLocalDate(time));
    win::DebugServer_t::Instance() << "AdjustTime: Before Adjustment: " << time.GetSeconds() << "\n"
                                   << "AdjustTime: After Adjustment: " << noon.GetSeconds() << "\n"
                                   << "Adjusted seconds: " << noon.GetSeconds() - time.GetSeconds() << "\n";
    return noon;
}

CalendarView_t::CalendarView_t(QWidget* parent) : Guarded_t(parent)
{
    setObjectName("calendar");
    for (int cell = 0; cell < CellCount; ++cell)
        days_.push_back(std::make_unique<CalendarDay_t>(*this));

    // The thumb rests in the middle and returns there, since the calendar has no natural ends. It counts in weeks, the
    // step of every move, rather than in the seconds of the shown days: a drag reaches the same three weeks each way,
    // and a position needs no rounding to a week.
    scrollBar_.setObjectName("weeks");
    scrollBar_.setRange(-DragReachWeeks, DragReachWeeks);
    scrollBar_.setPageStep(1);
    scrollBar_.setContextMenuPolicy(Qt::PreventContextMenu);
    scrollBar_.raise();
    Connect(scrollBar_, &QScrollBar::actionTriggered, *this, [this](int action) { OnScroll(action); });
    Connect(scrollBar_, &QScrollBar::sliderPressed, *this, [this] { firstDayBeforeDrag_ = GetDate(0); });
    Connect(scrollBar_, &QScrollBar::sliderReleased, *this, [this] { scrollBar_.setValue(0); });
}

void CalendarView_t::OnUpdate()
{
    if (firstDayOfWeek_ != GetFirstDayOfWeek())
        ShowToday();
}

void CalendarView_t::ShowToday()
{
    firstDayOfWeek_ = GetFirstDayOfWeek();
    const QDate today = ToLocalDate(glo::Time_t{});
    const QDate firstOfMonth = today.addDays(1 - today.day());
    const int weekday = firstOfMonth.dayOfWeek() - Qt::Monday;
    const QDate firstDay = firstOfMonth.addDays(-((weekday - *firstDayOfWeek_ + DaysPerWeek) % DaysPerWeek));
    LayoutDays(NoonOf(MoveWithinTime(firstDay, 0)));
}

void CalendarView_t::ScrollWeeks(int weeks)
{
    ShowWeeksFrom(GetDate(0), weeks);
}

void CalendarView_t::ShowWeeksFrom(QDate firstDay, int weeks)
{
    const QDate target = MoveWithinTime(firstDay, weeks);
    if (target != GetDate(0))
        LayoutDays(NoonOf(target));
}

void CalendarView_t::OnScroll(int action)
{
    if (scrollBar_.isSliderDown())
        return ShowWeeksFrom(firstDayBeforeDrag_, scrollBar_.sliderPosition());

    const bool page = action == QScrollBar::SliderPageStepAdd || action == QScrollBar::SliderPageStepSub;
    const int weeks = scrollBar_.sliderPosition() * (page ? Weeks : 1);
    scrollBar_.setSliderPosition(0);
    ScrollWeeks(weeks);
}

void CalendarView_t::LayoutDays(glo::Time_t firstDay)
{
    glo::Time_t noon = AdjustTime(firstDay);
    for (const auto& day : days_) {
        day->SetDate(noon);
        // A day later in seconds is on the next date at any change of the clock but one of a whole day, as some zones
        // made when they moved across the date line: that skipped date has no noon, and the next cell is the one after.
        noon = AdjustTime(noon + glo::TimeSpan_t{86'400.0});
    }
    update();
}

int CalendarView_t::GetFirstDayOfWeek() const
{
    return Sunday;
}

std::pair<glo::Time_t, glo::Time_t> CalendarView_t::GetRange() const
{
    glo::Assert(firstDayOfWeek_.IsPresent());
    return {days_.front()->GetDate(), days_.back()->GetDate()};
}

CalendarDay_t& CalendarView_t::GetDay(glo::Time_t time) const
{
    const auto [first, last] = GetRange();
    glo::Assert(first <= time && time <= last);
    return **std::ranges::find_if(days_, [&](const auto& day) { return day->GetDate() >= time; });
}

QDate CalendarView_t::GetDate(int cell) const
{
    return ToLocalDate(days_[cell]->GetDate());
}

bool CalendarView_t::IsInGrid(QPoint point) const
{
    return point.x() > GetMargin() && point.y() > GetMargin() && GetClientRect().contains(point);
}

CalendarDay_t& CalendarView_t::DayAtPoint(QPoint point) const
{
    glo::Assert(IsInGrid(point));
    const QSize cell = GetCellSize();
    return *days_[(point.y() - GetMargin()) / cell.height() * DaysPerWeek + (point.x() - GetMargin()) / cell.width()];
}

int CalendarView_t::GetMargin() const
{
    // 25 pixels hold the day names of the usual fonts; a larger font widens the margins rather than being cut.
    return std::max(MarginPixels, fontMetrics().height() + MarginTextPadding);
}

QRect CalendarView_t::GetClientRect() const
{
    return rect().adjusted(0, 0, -scrollBar_.sizeHint().width(), 0);
}

QSize CalendarView_t::GetCellSize() const
{
    const QSize grid = GetClientRect().size() - QSize{GetMargin(), GetMargin()};
    // At least a pixel each way: a view squeezed below its margins would otherwise give cells of no size, and finding
    // the cell under a point divides by that size.
    return QSize{DivideRoundingUp(grid.width(), DaysPerWeek), DivideRoundingUp(grid.height(), Weeks)}.expandedTo(
        {1, 1});
}

void CalendarView_t::LayoutCells()
{
    const QSize size = GetCellSize();
    for (int cell = 0; cell < CellCount; ++cell) {
        const QPoint corner{GetMargin() + cell % DaysPerWeek * size.width(),
                            GetMargin() + cell / DaysPerWeek * size.height()};
        days_[cell]->setGeometry({corner, size});
    }
    scrollBar_.setGeometry(rect().adjusted(GetClientRect().width(), 0, 0, 0));
}

void CalendarView_t::showEvent(QShowEvent*)
{
    if (!firstDayOfWeek_)
        ShowToday();
}

void CalendarView_t::resizeEvent(QResizeEvent*)
{
    LayoutCells();
}

// The wheel moves the weeks a notch at a time, as the scroll bar's arrows do: the desktop sends it to the view under
// the pointer, and a view with a scroll bar that ignored it would seem stuck.
void CalendarView_t::wheelEvent(QWheelEvent* event)
{
    unusedWheelAngle_ += event->angleDelta().y();
    const int notches = unusedWheelAngle_ / QWheelEvent::DefaultDeltasPerStep;
    unusedWheelAngle_ %= QWheelEvent::DefaultDeltasPerStep;
    ScrollWeeks(-notches);
}

void CalendarView_t::paintEvent(QPaintEvent*)
{
    QPainter painter{this};
    QFont bold = font();
    bold.setBold(true);
    painter.setFont(bold);
    PaintBox(painter, {0, 0, GetMargin(), GetMargin()}, palette(), QPalette::Midlight);
    PaintDayNames(painter);
    PaintMonthNames(painter);
}

void CalendarView_t::PaintDayNames(QPainter& painter) const
{
    const int width = GetCellSize().width();
    for (int column = 0; column < DaysPerWeek; ++column) {
        const QRect box{GetMargin() + column * width, 0, width, GetMargin()};
        PaintBox(painter, box, palette(), QPalette::Midlight);
        const Clipper_t clip{painter, box.adjusted(1, 1, -1, -1)};
        painter.drawText(box, Qt::AlignCenter, QLocale{}.toString(GetDate(column), "ddd"));
    }
}

void CalendarView_t::PaintMonthNames(QPainter& painter) const
{
    const int height = GetCellSize().height();
    int firstRow = 0;
    for (int nextRow = 1; nextRow <= Weeks; ++nextRow) {
        const QDate date = GetDate(firstRow * DaysPerWeek);
        if (nextRow < Weeks && GetDate(nextRow * DaysPerWeek).month() == date.month())
            continue;
        const QRect box{0, GetMargin() + firstRow * height, GetMargin(), (nextRow - firstRow) * height};
        PaintBox(painter, box, palette(), GetMonthColorRole(date));

        const Clipper_t clip{painter, box.adjusted(1, 1, -1, -1)};
        painter.translate(box.bottomLeft());
        painter.rotate(-90);
        painter.drawText(QRect{{}, box.size().transposed()}, Qt::AlignCenter, QLocale{}.toString(date, "MMM yyyy"));
        firstRow = nextRow;
    }
}

} // namespace afx
