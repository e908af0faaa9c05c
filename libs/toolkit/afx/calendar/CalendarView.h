#pragma once

#include "afx/calendar/CalendarDay.h"
#include "afx/core/Guard.h"
#include "glo/Optional.h"
#include "glo/Time.h"

#include <QDate>
#include <QScrollBar>

#include <memory>
#include <utility>
#include <vector>

namespace afx {

/// Noon, local time, of the day on which `time` falls. Every date of a calendar has this form.
glo::Time_t AdjustTime(glo::Time_t time);

QDate ToLocalDate(glo::Time_t time);

/// Six weeks of day cells under a row of day names and beside a column of month names, scrolled by whole weeks.
/// A derived view fills the cells after each LayoutDays and acts on what the user does with the entries.
class CalendarView_t : public Guarded_t<QWidget> {
public:
    static constexpr int Weeks = 6;
    static constexpr int DaysPerWeek = 7;

    explicit CalendarView_t(QWidget* parent = nullptr);

    /// Shows the current month if the grid is still empty, or if the first day of the week has changed. Runs by
    /// itself when the view is first shown.
    virtual void OnUpdate();

    /// Starts the grid with the week that holds the first of the current month.
    void ShowToday();

    /// Stops at the ends of the years that glo::Time_t can hold.
    void ScrollWeeks(int weeks);

    /// The dates of the first and the last cell.
    std::pair<glo::Time_t, glo::Time_t> GetRange() const;

    /// In date order, row by row. The same cells serve for the life of the view.
    const std::vector<std::unique_ptr<CalendarDay_t>>& GetDays() const { return days_; }

    /// The first cell that is not before `time`, which must lie in the shown range.
    CalendarDay_t& GetDay(glo::Time_t time) const;

    bool IsInGrid(QPoint point) const;

    /// The point must be in the grid.
    CalendarDay_t& DayAtPoint(QPoint point) const;

    QSize GetCellSize() const;

protected:
    friend class CalendarDay_t;

    /// What a day's list tells its cell is passed on here; the double click's operation keeps the name the view's own
    /// operations give it, though the cell that calls it speaks of it as the view's "day double click".
    virtual void OnDaySelectionChanged(CalendarDay_t&) {}
    virtual void OnDayDoubleClicked(CalendarDay_t&) {}
    virtual void OnDayDeleteKey(CalendarDay_t&) {}
    virtual void OnDayBeginDrag(CalendarDay_t&, int /*itemIndex*/) {}

    /// Gives the cells their dates, from `firstDay` on, and empties their lists.
    virtual void LayoutDays(glo::Time_t firstDay);

    /// 0 is Monday; the base answers 6, Sunday.
    virtual int GetFirstDayOfWeek() const;

    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    int GetMargin() const;
    QRect GetClientRect() const;
    QDate GetDate(int cell) const;
    void LayoutCells();
    void ShowWeeksFrom(QDate firstDay, int weeks);
    void OnScroll(int action);
    void PaintDayNames(QPainter& painter) const;
    void PaintMonthNames(QPainter& painter) const;

    std::vector<std::unique_ptr<CalendarDay_t>> days_;
    QScrollBar scrollBar_{Qt::Vertical, this};
    glo::Optional_t<int> firstDayOfWeek_; ///< The one that the grid was laid out for.
    QDate firstDayBeforeDrag_;
    int unusedWheelAngle_ = 0;
};

} // namespace afx
