#pragma once

#include "glo/Time.h"

#include <QLabel>
#include <QListWidget>

namespace afx {

class CalendarView_t;

/// The background that tells neighbouring months apart.
QPalette::ColorRole GetMonthColorRole(QDate date);

/// One cell of a calendar: the day's number above a sorted list of entries. It passes what the user does in the list
/// on to its view, and decides nothing itself.
class CalendarDay_t : public QWidget {
public:
    explicit CalendarDay_t(CalendarView_t& view);

    /// Noon of the day, local time.
    glo::Time_t GetDate() const { return noon_; }

    /// Turns the cell into another day, with an empty list. The view hears nothing of the selection that is lost.
    void SetDate(glo::Time_t noon);

    QListWidget& GetList() { return list_; }
    const QListWidget& GetList() const { return list_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    class List_t : public QListWidget {
    public:
        List_t(CalendarDay_t& day, CalendarView_t& view);

    protected:
        void mousePressEvent(QMouseEvent* event) override;
        void mouseDoubleClickEvent(QMouseEvent* event) override;
        void keyPressEvent(QKeyEvent* event) override;
        void startDrag(Qt::DropActions actions) override;

    private:
        CalendarDay_t& day_;
        CalendarView_t& view_;
    };

    glo::Time_t noon_;
    QLabel number_;
    List_t list_;
};

} // namespace afx
