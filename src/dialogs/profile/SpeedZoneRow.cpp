#include "dialogs/profile/SpeedZoneRow.h"

#include "afx/dialog/Layout.h"
#include "dialogs/profile/Fields.h"
#include "glo/Numeric.h"
#include "mat/Units.h"

#include <algorithm>
#include <cmath>

namespace ko {
namespace {

constexpr int SecondsPerMinute = 60;
constexpr int SpeedDigits = 6;
constexpr int NameCharacters = 16;
/// A picker of "m:ss" can show no more; the nautical mile's slowest pace would need more.
const QTime LongestPickerTime{0, 59, 59};

const mat::UnitConverterIntf_t& Speed()
{
    return *mat::Units_t::Get().GetSpeedConverter();
}

const mat::UnitConverterIntf_t& Pace()
{
    return *mat::Units_t::Get().GetPaceConverter();
}

// Whether a speed lies within the limits as a pace that a picker can show, and as a speed; each compared at the
// precision of the stored speed, so that a limit stored as a speed counts as within.

bool IsWithinPicker(float speed)
{
    if (!(speed > 0))
        return false;
    const double pace = ClampPace(1.0 / speed);
    return static_cast<float>(1 / pace) == speed &&
           std::round(Pace().BaseToMajor(pace)) <= QTime{0, 0}.secsTo(LongestPickerTime);
}

bool IsWithinField(float speed)
{
    return static_cast<float>(ClampSpeed(speed)) == speed;
}

afx::EditCtrl_t::Options_t SpeedOptions()
{
    return {.fixed = true,
            .decimals = 2,
            .minimum = Speed().BaseToMajor(LowestSpeed),
            .maximum = Speed().BaseToMajor(HighestSpeed)};
}

void SetUpPicker(QTimeEdit& picker)
{
    picker.setDisplayFormat("m:ss");
    picker.setAlignment(Qt::AlignRight);
    picker.setTimeRange(PaceToPickerTime(FastestPace), PaceToPickerTime(SlowestPace));
}

} // namespace

// A bound that is no number, as a profile read from a file may hold, would pass std::clamp unchanged and reach the
// controls and the store as such: it counts as the slowest pace and the lowest speed.

double ClampPace(double secondsPerMetre)
{
    return std::clamp(std::isnan(secondsPerMetre) ? SlowestPace : secondsPerMetre, FastestPace, SlowestPace);
}

double ClampSpeed(double metresPerSecond)
{
    return std::clamp(std::isnan(metresPerSecond) ? LowestSpeed : metresPerSecond, LowestSpeed, HighestSpeed);
}

QTime PaceToPickerTime(double secondsPerMetre)
{
    const double seconds = std::round(Pace().BaseToMajor(ClampPace(secondsPerMetre)));
    return std::min(QTime{0, 0}.addSecs(static_cast<int>(seconds)), LongestPickerTime);
}

double PickerTimeToPace(const QTime& time)
{
    return ClampPace(Pace().MajorToBase(time.minute() * SecondsPerMinute + time.second()));
}

SpeedZoneRow_t::SpeedZoneRow_t(const std::string& name)
    : lowPace_((name + "LowPace").c_str()),
      highPace_((name + "HighPace").c_str()),
      lowSpeed_((name + "LowSpeed").c_str(), SpeedOptions()),
      highSpeed_((name + "HighSpeed").c_str(), SpeedOptions()),
      name_((name + "Name").c_str(), NameLimit)
{
    for (QTimeEdit* picker : {&lowPace_, &highPace_})
        SetUpPicker(*picker);
    for (afx::EditCtrl_t* field : {&lowSpeed_, &highSpeed_})
        afx::SetWidthInDigits(*field, SpeedDigits);
    name_.setMinimumWidth(afx::TextSize(name_, NameCharacters).width());
}

fdb::SpeedZone_t SpeedZoneRow_t::GetZone(bool asSpeed)
{
    fdb::SpeedZone_t zone;
    zone.low = asSpeed ? ReadField(0) : ReadPicker(0);
    zone.high = asSpeed ? ReadField(1) : ReadPicker(1);
    zone.name = afx::GetText(name_);
    return zone;
}

void SpeedZoneRow_t::SetZone(bool asSpeed, const fdb::SpeedZone_t& zone)
{
    for (int end : {0, 1}) {
        const float speed = end == 0 ? zone.low : zone.high;
        if (asSpeed)
            WriteField(end, speed);
        else
            WritePicker(end, speed);
        GetPicker(end).setVisible(!asSpeed);
        GetField(end).setVisible(asSpeed);
    }
    // The start of a long name in sight; a selection would be drawn in all ten rows at once, focused or not.
    afx::SetText(name_, zone.name);
    name_.setCursorPosition(0);
}

void SpeedZoneRow_t::SetEndEnabled(int end, bool enabled)
{
    GetPicker(end).setEnabled(enabled);
    GetField(end).setEnabled(enabled);
}

float SpeedZoneRow_t::ReadPicker(int end)
{
    const QTime shown = GetPicker(end).time();
    if (written_[end].withinLimits && shown == written_[end].pace)
        return written_[end].speed;
    return static_cast<float>(1 / PickerTimeToPace(shown));
}

float SpeedZoneRow_t::ReadField(int end)
{
    const double value = SettleValue<double>(GetField(end));
    if (written_[end].withinLimits && afx::GetText(GetField(end)) == written_[end].field)
        return written_[end].speed;
    return static_cast<float>(ClampSpeed(Speed().MajorToBase(value)));
}

void SpeedZoneRow_t::WritePicker(int end, float speed)
{
    // A bound of 0 has no pace: it stands for the slowest one, which is what the picker then shows and gives back.
    // Leaving the picker as it was would give back whatever it showed before, at first the fastest pace of its range,
    // and a first zone from 0 would then lie above the second, so that the page could never be confirmed.
    GetPicker(end).setTime(PaceToPickerTime(speed > 0 ? 1 / speed : SlowestPace));
    written_[end] = {speed, IsWithinPicker(speed), GetPicker(end).time(), {}};
}

void SpeedZoneRow_t::WriteField(int end, float speed)
{
    GetField(end).SetValue(Speed().BaseToMajor(speed));
    written_[end] = {speed, IsWithinField(speed), {}, afx::GetText(GetField(end))};
}

} // namespace ko
