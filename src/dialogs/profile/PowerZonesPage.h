#pragma once

#include "dialogs/profile/ZoneEditRow.h"
#include "dialogs/profile/ZonesPage.h"
#include "fdb/profile/UserProfileActivity.h"

#include <vector>

namespace ko {

/// The functional threshold power (FTP) of biking and its seven power zones, shown in watts or in percent of the FTP.
/// The zones are kept in watts.
class PowerZonesPage_t : public ZonesPage_t {
public:
    static constexpr std::size_t ZoneCount = 7;

    explicit PowerZonesPage_t(const fdb::UserProfileActivity_t& activity);
    ~PowerZonesPage_t() override;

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
    void TakeShownKind() override;
    void ShowZones() override;
    void StoreZones() override;
    void OnReset() override;
    bool ValidateLimit() override;
    bool ValidateZones(QWidget* refocus) override;

    std::vector<fdb::PowerZone_t> zones_;
    /// The FTP at which the rows last showed `zones_` in percent.
    std::uint16_t shownFtp_ = 0;
    std::uint16_t ftp_;
    ZoneTable_t<fdb::PowerZone_t, std::uint16_t> rows_;
    fdb::PowerType_t powerType_;
};

} // namespace ko
