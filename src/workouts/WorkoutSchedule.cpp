#include "workouts/WorkoutSchedule.h"

#include "afx/core/Guard.h"
#include "afx/dialog/Layout.h"
#include "workouts/CalendarView.h"
#include "workouts/Strings.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QTextCharFormat>

#include <ctime>

namespace ko {
namespace {

namespace strings = workouts::strings;

constexpr int DaysPerWeek = 7;
constexpr int NoonHour = 12;
/// A calendar page shows up to six weeks, so days of the months on either side.
constexpr int ShownDaysBefore = 14;
constexpr int ShownDaysAfter = 42;

} // namespace

Qt::DayOfWeek ToQtDayOfWeek(int firstDayOfWeek)
{
    return static_cast<Qt::DayOfWeek>((firstDayOfWeek % DaysPerWeek + DaysPerWeek) % DaysPerWeek + 1);
}

QDate ToDate(glo::Time_t time)
{
    const std::tm utc = time.ToUtcTm();
    return QDate{utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday};
}

glo::Time_t ToScheduleTime(QDate date)
{
    return glo::Time_t{date.year(), date.month(), date.day()};
}

glo::Time_t ToCalendarDay(glo::Time_t scheduled)
{
    const QDate date = ToDate(scheduled);
    std::tm noon{};
    noon.tm_year = date.year() - 1900;
    noon.tm_mon = date.month() - 1;
    noon.tm_mday = date.day();
    noon.tm_hour = NoonHour;
    noon.tm_isdst = -1;
    return glo::Time_t{date.year(), date.month(), date.day(), NoonHour, 0, 0, glo::Time_t::GetLocalUtcOffsetAt(noon)};
}

WorkoutSchedule_t::WorkoutSchedule_t(fdb::Workout_t& workout, QWidget* owner)
    : Dialog_t(strings::ScheduleFor, L"WorkoutScheduleDialog", owner), workout_(workout), calendar_("calendar")
{
    for (const glo::Time_t time : workout.GetSchedule())
        chosen_.insert(ToDate(time));
    calendar_.setDateRange(QDate{1971, 1, 1}, QDate{2036, 12, 31});
    calendar_.setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    calendar_.setGridVisible(true);
    SetForm(afx::Column({strings::ScheduleHelp, afx::Grow(calendar_), Buttons()}), afx::Sizing_t::Resizable);

    // A click on the day already selected comes as `clicked` too; keys only move the selection, and Space then
    // counts as the click.
    afx::Connect(calendar_, &QCalendarWidget::clicked, *this, [this](QDate date) { OnSelect(date); });
    afx::Connect(calendar_, &QCalendarWidget::currentPageChanged, *this, [this] { ShowDays(); });
    for (QAbstractItemView* days : calendar_.findChildren<QAbstractItemView*>())
        days->installEventFilter(this);
}

bool WorkoutSchedule_t::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return Dialog_t::eventFilter(watched, event);
    const auto& key = static_cast<const QKeyEvent&>(*event);
    if (key.modifiers() & ~Qt::KeypadModifier)
        return Dialog_t::eventFilter(watched, event);
    switch (key.key()) {
    case Qt::Key_Space:
    case Qt::Key_Select:
        afx::RunGuarded([&] { OnSelect(calendar_.selectedDate()); });
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        afx::RunGuarded([&] { OnOK(); });
        return true;
    default:
        return Dialog_t::eventFilter(watched, event);
    }
}

void WorkoutSchedule_t::OnInitDialog()
{
    ApplyFirstDayOfWeek(calendar_);
    // The month's days on the colour of the dialog's face rather than on that of a text field.
    QPalette month = calendar_.palette();
    month.setColor(QPalette::Base, palette().color(QPalette::Button));
    calendar_.setPalette(month);
    setWindowTitle(afx::Text_t{win::ResourceString_t{strings::ScheduleFor}.Format(workout_.GetName())});
    ShowDays();
}

void WorkoutSchedule_t::OnSelect(QDate date)
{
    if (!chosen_.erase(date))
        chosen_.insert(date);
    ShowDays();
}

void WorkoutSchedule_t::ShowDays()
{
    for (const QDate& date : shownBold_)
        calendar_.setDateTextFormat(date, {});
    shownBold_.clear();
    const QDate first = QDate{calendar_.yearShown(), calendar_.monthShown(), 1};
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    for (auto date = chosen_.lower_bound(first.addDays(-ShownDaysBefore));
         date != chosen_.end() && *date < first.addDays(ShownDaysAfter); ++date) {
        calendar_.setDateTextFormat(*date, bold);
        shownBold_.insert(*date);
    }
}

void WorkoutSchedule_t::OnOK()
{
    fdb::Schedule_t schedule;
    for (const QDate& date : chosen_)
        schedule.insert(ToScheduleTime(date));
    workout_.SetSchedule(std::move(schedule));
    // The views are not updated here: the days reach the database only after the dialog has closed, and the caller
    // updates them then, so an update now would show the days as they were.
    Dialog_t::OnOK();
}

} // namespace ko
