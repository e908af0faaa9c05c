#include "dialogs/profile/PowerZonesPage.h"

#include "afx/dialog/FieldLeft.h"
#include "dialogs/Strings.h"
#include "dialogs/profile/Fields.h"
#include "fdb/profile/Defaults.h"
#include "fdb/profile/ProfileChecks.h"

#include <QApplication>

namespace ko {
namespace {

constexpr int FtpDigits = 5;

/// The zones of "Reset To Defaults", in percent of the FTP.
constexpr fdb::PowerZone_t ResetPercents[]{{25, 55}, {55, 75}, {75, 90}, {90, 105}, {105, 120}, {120, 150}, {150, 200}};

std::vector<fdb::PowerZone_t> InitialZones(const fdb::UserProfileActivity_t& activity)
{
    std::vector<fdb::PowerZone_t> zones;
    if (activity.powerData && activity.powerData->zones.GetBoundaries().size() > PowerZonesPage_t::ZoneCount)
        zones = activity.powerData->zones.GetZones();
    else
        zones = fdb::MakeDefaultPowerData().zones.GetZones();
    zones.resize(PowerZonesPage_t::ZoneCount);
    return zones;
}

} // namespace

PowerZonesPage_t::PowerZonesPage_t(const fdb::UserProfileActivity_t& activity)
    : EmbeddedDialog_t("powerZones"),
      zones_(InitialZones(activity)),
      ftp_(activity.powerData ? activity.powerData->functionalThresholdPower
                              : fdb::MakeDefaultPowerData().functionalThresholdPower),
      ftpEdit_("ftp", {.decimals = 0, .minimum = fdb::MinFtp, .maximum = fdb::MaxFtp}),
      watts_("watts", dialogs::strings::Watts),
      percent_("percentOfFtp", dialogs::strings::PercentOfFtp),
      reset_("resetPowerZones", dialogs::strings::ResetToDefaults),
      rows_(ZoneCount, "powerZone", fdb::MinPowerZoneWatts, fdb::MaxPowerZoneWatts),
      powerType_(activity.powerType.GetOr(fdb::PowerType_t::Watts))
{
    namespace strings = dialogs::strings;
    afx::SetWidthInDigits(ftpEdit_, FtpDigits);
    SetForm(
        afx::Group(strings::PowerZones,
                   afx::Column({afx::Row({strings::FunctionalThresholdPower, ftpEdit_, strings::Watts, afx::Stretch()}),
                                afx::Grid(rows_.GetGrid(strings::Low, strings::High)),
                                afx::Row({watts_, percent_, afx::Stretch(), reset_}), afx::Stretch()})));

    afx::OnClick(watts_, [this] { OnKindClicked(); });
    afx::OnClick(percent_, [this] { OnKindClicked(); });
    afx::OnClick(reset_, [this] { OnReset(); });
    afx::OnFieldLeft(ftpEdit_, validation_.Guard([this] { ValidateFtp(); }));
    rows_.OnFieldLeft(validation_.Guard([this](QWidget& field) { ValidateZones(&field); }));
}

PowerZonesPage_t::~PowerZonesPage_t() = default;

void PowerZonesPage_t::OnInitDialog()
{
    ftpEdit_.SetValue(ftp_);
    watts_.setChecked(InWatts());
    percent_.setChecked(!InWatts());
    ShowZones();
}

std::uint16_t PowerZonesPage_t::GetShownFtp()
{
    return SettleValue<std::uint16_t>(ftpEdit_);
}

void PowerZonesPage_t::SetRanges(std::uint16_t ftp)
{
    double minimum = fdb::MinPowerZoneWatts;
    double maximum = fdb::MaxPowerZoneWatts;
    if (!InWatts()) {
        minimum = fdb::WattsToPercentOfFtp(ftp, fdb::MinPowerZoneWatts);
        maximum = fdb::WattsToPercentOfFtp(ftp, fdb::MaxPowerZoneWatts);
    }
    rows_.SetRanges(minimum, maximum);
}

void PowerZonesPage_t::ShowZones()
{
    // The ranges always follow the kind on show, so that no shown value is clamped to the other kind's range.
    const std::uint16_t ftp = GetShownFtp();
    SetRanges(ftp);
    std::vector<fdb::PowerZone_t> shown = zones_;
    if (!InWatts())
        for (auto& zone : shown)
            zone = fdb::PowerZoneToPercentOfFtp(ftp, zone);
    rows_.Show(shown);
    shownFtp_ = ftp;
}

void PowerZonesPage_t::StoreZones()
{
    const std::uint16_t ftp = GetShownFtp();
    zones_ = rows_.TakeEdits(zones_, InWatts() || shownFtp_ == ftp, [&](std::uint16_t shown) {
        return InWatts() ? shown : fdb::PercentOfFtpToWatts(ftp, shown);
    });
    shownFtp_ = ftp;
}

void PowerZonesPage_t::OnKindClicked()
{
    StoreZones();
    powerType_ = watts_.isChecked() ? fdb::PowerType_t::Watts : fdb::PowerType_t::PercentFtp;
    ShowZones();
}

void PowerZonesPage_t::OnReset()
{
    const std::uint16_t ftp = GetShownFtp();
    zones_.clear();
    for (const fdb::PowerZone_t& zone : ResetPercents)
        zones_.push_back(fdb::PowerZoneToWatts(ftp, zone));
    percent_.setChecked(true);
    powerType_ = fdb::PowerType_t::PercentFtp;
    ShowZones();
}

bool PowerZonesPage_t::Validate()
{
    powerType_ = watts_.isChecked() ? fdb::PowerType_t::Watts : fdb::PowerType_t::PercentFtp;
    return ValidateFtp() && ValidateZones(QApplication::focusWidget());
}

bool PowerZonesPage_t::ValidateFtp()
{
    const Validation_t::Hold_t hold{validation_};
    const std::uint16_t value = GetShownFtp();
    std::wstring message;
    if (!InWatts()) {
        const auto lowest = rows_.GetFirst().GetValues<std::uint16_t>();
        const auto highest = rows_.GetLast().GetValues<std::uint16_t>();
        message = fdb::PowerZoneWattsErrorText(powerType_, value, {lowest.first, highest.second});
    }
    if (!message.empty()) {
        ShowWarning(message);
        RefocusControl(&ftpEdit_);
    } else {
        if (!InWatts())
            SetRanges(value);
        ftp_ = value;
    }
    return message.empty();
}

bool PowerZonesPage_t::ValidateZones(QWidget* refocus)
{
    const Validation_t::Hold_t hold{validation_};
    std::vector<fdb::PowerZone_t> zones = rows_.Read();
    const std::wstring message = fdb::PowerZonesErrorText(zones);
    if (!message.empty()) {
        ShowWarning(message);
        RefocusControl(refocus);
    } else {
        for (std::size_t zone = 0; zone + 1 < zones.size(); ++zone)
            zones[zone].high = zones[zone + 1].low;
        rows_.Write(zones);
        StoreZones();
    }
    return message.empty();
}

} // namespace ko
