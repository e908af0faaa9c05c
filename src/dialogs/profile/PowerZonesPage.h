#pragma once

#include "afx/controls/Ctrl.h"
#include "afx/controls/EditCtrl.h"
#include "afx/dialog/EmbeddedDialog.h"
#include "dialogs/profile/Validation.h"
#include "dialogs/profile/ZoneEditRow.h"
#include "fdb/profile/UserProfileActivity.h"

#include <QPushButton>
#include <QRadioButton>

#include <vector>

namespace ko {

/// The functional threshold power (FTP) of biking and its seven power zones, shown in watts or in percent of the FTP.
/// The zones are kept in watts; they are checked when the user leaves a field and on Validate.
class PowerZonesPage_t : public afx::EmbeddedDialog_t {
public:
    static constexpr std::size_t ZoneCount = 7;

    explicit PowerZonesPage_t(const fdb::UserProfileActivity_t& activity);
    ~PowerZonesPage_t() override;

    /// Checks the FTP, then the zones. False when one was refused; the user has been told.
    bool Validate();

    /// In watts, whatever is shown.
    std::vector<fdb::PowerZone_t> GetZones() const { return zones_; }
    std::uint16_t GetFtp() const { return ftp_; }
    fdb::PowerType_t GetPowerType() const { return powerType_; }

protected:
    void OnInitDialog() override;

private:
    bool InWatts() const { return powerType_ == fdb::PowerType_t::Watts; }
    std::uint16_t GetShownFtp();
    void SetRanges(std::uint16_t ftp);
    void ShowZones();
    void StoreZones();
    void OnKindClicked();
    void OnReset();
    bool ValidateFtp();
    bool ValidateZones(QWidget* refocus);

    std::vector<fdb::PowerZone_t> zones_;
    /// The FTP at which the rows last showed `zones_` in percent.
    std::uint16_t shownFtp_ = 0;
    std::uint16_t ftp_;
    afx::EditCtrl_t ftpEdit_;
    afx::Ctrl_t<QRadioButton> watts_;
    afx::Ctrl_t<QRadioButton> percent_;
    afx::Ctrl_t<QPushButton> reset_;
    ZoneTable_t<fdb::PowerZone_t, std::uint16_t> rows_;
    fdb::PowerType_t powerType_;
    Validation_t validation_;
};

} // namespace ko
