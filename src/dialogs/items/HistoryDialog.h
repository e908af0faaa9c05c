#pragma once

#include "accounts/Views.h"
#include "afx/controls/ComboBox.h"
#include "afx/controls/Ctrl.h"
#include "afx/controls/DateTimeCtrl.h"
#include "afx/controls/EditCtrl.h"
#include "afx/controls/Static.h"
#include "afx/dialog/Dialog.h"
#include "glo/Time.h"

#include <QTimeEdit>

#include <string>

namespace ko {

/// The offset from UTC in which the user wants to see times: the computer's time zone when the setting
/// "UseLocalTime" holds, else the fixed "UserUtcOffset". The settings are read at every call.
class HistoryUserUtcOffset_t final : public glo::UserUtcOffsetBase_t {
public:
    glo::TimeSpan_t GetUtcOffset(const glo::Time_t& time) const override;
    glo::TimeSpan_t GetUtcOffset(const std::tm& shownFields) const override;
};

/// "Activity Properties": an activity that no device recorded, entered by hand. On OK it is stored, with one lap, in
/// the folder that is selected in the history tree (the week's folder for a week, else "My Activities"), and shown
/// selected there.
class HistoryDialog_t : public afx::NoRegDialog_t {
public:
    /// `views` shows the new activity; it may be null.
    HistoryDialog_t(glo::Time_t startTime, const std::wstring& caption, ViewsIntf_t* views, QWidget* owner = nullptr);

protected:
    void OnInitDialog() override;
    void OnOK() override;

private:
    void OnStartTimeChange();
    afx::DateTimeCtrl_t::Zone_t GetZone() const;

    HistoryUserUtcOffset_t offsets_;
    ViewsIntf_t* views_;
    glo::Time_t startTime_;
    afx::DateTimeCtrl_t start_{"start", offsets_};
    afx::Ctrl_t<QTimeEdit> totalTime_{"totalTime"};
    afx::EditCtrl_t distance_;
    afx::Static_t distanceUnit_{"distanceUnit"};
    afx::ComboBox_t<int> sport_{"sport"};
    afx::EditCtrl_t calories_;
    afx::EditCtrl_t averageHeartRate_;
    afx::EditCtrl_t maximumHeartRate_;
    afx::EditCtrl_t maximumSpeed_;
    afx::Static_t speedUnit_{"speedUnit"};
};

} // namespace ko
