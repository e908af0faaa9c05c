#include "dialogs/profile/SpeedZonesPage.h"

#include "afx/dialog/FieldLeft.h"
#include "dialogs/Strings.h"
#include "dialogs/profile/Fields.h"
#include "dialogs/profile/ZoneEditRow.h"
#include "fdb/profile/Defaults.h"
#include "fdb/profile/ProfileChecks.h"
#include "mat/Units.h"

#include <QApplication>

namespace ko {
namespace {

std::vector<fdb::SpeedZone_t> InitialZones(const fdb::UserProfileActivity_t& activity, ftx::Sport_t sport)
{
    std::vector<fdb::SpeedZone_t> zones;
    if (activity.speedZones.GetBoundaries().size() > SpeedZonesPage_t::ZoneCount)
        zones = activity.speedZones.GetZones();
    else
        std::ranges::copy(fdb::DefaultSportValues(sport).speedZones, std::back_inserter(zones));
    // The page shows ten zones, and confirming it stores what its rows show: zones past the tenth, as a unit's sport
    // file can bring, would be lost then anyway.
    zones.resize(SpeedZonesPage_t::ZoneCount);
    return zones;
}

} // namespace

SpeedZonesPage_t::SpeedZonesPage_t(const fdb::UserProfileActivity_t& activity, ftx::Sport_t sport)
    : EmbeddedDialog_t("speedZones"),
      zones_(InitialZones(activity, sport)),
      speedType_(
          activity.speedType.GetOr(sport == ftx::Sport_t::Biking ? fdb::SpeedType_t::Speed : fdb::SpeedType_t::Pace))
{
    namespace strings = dialogs::strings;
    std::vector<afx::Items_t> grid{{{}, strings::Low, strings::High, strings::ZoneName}};
    for (std::size_t zone = 0; zone < ZoneCount; ++zone) {
        auto& row = *rows_.emplace_back(std::make_unique<SpeedZoneRow_t>("zone" + std::to_string(zone + 1)));
        row.SetEndEnabled(1, zone + 1 == ZoneCount);
        grid.push_back({ZoneLabel(zone), afx::Row({row.GetPicker(0), row.GetField(0)}),
                        afx::Row({row.GetPicker(1), row.GetField(1)}), row.GetName()});
    }
    SetForm(afx::Group(strings::SpeedZones,
                       afx::Column({afx::Grid(grid), afx::Row({pace_, speed_, afx::Stretch()}), afx::Stretch()})));

    afx::OnClick(pace_, [this] { OnKindClicked(); });
    afx::OnClick(speed_, [this] { OnKindClicked(); });
    for (auto& row : rows_) {
        std::vector<QWidget*> fields{&row->GetField(0), &row->GetField(1), &row->GetPicker(0), &row->GetPicker(1),
                                     &row->GetName()};
        for (QWidget* field : fields)
            afx::OnFieldLeft(*field, validation_.Guard([this, field] { ValidateZones(field); }));
    }
}

SpeedZonesPage_t::~SpeedZonesPage_t() = default;

void SpeedZonesPage_t::OnInitDialog()
{
    const mat::Units_t& units = mat::Units_t::Get();
    afx::SetText(pace_, units.GetPaceConverter()->GetMajorUnitLabel());
    afx::SetText(speed_, units.GetSpeedConverter()->GetMajorUnitLabel());
    pace_.setChecked(IsPace());
    speed_.setChecked(!IsPace());
    OnKindClicked();
    initialized_ = true;
}

std::vector<fdb::SpeedZone_t> SpeedZonesPage_t::ReadRows()
{
    std::vector<fdb::SpeedZone_t> zones;
    zones.reserve(rows_.size());
    for (auto& row : rows_)
        zones.push_back(row->GetZone(!IsPace()));
    return zones;
}

void SpeedZonesPage_t::WriteRows(const std::vector<fdb::SpeedZone_t>& zones)
{
    for (std::size_t zone = 0; zone < rows_.size(); ++zone)
        rows_[zone]->SetZone(!IsPace(), zones[zone]);
}

void SpeedZonesPage_t::OnKindClicked()
{
    if (initialized_)
        zones_ = ReadRows();
    speedType_ = pace_.isChecked() ? fdb::SpeedType_t::Pace : fdb::SpeedType_t::Speed;
    WriteRows(zones_);
}

bool SpeedZonesPage_t::Validate()
{
    return ValidateZones(QApplication::focusWidget());
}

bool SpeedZonesPage_t::ValidateZones(QWidget* refocus)
{
    const Validation_t::Hold_t hold{validation_};
    std::vector<fdb::SpeedZone_t> zones = ReadRows();
    const std::wstring message = fdb::SpeedZonesErrorText(zones);
    if (!message.empty()) {
        ShowWarning(message);
        RefocusControl(refocus);
    } else {
        for (std::size_t zone = 0; zone + 1 < zones.size(); ++zone)
            zones[zone].high = zones[zone + 1].low;
        WriteRows(zones);
        zones_ = ReadRows();
    }
    return message.empty();
}

} // namespace ko
