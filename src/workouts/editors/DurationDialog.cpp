/*
 * Implements the small editors for the ways a step can end, and the factory that picks one by the
 * duration's kind. Each constructor fills its controls from a duration; the descriptions and
 * CreateDuration later read those controls again. Controls can show less than was stored, so the
 * distance and time editors remember what they first showed and return the original value while
 * that is unchanged. Heart rate and power share one template, which differs only in ranges, labels
 * and wording.
 */
#include "workouts/editors/DurationDialog.h"

#include "fdb/workout/StepDescription.h"
#include "glo/Assert.h"
#include "glo/QtText.h"
#include "mat/Units.h"
#include "workouts/Strings.h"

#include <cmath>
#include <limits>

namespace ko {
namespace {

constexpr double LargestDistanceMeters = std::numeric_limits<std::uint16_t>::max();
constexpr int SecondsPerHour = 3600;
constexpr int SecondsPerMinute = 60;
// Limits the time picker and also the calories field.
constexpr int LargestSeconds = std::numeric_limits<std::uint16_t>::max();
// addSecs wraps at midnight, but 65535 seconds stay within one day: 18 hours are 64800, and the
// remaining 735 are 12:15.
const QTime LongestTime = QTime{0, 0}.addSecs(LargestSeconds); // 18:12:15

const mat::UnitConverterIntf_t& Distance()
{
    return *mat::Units_t::Get().GetDistanceConverter();
}

/// The most that the field holds: whole large units within the metres that 16 bits hold.
double LargestDistance()
{
    // In kilometres 65535 m are 65.535, so the field ends at 65.
    return std::trunc(Distance().BaseToMajor(LargestDistanceMeters));
}

/// Whole metres, cut toward zero once the conversion's own error is allowed for, so that 2.01 km is 2010 m.
std::uint16_t ToWholeMeters(double meters)
{
    constexpr double Tolerance = 1e-6;
    // If 2.01 km converts to 2009.9999999998, a plain floor would give 2009; the allowance of
    // about 0.002 lifts it over 2010 first. The allowance grows with the distance but stays below
    // 0.07 m at 65535 m, too little to round a real fraction up in practice.
    const double whole = std::floor(meters + Tolerance * std::max(1.0, meters));
    // Clamped before the cast, because converting a double outside the range of the integer type
    // is undefined.
    return static_cast<std::uint16_t>(std::clamp(whole, 0.0, LargestDistanceMeters));
}

std::wstring TimeText(const QTimeEdit& picker)
{
    return glo::FromQString(picker.text());
}

} // namespace

// --- distance

DurationDistanceDialog_t::DurationDistanceDialog_t(const fdb::DurationDistance_t& duration)
    : DurationDialog_t("distanceDuration"),
      shownMeters_(duration.GetMeters()),
      label_("distanceLabel", workouts::strings::HowFar),
      distance_("distance", {.fixed = true, .decimals = 2, .minimum = 0, .maximum = LargestDistance()}),
      unit_("distanceUnit", glo::ToQString(Distance().GetMajorUnitLabel()))
{
    label_.setBuddy(&distance_);
    SetForm(afx::Row({label_, distance_, unit_, afx::Stretch()}));
    // Must come before the text is remembered, as that text is the field's own two-decimal form:
    // 1234 m in kilometres shows as 1.23.
    distance_.SetValue(Distance().BaseToMajor(duration.GetMeters()));
    // Metres beyond the field's largest value show clamped, and are then taken as shown.
    if (Distance().BaseToMajor(duration.GetMeters()) <= LargestDistance())
        shownText_ = afx::GetText(distance_);
}

double DurationDistanceDialog_t::ReadDistance()
{
    // The result is in the user's large unit, not in metres; the descriptions take it so, and
    // CreateDuration converts it.
    return distance_.GetValue<double>();
}

std::wstring DurationDistanceDialog_t::GetDescription()
{
    return fdb::DescribeDistanceDuration(ReadDistance());
}

std::wstring DurationDistanceDialog_t::GetRepeatDescription()
{
    return fdb::DescribeDistanceRepeat(ReadDistance());
}

glo::AutoPtr_t<fdb::Duration_t> DurationDistanceDialog_t::CreateDuration()
{
    // Read even if the stored metres are returned below, so that an empty or invalid field throws
    // in either case.
    const double distance = ReadDistance();
    // Texts are compared, not numbers. A stored 1234 m shown as 1.23 comes back as 1234 while the
    // text is 1.23, even if it was retyped; changed to 1.24 it becomes 1240.
    if (!shownText_.empty() && afx::GetText(distance_) == shownText_)
        return glo::MakeAuto<fdb::DurationDistance_t>(shownMeters_);
    return glo::MakeAuto<fdb::DurationDistance_t>(ToWholeMeters(Distance().MajorToBase(distance)));
}

// --- time

DurationTimeDialog_t::DurationTimeDialog_t(const fdb::DurationTime_t& duration)
    : DurationDialog_t("timeDuration"), label_("timeLabel", workouts::strings::HowMuchTime), time_("time")
{
    label_.setBuddy(&time_);
    time_.setDisplayFormat("HH:mm:ss");
    time_.setAlignment(Qt::AlignRight);
    time_.setTimeRange(QTime{0, 0}, LongestTime);
    SetForm(afx::Row({label_, time_, afx::Stretch()}));

    // A time outside the picker's range shows at its nearer end and is taken as shown. One within it keeps its
    // fraction of a second for as long as the picker is left as it was.
    if (duration.GetSeconds() >= 0 && duration.GetSeconds() <= LargestSeconds)
        keptSeconds_ = duration.GetSeconds();
    // Fractions are cut, then the ends applied: 90.7 shows as 00:01:30 and 70000 as 18:12:15. The
    // first is kept as 90.7, the second is not kept.
    const double seconds = std::clamp(std::trunc(duration.GetSeconds()), 0.0, double{LargestSeconds});
    const int whole = static_cast<int>(seconds);
    // 3725 seconds split into 1 hour, 125 / 60 = 2 minutes and 3725 % 60 = 5 seconds.
    time_.setTime(QTime{whole / SecondsPerHour, whole % SecondsPerHour / SecondsPerMinute, whole % SecondsPerMinute});
    // Read back from the picker, so that the later comparison is with what it really holds.
    shownTime_ = time_.time();
}

std::wstring DurationTimeDialog_t::GetDescription()
{
    // Built from the visible text, so a kept fraction of a second does not appear in the sentence.
    return fdb::DescribeTimeDuration(TimeText(time_));
}

std::wstring DurationTimeDialog_t::GetRepeatDescription()
{
    return fdb::DescribeTimeRepeat(TimeText(time_));
}

glo::AutoPtr_t<fdb::Duration_t> DurationTimeDialog_t::CreateDuration()
{
    const QTime time = time_.time();
    // The original seconds, 90.7 for example, survive only while the picker still stands at its
    // first time; setting it away and back counts as unchanged.
    if (keptSeconds_ && time == shownTime_)
        return glo::MakeAuto<fdb::DurationTime_t>(*keptSeconds_);
    return glo::MakeAuto<fdb::DurationTime_t>(time.hour() * SecondsPerHour + time.minute() * SecondsPerMinute +
                                              time.second());
}

// --- heart rate and power

template <class Duration>
LevelDurationDialog_t<Duration>::LevelDurationDialog_t(const char* name, const Duration& duration,
                                                       const afx::Text_t& label, const Range_t (&ranges)[2],
                                                       const afx::Text_t (&units)[2])
    : DurationDialog_t(name),
      above_(duration.IsAbove()),
      type_(duration.GetType()),
      ranges_{ranges[0], ranges[1]},
      label_("levelLabel", label),
      level_("level", {.fixed = false, .decimals = 0}),
      units_("levelUnit")
{
    label_.setBuddy(&level_);
    afx::SetWidthInDigits(level_, 5);
    SetForm(afx::Row({label_, level_, units_, afx::Stretch()}));

    // The unit type doubles as the index into the ranges, so its values must be 0 and 1, in the
    // order of the unit list.
    const Range_t& range = ranges_[static_cast<int>(type_)];
    level_.SetMinimum(range.minimum);
    level_.SetMaximum(range.maximum);
    level_.SetValue(duration.GetValue());

    // Added in the order of ranges_, since OnUnitsChanged uses the position in the list as its
    // index.
    units_.AddItem(units[0], Type_t{0});
    units_.AddItem(units[1], Type_t{1});
    units_.Select(type_);
    afx::SetComboDroppedWidth(units_);
    afx::OnChoose(units_, [this] { OnUnitsChanged(); });
}

template <class Duration>
void LevelDurationDialog_t<Duration>::OnUnitsChanged()
{
    // Only the unit type and the limits change here; the level is not converted from one unit to
    // the other. From now on the descriptions and CreateDuration use the new type.
    const int selected = units_.currentIndex();
    glo::Assert(selected == 0 || selected == 1);
    type_ = units_.GetSelected();
    level_.SetMinimum(ranges_[selected].minimum);
    level_.SetMaximum(ranges_[selected].maximum);
}

template <class Duration>
std::wstring LevelDurationDialog_t<Duration>::GetDescription()
{
    // Decided at compile time: each instantiation keeps only the call that fits its own value and
    // unit types. Any Duration other than heart rate is worded as power.
    if constexpr (std::is_same_v<Duration, fdb::DurationHR_t>)
        return fdb::DescribeHeartRateDuration(level_.GetValue<Value_t>(), type_, above_);
    else
        return fdb::DescribePowerDuration(level_.GetValue<Value_t>(), type_, above_);
}

template <class Duration>
std::wstring LevelDurationDialog_t<Duration>::GetRepeatDescription()
{
    if constexpr (std::is_same_v<Duration, fdb::DurationHR_t>)
        return fdb::DescribeHeartRateRepeat(level_.GetValue<Value_t>(), type_, above_);
    else
        return fdb::DescribePowerRepeat(level_.GetValue<Value_t>(), type_, above_);
}

template <class Duration>
glo::AutoPtr_t<fdb::Duration_t> LevelDurationDialog_t<Duration>::CreateDuration()
{
    // above_ comes unchanged from the duration the editor was built from; type and level are the
    // current ones.
    return glo::MakeAuto<Duration>(above_, type_, level_.GetValue<Value_t>());
}

// The template's members are defined in this source file, so these two instantiations provide them
// to code that sees just the header. A further measure needs a line here too.
template class LevelDurationDialog_t<fdb::DurationHR_t>;
template class LevelDurationDialog_t<fdb::DurationPower_t>;

namespace {

// The first range goes with percent and the second with beats per minute, matching the labels
// passed below; the power ranges follow the same order, percent before watts.
constexpr LevelDurationDialog_t<fdb::DurationHR_t>::Range_t HeartRateRanges[2] = {{0, 100}, {30, 240}};
constexpr LevelDurationDialog_t<fdb::DurationPower_t>::Range_t PowerRanges[2] = {{1, 1000}, {20, 4000}};

} // namespace

DurationHRDialog_t::DurationHRDialog_t(const fdb::DurationHR_t& duration)
    : LevelDurationDialog_t("heartRateDuration", duration, workouts::strings::WhatHeartRate, HeartRateRanges,
                            {workouts::strings::Percent, workouts::strings::Bpm})
{
}

DurationPowerDialog_t::DurationPowerDialog_t(const fdb::DurationPower_t& duration)
    : LevelDurationDialog_t("powerDuration", duration, workouts::strings::WhatPower, PowerRanges,
                            {workouts::strings::PercentFtp, workouts::strings::Watts})
{
}

// --- calories and the lap button

DurationCaloriesDialog_t::DurationCaloriesDialog_t(const fdb::DurationCalories_t& duration)
    : DurationDialog_t("caloriesDuration"),
      label_("caloriesLabel", workouts::strings::HowManyCalories),
      calories_("calories", {.fixed = false, .decimals = 0, .minimum = 0, .maximum = LargestSeconds})
{
    label_.setBuddy(&calories_);
    afx::SetWidthInDigits(calories_, 6);
    SetForm(afx::Row({label_, calories_, afx::Stretch()}));
    // The field's limits, 0 to 65535, match the 16-bit type in which the calories are read back.
    calories_.SetValue(duration.GetCalories());
}

std::wstring DurationCaloriesDialog_t::GetDescription()
{
    return fdb::DescribeCaloriesDuration(calories_.GetValue<std::uint16_t>());
}

std::wstring DurationCaloriesDialog_t::GetRepeatDescription()
{
    return fdb::DescribeCaloriesRepeat(calories_.GetValue<std::uint16_t>());
}

glo::AutoPtr_t<fdb::Duration_t> DurationCaloriesDialog_t::CreateDuration()
{
    return glo::MakeAuto<fdb::DurationCalories_t>(calories_.GetValue<std::uint16_t>());
}

DurationOpenDialog_t::DurationOpenDialog_t() : DurationDialog_t("openDuration")
{
    // A form without controls, so that this kind fits in where the step editors expect an editor.
    SetForm(afx::Row({afx::Stretch()}));
}

std::wstring DurationOpenDialog_t::GetDescription()
{
    return fdb::DescribeLapButtonDuration();
}

glo::AutoPtr_t<fdb::Duration_t> DurationOpenDialog_t::CreateDuration()
{
    return glo::MakeAuto<fdb::DurationOpen_t>();
}

glo::AutoPtr_t<DurationDialog_t> DurationDialogFactory::Create(const fdb::Duration_t& duration)
{
    using Kind = fdb::DurationKind_t;
    // The kind decides the cast, so it must match the object's real class, or the cast throws
    // std::bad_cast. Above and below share one editor, which takes the direction from the duration
    // itself.
    switch (duration.GetKind()) {
    case Kind::Distance:
        return glo::MakeAuto<DurationDistanceDialog_t>(dynamic_cast<const fdb::DurationDistance_t&>(duration));
    case Kind::Time:
        return glo::MakeAuto<DurationTimeDialog_t>(dynamic_cast<const fdb::DurationTime_t&>(duration));
    case Kind::HeartRateAbove:
    case Kind::HeartRateBelow:
        return glo::MakeAuto<DurationHRDialog_t>(dynamic_cast<const fdb::DurationHR_t&>(duration));
    case Kind::Calories:
        return glo::MakeAuto<DurationCaloriesDialog_t>(dynamic_cast<const fdb::DurationCalories_t&>(duration));
    case Kind::Open:
        // Nothing is read from the duration, as this kind carries no value to show.
        return glo::MakeAuto<DurationOpenDialog_t>();
    case Kind::PowerAbove:
    case Kind::PowerBelow:
        return glo::MakeAuto<DurationPowerDialog_t>(dynamic_cast<const fdb::DurationPower_t&>(duration));
    }
    // Reached by a kind that has no case above. Leaving out a default lets compilers warn when a
    // new enumerator is not handled.
    glo::FailAssertion();
}

} // namespace ko
