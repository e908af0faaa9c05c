#include "dialogs/profile/HeartRateZonesPage.h"

#include "dialogs/Strings.h"
#include "fdb/profile/Defaults.h"
#include "fdb/profile/ProfileChecks.h"

#include <algorithm>
#include <cmath>

namespace ko {
namespace {

constexpr double LowestBpm = 30;
constexpr double HighestBpm = 240;
constexpr double FullPercent = 100;
constexpr std::uint8_t DefaultMaxHeartRate = 185;
constexpr std::uint8_t NoZoneTop = 240;

/// The zones of "Reset To Defaults", in percent.
constexpr fdb::HeartRateZone_t ResetPercents[]{{50, 60}, {60, 70}, {70, 80}, {80, 90}, {90, 100}};

std::uint8_t ToByte(double value)
{
    return static_cast<std::uint8_t>(std::clamp(std::round(value), 0.0, 255.0));
}

std::uint8_t PercentToBpm(std::uint8_t percent, std::uint8_t maximum, std::uint8_t rest)
{
    return ToByte(rest + percent * (maximum - rest) / FullPercent);
}

/// A maximum that is not above the resting rate leaves no reserve to take a share of: everything is 0 percent.
std::uint8_t BpmToPercent(std::uint8_t bpm, std::uint8_t maximum, std::uint8_t rest)
{
    if (maximum <= rest || bpm <= rest)
        return 0;
    return ToByte((bpm - rest) * FullPercent / (maximum - rest));
}

std::vector<fdb::HeartRateZone_t> InitialZones(const fdb::UserProfileActivity_t& activity, ftx::Sport_t sport)
{
    std::vector<fdb::HeartRateZone_t> zones;
    if (activity.heartRateZones.GetBoundaries().size() > HeartRateZonesPage_t::ZoneCount)
        zones = activity.heartRateZones.GetZones();
    else
        std::ranges::copy(fdb::DefaultSportValues(sport).heartRateZones, std::back_inserter(zones));
    // The page shows and stores five zones. Zones past the fifth, as a unit's sport file can bring, are dropped here
    // rather than kept unseen: the maximum is checked against the top of the last zone, and a top that no row shows
    // would refuse a maximum that the user could not put right on the page.
    zones.resize(HeartRateZonesPage_t::ZoneCount);
    return zones;
}

} // namespace

HeartRateZonesPage_t::HeartRateZonesPage_t(const fdb::UserProfileActivity_t& activity, ftx::Sport_t sport,
                                           RestingHeartRateSource_t restingHeartRate)
    : ZonesPage_t({.page = "heartRateZones",
                   .limit = "maxHeartRate",
                   .limitOptions = {.decimals = 0, .minimum = LowestBpm, .maximum = HighestBpm},
                   .absolute = "bpm",
                   .absoluteText = dialogs::strings::Bpm,
                   .percent = "percent",
                   .percentText = dialogs::strings::Percent,
                   .reset = "resetHeartRateZones"}),
      zones_(InitialZones(activity, sport)),
      maxHeartRate_(activity.maximumHeartRate.GetOr(DefaultMaxHeartRate)),
      rows_(ZoneCount, "zone", LowestBpm, HighestBpm),
      hrType_(activity.heartRateType.GetOr(fdb::HRType_t::BeatsPerMinute)),
      restingHeartRate_(std::move(restingHeartRate))
{
    SetUpForm(rows_, dialogs::strings::HeartRateZones, dialogs::strings::MaxHeartRate);
}

HeartRateZonesPage_t::~HeartRateZonesPage_t() = default;

void HeartRateZonesPage_t::OnInitDialog()
{
    limit_.SetValue(maxHeartRate_);
    absolute_.setChecked(hrType_ == fdb::HRType_t::BeatsPerMinute);
    percent_.setChecked(hrType_ != fdb::HRType_t::BeatsPerMinute);
    initialized_ = true;
    UpdateReserveLabel();
    ShowZones();
}

glo::Optional_t<std::uint8_t> HeartRateZonesPage_t::GetZone1LowBpm() const
{
    if (hrType_ != fdb::HRType_t::BeatsPerMinute || zones_.empty())
        return {};
    return zones_.front().low;
}

void HeartRateZonesPage_t::UpdateReserveLabel()
{
    if (!initialized_)
        return;
    const glo::Optional_t<std::uint8_t> rest = restingHeartRate_();
    afx::SetText(percent_, rest && *rest != 0 ? dialogs::strings::PercentOfReserve : dialogs::strings::Percent);
}

std::uint8_t HeartRateZonesPage_t::GetRest() const
{
    return restingHeartRate_().GetOr(0);
}

std::uint8_t HeartRateZonesPage_t::GetShownMaximum()
{
    return SettleValue<std::uint8_t>(limit_);
}

void HeartRateZonesPage_t::ShowZones()
{
    // The ranges always follow the kind on show, so that no shown value is clamped to the other kind's range.
    const bool inBpm = hrType_ == fdb::HRType_t::BeatsPerMinute;
    std::vector<fdb::HeartRateZone_t> shown = zones_;
    if (!inBpm) {
        const std::uint8_t maximum = GetShownMaximum();
        const std::uint8_t rest = GetRest();
        for (auto& zone : shown)
            zone = {BpmToPercent(zone.low, maximum, rest), BpmToPercent(zone.high, maximum, rest)};
    }
    rows_.SetRanges(inBpm ? LowestBpm : 0, inBpm ? HighestBpm : FullPercent);
    rows_.Show(shown);
    shownBasis_ = {GetShownMaximum(), GetRest()};
    // The checks of the maximum and of the resting rate read the stored zones: a zone shown at a limit of its field
    // is taken as shown, or no edit could satisfy them.
    StoreZones();
}

void HeartRateZonesPage_t::StoreZones()
{
    const std::uint8_t maximum = GetShownMaximum();
    const std::uint8_t rest = GetRest();
    const bool inBpm = hrType_ == fdb::HRType_t::BeatsPerMinute;
    zones_ = rows_.TakeEdits(zones_, inBpm || shownBasis_ == std::pair{maximum, rest},
                             [&](std::uint8_t shown) { return inBpm ? shown : PercentToBpm(shown, maximum, rest); });
    shownBasis_ = {maximum, rest};
}

void HeartRateZonesPage_t::TakeShownKind()
{
    hrType_ = absolute_.isChecked() ? fdb::HRType_t::BeatsPerMinute : fdb::HRType_t::PercentMax;
}

void HeartRateZonesPage_t::OnReset()
{
    const std::uint8_t maximum = GetShownMaximum();
    const std::uint8_t rest = GetRest();
    zones_.clear();
    for (const auto& zone : ResetPercents)
        zones_.push_back({PercentToBpm(zone.low, maximum, rest), PercentToBpm(zone.high, maximum, rest)});
    percent_.setChecked(true);
    hrType_ = fdb::HRType_t::PercentMax;
    ShowZones();
}

bool HeartRateZonesPage_t::ValidateLimit()
{
    const Validation_t::Hold_t hold{validation_};
    const std::uint8_t value = GetShownMaximum();
    const std::uint8_t top = zones_.empty() ? NoZoneTop : zones_.back().high;
    const std::wstring message = fdb::MaxHeartRateErrorText(value, hrType_, top, restingHeartRate_());
    if (!message.empty()) {
        limit_.SetValue(maxHeartRate_);
        ShowWarning(message);
        RefocusControl(&limit_);
    } else {
        maxHeartRate_ = value;
    }
    return message.empty();
}

bool HeartRateZonesPage_t::ValidateZones(QWidget* refocus)
{
    // A refused table shows the kept zones again.
    return AcceptZones(
        rows_, refocus,
        [this](const std::vector<fdb::HeartRateZone_t>& zones) {
            return fdb::HeartRateZonesErrorText(zones, hrType_, maxHeartRate_, restingHeartRate_());
        },
        [this] { ShowZones(); });
}

} // namespace ko
