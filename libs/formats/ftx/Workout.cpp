/*
 * Reads and writes a workout as a record of fixed size: a step count, 20 step slots, a name and a
 * sport. Reading checks each counted step by itself, then the way the repeats nest, and only then
 * replaces the content. Writing fills the unused slots with default steps, so the name and the
 * sport stay at the same offset.
 */
#include "ftx/Workout.h"

#include "ftx/String.h"
#include "glo/Exception.h"
#include "iol/FrameStream.h"

#include <utility>

namespace ftx {

namespace {

using DurationType_t = WorkoutStep_t::DurationType_t;
using TargetType_t = WorkoutStep_t::TargetType_t;

// 256 beats per minute plus the offset of 100 gives 356.
constexpr std::uint32_t MaxHeartRate = 256 + WorkoutStep_t::BeatsPerMinuteOffset;
constexpr std::size_t StepPadding = 2;

void WriteStep(iol::FrameStream_t& stream, const WorkoutStep_t& step)
{
    String_t{MaxNameLength, step.name}.Write(stream);
    stream << step.customLow << step.customHigh << static_cast<std::uint16_t>(step.durationValue)
           << static_cast<std::uint8_t>(step.intensity) << static_cast<std::uint8_t>(step.durationType)
           << static_cast<std::uint8_t>(step.targetType) << static_cast<std::uint8_t>(step.targetValue);
    stream.Fill(0, StepPadding);
}

WorkoutStep_t ReadStep(iol::FrameStream_t& stream)
{
    // Starts without text, so an empty field gives an empty step name.
    String_t name{MaxNameLength};
    name.ReadCutToLength(stream);

    WorkoutStep_t step{.name = name.GetText()};
    stream >> step.customLow >> step.customHigh;
    step.durationValue = stream.Get<std::uint16_t>();
    // The bytes become enum values unchecked here; IsValid refuses unknown ones later.
    step.intensity = Intensity_t{stream.Get()};
    step.durationType = DurationType_t{stream.Get()};
    step.targetType = TargetType_t{stream.Get()};
    step.targetValue = stream.Get();
    stream.Skip(StepPadding);

    // Units leave anything in the fields that a repeat does not use.
    if (step.IsRepeat()) {
        step.name.clear();
        step.intensity = Intensity_t::Active;
        step.targetType = TargetType_t::Repeat;
    }
    return step;
}

bool HasValidDuration(const WorkoutStep_t& step)
{
    if (step.durationType == DurationType_t::HeartRateBelow || step.durationType == DurationType_t::HeartRateAbove)
        return step.durationValue <= MaxHeartRate;
    // Open is the last value before Repeat, so this refuses unknown types.
    return step.durationType <= DurationType_t::Open;
}

bool HasValidTarget(const WorkoutStep_t& step)
{
    // Written as "at most" rather than "not above", so that a bound that is no number at all is refused too: such a
    // range could never be shown or edited.
    if (step.targetType == TargetType_t::HeartRate && step.targetValue == 0)
        return step.customLow <= MaxHeartRate && step.customHigh <= MaxHeartRate;
    return step.targetType <= TargetType_t::Cadence;
}

bool IsValid(const WorkoutStep_t& step)
{
    // A repeat skips the other checks; CheckRepeats judges the step number it refers to.
    return step.IsRepeat() ||
           (step.intensity <= Intensity_t::Resting && HasValidDuration(step) && HasValidTarget(step));
}

} // namespace

Workout_t::Workout_t(WorkoutContent_t content) : Packet_t(Id), content_(std::move(content)) {}

void Workout_t::ReadFrom(iol::FrameStream_t& stream)
{
    const auto stepCount = stream.Get<std::uint32_t>();

    std::vector<WorkoutStep_t> steps;
    // Every slot is read even when unused, because the name comes after the last one. Uncounted
    // slots are not checked, and a count above 20 still gives just 20 steps.
    for (std::size_t i = 0; i < MaxSteps; ++i) {
        WorkoutStep_t step = ReadStep(stream);
        if (i < stepCount) {
            stream.Check(IsValid(step));
            steps.push_back(std::move(step));
        }
    }
    stream.Check(CheckRepeats(steps, 0, steps.size()));

    String_t name{MaxNameLength};
    name.Read(stream);
    const Sport_t sport{stream.Get()};
    stream.Check(sport <= Sport_t::Other);

    content_ = {name.GetText(), sport, std::move(steps)};
}

void Workout_t::WriteTo(iol::FrameStream_t& stream) const
{
    const std::vector<WorkoutStep_t>& steps = content_.steps;
    if (steps.size() > MaxSteps)
        throw glo::OutOfRange_t(L"The workout has more steps than a unit can hold");

    stream << static_cast<std::uint32_t>(steps.size());
    for (std::size_t i = 0; i < MaxSteps; ++i)
        WriteStep(stream, i < steps.size() ? steps[i] : WorkoutStep_t{});
    String_t{MaxNameLength, content_.name}.Write(stream);
    stream << static_cast<std::uint8_t>(content_.sport);
}

// Walks backwards, since a repeat follows its steps, and checks each repeated range by recursion.
// With repeats to 1 and then to 2 in the third and fourth places, the last one opens the range
// from index 1, and the inner one reaches back to index 0, so the result is false.
bool Workout_t::CheckRepeats(std::span<const WorkoutStep_t> steps, std::size_t first, std::size_t end)
{
    while (end != first) {
        const WorkoutStep_t& step = steps[--end];
        if (!step.IsRepeat())
            continue;
        // Step number 0 wraps to a huge value and fails the test against end. A start equal to end
        // is accepted as a repeat of no steps.
        const std::size_t start = step.durationValue - 1;
        if (start < first || start > end || !CheckRepeats(steps, start, end))
            return false;
        // Goes on before the range just checked, so no later comparison can overlap it.
        end = start;
    }
    return true;
}

} // namespace ftx
