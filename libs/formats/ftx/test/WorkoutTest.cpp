/*
 * Checks the workout packet against a record of 661 bytes built by hand, and the rules for
 * accepting steps. MakeIntervalBytes and MakeIntervals describe the same workout as bytes and as
 * content, and several tests change single bytes of the former. IsAccepted sends steps through
 * encoding and decoding, so the rules are tested on what actually travels.
 */
#include "ftx/Workout.h"

#include "iol/Exception.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace ftx {
namespace {

using Bytes_t = iol::Frame_t::Data_t;
using Duration_t = WorkoutStep_t::DurationType_t;
using Target_t = WorkoutStep_t::TargetType_t;

// A count of 4 bytes and 20 steps of 32 bytes: 4 + 640 = 644.
constexpr std::size_t NameOffset = 644;

// The part must fit within the bytes, as nothing is extended.
void Put(Bytes_t& bytes, std::size_t offset, const Bytes_t& part)
{
    std::ranges::copy(part, bytes.begin() + offset);
}

/// Four times 400 m at 2 to 4 m/s and a minute's rest, on a bike.
Bytes_t MakeIntervalBytes()
{
    Bytes_t bytes(661);
    bytes[0] = 3;
    Put(bytes, 4, {'F', 'a', 's', 't'});
    // The first step starts at 4 and its name takes 16 bytes. Then come 2.0 and 4.0 as floats,
    // 0x0190 = 400, and the bytes for active, distance, speed and the custom range.
    Put(bytes, 20, {0, 0, 0, 0x40, 0, 0, 0x80, 0x40, 0x90, 0x01, 0, 1, 0, 0});
    Put(bytes, 60, {60, 0, 1, 0, 2, 0});
    // The third step starts at 4 + 2 * 32 = 68, and its duration value lies 24 bytes further on.
    Put(bytes, 92, {1, 0, 0, 6, 4, 4});
    // 0xF4 is ô in Windows-1252, so the test relies on an ANSI code page that agrees.
    Put(bytes, NameOffset, {'C', 0xF4, 't', 'e'});
    bytes.back() = 1;
    return bytes;
}

WorkoutStep_t Repeat(std::uint32_t firstStep)
{
    return {.durationType = Duration_t::Repeat,
            .durationValue = firstStep,
            .targetType = Target_t::Repeat,
            .targetValue = 4};
}

WorkoutContent_t MakeIntervals()
{
    return {
        L"Côte",
        Sport_t::Biking,
        {{.name = L"Fast", .durationType = Duration_t::Distance, .durationValue = 400, .customLow = 2, .customHigh = 4},
         {.intensity = Intensity_t::Resting, .durationValue = 60, .targetType = Target_t::Open},
         Repeat(1)}};
}

WorkoutContent_t Decode(const Bytes_t& bytes)
{
    // Holds another name beforehand, so that any leftover from it would show in the result.
    Workout_t workout{{.name = L"Earlier"}};
    workout.Decode(iol::Frame_t{991, bytes});
    return workout.GetContent();
}

bool IsAccepted(const std::vector<WorkoutStep_t>& steps)
{
    // Only a refused frame counts as not accepted; any other exception ends the test as a failure.
    try {
        Decode(Workout_t{{.steps = steps}}.Encode().GetData());
        return true;
    } catch (const iol::BadFrame_t&) {
        return false;
    }
}

TEST(Workout, MatchesTheUnitsLayout)
{
    EXPECT_EQ(Decode(MakeIntervalBytes()), MakeIntervals());
    EXPECT_EQ(Workout_t{MakeIntervals()}.Encode().GetData(), MakeIntervalBytes());
}

TEST(Workout, IgnoresUnusedStepsAndTheUnusedFieldsOfARepeat)
{
    Bytes_t bytes = MakeIntervalBytes();
    bytes[68] = 'x';
    // The intensity and the target type of the repeat, both of which ReadStep replaces.
    bytes[94] = bytes[96] = 0xFF;
    // Fills the fourth slot, from 100 to 131, which lies beyond the count of 3.
    Put(bytes, 100, Bytes_t(32, 0xFF));
    EXPECT_EQ(Decode(bytes), MakeIntervals());
}

TEST(Workout, StepCountNeverReachesBeyondTheRecord)
{
    Bytes_t bytes = MakeIntervalBytes();
    Put(bytes, 0, Bytes_t(4, 0xFF));
    // The zeros in the slots after the third decode as valid default steps, so all 20 are kept.
    EXPECT_EQ(Decode(bytes).steps.size(), 20U);
}

TEST(Workout, EmptyOrUnterminatedNameDoesNotKeepTheEarlierOne)
{
    for (const std::uint8_t filler : {'\0', 'x'}) {
        Bytes_t bytes = MakeIntervalBytes();
        Put(bytes, NameOffset, Bytes_t(16, filler));
        EXPECT_EQ(Decode(bytes).name, L"");
    }
}

TEST(Workout, LongNamesAreCutToFifteenCharacters)
{
    Bytes_t bytes = Workout_t{{.name = L"abcdefghijklmnopqrst", .steps = {{}}}}.Encode().GetData();
    // Leaves the step name without a zero byte, which a step name may lack but a workout name may
    // not.
    Put(bytes, 4, Bytes_t(16, 'x'));
    const WorkoutContent_t content = Decode(bytes);
    EXPECT_EQ(content.name, L"abcdefghijklmno");
    EXPECT_EQ(content.steps.at(0).name, std::wstring(15, L'x'));
}

TEST(Workout, RepeatsMustNest)
{
    EXPECT_TRUE(IsAccepted({{}, {}, Repeat(2), Repeat(1)}));
    // The repeat names its own position, so it covers no steps.
    EXPECT_TRUE(IsAccepted({{}, Repeat(2)}));
    EXPECT_FALSE(IsAccepted({{}, {}, Repeat(0)}));
    EXPECT_FALSE(IsAccepted({{}, {}, Repeat(4)}));
    EXPECT_FALSE(IsAccepted({{}, {}, Repeat(1), Repeat(2)}));
}

TEST(Workout, StepValuesAreChecked)
{
    // 256 beats per minute plus the offset of 100 is the highest value accepted.
    EXPECT_TRUE(IsAccepted({{.durationType = Duration_t::HeartRateAbove, .durationValue = 356}}));
    EXPECT_FALSE(IsAccepted({{.durationType = Duration_t::HeartRateBelow, .durationValue = 357}}));
    // The limit applies to heart rates, not to speeds.
    EXPECT_TRUE(IsAccepted({{.targetType = Target_t::Speed, .customHigh = 356.5}}));
    EXPECT_FALSE(IsAccepted({{.targetType = Target_t::HeartRate, .customHigh = 356.5}}));
    EXPECT_FALSE(IsAccepted({{.targetType = Target_t::Repeat}}));
    EXPECT_FALSE(IsAccepted({{.durationType = Duration_t{7}}}));
    EXPECT_FALSE(IsAccepted({{.intensity = Intensity_t{2}}}));
}

TEST(Workout, FailedDecodeKeepsTheContent)
{
    Bytes_t unknownSport = MakeIntervalBytes();
    // The sport is the last byte, so the steps and the name have already been read when the check
    // fails.
    unknownSport.back() = 3;
    // 660 zeros are one byte short of a record.
    for (const Bytes_t& bytes : {unknownSport, Bytes_t(660), Bytes_t{}}) {
        Workout_t workout{MakeIntervals()};
        EXPECT_THROW(workout.Decode(iol::Frame_t{991, bytes}), iol::BadFrame_t);
        EXPECT_EQ(workout.GetContent(), MakeIntervals());
    }
}

TEST(Workout, MoreThanTwentyStepsAreNotSent)
{
    EXPECT_TRUE(IsAccepted(std::vector<WorkoutStep_t>(20)));
    EXPECT_THROW(Workout_t{{.steps = std::vector<WorkoutStep_t>(21)}}.Encode(), glo::OutOfRange_t);
}

} // namespace
} // namespace ftx
