#pragma once

#include "dialogs/profile/Fields.h"
#include "dialogs/profile/ZoneEditRow.h"
#include "dialogs/profile/ZonesPage.h"
#include "fdb/profile/UserProfileActivity.h"

#include <vector>

namespace ko {

/// The maximum heart rate of one sport and its five zones, shown in beats per minute or in percent: of the heart-rate
/// reserve when the profile has a resting heart rate, else of the maximum. The zones are kept in beats per minute.
class HeartRateZonesPage_t : public ZonesPage_t {
public:
    static constexpr std::size_t ZoneCount = 5;

    HeartRateZonesPage_t(const fdb::UserProfileActivity_t& activity, ftx::Sport_t sport,
                         RestingHeartRateSource_t restingHeartRate);
    ~HeartRateZonesPage_t() override;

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
    void TakeShownKind() override;
    void ShowZones() override;
    void StoreZones() override;
    void OnReset() override;
    bool ValidateLimit() override;
    bool ValidateZones(QWidget* refocus) override;

    std::vector<fdb::HeartRateZone_t> zones_;
    /// The maximum and resting rate at which the rows last showed `zones_` in percent.
    std::pair<std::uint8_t, std::uint8_t> shownBasis_{};
    std::uint8_t maxHeartRate_;
    ZoneTable_t<fdb::HeartRateZone_t, std::uint8_t> rows_;
    fdb::HRType_t hrType_;
    RestingHeartRateSource_t restingHeartRate_;
    bool initialized_ = false;
};

} // namespace ko
