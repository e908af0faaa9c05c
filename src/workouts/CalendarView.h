#pragma once

#include "afx/core/Guard.h"
#include "glo/Time.h"
#include "shell/Document.h"

#include <QCalendarWidget>
#include <QDate>

#include <functional>
#include <set>

namespace ko {

class AbstractTree_t;

/// Starts the calendar's weeks on the user's day, counted from 0 for Monday.
void ApplyFirstDayOfWeek(QCalendarWidget& calendar);

/// The local start and end of a calendar date: 00:00:00 and 23:59:59.
std::pair<glo::Time_t, glo::Time_t> GetLocalDayBounds(QDate date);

/// The month calendar of the history layout.
class MonthCalCtrl_t final : public QCalendarWidget {
public:
    MonthCalCtrl_t();

    /// The first and the last day of the grid, which shows parts of the neighbouring months.
    std::pair<QDate, QDate> GetShownDates() const;

protected:
    void changeEvent(QEvent* event) override;

private:
    /// The weekend's red, which Qt gives the weekend by default, lighter on a dark palette so that it stands out
    /// from it.
    void ColourWeekend();
};

/// The month calendar above the history tree. Days on which an activity starts are bold; the calendar follows the
/// day of the tree's selection, and a click on a day selects that day's first activity in the tree.
class CalendarView_t final : public afx::Guarded_t<QWidget>, private ViewIntf_t {
public:
    /// The history tree, which may be made after the view.
    using TreeSource_t = std::function<AbstractTree_t&()>;

    CalendarView_t(TreeSource_t tree, QWidget* parent = nullptr);
    ~CalendarView_t() override;

    void OnUpdate() override;

    MonthCalCtrl_t& GetCalendar() { return calendar_; }
    /// The bold days of the weeks on show.
    const std::set<QDate>& GetBoldDates() const { return bold_; }

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    /// The weeks on show changed: the user paged, or the selection moved to another month.
    void OnSelectChange();
    void UpdateDatesRange();
    void OnSelect(QDate date);
    /// The month's days on the colour of the window's face rather than on that of a text field.
    void ShowMonthOnFace();
    /// Writes the first and the last day on show to the debug log.
    void DebugMonthRange() const;

    TreeSource_t tree_;
    MonthCalCtrl_t calendar_;
    std::set<QDate> bold_;
};

} // namespace ko
