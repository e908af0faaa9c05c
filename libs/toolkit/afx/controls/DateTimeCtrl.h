#pragma once

#include "afx/controls/Ctrl.h"
#include "glo/Optional.h"
#include "glo/Time.h"

#include <QDateTimeEdit>

namespace afx {

/// A date picker and a time picker ("date" and "time") that together edit one instant.
class DateTimeCtrl_t : public QWidget {
public:
    enum class Zone_t { System, UserOffset };

    /// `offsets` says which offset from UTC the fields are in, and must outlive the control.
    DateTimeCtrl_t(const char* name, const glo::UserUtcOffsetBase_t& offsets);

    /// SetRange, SetFormat and SetTime in one.
    void Init(Zone_t zone, glo::Time_t minimum, glo::Time_t maximum, glo::Time_t value);

    void SetRange(Zone_t zone, glo::Time_t minimum, glo::Time_t maximum);

    /// The user's time format, followed by "UTC" when the offset at `value` is zero.
    void SetFormat(glo::Optional_t<glo::Time_t> value);

    void SetTime(Zone_t zone, glo::Time_t value);

    /// Never outside the range.
    glo::Time_t GetTime() const;

    /// Runs when the user changes either picker.
    void OnChange(const std::function<void()>& handler);

private:
    QDateTime ToFields(Zone_t zone, glo::Time_t time) const;

    const glo::UserUtcOffsetBase_t& offsets_;
    glo::Time_t minimum_{0};
    glo::Time_t maximum_{glo::Time_t::MaxSeconds};
    Ctrl_t<QDateEdit> date_{"date"};
    Ctrl_t<QTimeEdit> time_{"time"};
};

} // namespace afx
