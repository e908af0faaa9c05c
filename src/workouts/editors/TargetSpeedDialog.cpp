#include "workouts/editors/TargetSpeedDialog.h"

#include "fdb/workout/StepDescription.h"
#include "glo/Assert.h"
#include "glo/NumberText.h"
#include "glo/QtText.h"
#include "glo/win/Locale.h"
#include "mat/Units.h"
#include "workouts/Strings.h"

namespace ko {
namespace {

/// The custom range that a zone target starts from: 10:00 to 8:00 per mile.
constexpr float StartLow = static_cast<float>(MetresPerMile / 600);
constexpr float StartHigh = static_cast<float>(MetresPerMile / 480);

/// There is no pace per nautical mile, so such units offer the range as a speed only.
bool HasPace()
{
    const mat::DistUnitsTypes_t units = mat::Units_t::Get().GetDistanceUnits();
    return units != mat::DistUnitsTypes_t::NauticalFeet && units != mat::DistUnitsTypes_t::NauticalMeters;
}

afx::Text_t UnitOf(const mat::UnitConverterIntf_t* converter)
{
    return converter->GetMajorUnitLabel();
}

/// The profile keeps settings for Running, Biking and Other, and a workout of any other sport counts as Other, as it
/// does for the profile's calorie tables and among the sport folders; asking the profile for that sport would fail.
ftx::Sport_t ProfileSport(ftx::Sport_t sport)
{
    return sport == ftx::Sport_t::Running || sport == ftx::Sport_t::Biking ? sport : ftx::Sport_t::Other;
}

} // namespace

TargetSpeedDialog_t::TargetSpeedDialog_t(const fdb::TargetSpeed_t& target, const fdb::UserProfileData_t& profile,
                                         ftx::Sport_t sport)
    : TargetDialog_t("speedTarget"),
      zone_(target.GetZone()),
      range_{StartLow, StartHigh, {}},
      sport_(ProfileSport(sport)),
      profile_(profile),
      zoneLabel_("zoneLabel", workouts::strings::WhichZone),
      zones_("zone"),
      row_("speed"),
      to_("to", workouts::strings::To),
      kinds_("speedKind")
{
    profile_.GetActivities().Get(sport_); // Fails here rather than at the first sentence.
    zoneLabel_.setBuddy(&zones_);
    SetForm(afx::Row({zoneLabel_, zones_,
                      afx::Panel(custom_, afx::Row({row_.GetPicker(0), row_.GetField(0), to_, row_.GetPicker(1),
                                                    row_.GetField(1), kinds_})),
                      afx::Stretch()}));

    zones_.AddItem(workouts::strings::Custom, 0);
    for (int zone = 1; zone <= fdb::TargetSpeed_t::ZoneCount; ++zone) {
        std::wstring text = std::to_wstring(zone);
        if (const std::wstring name = GetZoneName(zone); !name.empty())
            text += L" - " + name;
        zones_.AddItem(text, zone);
    }
    // A unit may send a zone past the ten: the list then stays on "Custom", and the first change of zone below takes
    // that, so the editor opens on the starting custom range rather than on a zone that no entry stands for.
    zones_.Select(zone_);
    afx::SetComboDroppedWidth(zones_);

    const mat::Units_t& units = mat::Units_t::Get();
    if (HasPace())
        kinds_.AddItem(UnitOf(units.GetPaceConverter()), fdb::SpeedType_t::Pace);
    kinds_.AddItem(UnitOf(units.GetSpeedConverter()), fdb::SpeedType_t::Speed);
    kinds_.setCurrentIndex(0);
    kind_ = kinds_.GetSelected();
    afx::SetComboDroppedWidth(kinds_);

    // The target's own zone, not the list's: the custom values can be read only from a target that holds a range.
    if (zone_ == 0) {
        kinds_.Select(target.GetType());
        kind_ = kinds_.GetSelected();
        range_.low = target.GetLow();
        range_.high = target.GetHigh();
    }
    ShowRange();
    OnZoneChanged();

    afx::OnChoose(zones_, [this] { OnZoneChanged(); });
    afx::OnChoose(kinds_, [this] { OnUnitsChanged(); });
}

std::wstring TargetSpeedDialog_t::GetZoneName(int zone) const
{
    const auto zones = profile_.GetActivities().Get(sport_).speedZones.GetZones();
    return zone >= 1 && zone <= static_cast<int>(zones.size()) ? zones[zone - 1].name : std::wstring{};
}

void TargetSpeedDialog_t::StoreRange()
{
    const fdb::SpeedZone_t shown = row_.GetZone(IsSpeed());
    range_.low = shown.low;
    range_.high = shown.high;
}

void TargetSpeedDialog_t::ShowRange()
{
    row_.SetZone(IsSpeed(), range_);
}

void TargetSpeedDialog_t::OnZoneChanged()
{
    if (zone_ == 0)
        StoreRange();
    const int selected = zones_.currentIndex();
    glo::Assert(selected >= 0 && selected <= fdb::TargetSpeed_t::ZoneCount);
    zone_ = selected;
    custom_.setVisible(zone_ == 0);
    if (zone_ == 0)
        ShowRange();
}

void TargetSpeedDialog_t::OnUnitsChanged()
{
    StoreRange();
    glo::Assert(kinds_.currentIndex() >= 0);
    kind_ = kinds_.GetSelected();
    ShowRange();
}

std::wstring TargetSpeedDialog_t::GetDescription()
{
    if (zone_ > 0)
        return fdb::DescribeSpeedZoneTarget(zone_, GetZoneName(zone_));
    std::wstring ends[2];
    for (int end : {0, 1}) {
        // With the decimal sign that the field shows the number with, so that the sentence agrees with the screen.
        if (IsSpeed())
            ends[end] = win::ToLocalNumber(glo::ToGeneralWString(row_.GetField(end).GetValue<double>()));
        else
            ends[end] = glo::FromQString(row_.GetPicker(end).text());
    }
    return fdb::DescribeSpeedRangeTarget(ends[0], ends[1], kind_);
}

glo::AutoPtr_t<fdb::Target_t> TargetSpeedDialog_t::CreateTarget()
{
    if (zone_ > 0)
        return glo::MakeAuto<fdb::TargetSpeed_t>(zone_);
    StoreRange();
    return glo::MakeAuto<fdb::TargetSpeed_t>(kind_, range_.low, range_.high);
}

} // namespace ko
