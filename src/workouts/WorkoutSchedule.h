#pragma once

#include "afx/controls/Ctrl.h"
#include "afx/dialog/Dialog.h"
#include "fdb/workout/Workout.h"

#include <QCalendarWidget>
#include <QDate>

#include <set>

namespace ko {

/// The days of one workout on a month calendar, in bold; a click on a day adds it or takes it away. OK writes the
/// days into the workout, which is the caller's copy; storing them is the caller's part.
class WorkoutSchedule_t final : public afx::Dialog_t {
public:
    /// The weeks start on the day of the user's setting.
    explicit WorkoutSchedule_t(fdb::Workout_t& workout, QWidget* owner = nullptr);

    const std::set<QDate>& GetChosenDates() const { return chosen_; }

protected:
    void OnInitDialog() override;
    void OnOK() override;
    /// Space on the calendar adds or takes away the day; Enter presses OK, as in every dialog.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnSelect(QDate date);
    /// Bold for the chosen days of every month on show, those of the neighbouring months included.
    void ShowDays();

    fdb::Workout_t& workout_;
    std::set<QDate> chosen_;
    std::set<QDate> shownBold_;
    afx::Ctrl_t<QCalendarWidget> calendar_;
};

/// The first day of a Qt calendar for a week start that counts from 0 for Monday.
Qt::DayOfWeek ToQtDayOfWeek(int firstDayOfWeek);

/// A planned date in the workout and back: 12:00 UTC of the date, the form in which the workout keeps its schedule and
/// writes it to files. Its day is the UTC date, the same in every time zone.
QDate ToDate(glo::Time_t time);
glo::Time_t ToScheduleTime(QDate date);

/// The workout calendar's day of a planned date, local noon of it, which the database's scheduling calls take by its
/// local date. From UTC+12 eastward 12:00 UTC falls on the next local day, so the workout's form is turned into this
/// one, not passed as it is.
glo::Time_t ToCalendarDay(glo::Time_t scheduled);

} // namespace ko
