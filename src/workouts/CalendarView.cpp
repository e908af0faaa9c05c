#include "workouts/CalendarView.h"

#include "accounts/Database.h"
#include "afx/calendar/CalendarView.h"
#include "glo/win/DebugServer.h"
#include "glo/win/LocalizedTime.h"
#include "shell/trees/AbstractTree.h"
#include "workouts/WorkoutSchedule.h"

#include <QEvent>
#include <QSignalBlocker>
#include <QTextCharFormat>
#include <QVBoxLayout>

namespace ko {
namespace {

constexpr int DaysPerWeek = 7;
/// A palette whose base is darker than this is dark.
constexpr int DarkBaseLightness = 128;
constexpr QRgb WeekendOnDark = 0xFFFF7A7A;
constexpr int ShownDays = 6 * DaysPerWeek;

glo::Time_t LocalTime(QDate date, int hour, int minute, int second)
{
    std::tm fields{};
    fields.tm_year = date.year() - 1900;
    fields.tm_mon = date.month() - 1;
    fields.tm_mday = date.day();
    fields.tm_hour = hour;
    fields.tm_min = minute;
    fields.tm_sec = second;
    fields.tm_isdst = -1;
    return glo::Time_t{
        date.year(), date.month(), date.day(), hour, minute, second, glo::Time_t::GetLocalUtcOffsetAt(fields)};
}

/// A time in the debug log: its local date and time of day in the user's formats, each followed by a blank.
std::wstring LogText(glo::Time_t time)
{
    const win::LocalizedTime_t local{time};
    return local.FormatDate() + L" " + local.FormatTime() + L" ";
}

win::DebugServer_t& Log()
{
    return win::DebugServer_t::Instance();
}

} // namespace

void ApplyFirstDayOfWeek(QCalendarWidget& calendar)
{
    // The first day is a setting of the account: with none open, as before the first account, the weeks stay as
    // they are.
    if (!Database_t::Instance().IsUserOpen())
        return;
    const Qt::DayOfWeek first = ToQtDayOfWeek(std::min(Database_t::Instance().GetWeekStartDay(), DaysPerWeek - 1));
    if (calendar.firstDayOfWeek() != first)
        calendar.setFirstDayOfWeek(first);
}

std::pair<glo::Time_t, glo::Time_t> GetLocalDayBounds(QDate date)
{
    return {LocalTime(date, 0, 0, 0), LocalTime(date, 23, 59, 59)};
}

MonthCalCtrl_t::MonthCalCtrl_t()
{
    setObjectName("monthCalendar");
    // Qt's calendar runs no timer of its own and marks no today, so there is no redraw to hold back until the date
    // changes; and it is made and set up on the user-interface thread alone, so its setting up takes no lock.
    // Days alone, without the week numbers that Qt puts in front of each row by default.
    setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    setDateRange(afx::ToLocalDate(glo::Time_t{1971, 1, 1, 0, 0, 0}),
                 afx::ToLocalDate(glo::Time_t{2036, 12, 31, 0, 0, 0}));
    ColourWeekend();
}

void MonthCalCtrl_t::changeEvent(QEvent* event)
{
    QCalendarWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        ColourWeekend();
}

void MonthCalCtrl_t::ColourWeekend()
{
    const bool dark = palette().color(QPalette::Base).lightness() < DarkBaseLightness;
    QTextCharFormat weekend;
    weekend.setForeground(dark ? QColor{WeekendOnDark} : QColor{Qt::red});
    for (const Qt::DayOfWeek day : {Qt::Saturday, Qt::Sunday})
        setWeekdayTextFormat(day, weekend);
}

std::pair<QDate, QDate> MonthCalCtrl_t::GetShownDates() const
{
    const QDate firstOfMonth{yearShown(), monthShown(), 1};
    // Qt puts a whole week of the month before when the month starts on the first day of the week.
    int before = (firstOfMonth.dayOfWeek() - firstDayOfWeek() + DaysPerWeek) % DaysPerWeek;
    if (before == 0)
        before = DaysPerWeek;
    const QDate first = firstOfMonth.addDays(-before);
    return {first, first.addDays(ShownDays - 1)};
}

CalendarView_t::CalendarView_t(TreeSource_t tree, QWidget* parent) : Guarded_t(parent), tree_(std::move(tree))
{
    setObjectName("historyCalendar");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(&calendar_);
    // A click on the day already selected comes as `clicked` too, and Enter or a double click on a day as
    // `activated`: either picks the day. Paging changes the weeks on show, and only then are the bold days read
    // again: a day picked within the weeks on show leaves them as they are, and a change of the data comes through
    // OnUpdate.
    afx::Connect(calendar_, &QCalendarWidget::clicked, *this, [this](QDate date) { OnSelect(date); });
    afx::Connect(calendar_, &QCalendarWidget::activated, *this, [this](QDate date) { OnSelect(date); });
    afx::Connect(calendar_, &QCalendarWidget::currentPageChanged, *this, [this] { OnSelectChange(); });
    ShowMonthOnFace();
    Document_t::Instance().AddView(*this);
}

void CalendarView_t::ShowMonthOnFace()
{
    QPalette month = calendar_.palette();
    month.setColor(QPalette::Base, palette().color(QPalette::Button));
    calendar_.setPalette(month);
}

void CalendarView_t::changeEvent(QEvent* event)
{
    Guarded_t::changeEvent(event);
    // The month's own colour does not follow the view's palette by itself, as when the desktop turns dark.
    if (event->type() == QEvent::PaletteChange)
        ShowMonthOnFace();
}

CalendarView_t::~CalendarView_t()
{
    Document_t::Instance().RemoveView(*this);
}

void CalendarView_t::showEvent(QShowEvent* event)
{
    Guarded_t::showEvent(event);
    // While another layout was shown the updates passed this view by; it catches up as soon as the history layout
    // comes back, rather than showing the old day and bold days until the next change.
    afx::RunGuarded([this] { OnUpdate(); });
}

void CalendarView_t::OnUpdate()
{
    // Hidden, the history layout is not the one shown; with no account open there is nothing to read.
    if (!isVisible() || !Database_t::Instance().IsUserOpen())
        return;
    win::DebugServer_t& log = Log();
    log << "ko::CalendarView_t::OnUpdate\n";
    ApplyFirstDayOfWeek(calendar_);
    if (const glo::Optional_t<glo::Time_t> start = tree_().GetSelectedStartTime()) {
        if (log.IsEnabled())
            log << "UpdateSelectedDay: Node Start Time: " << LogText(*start) << "\n";
        {
            // The move alone; the weeks on show are read again below, once, whichever month they are in.
            const QSignalBlocker quiet{calendar_};
            calendar_.setSelectedDate(afx::ToLocalDate(*start));
        }
        DebugMonthRange();
        log << "On Update Before MCN_SELCHANGE\n";
        OnSelectChange();
        log << "On Update After MCN_SELCHANGE\n";
        DebugMonthRange();
    } else {
        UpdateDatesRange();
    }
    log << "ko:: End ko::CalendarView_t::OnUpdate\n";
}

void CalendarView_t::OnSelectChange()
{
    Log() << "OnSelectChange: Begin\n";
    UpdateDatesRange();
    Log() << "OnSelectChange: End\n";
}

void CalendarView_t::DebugMonthRange() const
{
    win::DebugServer_t& log = Log();
    if (!log.IsEnabled())
        return;
    const auto [firstDate, lastDate] = calendar_.GetShownDates();
    log << "ko::CalendarView_t::DebugMonthRange: Month Start: " << LogText(GetLocalDayBounds(firstDate).first) << "\n";
    log << "ko::CalendarView_t::DebugMonthRange: Month End: " << LogText(GetLocalDayBounds(lastDate).second) << "\n";
}

void CalendarView_t::UpdateDatesRange()
{
    win::DebugServer_t& log = Log();
    log << "UpdateDatesRange: Begin\n";
    const auto [firstDate, lastDate] = calendar_.GetShownDates();
    const glo::Time_t from = GetLocalDayBounds(firstDate).first;
    const glo::Time_t to = GetLocalDayBounds(lastDate).second;
    if (log.IsEnabled()) {
        log << "UpdateDatesRange: Month Start: " << LogText(from) << "\n";
        log << "UpdateDatesRange: Month End: " << LogText(to) << "\n";
    }
    std::set<QDate> bold;
    for (const glo::Time_t start : Database_t::Instance().GetActivityStartTimes(from, to))
        bold.insert(afx::ToLocalDate(start));

    for (const QDate& date : bold_)
        if (!bold.contains(date))
            calendar_.setDateTextFormat(date, {});
    QTextCharFormat format;
    format.setFontWeight(QFont::Bold);
    for (const QDate& date : bold)
        calendar_.setDateTextFormat(date, format);
    bold_ = std::move(bold);
    log << "UpdateDatesRange: End\n";
}

void CalendarView_t::OnSelect(QDate date)
{
    const auto [from, to] = GetLocalDayBounds(date);
    Database_t& database = Database_t::Instance();
    const fds::NodeSet_t nodes = database.GetActivityNodesInRange(from, to);
    if (nodes.empty())
        return;
    const fds::NodePtr_t& first = *nodes.begin();
    AbstractTree_t& tree = tree_();
    // Only the folders and the week that hold the activity are opened.
    tree.Refresh(nullptr, database.GetAncestorNodes(*first));
    tree.SelectNode(glo::MakeSmart<TreeNode_t>(first));
    tree.UpdateNodeSelect();
}

} // namespace ko
