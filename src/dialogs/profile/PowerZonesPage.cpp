/*
 * Edits a biker's FTP and power zones, in watts or in percent of the FTP. The zones are kept in
 * watts whatever is shown: ShowZones converts them for the rows, and StoreZones converts the rows
 * back. Percentages mean nothing without their FTP, so shownFtp_ remembers the one the rows were
 * last filled or stored with.
 */
#include "dialogs/profile/PowerZonesPage.h"

#include "dialogs/Strings.h"
#include "dialogs/profile/Fields.h"
#include "fdb/profile/Defaults.h"
#include "fdb/profile/ProfileChecks.h"

namespace ko {
namespace {

/// The zones of "Reset To Defaults", in percent of the FTP.
constexpr fdb::PowerZone_t ResetPercents[]{{25, 55}, {55, 75}, {75, 90}, {90, 105}, {105, 120}, {120, 150}, {150, 200}};

std::vector<fdb::PowerZone_t> InitialZones(const fdb::UserProfileActivity_t& activity)
{
    std::vector<fdb::PowerZone_t> zones;
    // Stored zones are used only when they have at least eight boundaries. A shorter set is
    // replaced by the defaults as a whole, not topped up.
    if (activity.powerData && activity.powerData->zones.GetBoundaries().size() > PowerZonesPage_t::ZoneCount)
        zones = activity.powerData->zones.GetZones();
    else
        zones = fdb::MakeDefaultPowerData().zones.GetZones();
    // The page has a row for each of the seven zones, and what it stores is what the rows hold: a pair beyond the
    // seventh, which a profile from elsewhere may carry, has no field to show it and is not kept.
    zones.resize(PowerZonesPage_t::ZoneCount);
    return zones;
}

} // namespace

PowerZonesPage_t::PowerZonesPage_t(const fdb::UserProfileActivity_t& activity)
    : ZonesPage_t({.page = "powerZones",
                   .limit = "ftp",
                   .limitOptions = {.decimals = 0, .minimum = fdb::MinFtp, .maximum = fdb::MaxFtp},
                   .absolute = "watts",
                   .absoluteText = dialogs::strings::Watts,
                   .percent = "percentOfFtp",
                   .percentText = dialogs::strings::PercentOfFtp,
                   .reset = "resetPowerZones"}),
      zones_(InitialZones(activity)),
      ftp_(activity.powerData ? activity.powerData->functionalThresholdPower
                              : fdb::MakeDefaultPowerData().functionalThresholdPower),
      rows_(ZoneCount, "powerZone", fdb::MinPowerZoneWatts, fdb::MaxPowerZoneWatts),
      powerType_(activity.powerType.GetOr(fdb::PowerType_t::Watts))
{
    SetUpForm(rows_, dialogs::strings::PowerZones, dialogs::strings::FunctionalThresholdPower);
}

PowerZonesPage_t::~PowerZonesPage_t() = default;

void PowerZonesPage_t::OnInitDialog()
{
    // The FTP goes in first, because ShowZones reads it back from the field.
    limit_.SetValue(ftp_);
    absolute_.setChecked(InWatts());
    percent_.setChecked(!InWatts());
    ShowZones();
}

// This is more than a read: the field is brought within its limits and its text is rewritten.
std::uint16_t PowerZonesPage_t::GetShownFtp()
{
    return SettleValue<std::uint16_t>(limit_);
}

void PowerZonesPage_t::SetRanges(std::uint16_t ftp)
{
    double minimum = fdb::MinPowerZoneWatts;
    double maximum = fdb::MaxPowerZoneWatts;
    if (!InWatts()) {
        // The limits are fixed in watts, so in percent they move with the FTP and have to be
        // worked out again whenever it changes.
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
    // The second argument says whether the rows still stand for the watts in zones_. In watts they
    // do, but in percent only while the FTP is the one they were shown at: a row of 55 percent is
    // 110 watts at an FTP of 200, but 165 watts at 300.
    zones_ = rows_.TakeEdits(zones_, InWatts() || shownFtp_ == ftp, [&](std::uint16_t shown) {
        return InWatts() ? shown : fdb::PercentOfFtpToWatts(ftp, shown);
    });
    shownFtp_ = ftp;
}

void PowerZonesPage_t::TakeShownKind()
{
    powerType_ = absolute_.isChecked() ? fdb::PowerType_t::Watts : fdb::PowerType_t::PercentFtp;
}

void PowerZonesPage_t::OnReset()
{
    const std::uint16_t ftp = GetShownFtp();
    // The percentages become watts at the FTP now in the field: at 200, the first zone of 25 to 55
    // percent is kept as 50 to 110 watts.
    zones_.clear();
    for (const fdb::PowerZone_t& zone : ResetPercents)
        zones_.push_back(fdb::PowerZoneToWatts(ftp, zone));
    percent_.setChecked(true);
    // The kind is switched before ShowZones runs, so that the rows and their ranges come up in
    // percent.
    powerType_ = fdb::PowerType_t::PercentFtp;
    ShowZones();
}

bool PowerZonesPage_t::ValidateLimit()
{
    const Validation_t::Hold_t hold{validation_};
    const std::uint16_t value = GetShownFtp();
    std::wstring message;
    // Only percentages depend on the FTP. They are checked from the low end of the first row to
    // the high end of the last, as typed; in watts the message stays empty and the FTP is taken.
    if (!InWatts()) {
        const auto lowest = rows_.GetFirst().GetValues<std::uint16_t>();
        const auto highest = rows_.GetLast().GetValues<std::uint16_t>();
        message = fdb::PowerZoneWattsErrorText(powerType_, value, {lowest.first, highest.second});
    }
    if (!message.empty()) {
        ShowWarning(message);
        RefocusControl(&limit_);
    } else {
        // The rows are not filled again here: their percentages now refer to the new FTP, and
        // StoreZones works out the new watts. After a refusal the typed FTP stays in its field,
        // while ftp_ keeps the last accepted one.
        if (!InWatts())
            SetRanges(value);
        ftp_ = value;
    }
    return message.empty();
}

bool PowerZonesPage_t::ValidateZones(QWidget* refocus)
{
    // The empty action means that nothing is put back into the rows from here, unlike on the heart
    // rate panel, which passes ShowZones.
    return AcceptZones(rows_, refocus, fdb::PowerZonesErrorText, [] {});
}

} // namespace ko
