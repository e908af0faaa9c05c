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
      powerType_(activity.powerType.GetOr(fdb::PowerType_t::Watts))
{
    namespace strings = dialogs::strings;
    afx::SetWidthInDigits(ftpEdit_, FtpDigits);
    std::vector<afx::Items_t> grid;
    for (std::size_t zone = 0; zone < ZoneCount; ++zone) {
        auto& row = *rows_.emplace_back(std::make_unique<ZoneEditRow_t>(
            "powerZone" + std::to_string(zone + 1), fdb::MinPowerZoneWatts, fdb::MaxPowerZoneWatts));
        row.GetHigh().setEnabled(zone + 1 == ZoneCount);
        grid.push_back({win::ResourceString_t{strings::ZoneNumber}.Format(std::to_wstring(zone + 1)), strings::Low,
                        row.GetLow(), strings::High, row.GetHigh(), afx::Stretch()});
    }
    SetForm(afx::Group(
        strings::PowerZones,
        afx::Column({afx::Row({strings::FunctionalThresholdPower, ftpEdit_, strings::Watts, afx::Stretch()}),
                     afx::Grid(grid), afx::Row({watts_, percent_, afx::Stretch(), reset_}), afx::Stretch()})));

    afx::OnClick(watts_, [this] { OnKindClicked(); });
    afx::OnClick(percent_, [this] { OnKindClicked(); });
    afx::OnClick(reset_, [this] { OnReset(); });
    afx::OnFieldLeft(ftpEdit_, [this] {
        if (!validating_)
            ValidateFtp();
    });
    for (auto& row : rows_)
        for (afx::EditCtrl_t* field : {&row->GetLow(), &row->GetHigh()})
            afx::OnFieldLeft(*field, [this, field] {
                if (!validating_)
                    ValidateZones(field);
            });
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
    for (auto& row : rows_)
        row->SetRanges(minimum, maximum);
}

std::vector<fdb::PowerZone_t> PowerZonesPage_t::ReadRows()
{
    std::vector<fdb::PowerZone_t> zones;
    for (auto& row : rows_) {
        const auto [low, high] = row->GetValues<std::uint16_t>();
        zones.push_back({low, high});
    }
    return zones;
}

void PowerZonesPage_t::WriteRows(const std::vector<fdb::PowerZone_t>& zones)
{
    for (std::size_t zone = 0; zone < rows_.size(); ++zone)
        rows_[zone]->SetValues(zones[zone].low, zones[zone].high);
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
    WriteRows(shown);
    shown_ = ReadRows();
    shownFtp_ = ftp;
}

void PowerZonesPage_t::StoreZones()
{
    const std::vector<fdb::PowerZone_t> rows = ReadRows();
    const std::uint16_t ftp = GetShownFtp();
    const bool sameBasis = shownFtp_ == ftp && shown_.size() == rows.size();
    const auto convert = [&](std::uint16_t shown) { return InWatts() ? shown : fdb::PercentOfFtpToWatts(ftp, shown); };
    std::vector<fdb::PowerZone_t> zones = zones_;
    zones.resize(rows.size());
    for (std::size_t zone = 0; zone < rows.size(); ++zone) {
        if (!sameBasis || rows[zone].low != shown_[zone].low)
            zones[zone].low = convert(rows[zone].low);
        if (!sameBasis || rows[zone].high != shown_[zone].high)
            zones[zone].high = convert(rows[zone].high);
    }
    zones_ = zones;
    shown_ = rows;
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
    validating_ = true;
    const std::uint16_t value = GetShownFtp();
    std::wstring message;
    if (!InWatts()) {
        const auto lowest = rows_.front()->GetValues<std::uint16_t>();
        const auto highest = rows_.back()->GetValues<std::uint16_t>();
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
    validating_ = false;
    return message.empty();
}

bool PowerZonesPage_t::ValidateZones(QWidget* refocus)
{
    validating_ = true;
    std::vector<fdb::PowerZone_t> zones = ReadRows();
    const std::wstring message = fdb::PowerZonesErrorText(zones);
    if (!message.empty()) {
        ShowWarning(message);
        RefocusControl(refocus);
    } else {
        for (std::size_t zone = 0; zone + 1 < zones.size(); ++zone)
            zones[zone].high = zones[zone + 1].low;
        WriteRows(zones);
        StoreZones();
    }
    validating_ = false;
    return message.empty();
}

} // namespace ko
