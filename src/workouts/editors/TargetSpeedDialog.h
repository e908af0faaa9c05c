#pragma once

#include "dialogs/profile/SpeedZoneRow.h"
#include "workouts/editors/TargetDialog.h"

namespace ko {

/// One of the ten speed zones of the workout's sport, or a custom range shown as a pace or as a speed in the
/// user's units and held in metres per second. Switching between pace and speed converts the range through metres
/// per second. With nautical miles, which have no pace, only the speed form is offered.
class TargetSpeedDialog_t final : public TargetDialog_t {
public:
    /// The profile is copied; throws glo::OutOfRange_t when it has no settings for the sport (Other for a sport
    /// that is neither Running nor Biking).
    TargetSpeedDialog_t(const fdb::TargetSpeed_t& target, const fdb::UserProfileData_t& profile, ftx::Sport_t sport);

    std::wstring GetDescription() override;
    glo::AutoPtr_t<fdb::Target_t> CreateTarget() override;

private:
    void OnZoneChanged();
    void OnUnitsChanged();
    /// Between the controls of the current form and the held speeds.
    void StoreRange();
    void ShowRange();
    bool IsSpeed() const { return kind_ == fdb::SpeedType_t::Speed; }
    /// The name of a zone of the sport; empty when it has none, or when the profile lists fewer zones.
    std::wstring GetZoneName(int zone) const;

    int zone_;
    fdb::SpeedType_t kind_ = fdb::SpeedType_t::Pace;
    fdb::SpeedZone_t range_;
    ftx::Sport_t sport_;
    fdb::UserProfileData_t profile_;

    afx::Ctrl_t<QLabel> zoneLabel_;
    afx::ComboBox_t<int> zones_;
    QWidget custom_; ///< What a custom range shows.
    /// The custom range's pickers and fields are those of a speed zone of the profile, which follow the same limits
    /// and conversions; an end left as shown gives its held speed back unrounded when that lies within the limits.
    SpeedZoneRow_t row_;
    afx::Ctrl_t<QLabel> to_;
    afx::ComboBox_t<fdb::SpeedType_t> kinds_;
};

} // namespace ko
