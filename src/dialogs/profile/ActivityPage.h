#pragma once

#include "afx/controls/Ctrl.h"
#include "afx/controls/EditCtrl.h"
#include "afx/controls/Static.h"
#include "afx/dialog/PropertySheet.h"
#include "dialogs/profile/Fields.h"
#include "dialogs/profile/HeartRateZonesPage.h"
#include "dialogs/profile/PowerZonesPage.h"
#include "dialogs/profile/SpeedZonesPage.h"
#include "fdb/profile/UserProfileActivity.h"

#include <QComboBox>
#include <QPushButton>
#include <QStackedWidget>

#include <memory>

namespace ko {

/// The tab of one sport in the profile sheet: its gear weight, its zones (heart rate, speed and, for biking, power,
/// one kind at a time) and, for biking, its bikes. It edits a copy of the sport's settings, which Apply completes.
class ActivityPage_t : public afx::PropertyPage_t {
public:
    ActivityPage_t(const char* name, const win::String_t& caption, const fdb::UserProfileActivity_t& activity,
                   RestingHeartRateSource_t restingHeartRate);
    ~ActivityPage_t() override;

    /// Checks the zones of every kind and takes all values into the copy. False when a value was refused; the user has
    /// been told.
    bool Apply();

    /// The copy's sport, Other when it names none.
    ftx::Sport_t GetSport() const { return activity_.GetSportOrOther(); }
    const fdb::UserProfileActivity_t& GetActivity() const { return activity_; }

    HeartRateZonesPage_t& GetHeartRatePage() { return heartRate_; }
    void UpdateReserveLabel() { heartRate_.UpdateReserveLabel(); }

protected:
    void OnInitDialog() override;

private:
    bool IsBiking() const { return activity_.sport == glo::Optional_t{ftx::Sport_t::Biking}; }
    void OnZonesChosen();
    void OnBikes();

    fdb::UserProfileActivity_t activity_;
    afx::EditCtrl_t gearWeight_;
    afx::Static_t weightUnit_{"gearWeightUnit"};
    HeartRateZonesPage_t heartRate_;
    SpeedZonesPage_t speed_;
    std::unique_ptr<PowerZonesPage_t> power_;
    afx::Ctrl_t<QComboBox> zones_{"zoneKind"};
    afx::Ctrl_t<QPushButton> bikes_;
    afx::Ctrl_t<QStackedWidget> zonePages_{"zonePages"};
};

} // namespace ko
