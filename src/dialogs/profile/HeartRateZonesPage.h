#pragma once

#include "afx/controls/Ctrl.h"
#include "afx/controls/EditCtrl.h"
#include "afx/dialog/EmbeddedDialog.h"
#include "dialogs/profile/Fields.h"
#include "dialogs/profile/Validation.h"
#include "dialogs/profile/ZoneEditRow.h"
#include "fdb/profile/UserProfileActivity.h"

#include <QPushButton>
#include <QRadioButton>

#include <vector>

namespace ko {

/// The maximum heart rate of one sport and its five zones, shown in beats per minute or in percent: of the heart-rate
/// reserve when the profile has a resting heart rate, else of the maximum. The zones are kept in beats per minute.
///
/// A value is checked when the user leaves its field, and all of them on Validate; a refused value is told in a
/// message box, and the focus goes back to it.
class HeartRateZonesPage_t : public afx::EmbeddedDialog_t {
public:
    static constexpr std::size_t ZoneCount = 5;

    HeartRateZonesPage_t(const fdb::UserProfileActivity_t& activity, ftx::Sport_t sport,
                         RestingHeartRateSource_t restingHeartRate);
    ~HeartRateZonesPage_t() override;

    /// Checks the maximum, then the zones. False when one was refused; the user has been told.
    bool Validate();

    /// In beats per minute, whatever is shown.
    std::vector<fdb::HeartRateZone_t> GetZones() const { return zones_; }
    std::uint8_t GetMaxHeartRate() const { return maxHeartRate_; }
    fdb::HRType_t GetHrType() const { return hrType_; }
    /// The low end of zone 1 while the zones are shown in beats per minute; absent in percent.
    glo::Optional_t<std::uint8_t> GetZone1LowBpm() const;

    /// Names the percent choice after what percent means now.
    void UpdateReserveLabel();

protected:
    void OnInitDialog() override;

private:
    std::uint8_t GetRest() const;
    std::uint8_t GetShownMaximum();
    void ShowZones();
    void StoreZones();
    void OnKindClicked();
    void OnReset();
    bool ValidateMaxHeartRate();
    bool ValidateZones(QWidget* refocus);

    std::vector<fdb::HeartRateZone_t> zones_;
    /// The maximum and resting rate at which the rows last showed `zones_` in percent.
    std::pair<std::uint8_t, std::uint8_t> shownBasis_{};
    std::uint8_t maxHeartRate_;
    afx::EditCtrl_t maxEdit_;
    afx::Ctrl_t<QRadioButton> bpm_;
    afx::Ctrl_t<QRadioButton> percent_;
    afx::Ctrl_t<QPushButton> reset_;
    ZoneTable_t<fdb::HeartRateZone_t, std::uint8_t> rows_;
    fdb::HRType_t hrType_;
    RestingHeartRateSource_t restingHeartRate_;
    bool initialized_ = false;
    Validation_t validation_;
};

} // namespace ko
