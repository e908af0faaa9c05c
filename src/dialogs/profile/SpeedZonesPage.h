#pragma once

#include "afx/controls/Ctrl.h"
#include "afx/dialog/EmbeddedDialog.h"
#include "dialogs/profile/SpeedZoneRow.h"
#include "dialogs/profile/Validation.h"
#include "fdb/profile/UserProfileActivity.h"

#include <QRadioButton>

#include <memory>
#include <vector>

namespace ko {

/// The ten speed zones of one sport, each with a name, shown as paces or as speeds. The zones are kept in metres per
/// second; they are checked when the user leaves a field and on Validate.
class SpeedZonesPage_t : public afx::EmbeddedDialog_t {
public:
    static constexpr std::size_t ZoneCount = 10;

    SpeedZonesPage_t(const fdb::UserProfileActivity_t& activity, ftx::Sport_t sport);
    ~SpeedZonesPage_t() override;

    /// False when the zones overlap; the user has been told.
    bool Validate();

    std::vector<fdb::SpeedZone_t> GetZones() const { return zones_; }
    fdb::SpeedType_t GetSpeedType() const { return speedType_; }
    bool IsPace() const { return speedType_ == fdb::SpeedType_t::Pace; }

protected:
    void OnInitDialog() override;

private:
    std::vector<fdb::SpeedZone_t> ReadRows();
    void WriteRows(const std::vector<fdb::SpeedZone_t>& zones);
    void OnKindClicked();
    bool ValidateZones(QWidget* refocus);

    std::vector<fdb::SpeedZone_t> zones_;
    afx::Ctrl_t<QRadioButton> pace_{"pace"};
    afx::Ctrl_t<QRadioButton> speed_{"speed"};
    std::vector<std::unique_ptr<SpeedZoneRow_t>> rows_;
    fdb::SpeedType_t speedType_;
    bool initialized_ = false;
    Validation_t validation_;
};

} // namespace ko
