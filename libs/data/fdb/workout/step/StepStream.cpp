/*
 * Reads and writes workout steps, with their durations and targets, as binary records in a
 * versioned document. Reading starts at the step list, which holds a count and then the steps; a
 * repeat holds a list of its own, so the functions call each other down the tree. Each object
 * starts with a kind that selects the fields after it. No field carries a name or a length, so the
 * readers and writers must agree on order and width, and older layouts are told apart by the
 * document's signature and version.
 */
#include "fdb/Exception.h"
#include "fdb/stream/Record.h"
#include "fdb/workout/step/Factories.h"
#include "glo/Numeric.h"

#include <fmt/xchar.h>

#include <cmath>
#include <utility>

namespace fdb {

namespace {

// The number of the kind is stored, and ReadStep passes Repeat as the greatest one allowed, so new
// kinds go at the end and that bound moves with them.
enum class StepKind_t : std::uint8_t { Leaf, Repeat };

// A repeat in a document of version 113 ends after its steps; from 114 on a duration follows them
// as its condition.
constexpr std::uint16_t FirstRepeatConditionVersion = 114;

// The oldest documents of two kinds hold a distance as a float.
constexpr std::uint32_t WorkoutTreeSignature = doc::MakeSignature("rTkW");
constexpr std::uint32_t HistoryTreeSignature = doc::MakeSignature("rTsH");
constexpr std::uint16_t FloatDistanceWorkoutVersion = 100;
constexpr std::uint16_t LastFloatDistanceHistoryVersion = 101;

// These overloads give Take the greatest enumerator that ReadEnum may accept. The argument only
// selects the overload by its type; its value is ignored.
constexpr HRType_t GetLast(HRType_t)
{
    return HRType_t::BeatsPerMinute;
}
constexpr PowerType_t GetLast(PowerType_t)
{
    return PowerType_t::Watts;
}
constexpr SpeedType_t GetLast(SpeedType_t)
{
    return SpeedType_t::Speed;
}

/// Throws BadStream_t when it is not there.
template <class T>
T Take(doc::VersionedIstream_t& document)
{
    if constexpr (std::is_enum_v<T>) {
        return ReadEnum(document, GetLast(T{}));
    } else {
        T value{};
        ReadField(document, value);
        CheckStream(document);
        return value;
    }
}

// The stream is marked as failed before the throw, so that it stays failed for a caller that
// catches the exception. The default argument is evaluated at the call, so the location reported
// is that of the refusing reader.
[[noreturn]] void Refuse(doc::VersionedIstream_t& document, std::wstring_view what,
                         std::source_location where = std::source_location::current())
{
    document.GetStream().SetFailed();
    RefuseRecord(document, what, where);
}

// Workouts have floats at version 100 alone, histories at every version up to 101: a workout of
// version 101 already holds 16-bit meters, a history of 101 does not. Any other signature means 16
// bits.
bool HasFloatDistances(const doc::VersionedIstream_t& document)
{
    if (document.GetSignature() == WorkoutTreeSignature)
        return document.GetDataVersion() == FloatDistanceWorkoutVersion;
    return document.GetSignature() == HistoryTreeSignature &&
           document.GetDataVersion() <= LastFloatDistanceHistoryVersion;
}

/// A float distance beyond 16 bits keeps the greatest value rather than its low bits, which would turn a step of 70 km
/// into one of 4,464 m; one below 0, which only a damaged file holds, keeps 0 rather than becoming some 65 km.
std::uint16_t ReadMeters(doc::VersionedIstream_t& document)
{
    // The fraction is cut off before the conversion, so 1999.9 m gives 1999; rounding alone would
    // give 2000.
    if (HasFloatDistances(document))
        return glo::Round<std::uint16_t>(std::trunc(Take<float>(document)));
    return Take<std::uint16_t>(document);
}

template <class Duration>
glo::AutoPtr_t<Duration_t> ReadLevel(doc::VersionedIstream_t& document, bool above)
{
    // The type is read in a statement of its own because C++ leaves the order of evaluating
    // arguments open: two reads in one call could swap the fields.
    const auto type = Take<typename Duration::Type_t>(document);
    return glo::MakeAuto<Duration>(above, type, Take<typename Duration::Value_t>(document));
}

// A zone number of 0 stands for a custom range, and only then do a type and two bounds follow. Any
// other number is the whole target, so reading on after it would eat into the next field.
template <class Target>
glo::AutoPtr_t<Target_t> ReadZone(doc::VersionedIstream_t& document)
{
    const int zone = Take<std::uint8_t>(document);
    if (zone > Target::ZoneCount)
        Refuse(document, fmt::format(L"Zone {} of a step's target, expected at most {}", zone, Target::ZoneCount));
    if (zone != 0)
        return glo::MakeAuto<Target>(zone);

    const auto type = Take<typename Target::Type_t>(document);
    const auto low = Take<typename Target::Value_t>(document);
    return glo::MakeAuto<Target>(type, low, Take<typename Target::Value_t>(document));
}

// ReadZone decides by the number alone whether a range follows, so HasZone has to be false exactly
// when GetZone gives 0.
void WriteZone(doc::VersionedOstream_t& document, const auto& target)
{
    WriteField(document, static_cast<std::uint8_t>(target.GetZone()));
    if (!target.HasZone())
        WriteFields(document, target.GetType(), target.GetLow(), target.GetHigh());
}

glo::AutoPtr_t<Target_t> ReadCadence(doc::VersionedIstream_t& document)
{
    const auto low = Take<float>(document);
    return glo::MakeAuto<TargetCadence_t>(low, Take<float>(document));
}

// Declared ahead because the calls form a ring: ReadSteps, ReadStep, ReadRepeat and ReadSteps
// again.
StepList_t ReadSteps(doc::VersionedIstream_t& document, int depth);

glo::AutoPtr_t<Step_t> ReadLeaf(doc::VersionedIstream_t& document)
{
    auto duration = DurationFactory::Read(document);
    auto target = TargetFactory::Read(document);
    const auto intensity = Take<bool>(document) ? ftx::Intensity_t::Resting : ftx::Intensity_t::Active;
    return glo::MakeAuto<LeafStep_t>(std::move(duration), std::move(target), intensity,
                                     Take<glo::Optional_t<std::wstring>>(document));
}

// `depth` counts this repeat too: one at the top has 1, a repeat inside it 2. The check comes
// before the children are read, which bounds the recursion however deep a damaged file nests.
glo::AutoPtr_t<Step_t> ReadRepeat(doc::VersionedIstream_t& document, int depth)
{
    if (depth > MaxRepeatDepth)
        Refuse(document, fmt::format(L"Repeat step nested more than {} repeats deep", MaxRepeatDepth));
    const auto repetitions = Take<std::uint8_t>(document);
    StepList_t steps = ReadSteps(document, depth);
    // Stays null for a document too old to hold a condition.
    glo::AutoPtr_t<Duration_t> condition;
    if (document.GetDataVersion() >= FirstRepeatConditionVersion)
        condition = DurationFactory::Read(document);
    return glo::MakeAuto<RepeatStep_t>(repetitions, std::move(condition), std::move(steps));
}

/// `depth` is the number of repeats around the step.
glo::AutoPtr_t<Step_t> ReadStep(doc::VersionedIstream_t& document, int depth)
{
    BeginRead(document);
    if (ReadEnum(document, StepKind_t::Repeat) == StepKind_t::Repeat)
        return ReadRepeat(document, depth + 1);
    return ReadLeaf(document);
}

StepList_t ReadSteps(doc::VersionedIstream_t& document, int depth)
{
    StepList_t steps;
    // The count comes from the file and is not used to reserve memory; the list grows only as
    // steps are really read.
    for (auto left = Take<std::uint32_t>(document); left > 0; --left)
        steps.push_back(ReadStep(document, depth));
    return steps;
}

} // namespace

// A kind byte that names no class fails the stream and throws here, rather than handing back nothing for the caller's
// check of the stream to throw: every caller would do just that, and none has to test for a missing object.
glo::AutoPtr_t<Duration_t> DurationFactory::Read(doc::VersionedIstream_t& document)
{
    using enum DurationKind_t;
    // PowerBelow is the greatest kind accepted. A kind added after it needs a new bound here as
    // well as a case, or its records are refused.
    switch (const DurationKind_t kind = ReadEnum(document, PowerBelow)) {
    case Distance:
        return glo::MakeAuto<DurationDistance_t>(ReadMeters(document));
    case Time:
        return glo::MakeAuto<DurationTime_t>(Take<double>(document));
    case HeartRateAbove:
    case HeartRateBelow:
        return ReadLevel<DurationHR_t>(document, kind == HeartRateAbove);
    case Calories:
        return glo::MakeAuto<DurationCalories_t>(Take<std::uint16_t>(document));
    case Open:
        return glo::MakeAuto<DurationOpen_t>();
    case PowerAbove:
    case PowerBelow:
        return ReadLevel<DurationPower_t>(document, kind == PowerAbove);
    }
    glo::FailAssertion();
}

glo::AutoPtr_t<Target_t> TargetFactory::Read(doc::VersionedIstream_t& document)
{
    switch (ReadEnum(document, TargetKind_t::Power)) {
    case TargetKind_t::HeartRate:
        return ReadZone<TargetHR_t>(document);
    case TargetKind_t::Open:
        return glo::MakeAuto<TargetOpen_t>();
    case TargetKind_t::Speed:
        return ReadZone<TargetSpeed_t>(document);
    case TargetKind_t::Cadence:
        return ReadCadence(document);
    case TargetKind_t::Power:
        return ReadZone<TargetPower_t>(document);
    }
    glo::FailAssertion();
}

StepList_t StepFactory::Read(doc::VersionedIstream_t& document)
{
    return ReadSteps(document, 0);
}

// The kind goes first because DurationFactory::Read chooses by it what to read next; WriteValues
// adds only the fields of the concrete class.
void Duration_t::Write(doc::VersionedOstream_t& document) const
{
    WriteField(document, GetKind());
    WriteValues(document);
}

void DurationDistance_t::WriteValues(doc::VersionedOstream_t& document) const
{
    // There is no float form here, so the document written must have a signature and version for
    // which HasFloatDistances is false.
    WriteField(document, meters_);
}

void DurationTime_t::WriteValues(doc::VersionedOstream_t& document) const
{
    WriteField(document, seconds_);
}

void DurationCalories_t::WriteValues(doc::VersionedOstream_t& document) const
{
    WriteField(document, calories_);
}

void DurationHR_t::WriteValues(doc::VersionedOstream_t& document) const
{
    // Whether the level is an upper or a lower one is already told by the kind, so only type and
    // value follow, in the order of ReadLevel.
    WriteFields(document, GetType(), GetValue());
}

void DurationPower_t::WriteValues(doc::VersionedOstream_t& document) const
{
    WriteFields(document, GetType(), GetValue());
}

void Target_t::Write(doc::VersionedOstream_t& document) const
{
    WriteField(document, GetKind());
    WriteValues(document);
}

void TargetHR_t::WriteValues(doc::VersionedOstream_t& document) const
{
    WriteZone(document, *this);
}

void TargetSpeed_t::WriteValues(doc::VersionedOstream_t& document) const
{
    WriteZone(document, *this);
}

void TargetPower_t::WriteValues(doc::VersionedOstream_t& document) const
{
    WriteZone(document, *this);
}

void TargetCadence_t::WriteValues(doc::VersionedOstream_t& document) const
{
    WriteFields(document, low_, high_);
}

void LeafStep_t::Write(doc::VersionedOstream_t& document) const
{
    BeginWrite(document);
    WriteFields(document, StepKind_t::Leaf, GetDuration(), *target_, IsResting(), name_);
}

void RepeatStep_t::Write(doc::VersionedOstream_t& document) const
{
    WriteFields(document, StepKind_t::Repeat, repetitions_, steps_, GetDuration());
}

void StepList_t::Write(doc::VersionedOstream_t& document) const
{
    // The size is cast to a fixed 32 bits, the width that ReadSteps takes, since that of size_t
    // depends on the platform.
    WriteField(document, static_cast<std::uint32_t>(size()));
    for (const auto& step : *this)
        step->Write(document);
}

} // namespace fdb
