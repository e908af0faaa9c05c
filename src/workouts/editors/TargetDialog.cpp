/*
 * Provides the editors for the kinds of target and the factory that picks one by the target's
 * kind. Heart rate and power share one template, in which zone 0 means a custom range; that number
 * decides what is visible, which sentence is made and which constructor builds the new target.
 * Each unit's position in its list also selects the limits of the range fields, so labels, types
 * and limits must keep the same order. The editors take their values from the target while being
 * built and keep no reference to it.
 */
#include "workouts/editors/TargetDialog.h"

#include "fdb/workout/StepDescription.h"
#include "glo/Assert.h"
#include "workouts/Strings.h"
#include "workouts/editors/TargetSpeedDialog.h"

namespace ko {
namespace {

constexpr int LevelDigits = 5;

} // namespace

template <class Target>
ZoneTargetDialog_t<Target>::ZoneTargetDialog_t(const char* name, const Target& target, const Range_t (&ranges)[2],
                                               const afx::Text_t (&units)[2], Value_t startLow, Value_t startHigh)
    : TargetDialog_t(name),
      zone_(target.GetZone()),
      ranges_{ranges[0], ranges[1]},
      zoneLabel_("zoneLabel", workouts::strings::WhichZone),
      zones_("zone"),
      low_("low", {.fixed = false, .decimals = 1}),
      to_("to", workouts::strings::To),
      high_("high", {.fixed = false, .decimals = 1}),
      units_("rangeUnit")
{
    zoneLabel_.setBuddy(&zones_);
    for (afx::EditCtrl_t* field : {&low_, &high_})
        afx::SetWidthInDigits(*field, LevelDigits);
    // The range controls share one panel, so that a single call can show or hide them together.
    SetForm(afx::Row({zoneLabel_, zones_, afx::Panel(range_, afx::Row({low_, to_, high_, units_})), afx::Stretch()}));

    // Custom comes first and the zones follow in order, so an entry's index equals its zone
    // number. OnZoneChanged relies on this and uses the index as the zone.
    zones_.AddItem(workouts::strings::Custom, 0);
    for (int zone = 1; zone <= Target::ZoneCount; ++zone)
        zones_.AddItem(QString::number(zone), zone);
    zones_.Select(zone_);
    OnZoneChanged();

    // Entry 0 is the percentage and entry 1 the measure's own unit, matching the order of
    // `ranges_`.
    units_.AddItem(units[0], Type_t{0});
    units_.AddItem(units[1], Type_t{1});
    units_.setCurrentIndex(0);
    afx::SetComboDroppedWidth(units_);

    // Used when the target holds a zone: a heart rate target in zone 3 has 80 to 90 percent
    // waiting in the hidden fields, which show up once the user picks Custom.
    Value_t low = startLow;
    Value_t high = startHigh;
    // The target's own zone, not the one the list took: a unit may send a zone past the list, which leaves the
    // list on "Custom" while the target holds no custom range to read.
    if (target.GetZone() == 0) {
        units_.Select(target.GetType());
        low = target.GetLow();
        high = target.GetHigh();
    }
    // The unit is settled and its limits are set before the values go in. An end of 150 beats per
    // minute belongs under 30 to 240, not under the percentage limits of 0 to 100.
    OnUnitsChanged();
    low_.SetValue(low);
    high_.SetValue(high);

    // Connected last, so that the selections made above cannot run these handlers before the
    // fields are filled.
    afx::OnChoose(zones_, [this] { OnZoneChanged(); });
    afx::OnChoose(units_, [this] { OnUnitsChanged(); });
}

template <class Target>
void ZoneTargetDialog_t<Target>::OnZoneChanged()
{
    const int selected = zones_.currentIndex();
    // The list is never empty, so something is always selected; a negative zone would be a fault here as much as
    // one past the last.
    glo::Assert(selected >= 0 && selected <= Target::ZoneCount);
    zone_ = selected;
    range_.setVisible(zone_ == 0);
}

template <class Target>
void ZoneTargetDialog_t<Target>::OnUnitsChanged()
{
    const int selected = units_.currentIndex();
    glo::Assert(selected == 0 || selected == 1);
    // Only the limits follow the unit. Nothing is converted, so 80 entered as a percentage is not
    // turned into the matching beats per minute.
    for (afx::EditCtrl_t* field : {&low_, &high_}) {
        field->SetMinimum(ranges_[selected].minimum);
        field->SetMaximum(ranges_[selected].maximum);
    }
}

template <class Target>
std::wstring ZoneTargetDialog_t<Target>::GetDescription()
{
    constexpr bool heartRate = std::is_same_v<Target, fdb::TargetHR_t>;
    // Both calls take a plain zone number and compile for either measure, so an ordinary
    // conditional is enough here.
    if (zone_ > 0)
        return heartRate ? fdb::DescribeHeartRateZoneTarget(zone_) : fdb::DescribePowerZoneTarget(zone_);
    const auto low = low_.GetValue<Value_t>();
    const auto high = high_.GetValue<Value_t>();
    // The range calls get values of the target's own types, so the branch for the other measure is
    // discarded at compile time rather than compiled with the wrong ones.
    if constexpr (heartRate)
        return fdb::DescribeHeartRateRangeTarget(low, high, units_.GetSelected());
    else
        return fdb::DescribePowerRangeTarget(low, high, units_.GetSelected());
}

template <class Target>
glo::AutoPtr_t<fdb::Target_t> ZoneTargetDialog_t<Target>::CreateTarget()
{
    // The number of arguments tells the two forms of target apart: a zone alone, or a unit with
    // two ends. Range values left in the hidden fields play no part while a zone is chosen.
    if (zone_ > 0)
        return glo::MakeAuto<Target>(zone_);
    return glo::MakeAuto<Target>(units_.GetSelected(), low_.GetValue<Value_t>(), high_.GetValue<Value_t>());
}

// The template's members are defined in this source file, so it must instantiate them for each
// target that uses them. Another measure needs its own line here.
template class ZoneTargetDialog_t<fdb::TargetHR_t>;
template class ZoneTargetDialog_t<fdb::TargetPower_t>;

namespace {

// In each table the first pair limits the percentage and the second the measure's own unit, in the
// order of the labels passed by the constructors below.
constexpr ZoneTargetDialog_t<fdb::TargetHR_t>::Range_t HeartRateRanges[2] = {{0, 100}, {30, 240}};
constexpr ZoneTargetDialog_t<fdb::TargetPower_t>::Range_t PowerRanges[2] = {{1, 1000}, {20, 4000}};

} // namespace

// The starting ends, 80 and 90, are percentages, because the unit list starts on its first entry.
// The same holds for the 50 and 75 of power.
TargetHRDialog_t::TargetHRDialog_t(const fdb::TargetHR_t& target)
    : ZoneTargetDialog_t("heartRateTarget", target, HeartRateRanges,
                         {workouts::strings::Percent, workouts::strings::BpmUnit}, 80, 90)
{
}

TargetPowerDialog_t::TargetPowerDialog_t(const fdb::TargetPower_t& target)
    : ZoneTargetDialog_t("powerTarget", target, PowerRanges, {workouts::strings::PercentFtp, workouts::strings::Watts},
                         50, 75)
{
}

TargetCadenceDialog_t::TargetCadenceDialog_t(const fdb::TargetCadence_t& target)
    : TargetDialog_t("cadenceTarget"),
      low_(target.GetLow()),
      high_(target.GetHigh()),
      label_("cadenceLabel", workouts::strings::Cadence),
      lowField_("lowCadence", {.fixed = true, .decimals = 0, .minimum = 0, .maximum = 255}),
      to_("to", workouts::strings::To),
      highField_("highCadence", {.fixed = true, .decimals = 0, .minimum = 0, .maximum = 255}),
      unit_("cadenceUnit", workouts::strings::Rpm)
{
    label_.setBuddy(&lowField_);
    for (afx::EditCtrl_t* field : {&lowField_, &highField_})
        afx::SetWidthInDigits(*field, LevelDigits);
    SetForm(afx::Row({label_, lowField_, to_, highField_, unit_, afx::Stretch()}));
    lowField_.SetValue(low_);
    highField_.SetValue(high_);
}

std::wstring TargetCadenceDialog_t::GetDescription()
{
    return fdb::DescribeCadenceRangeTarget(lowField_.GetValue<float>(), highField_.GetValue<float>());
}

glo::AutoPtr_t<fdb::Target_t> TargetCadenceDialog_t::CreateTarget()
{
    // The fields hold the current values; the members take them over only when a target is made,
    // so GetDescription reads the fields directly.
    low_ = lowField_.GetValue<float>();
    high_ = highField_.GetValue<float>();
    return glo::MakeAuto<fdb::TargetCadence_t>(low_, high_);
}

TargetOpenDialog_t::TargetOpenDialog_t() : TargetDialog_t("openTarget")
{
    // The form is empty, yet the editor exists, so the step editor can swap, describe and store an
    // open target like the others.
    SetForm(afx::Row({afx::Stretch()}));
}

glo::AutoPtr_t<fdb::Target_t> TargetOpenDialog_t::CreateTarget()
{
    return glo::MakeAuto<fdb::TargetOpen_t>();
}

glo::AutoPtr_t<TargetDialog_t> TargetDialogFactory::Create(const fdb::Target_t& target,
                                                           const fdb::UserProfileData_t& profile, ftx::Sport_t sport)
{
    using Kind = fdb::TargetKind_t;
    // The kind must agree with the object's class: each cast is to a reference, so a mismatch
    // throws std::bad_cast instead of giving null.
    switch (target.GetKind()) {
    case Kind::HeartRate:
        return glo::MakeAuto<TargetHRDialog_t>(dynamic_cast<const fdb::TargetHR_t&>(target));
    case Kind::Open:
        return glo::MakeAuto<TargetOpenDialog_t>();
    case Kind::Speed:
        return glo::MakeAuto<TargetSpeedDialog_t>(dynamic_cast<const fdb::TargetSpeed_t&>(target), profile, sport);
    case Kind::Cadence:
        return glo::MakeAuto<TargetCadenceDialog_t>(dynamic_cast<const fdb::TargetCadence_t&>(target));
    case Kind::Power:
        return glo::MakeAuto<TargetPowerDialog_t>(dynamic_cast<const fdb::TargetPower_t&>(target));
    }
    // Reached only by a kind with no case above. No return follows, so the function counts on this
    // call not coming back.
    glo::FailAssertion();
}

} // namespace ko
