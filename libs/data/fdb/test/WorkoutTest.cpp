/*
 * Checks that workouts and their steps keep their meaning when they are converted to and from the
 * versioned binary record, FIT messages, KWX elements and the step records of a unit. The tests
 * run round trips or compare one form with values worked out by hand, and several also check what
 * a refused input leaves behind. Small builders at namespace level make the workouts that the
 * tests share. Another group cuts a WorkoutData_t down to what a unit's limits or free space
 * allow. Clock, time zone, locale and message box are shared state, so tests that depend on them
 * replace them for a limited scope.
 */
#include "fdb/workout/Workout.h"
#include "fdb/workout/collection/FitWorkoutData.h"
#include "fdb/workout/collection/WorkoutData.h"
#include "fdb/workout/collection/WorkoutFolder.h"
#include "ftx/Limits.h"
#include "glo/Clock.h"
#include "glo/win/MessageBox.h"
#include "glo/win/testing/TestFolder.h"
#include "ko2/KorrimoDatabase.h"
#include "kwx_registry/Factories.h"
#include "support/Environment.h"
#include "xml/testing/Texts.h"

#include "fdb/Exception.h"
#include "fdb/creator/DeviceSource.h"
#include "fdb/files/FitDataSizeFunctor.h"
#include "fdb/stream/Record.h"
#include "fdb/workout/Exception.h"
#include "fdb/workout/FitScheduleMessage.h"
#include "fdb/workout/StepDescription.h"
#include "fdb/workout/WorkoutType.h"
#include "fdb/workout/step/Duration.h"
#include "fdb/workout/step/Factories.h"
#include "fdb/workout/step/Step.h"
#include "fdb/workout/step/StepXml.h"
#include "fdb/workout/step/Target.h"
#include "fit/File.h"
#include "fit/MessageParser.h"
#include "fit/profile/Fields.h"
#include "fit/testing/FileBuilder.h"
#include "glo/Encoding.h"
#include "glo/bin/stringstream.h"
#include "glo/doc/VersionedStream.h"
#include "ko2/Workouts.h"
#include "mat/Units.h"
#include "thr/CancelRequested.h"
#include "wx1/Steps.h"

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <vector>

namespace fdb {
namespace {

using ::testing::ElementsAre;

// The default target is built anew at each call, since C++ evaluates default arguments per call,
// so two leaves made this way do not share one target.
glo::AutoPtr_t<Step_t> Leaf(double seconds, glo::AutoPtr_t<Target_t> target = glo::MakeAuto<TargetOpen_t>())
{
    return glo::MakeAuto<LeafStep_t>(glo::MakeAuto<DurationTime_t>(seconds), std::move(target));
}

// Makes a repeat that is merely counted: the open duration is what stands for "no condition".
// Tests that need a repeat until a distance or a heart rate build RepeatStep_t themselves. The
// count is a byte, so 255 is the most it can carry.
glo::AutoPtr_t<Step_t> Repeat(std::uint8_t count, std::vector<glo::AutoPtr_t<Step_t>> children)
{
    StepList_t steps;
    // The loop needs a reference that is not const, because the pointers are moved out of the
    // vector; afterwards the vector holds nothing of use and is dropped with the call.
    for (auto& child : children)
        steps.push_back(std::move(child));
    return glo::MakeAuto<RepeatStep_t>(count, glo::MakeAuto<DurationOpen_t>(), std::move(steps));
}

/// A, R1[B, R2[C, D]], E: each leaf takes as many seconds as its letter's place in the alphabet.
Workout_t MakeNestedWorkout()
{
    StepList_t steps;
    steps.push_back(Leaf(1));
    // The tree is built from the inside out, because a list is moved into its repeat and can no
    // longer be filled through its old variable. The inner repeat runs three times and the outer
    // one twice, so a test can tell from the count which of them it has met.
    std::vector<glo::AutoPtr_t<Step_t>> inner;
    inner.push_back(Leaf(3));
    inner.push_back(Leaf(4));
    std::vector<glo::AutoPtr_t<Step_t>> outer;
    outer.push_back(Leaf(2));
    outer.push_back(Repeat(3, std::move(inner)));
    steps.push_back(Repeat(2, std::move(outer)));
    steps.push_back(Leaf(5));
    // No creator and no dates, so a conversion of this workout depends on nothing but its steps
    // and its name.
    Workout_t workout{std::move(steps), Creator_t::Unknown(), {}};
    workout.SetName(L"Nested");
    return workout;
}

/// "A1" for a step of one second with id 1, "R6" for a repeat with id 6, in document order.
void ListIds(const xml::Vector_t<ko2::AbstractStepPtr_t>& steps, std::vector<std::string>& ids)
{
    // A repeat is listed before its children although its number may be higher than theirs, so the
    // result shows both the place of a step and its number. The recursion appends to the same
    // vector, which keeps the order across levels.
    for (const auto& step : steps) {
        if (step.Is<ko2::Repeat_t>()) {
            const auto& repeat = step.Get<ko2::Repeat_t>();
            ids.push_back("R" + std::to_string(repeat.stepId.Get()));
            ListIds(repeat.children, ids);
        } else {
            const auto& leaf = step.Get<ko2::Step_t>();
            const auto& time = leaf.duration.Get<kwx::common::Time_t>();
            // Turns seconds back into the letter: 1 gives 'A' and 5 gives 'E'. This reads well
            // only for leaves of 1 to 26 seconds.
            ids.push_back(std::string(1, static_cast<char>('A' + time.seconds - 1)) +
                          std::to_string(leaf.stepId.Get()));
        }
    }
}

/// A workout of one step to run 1500.9 metres, as the workout tree of data version 100 stores it: a float distance,
/// no condition for repeats and no creator.
glo::Bytes_t WorkoutOfVersion100()
{
    // The name with its closing zero, then notes that are empty and so just a zero. The parts that
    // follow have fixed sizes, so other tests can address bytes by offset: the dates start at 6,
    // the step count at 10, the step itself at 14, its distance at 16 and its target at 20.
    // Changing the name's length moves all of these.
    glo::Bytes_t bytes{'E', 'a', 's', 'y', 0, 0};
    bytes.insert(bytes.end(), {0, 0, 0, 0}); // no dates
    bytes.insert(bytes.end(), {1, 0, 0, 0}); // one step
    bytes.insert(bytes.end(), {0, 0});       // a leaf, ended by a distance
    const float metres = 1500.9F;
    // The float goes in as it lies in memory, which on a little-endian host puts the low byte
    // first, like the counts above.
    const auto* raw = reinterpret_cast<const std::uint8_t*>(&metres);
    bytes.insert(bytes.end(), raw, raw + sizeof metres);
    bytes.insert(bytes.end(), {1, 0, 0}); // no target, active, no name
    return bytes;
}

// Reads the bytes into an existing workout as data version 100. The reader learns the version from
// the header and not from the bytes, so they must follow the layout of that version. A BadStream_t
// passes through to the caller, and several tests rely on that.
void ReadWorkoutTree(Workout_t& workout, const glo::Bytes_t& bytes)
{
    doc::FileHeader_t header;
    header.signature = doc::MakeSignature("rTkW");
    header.dataVersion = 100;
    bin::stringstream stream{bytes};
    doc::VersionedIstream_t document{stream, header};
    workout.Read(document);
}

TEST(StepDescription, SaysOneOfAUnitUpToOneAndMoreAboveAndPutsNoBlankBeforeAPercentSign)
{
    auto& units = mat::Units_t::Get();
    // The unit system is reached through one shared object, so the old choice is kept here and put
    // back below. The checks in between are EXPECT and not ASSERT: a failed ASSERT leaves the
    // function at once and would carry the changed unit into later tests.
    const mat::DistUnitsTypes_t before = units.GetDistanceUnits();
    units.SetDistanceUnits(mat::DistUnitsTypes_t::Statute);
    // The number is already in the unit shown and not in metres: 1 gives "1 Mile" under Statute.
    // The singular holds up to and including 1, so 0 and 0.5 take it as well, while 1.5 takes the
    // plural.
    EXPECT_EQ(DescribeDistanceDuration(1), L"Go 1 Mile.");
    EXPECT_EQ(DescribeDistanceDuration(1.5), L"Go 1.5 Miles.");
    EXPECT_EQ(DescribeDistanceRepeat(0), L"Repeat the steps below for 0 Mile:");
    units.SetDistanceUnits(mat::DistUnitsTypes_t::Metric);
    EXPECT_EQ(DescribeDistanceDuration(0.5), L"Go 0.5 Kilometer.");
    EXPECT_EQ(DescribeDistanceDuration(2), L"Go 2 Kilometers.");
    units.SetDistanceUnits(before);

    EXPECT_EQ(DescribeCaloriesDuration(0), L"Go until I burn 0 calorie.");
    EXPECT_EQ(DescribeCaloriesDuration(1), L"Go until I burn 1 calorie.");
    EXPECT_EQ(DescribeCaloriesDuration(2), L"Go until I burn 2 calories.");
    EXPECT_EQ(DescribeCaloriesRepeat(1), L"Repeat the steps below for 1 calories:");
    EXPECT_EQ(DescribeHeartRateDuration(150, HRType_t::BeatsPerMinute, true),
              L"Go until my heart rate gets above 150 bpm.");
    EXPECT_EQ(DescribeHeartRateDuration(80, HRType_t::PercentMax, false), L"Go until my heart rate gets below 80%.");
    EXPECT_EQ(DescribePowerDuration(75, PowerType_t::PercentFtp, true), L"Go until my power gets above 75% FTP.");
    EXPECT_EQ(DescribePowerRepeat(200, PowerType_t::Watts, false),
              L"Repeat the steps below until my power gets below 200 watts:");
    EXPECT_EQ(DescribeSpeedZoneTarget(3, L"FAST WALK"), L"Try to keep my speed in zone 3 (FAST WALK).");
    EXPECT_EQ(DescribeSpeedZoneTarget(3, L""), L"Try to keep my speed in zone 3.");
    EXPECT_EQ(JoinStepDescription(L"Go for 10:00.", L"Try."), L"Go for 10:00. Try.");
}

TEST(StepDescription, ShowsNumbersWithTheDecimalSignOfTheLocale)
{
    // The locales in this list must write a comma as their decimal sign, as the expected texts do.
    // The scoped object ends with each turn of the loop, so one locale does not reach into the
    // next.
    for (const char* locale : support::OtherLocales) {
        const support::ScopedLocale_t local{locale};
        // Only the start is compared, because the rest names a distance unit, and that depends on
        // the current setting in mat::Units_t. The closing blank makes sure that the number ends
        // after the 5.
        EXPECT_THAT(DescribeDistanceDuration(1.5), ::testing::StartsWith(L"Go 1,5 ")) << locale;
        // 85.5 has an exact binary form, so the float brings no stray digits into the text.
        EXPECT_EQ(DescribeCadenceRangeTarget(85.5f, 90), L"Try to keep my cadence between 85,5 and 90.") << locale;
    }
}

TEST(WorkoutRecord, ReadsTheFloatDistancesOfTheFirstWorkoutTrees)
{
    Workout_t workout;
    // Starts from an empty workout, so whatever is found below must have come from the bytes.
    ReadWorkoutTree(workout, WorkoutOfVersion100());
    EXPECT_EQ(workout.GetName(), L"Easy");
    EXPECT_FALSE(workout.GetCreator().HasSource());
    ASSERT_EQ(workout.GetSteps().size(), 1U);
    // A cast to a reference throws std::bad_cast when the object is of another kind, so this line
    // also checks that the step ends by a distance.
    const auto& duration = dynamic_cast<const DurationDistance_t&>(workout.GetSteps()[0]->GetDuration());
    // The stored 1500.9 becomes 1500: the fraction is cut and not rounded, as rounding would give
    // 1501.
    EXPECT_EQ(duration.GetMeters(), 1500);

    const glo::Bytes_t bytes = WorkoutOfVersion100();
    // Tries every true prefix of the record, from no byte at all to all but the last. None may be
    // taken for a shorter but complete workout.
    for (std::size_t size = 0; size < bytes.size(); ++size) {
        // The target starts with content of its own, so the checks after the failure can tell an
        // untouched workout from one that was cleared or half filled. It is made anew for each
        // size, which keeps one failure from hiding another.
        Workout_t target = MakeNestedWorkout();
        EXPECT_THROW(ReadWorkoutTree(target, {bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size)}),
                     BadStream_t)
            << size;
        // A failed read must leave name and steps as they were. A reader that stored the name as
        // soon as it had it would fail here from the size at which the name is complete.
        EXPECT_EQ(target.GetName(), L"Nested");
        EXPECT_TRUE(target.GetSteps() == MakeNestedWorkout().GetSteps());
    }
}

TEST(WorkoutRecord, RefusesRepeatsNestedBeyondReason)
{
    // The name, empty notes and a count of zero dates: ten bytes, after which the list of steps
    // begins.
    glo::Bytes_t bytes{'D', 'e', 'e', 'p', 0, 0, 0, 0, 0, 0};
    for (int depth = 0; depth < 200; ++depth)
        bytes.insert(bytes.end(), {1, 0, 0, 0, 1, 2}); // one step: a repeat, twice
    Workout_t workout;
    // The bytes also end without a leaf, so BadStream_t alone does not show which rule refused
    // them. The next test looks at the text to make sure it was the depth.
    EXPECT_THROW(ReadWorkoutTree(workout, bytes), BadStream_t);
}

TEST(WorkoutRecord, ADamagedOneIsRefusedWithWhatAndWhere)
{
    glo::Bytes_t deep{'D', 'e', 'e', 'p', 0, 0, 0, 0, 0, 0};
    for (int depth = 0; depth < 200; ++depth)
        deep.insert(deep.end(), {1, 0, 0, 0, 1, 2});
    // Each case pairs a damaged record with a part of the text its refusal must contain. The
    // damage is done to a good record, so nothing before the changed place can be the cause.
    const struct {
        const char* what;
        glo::Bytes_t bytes;
        std::wstring named;
    } cases[] = {
        {"cut inside the distance",
         [] {
             glo::Bytes_t bytes = WorkoutOfVersion100();
             // Leaves just one of the four bytes of the distance, which takes offsets 16 to 19.
             // The offset in the message is the one where the value begins, 16, and not 17, where
             // the bytes end.
             bytes.resize(17);
             return bytes;
         }(),
         L"cut short, or a count in it beyond the bytes left, at offset 16"},
        {"a step kind beyond a repeat",
         [] {
             glo::Bytes_t bytes = WorkoutOfVersion100();
             // Offset 14 is the kind of the first step: five bytes of name, one of notes and four
             // each for the two counts come before it. The kinds known are 0 for a leaf and 1 for
             // a repeat.
             bytes[14] = 7;
             return bytes;
         }(),
         L"Value 7 at offset 14, expected at most 1"},
        {"a heart-rate zone beyond the fifth",
         [] {
             glo::Bytes_t bytes = WorkoutOfVersion100();
             // The kind of the target turns from open (1) into heart rate (0). The next byte,
             // which was the intensity, is then read as the zone.
             bytes[20] = 0;
             bytes[21] = 9;
             return bytes;
         }(),
         L"Zone 9 of a step's target, expected at most 5"},
        {"repeats nested beyond reason", deep, L"nested more than 64 repeats deep"},
    };
    for (const auto& test : cases) {
        Workout_t workout;
        try {
            ReadWorkoutTree(workout, test.bytes);
            // Without this line a record that is read without complaint would pass, since the
            // checks are all in the handler.
            ADD_FAILURE() << test.what << ": read";
        } catch (const BadStream_t& failure) {
            // A search for a part of the text leaves the wording around it free to change.
            EXPECT_NE(failure.GetMessage().find(test.named), std::wstring::npos)
                << test.what << ": " << glo::ToUtf8(failure.GetMessage());
        }
    }
}

TEST(WorkoutRecord, ACutOneIsRefusedByTheRecordItEndsIn)
{
    // Reads the bytes into a copy of the given target and returns the name of the function that
    // refused them. The parameter is generic, so the same code serves a WorkoutType_t and a
    // Workout_t, whose only common ground here is a Read method.
    const auto failingFunction = [](auto target, const glo::Bytes_t& bytes) -> std::string {
        doc::FileHeader_t header;
        header.dataVersion = CurrentDataVersion;
        bin::stringstream stream{bytes};
        doc::VersionedIstream_t document{stream, header};
        try {
            target.Read(document);
        } catch (const BadStream_t& failure) {
            // How a function's name is spelled out differs between compilers, with or without
            // return type and parameters, so the checks below look for a part of it.
            return failure.GetLocation().function_name();
        }
        // Returned when nothing was thrown. It contains neither of the expected names, so the
        // check then fails and shows this word.
        return "read";
    };
    using ::testing::HasSubstr;
    // Nothing at all, not even the kind of the plan.
    EXPECT_THAT(failingFunction(WorkoutType_t{}, {}), HasSubstr("WorkoutType_t::Read"));
    // The name, the notes and half of the count of dates.
    EXPECT_THAT(failingFunction(Workout_t{}, {'E', 0, 0, 1, 0}), HasSubstr("ReadSchedule"));
}

TEST(WorkoutConversion, NumbersNestedRepeatsAfterTheirStepsInEveryForm)
{
    // One workout goes through KWX, FIT and the unit's record. Each form flattens or numbers
    // nested repeats in its own way, and each must give back the same tree.
    const Workout_t workout = MakeNestedWorkout();
    // The answer about the dates is given beforehand, so the conversion has no reason to open a
    // message box.
    IncludeSchedule_t noDates{false};
    const ko2::Workout_t element = workout.ToKwx(noDates, ftx::Sport_t::Running);
    std::vector<std::string> ids;
    ListIds(element.steps, ids);
    // A repeat takes its number after its children: C and D are 3 and 4, the repeat around them 5,
    // the outer one 6, and E goes on with 7. In the document the repeats still stand before their
    // children.
    EXPECT_THAT(ids, ElementsAre("A1", "R6", "B2", "R5", "C3", "D4", "E7"));
    // Reading the element back must rebuild the nesting and not just the flat order.
    EXPECT_TRUE(Workout_t(element, noDates).GetSteps() == workout.GetSteps());

    std::vector<fit::File_t> files;
    FitScheduleMessage_t schedules;
    // The files go into the first argument and the dates into the second, so several workouts can
    // share one file of schedules.
    workout.ToFit(files, schedules, ftx::Sport_t::Running);
    ASSERT_EQ(files.size(), 1U);
    // FIT keeps the steps in one flat list, in which a repeat follows the steps it repeats and
    // points back to the first of them by index.
    std::vector<std::pair<int, int>> fitSteps; // (index, duration value) of the repeats; -1 for the others
    for (const fit::Message_t& message : files[0].GetParser().GetMessages()) {
        if (message.number != fit::MessageNumber_t::WorkoutStep)
            continue;
        const bool isRepeat =
            message.GetRaw(fit::workout_step::DurationType) == fit::DurationType_t::RepeatUntilStepsComplete;
        // For a repeat that counts, the duration value is the index of its first step. C has index
        // 2, so the inner repeat gives {4, 2}; B has index 1, so the outer one gives {5, 1}.
        fitSteps.emplace_back(*message.Get(fit::workout_step::MessageIndex),
                              isRepeat ? static_cast<int>(*message.Get(fit::workout_step::DurationValue)) : -1);
    }
    EXPECT_THAT(fitSteps, ElementsAre(std::pair{0, -1}, std::pair{1, -1}, std::pair{2, -1}, std::pair{3, -1},
                                      std::pair{4, 2}, std::pair{5, 1}, std::pair{6, -1}));
    // The parser starts again from the finished bytes, so the writing of the file is tested along
    // with the messages.
    const fit::MessageParser_t parser{files[0].GetData()};
    const Workout_t fromFit{parser, L"Unit"};
    EXPECT_EQ(fromFit.GetName(), L"Nested");
    EXPECT_TRUE(fromFit.GetSteps() == workout.GetSteps());

    // The record of the unit is flat like FIT but counts steps from one: C, at index 2 in FIT, is
    // step 3 here.
    const ftx::WorkoutContent_t record = workout.ToDevice(ftx::Sport_t::Running);
    ASSERT_EQ(record.steps.size(), 7U);
    EXPECT_TRUE(record.steps[4].IsRepeat());
    // C is step 3 and is repeated 3 times, while B is step 2 and is repeated twice. Both values of
    // a repeat are therefore equal in this workout, in either of the two records.
    EXPECT_EQ(record.steps[4].durationValue, 3U);
    EXPECT_EQ(record.steps[4].targetValue, 3U);
    EXPECT_EQ(record.steps[5].durationValue, 2U);
    EXPECT_EQ(record.steps[5].targetValue, 2U);
    EXPECT_TRUE(BuildWorkoutSteps(record.steps) == workout.GetSteps());
}

TEST(WorkoutConversion, KeepsAPowerTargetInTheExtensionOfKwx)
{
    StepList_t steps;
    steps.push_back(Leaf(60));
    steps.push_back(Leaf(60));
    // The power target sits on the third of four otherwise equal leaves, so a target that lands on
    // the wrong step shows up.
    steps.push_back(Leaf(60, glo::MakeAuto<TargetPower_t>(PowerType_t::Watts, 200, 250)));
    steps.push_back(Leaf(60));
    Workout_t workout{std::move(steps), Creator_t::Unknown(), {}};
    workout.SetName(L"Power");

    IncludeSchedule_t noDates{false};
    const ko2::Workout_t element = workout.ToKwx(noDates, ftx::Sport_t::Biking);
    // The schema proper has no place for the power, so its element says "none" and the target
    // travels in the extension below.
    EXPECT_TRUE(element.steps[2].Get<ko2::Step_t>().target.Is<kwx::common::None_t>());
    ASSERT_TRUE(element.extensions);
    const auto* extension = element.extensions->Find<wx1::Steps_t>();
    // ASSERT and not EXPECT, because the lines after it follow the pointer and must not run when
    // it is null.
    ASSERT_TRUE(extension);
    ASSERT_EQ(extension->steps.size(), 1U);
    // The extension names its step by the same number as the main list, counted from one. That
    // number is the sole link between the two.
    EXPECT_EQ(extension->steps[0].stepId.Get(), 3);
    // Equal steps after reading mean that the extension was merged back into place; the main list
    // alone would give an open target.
    EXPECT_TRUE(Workout_t(element, noDates).GetSteps() == workout.GetSteps());

    std::vector<fit::File_t> files;
    FitScheduleMessage_t schedules;
    workout.ToFit(files, schedules, ftx::Sport_t::Biking);
    std::vector<fit::Message_t> fitSteps;
    for (const fit::Message_t& message : files[0].GetParser().GetMessages()) {
        if (message.number == fit::MessageNumber_t::WorkoutStep)
            fitSteps.push_back(message);
    }
    ASSERT_EQ(fitSteps.size(), 4U);
    EXPECT_EQ(fitSteps[2].GetRaw(fit::workout_step::TargetType), fit::TargetType_t::Power);
    // FIT marks watts by an offset of 1000, as smaller values are percentages: 200 W becomes 1200
    // and 250 W becomes 1250.
    EXPECT_EQ(fitSteps[2].Get(fit::workout_step::CustomTargetLow), 1200U);
    EXPECT_EQ(fitSteps[2].Get(fit::workout_step::CustomTargetHigh), 1250U);

    // The unit's own record cannot hold a power either, and here the target is given up: the step
    // goes out as open and no error is raised.
    EXPECT_EQ(workout.ToDevice(ftx::Sport_t::Biking).steps[2].targetType, ftx::WorkoutStep_t::TargetType_t::Open);
}

TEST(WorkoutConversion, TheXmlFactoriesGiveADurationAndATargetForEachSchema)
{
    using kwx::common::CaloriesBurned_t, kwx::common::HeartRateAsPercentOfMax_t, kwx::common::PercentOfMax_t;
    using kwx::common::positiveByte;
    // Two percentages and one count of beats: the first serves the duration, the other two make up
    // the zone of mixed units further down.
    const ko2::HeartRateValuePtr_t percent80{HeartRateAsPercentOfMax_t{PercentOfMax_t{80}}};
    const ko2::HeartRateValuePtr_t bpm140{ko2::HeartRateInBeatsPerMinute_t{positiveByte{140}}};
    const ko2::HeartRateValuePtr_t percent85{HeartRateAsPercentOfMax_t{PercentOfMax_t{85}}};

    const auto calories = DurationFactory::FromXml(ko1::DurationPtr_t{CaloriesBurned_t{300}});
    EXPECT_EQ(dynamic_cast<const DurationCalories_t&>(*calories).GetCalories(), 300);
    const auto above = DurationFactory::FromXml(ko2::DurationPtr_t{ko2::HeartRateAbove_t{percent80}});
    // The reference points into the object that "above" owns, so that pointer has to stay alive
    // until the last check on the level.
    const auto& level = dynamic_cast<const DurationHR_t&>(*above);
    EXPECT_TRUE(level.IsAbove());
    EXPECT_EQ(level.GetType(), HRType_t::PercentMax);
    EXPECT_EQ(level.GetValue(), 80);
    // A lap key and an open end are the same thing to the model, which has one kind for both.
    EXPECT_EQ(DurationFactory::FromXml(wd1::DurationPtr_t{wd1::UserInitiated_t{}})->GetKind(), DurationKind_t::Open);

    // A zone of mixed units, or of the other kind, is no target of its own: the step's target is then open.
    const ko2::HeartRate_t mixed{ko2::ZonePtr_t{ko2::CustomHeartRateZone_t{bpm140, percent85}}};
    // The function for one kind answers with an empty pointer when it cannot use the zone, while
    // FromXml turns that into an open target. Callers of the first must check for null.
    EXPECT_FALSE(TargetFactory::HeartRateFromXml(mixed));
    EXPECT_EQ(TargetFactory::FromXml(ko2::TargetPtr_t{mixed})->GetKind(), TargetKind_t::Open);
    // The element for speed takes the general zone type, so a heart-rate zone can be placed in it
    // without any complaint from the compiler. The factory has to sort it out at run time.
    const ko2::Speed_t speedOfHeartRate{
        ko2::ZonePtr_t{kwx::common::PredefinedHeartRateZone_t{kwx::common::HeartRateZoneNumbers_t{2}}}};
    EXPECT_FALSE(TargetFactory::SpeedFromXml(speedOfHeartRate));
    const ko2::HeartRate_t zone{
        ko2::ZonePtr_t{kwx::common::PredefinedHeartRateZone_t{kwx::common::HeartRateZoneNumbers_t{2}}}};
    EXPECT_EQ(dynamic_cast<const TargetHR_t&>(*TargetFactory::HeartRateFromXml(zone)).GetZone(), 2);
    const auto none = TargetFactory::FromXml(ko2::TargetPtr_t{kwx::common::None_t{}});
    // The pointer is checked before it is followed, since "no target" might also have been given
    // as a null pointer.
    ASSERT_TRUE(none);
    EXPECT_EQ(none->GetKind(), TargetKind_t::Open);
    EXPECT_EQ(TargetFactory::FromXml(wd1::TargetPtr_t{wd1::None_t{}})->GetKind(), TargetKind_t::Open);
}

TEST(WorkoutConversion, CodesAHeartRateAboveALevelForEachForm)
{
    const DurationHR_t above{true, HRType_t::BeatsPerMinute, 150};
    bin::stringstream stream;
    doc::FileHeader_t header;
    header.dataVersion = 114;
    doc::VersionedOstream_t document{stream, header};
    above.Write(document);
    // The last byte, 0x96, is the plain 150. The offset of 100 that the next two forms add does
    // not appear in the stored record, which keeps the unit separately.
    EXPECT_EQ(stream.GetBytes(), (glo::Bytes_t{0x02, 0x01, 0x96}));

    const DeviceDuration_t device = above.ToDevice();
    EXPECT_EQ(device.type, ftx::WorkoutStep_t::DurationType_t::HeartRateAbove);
    // One number carries both level and unit here: beats per minute are moved up by 100, so 150
    // becomes 250 and stays apart from the percentages up to 100.
    EXPECT_EQ(device.value, 250);

    const FitDurationValue_t step = above.ToFit(DurationRole_t::EndsStep);
    EXPECT_EQ(step.type, fit::DurationType_t::HeartRateGreaterThan);
    EXPECT_EQ(step.value, 250U);
    // The same condition has another code when it ends a repeat instead of a step, and the role
    // passed in picks between them. The value is not affected by the role.
    EXPECT_EQ(static_cast<int>(above.ToFit(DurationRole_t::EndsRepeat).type), 11);

    // FIT wants whole millimetres per second. 2.0625 is exact as a float, so 2062.5 is a true
    // half, and the expected 2063 shows that it is rounded and not cut.
    const FitTargetValues_t speed = TargetSpeed_t{SpeedType_t::Speed, 2.0625F, 3.0F}.ToFit();
    EXPECT_EQ(speed.customLow, 2063U);
    EXPECT_EQ(speed.customHigh, 3000U);
}

TEST(WorkoutConversion, WritesAPaceFromNothingAsOneMileAnHourAndAPowerDurationAsOpen)
{
    // A range that starts at 0 has no pace, as that would be an endless time per mile. The writer
    // therefore puts in 0.44704 m/s, which is 1609.344 m in 3600 s, and leaves the upper bound
    // alone.
    const ko2::TargetPtr_t target = ToKwx(TargetSpeed_t{SpeedType_t::Pace, 0, 4.5F});
    const auto& zone = target.Get<ko2::Speed_t>().speedZone.Get<kwx::common::CustomSpeedZone_t>();
    EXPECT_EQ(zone.viewAs.Get(), L"Pace");
    EXPECT_DOUBLE_EQ(zone.lowInMetersPerSecond.Get(), 0.44704);
    EXPECT_DOUBLE_EQ(zone.highInMetersPerSecond.Get(), 4.5);
    // So is a speed that seven decimals write as 0.
    const ko2::TargetPtr_t slow = ToKwx(TargetSpeed_t{SpeedType_t::Speed, 1e-8F, 4.5F});
    EXPECT_DOUBLE_EQ(
        slow.Get<ko2::Speed_t>().speedZone.Get<kwx::common::CustomSpeedZone_t>().lowInMetersPerSecond.Get(), 0.44704);
    // Only the speeds are corrected: a way of showing them that has no word is refused as out of range.
    EXPECT_THROW(ToKwx(TargetSpeed_t{static_cast<SpeedType_t>(2), 1, 2}), glo::OutOfRange_t);

    StepList_t steps;
    steps.push_back(glo::MakeAuto<LeafStep_t>(glo::MakeAuto<DurationPower_t>(true, PowerType_t::Watts, 200),
                                              glo::MakeAuto<TargetOpen_t>()));
    const KwxSteps_t written = ToKwx(steps);
    // The schema has no duration that ends at a power, so the step is written as one that the user
    // ends. The 200 W are lost, and reading the element back gives an open duration.
    EXPECT_TRUE(written.steps.at(0).Get<ko2::Step_t>().duration.Is<kwx::common::UserInitiated_t>());
}

TEST(WorkoutFit, NamesItsFileByTheChecksumOfItsName)
{
    StepList_t steps;
    steps.push_back(Leaf(60));
    Workout_t workout{std::move(steps), Creator_t::Unknown(), {}};
    workout.SetName(L"Tempo");
    std::vector<fit::File_t> files;
    FitScheduleMessage_t schedules;
    workout.ToFit(files, schedules, ftx::Sport_t::Running);
    // The test fixes no clock and still expects one fixed value in the field for the creation
    // time. It can therefore not depend on when the file is made, and making the file again gives
    // the same value.
    EXPECT_EQ(files[0].GetParser().GetFileId()->Get(fit::file_id::TimeCreated), 16070U);
}

TEST(WorkoutFit, RefusesAWorkoutWithoutStepsOrWithAnEmptyRepeat)
{
    std::vector<fit::File_t> files;
    FitScheduleMessage_t schedules;
    Workout_t empty;
    // The name is set so that the missing steps are the one reason left for the refusal.
    empty.SetName(L"Empty");
    EXPECT_THROW(empty.ToFit(files, schedules, ftx::Sport_t::Running), InvalidFitData_t);

    StepList_t steps;
    steps.push_back(Repeat(2, {}));
    Workout_t hollow{std::move(steps), Creator_t::Unknown(), {}};
    hollow.SetName(L"Hollow");
    // The type of the error is left open here, unlike in the case above; what matters is that the
    // file is not made.
    EXPECT_ANY_THROW(hollow.ToFit(files, schedules, ftx::Sport_t::Running));
    // Both refusals used the same vector, so neither may have added a file before it gave up.
    EXPECT_TRUE(files.empty());
}

TEST(WorkoutFit, AFileWithoutStepsIsRefusedForItsNameFirst)
{
    namespace ft = fit::testing;
    // Builds a file of a file id and one workout message with no step messages, and returns the
    // text of the refusal, so that the order of the checks can be read from which text comes
    // first.
    const auto refusal = [](const std::vector<ft::FieldValue_t>& workout) {
        ft::FileBuilder_t file;
        file.Add(ft::Message_t::FileId, {{ft::file_id::Type, ft::FileType_t::Workout}});
        file.Add(ft::Message_t::Workout, workout);
        try {
            FitWorkoutData_t{fit::MessageParser_t{file.Build()}, L"Unit", nullptr};
        } catch (const InvalidFitData_t& error) {
            return error.GetMessage();
        }
        // Shows up in the failed comparison if such a file should be accepted.
        return std::wstring{L"accepted"};
    };
    // The workout checks itself as it is read, before the entry could: its own text is the one a file meets.
    EXPECT_EQ(refusal({{ft::workout::Name, std::string{"Tempo"}}}), L"Workout has no steps");
    // This file lacks both a name and steps, and the name is what gets reported. So the name is
    // checked before the steps.
    EXPECT_EQ(refusal({{ft::workout::Sport, ft::Sport_t::Running}}), L"Workout has no Name");
}

TEST(Step, TellsACountedRepeatFromAConditionalOneEitherWay)
{
    std::vector<glo::AutoPtr_t<Step_t>> children;
    children.push_back(Leaf(60));
    StepList_t counted;
    counted.push_back(Repeat(2, std::move(children)));
    StepList_t conditional;
    StepList_t inner;
    inner.push_back(Leaf(60));
    // Same count and same child as the counted repeat, so the condition is the one difference that
    // the comparison can find.
    conditional.push_back(glo::MakeAuto<RepeatStep_t>(
        2, glo::MakeAuto<DurationHR_t>(true, HRType_t::BeatsPerMinute, 150), std::move(inner)));
    EXPECT_FALSE(counted == conditional);
    // The comparison is made from both sides, because each side could be the one that looks at its
    // own condition. A rule that asked only the left step would pass one of these checks and fail
    // the other.
    EXPECT_FALSE(conditional == counted);
}

TEST(Step, ARepeatUntilAConditionGoesToKwxTwiceToFitWithItsConditionAndToNoUnit)
{
    StepList_t steps;
    // The condition counts and the five repetitions do not: no form below shows a 5. The list of
    // children is made by a lambda that is called on the spot.
    steps.push_back(glo::MakeAuto<RepeatStep_t>(5, glo::MakeAuto<DurationDistance_t>(5000), [&] {
        StepList_t list;
        list.push_back(Leaf(60));
        list.push_back(Leaf(30));
        return list;
    }()));

    // KWX cannot state a condition and needs a count, so 2 is written.
    EXPECT_EQ(ToKwx(steps).steps.at(0).Get<ko2::Repeat_t>().repetitions.Get(), 2U);

    std::vector<fit::Message_t> messages;
    steps[0]->AppendFitMessages(messages);
    // Two leaves and then the repeat, which comes last because it points back to steps already
    // listed.
    ASSERT_EQ(messages.size(), 3U);
    EXPECT_EQ(messages[2].GetRaw(fit::workout_step::DurationType), fit::DurationType_t::RepeatUntilDistance);
    // The value for the duration is the index of the first repeated step, here 0. The condition
    // itself moves to the target value in centimetres: 5000 m are 500,000.
    EXPECT_EQ(messages[2].Get(fit::workout_step::DurationValue), 0U);
    EXPECT_EQ(messages[2].Get(fit::workout_step::TargetValue), 500'000U);

    // The unit's record has no way to express the condition. Unlike KWX, this form refuses the
    // step instead of settling for a count.
    EXPECT_THROW(steps[0]->ToDevice(3), UnsupportedRepeatStep_t);
}

TEST(StepRecord, TakesAnyIntensityButZeroAsRestingAndGivesARepeatOfVersion113NoCondition)
{
    // Reads a bare list of steps, without the name, notes and dates of a workout, in the version
    // asked for.
    const auto read = [](const glo::Bytes_t& bytes, std::uint16_t version) {
        bin::stringstream stream{bytes};
        doc::FileHeader_t header;
        header.dataVersion = version;
        doc::VersionedIstream_t document{stream, header};
        return StepFactory::Read(document);
    };
    // One leaf of a minute without a target or a name, whose intensity byte is 2.
    const glo::Bytes_t leaf{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0x4E, 0x40, 1, 2, 0};
    const StepList_t resting = read(leaf, 114);
    ASSERT_EQ(resting.size(), 1U);
    // Writers use 0 for active. The 2 in this leaf shows that the reader tests for "not zero" and
    // does not compare with 1.
    EXPECT_TRUE(dynamic_cast<const LeafStep_t&>(*resting[0]).IsResting());

    // Three times over that leaf, with nothing behind the children.
    glo::Bytes_t repeat{1, 0, 0, 0, 1, 3};
    // The bytes of the leaf begin with their own count of one, so they serve unchanged as the list
    // of children behind the header of the repeat.
    repeat.insert(repeat.end(), leaf.begin(), leaf.end());
    const StepList_t counted = read(repeat, 113);
    ASSERT_EQ(counted.size(), 1U);
    const auto& step = dynamic_cast<const RepeatStep_t&>(*counted[0]);
    EXPECT_EQ(step.GetRepetitions(), 3);
    // In version 113 the record of a repeat ends with its children, so the reader must fill in "no
    // condition" by itself.
    EXPECT_FALSE(step.HasRepeatCondition());
    EXPECT_EQ(step.GetSteps().size(), 1U);
    // From version 114 a condition follows the children. The same bytes then end too early, so the
    // version passed in must match the one they were written in.
    EXPECT_THROW(read(repeat, 114), BadStream_t);
}

Workout_t NamedWorkout(const std::wstring& name, std::initializer_list<int> days = {})
{
    // One leaf of a minute is enough for the tests of names and dates. The numbers are days of
    // January 2030, so a test that asks for dates "from today" has to fix the clock as well.
    StepList_t steps;
    steps.push_back(Leaf(60));
    Schedule_t schedule;
    for (int day : days)
        schedule.insert(glo::Time_t{2030, 1, day});
    Workout_t workout{std::move(steps), Creator_t::Unknown(), schedule};
    workout.SetName(name);
    return workout;
}

std::vector<std::wstring> NamesOf(const WorkoutData_t& data)
{
    // Keeps the collection's own order, so a test can check that order along with the names.
    std::vector<std::wstring> names;
    for (const FitWorkoutData_t& entry : data)
        names.push_back(entry.GetName());
    return names;
}

TEST(Workout, IsEqualWithTheSameStepsInOrderNameDatesNotesAndCreator)
{
    // Makes two separate but equal workouts when called twice with the same values, so the
    // comparison cannot succeed just because both sides are one object.
    const auto make = [](std::initializer_list<double> seconds, std::initializer_list<int> days) {
        StepList_t steps;
        for (double second : seconds)
            steps.push_back(Leaf(second));
        Schedule_t schedule;
        for (int day : days)
            schedule.insert(glo::Time_t{2030, 1, day});
        Workout_t workout{std::move(steps), Creator_t{DeviceSource_t{L"Runner", 7, 1, {1, 0, 0, 0}}}, schedule};
        workout.SetName(L"Tempo");
        return workout;
    };
    const Workout_t workout = make({60, 120}, {1, 5});
    // The order in which the dates are added does not count, while the order of the steps does, as
    // the next line shows.
    EXPECT_EQ(workout, make({60, 120}, {5, 1}));
    EXPECT_NE(workout, make({120, 60}, {1, 5}));
    EXPECT_NE(workout, make({60, 120}, {1}));
    Workout_t renamed = workout;
    // Names that differ in case are different here, although the collection can look them up
    // without regard to case.
    renamed.SetName(L"tempo");
    EXPECT_NE(workout, renamed);
    Workout_t noted = workout;
    noted.SetNotes(L"Easy");
    EXPECT_NE(workout, noted);
    Workout_t updated = workout;
    // This creator shares the 7 with the first one, while its name, the number after the 7 and its
    // version differ. The workouts are still equal, so those three take no part in the comparison.
    updated.SetCreator(Creator_t{DeviceSource_t{L"My watch", 7, 2, {2, 0, 0, 0}}});
    EXPECT_EQ(workout, updated);
    // Having no source at all does count, so a workout of unknown origin differs from one made by
    // a device.
    updated.SetCreator(Creator_t::Unknown());
    EXPECT_NE(workout, updated);
    // The same workout under another type of program is not equal, so the wrapper compares its own
    // field too.
    EXPECT_FALSE(WorkoutType_t(ProgramType_t::Workout, workout).Equals(WorkoutType_t(ProgramType_t::Course, workout)));
}

TEST(Workout, CountsARepeatWithItsStepsAndSkipsAnEmptyPlace)
{
    StepList_t steps;
    steps.push_back(Leaf(60));
    steps.push_back(Repeat(2, [] {
        std::vector<glo::AutoPtr_t<Step_t>> children;
        for (double seconds : {30, 60, 90})
            children.push_back(Leaf(seconds));
        return children;
    }()));
    // An empty pointer can stand in a list, so code that walks the steps must test for it before
    // following it.
    steps.push_back(glo::AutoPtr_t<Step_t>{});
    // One leaf, one repeat and its three children make 5. The repeat counts itself, its two rounds
    // do not multiply the children, and the empty place adds nothing.
    EXPECT_EQ(Workout_t(std::move(steps), Creator_t::Unknown(), {}).CountSteps(), 5);
}

TEST(WorkoutSchedule, KeepsTodayFarEastOfGreenwich)
{
    // Kiritimati is 14 hours ahead of UTC, so the local day has a different date from the UTC day
    // for most of the time.
    const support::ScopedTimeZone_t zone{"Pacific/Kiritimati"};
    // 8:00 on the 10th there is 18:00 on the 9th in UTC. Code that took today's date from UTC
    // would keep the 9th as well, and the check would fail with three dates.
    const glo::FixedClock_t clock{glo::Time_t{2030, 6, 10, 8, 0, 0, glo::TimeSpan_t{14 * 3600}}};
    Workout_t workout = NamedWorkout(L"Tempo");
    workout.SetSchedule({glo::Time_t{2030, 6, 9}, glo::Time_t{2030, 6, 10}, glo::Time_t{2030, 6, 11}});
    EXPECT_EQ(workout.GetScheduleFromToday(), (Schedule_t{glo::Time_t{2030, 6, 10}, glo::Time_t{2030, 6, 11}}));
}

TEST(WorkoutLimits, TakeTheWorkoutsBeforeTheFirstThatBreaksOne)
{
    WorkoutData_t data;
    data.Add(NamedWorkout(L"A", {1, 2}), ftx::Sport_t::Running);
    data.Add(NamedWorkout(L"B", {3}), ftx::Sport_t::Running);
    data.Add(NamedWorkout(L"C"), ftx::Sport_t::Running);
    data.Add(NamedWorkout(L"D"), ftx::Sport_t::Running);

    // The limits stand in the order workouts, workouts without dates, dates. A, B and C use 3, 1
    // and 3 of them and fit; D would be the fourth workout and the second without a date.
    const ftx::WorkoutLimits_t limits{3, 1, 4};
    EXPECT_FALSE(data.FitsLimits(limits));
    EXPECT_THAT(NamesOf(data.SelectWithinLimits(limits)), ElementsAre(L"A", L"B", L"C"));
    // The selection has to satisfy the same test that the whole collection has just failed.
    EXPECT_TRUE(data.SelectWithinLimits(limits).FitsLimits(limits));
}

TEST(WorkoutLimits, UseTheShareOfTheTightestLimit)
{
    WorkoutData_t data;
    data.Add(NamedWorkout(L"A", {1, 2, 3}), ftx::Sport_t::Running);
    data.Add(NamedWorkout(L"B", {4, 5, 6}), ftx::Sport_t::Running);
    data.Add(NamedWorkout(L"C"), ftx::Sport_t::Running);
    data.Add(NamedWorkout(L"D"), ftx::Sport_t::Running);
    // 4 of 10 workouts are 40 %, 2 of 5 without dates are 40 % and 6 of 20 dates are 30 %. The
    // result is the highest share, not a sum or a mean.
    EXPECT_DOUBLE_EQ(data.GetUsagePercent({10, 5, 20}, data.GetNames()), 40);
}

/// Counts one unit of room for each workout and one for each of its dates.
class CountingSize_t final : public DataSizeFunctor_t {
public:
    /// Room for this many units.
    explicit CountingSize_t(std::uint64_t units) : DataSizeFunctor_t(units + 1) {}

    // Courses cost nothing in this measure, so the room is left to the workouts.
    bool CourseFits(const CourseEntry_t&) const override { return true; }
    void AddCourse(const CourseEntry_t&) override {}
    // Asks whether one more workout would fit on top of those already added, without charging it.
    // The constructor hands the base class one unit more than the room, so a load that uses the
    // room exactly still fits.
    bool WorkoutFits(const FitWorkoutData_t& workout) const override { return MeasureWorkouts({&workout}).Fits(); }
    // Charges the workout for good: the inherited budget_ is the running total that later
    // questions start from. The sum must stay the same as in MeasureWorkouts, or a workout that
    // was said to fit would be charged at another price.
    void AddWorkout(const FitWorkoutData_t& workout) override { budget_.used += 1 + workout.GetSchedule().size(); }

private:
    SpaceBudget_t MeasureCourses(const std::vector<const CourseEntry_t*>&) const override { return budget_; }
    SpaceBudget_t MeasureWorkouts(const std::vector<const FitWorkoutData_t*>& workouts) const override
    {
        // Works on a copy, so measuring a trial selection leaves the running total as it was.
        SpaceBudget_t budget = budget_;
        for (const FitWorkoutData_t* workout : workouts)
            budget.used += 1 + workout->GetSchedule().size();
        return budget;
    }
};

/// "A 12" for workout A with the date of 12 January 2030, "D" for one without dates.
std::vector<std::wstring> Describe(const WorkoutData_t& data)
{
    std::vector<std::wstring> described;
    for (const FitWorkoutData_t& entry : data) {
        std::wstring text = entry.GetName();
        // The day is read in UTC, so it matches the date that was given only where the local zone
        // is UTC too, as in the fixture below.
        for (const glo::Time_t& date : entry.GetSchedule())
            text += L' ' + std::to_wstring(date.ToUtcTm().tm_mday);
        described.push_back(text);
    }
    return described;
}

/// On 11 January 2030: A on the 5th and 12th, B and C today, D without a date, E on the 12th.
class WorkoutChoice : public ::testing::Test {
protected:
    // The workouts have different sports, so the expected selections also show that the sport
    // plays no part in them.
    WorkoutChoice()
    {
        data_.Add(NamedWorkout(L"A", {5, 12}), ftx::Sport_t::Running);
        data_.Add(NamedWorkout(L"B", {11}), ftx::Sport_t::Running);
        data_.Add(NamedWorkout(L"C", {11}), ftx::Sport_t::Biking);
        data_.Add(NamedWorkout(L"D"), ftx::Sport_t::Running);
        data_.Add(NamedWorkout(L"E", {12}), ftx::Sport_t::Other);
    }

    static glo::Time_t Day(int day) { return glo::Time_t{2030, 1, day}; }

    // Members are built in the order of their declaration and before the constructor's body runs,
    // so zone and clock are already fixed when the workouts are added. They are taken down in
    // reverse, after data_.
    const support::ScopedTimeZone_t zone_{"UTC"};
    const glo::FixedClock_t clock_{glo::Time_t{2030, 1, 11, 12, 0, 0}};
    WorkoutData_t data_;
};

TEST_F(WorkoutChoice, MapsTheDatesFromTodayOnAndSelectsUpToTheLastDateOfTheLastScheduledName)
{
    // The 5th of A is past and has no entry. A still appears under the 12th, since single dates
    // are dropped and not whole workouts.
    const std::map<glo::Time_t, WorkoutNames_t> expected{{Day(11), {L"B", L"C"}}, {Day(12), {L"A", L"E"}}};
    EXPECT_EQ(data_.GetDateMap(), expected);

    // B is scheduled last in name order but is not the latest.
    WorkoutData_t data;
    data.Add(NamedWorkout(L"A", {20}), ftx::Sport_t::Running);
    data.Add(NamedWorkout(L"B", {15}), ftx::Sport_t::Running);
    data.Add(NamedWorkout(L"C"), ftx::Sport_t::Running);
    const WorkoutSelection_t selection = data.GetScheduledSelection();
    EXPECT_EQ(selection.names, (WorkoutNames_t{L"A", L"B"}));
    // The cutoff is the last date of B, the last scheduled name, although A has a later one. C has
    // no date and is therefore not among the names.
    EXPECT_EQ(selection.cutoff, Day(15));
}

TEST_F(WorkoutChoice, CopiesTheSelectedDatesFromTodayUpToTheCutoff)
{
    // A selection is a set of names and a last day, and the day itself still counts: with the 12th
    // as cutoff A keeps its date on the 12th. A workout left without any date in that span is not
    // copied.
    const struct {
        WorkoutSelection_t selection;
        std::vector<std::wstring> expected;
    } cases[] = {
        {{{L"A", L"B"}, Day(12)}, {L"A 12", L"B 11"}},
        {{{L"a", L"e"}, Day(11)}, {}},      // A has only a past date by then, E's comes later
        {{{L"Absent", L"D"}, Day(12)}, {}}, // D has no dates
        {{{L"A", L"C", L"E"}, Day(30)}, {L"A 12", L"C 11", L"E 12"}},
    };
    // The day of the cutoff is printed with a failure, as it tells most of the cases apart.
    for (const auto& [selection, expected] : cases)
        EXPECT_EQ(Describe(data_.CopySelection(selection)), expected) << selection.cutoff.ToUtcTm().tm_mday;
}

TEST_F(WorkoutChoice, SelectsWholeDaysThenUnscheduledNamesForAUnitThatCounts)
{
    // Days are taken from the earliest on and only as a whole, for as long as the limits hold. The
    // unscheduled names then get what is left. A name from that second list goes without its
    // dates, unless it has already been chosen with them.
    const struct {
        ftx::WorkoutLimits_t limits;
        WorkoutNames_t unscheduled;
        std::vector<std::wstring> expected;
    } cases[] = {
        {{10, 10, 10}, {L"D"}, {L"A 12", L"B 11", L"C 11", L"D", L"E 12"}},
        // Two workouts today and room for one date: no day is sent, but the workouts without dates are.
        {{10, 10, 1}, {L"B", L"D"}, {L"B", L"D"}},
        // Today's two leave one workout, too few for the next day's two.
        {{3, 5, 10}, {L"D"}, {L"B 11", L"C 11", L"D"}},
        // A name that the collection lacks takes the only unscheduled place.
        {{10, 1, 10}, {L"Absent", L"D"}, {L"A 12", L"B 11", L"C 11", L"E 12"}},
        // One that goes with its dates takes none.
        {{10, 1, 10}, {L"B", L"D"}, {L"A 12", L"B 11", L"C 11", L"D", L"E 12"}},
        {{0, 0, 0}, {L"D"}, {}},
    };
    // The limits are printed with a failure, in the order in which they are written in the table.
    for (const auto& [limits, unscheduled, expected] : cases) {
        EXPECT_EQ(Describe(data_.SelectForDevice(limits, unscheduled)), expected)
            << limits.GetMaxWorkouts() << ' ' << limits.GetMaxUnscheduledWorkouts() << ' '
            << limits.GetMaxOccurrences();
    }
}

TEST_F(WorkoutChoice, SelectsTheLongestScheduleThatFitsThenUnscheduledNamesForAUnitThatMeasures)
{
    // One functor serves all the runs, and nothing in this test takes a request back, so the
    // cancelled run has to come last.
    thr::CancelRequestedFunctor_t cancel;
    // With the dates from today on, A, B, C and E cost 2 units each and D costs 1. Both days need
    // 8 units and the 11th alone 4. So 5 units hold the 11th and D, 4 hold just the 11th, and 0
    // hold nothing. The name "Absent" is passed over.
    const struct {
        std::uint64_t room;
        std::vector<std::wstring> expected;
    } cases[] = {
        {100, {L"A 12", L"B 11", L"C 11", L"D", L"E 12"}},
        {5, {L"B 11", L"C 11", L"D"}},
        {4, {L"B 11", L"C 11"}}, // D is tried and taken out again
        {0, {}},
    };
    for (const auto& [room, expected] : cases)
        EXPECT_EQ(Describe(data_.SelectBySize(CountingSize_t{room}, {L"D", L"Absent"}, cancel)), expected) << room;

    // When not even the earliest date's workouts fit, none are sent, rather than more than the unit has room for.
    WorkoutData_t today;
    today.Add(NamedWorkout(L"B", {11}), ftx::Sport_t::Running);
    today.Add(NamedWorkout(L"C", {11}), ftx::Sport_t::Running);
    // B and C cost 4 units together and there is room for 3. One of them alone would fit, but a
    // day is not split.
    EXPECT_TRUE(today.SelectBySize(CountingSize_t{3}, {}, cancel).IsEmpty());

    cancel.RequestCancel();
    // The room would be ample, so the request alone stops the selection. It ends by an exception
    // and gives no partial result.
    EXPECT_THROW(data_.SelectBySize(CountingSize_t{100}, {L"D"}, cancel), glo::Terminate_t);
}

TEST(WorkoutData, PrefersTheExactNameOverOneThatDiffersInCase)
{
    WorkoutData_t data;
    data.Add(NamedWorkout(L"Tempo"), ftx::Sport_t::Running);
    data.Add(NamedWorkout(L"tempo"), ftx::Sport_t::Biking);
    // Names that differ only in case are separate entries, so adding the second does not replace
    // the first.
    ASSERT_EQ(data.GetCount(), 2U);
    EXPECT_EQ(data.FindNoCase(L"tempo")->GetSport(), ftx::Sport_t::Biking);
    EXPECT_EQ(data.FindNoCase(L"Tempo")->GetSport(), ftx::Sport_t::Running);
    // No entry is spelled this way, so the search falls back to a match without case and gives the
    // one named "Tempo".
    EXPECT_EQ(data.FindNoCase(L"TEMPO")->GetSport(), ftx::Sport_t::Running);
    EXPECT_FALSE(data.FindNoCase(L"Tempi"));
}

TEST(WorkoutData, TakesAllEntriesOfAnotherThatEndsEmptyButNothingFromItself)
{
    WorkoutData_t data;
    // Put in first so that the move can be seen to replace the old content: "Old" is gone from the
    // names checked below.
    data.Add(NamedWorkout(L"Old"), ftx::Sport_t::Other);
    WorkoutData_t other;
    other.Add(NamedWorkout(L"Tempo"), ftx::Sport_t::Running);
    other.Add(NamedWorkout(L"tempo"), ftx::Sport_t::Biking);
    data.MoveFrom(other);
    EXPECT_THAT(NamesOf(data), ElementsAre(L"Tempo", L"tempo"));
    EXPECT_TRUE(other.IsEmpty());
    // The lookup by name must be emptied along with the entries, or it would lead to workouts that
    // now belong to the other collection.
    EXPECT_FALSE(other.FindNoCase(L"tempo"));
    // The receiving side must have taken over a working lookup as well, with the same rule for
    // case.
    EXPECT_EQ(data.FindNoCase(L"TEMPO")->GetSport(), ftx::Sport_t::Running);
    // A move that first cleared the target and then took from the source would lose everything
    // here, as both are the same object.
    data.MoveFrom(data);
    EXPECT_EQ(data.GetCount(), 2U);
}

TEST(WorkoutKwx, CutsALongNameAndRefusesOneOfNothingButBlanksBeforeAsking)
{
    int questions = 0;
    // The handler holds a reference to the local counter, so the previous one has to be put back
    // before this function ends. Nothing between here and there may leave the function early.
    const auto previous = win::SetMessageBoxHandler([&](const win::MessageBox_t&) {
        ++questions;
        return win::Answer_t::Yes;
    });
    for (const std::wstring name : {L"", L"   ", L" \t\r\n"}) {
        // A default object has no answer yet, and the workout has a date. The question would thus
        // be due if the name were not checked first.
        IncludeSchedule_t includeSchedule;
        EXPECT_THROW(NamedWorkout(name, {5}).ToKwx(includeSchedule, ftx::Sport_t::Running), glo::OutOfRange_t)
            << glo::ToUtf8(name).size() << " characters";
    }
    // All three names were refused before any box came up, so the user is not asked about a
    // workout that cannot be written anyway.
    EXPECT_EQ(questions, 0);
    // This conversion does ask about the dates, and the handler, which is still in place, answers
    // Yes.
    IncludeSchedule_t includeSchedule;
    // The name is cut to 15 characters, counted as characters and not as bytes in UTF-8, where the
    // "ü" would take two.
    EXPECT_EQ(NamedWorkout(L"Schwelle über 20 Minuten").ToKwx(includeSchedule, ftx::Sport_t::Running).name.Get(),
              L"Schwelle über 2");
    win::SetMessageBoxHandler(previous);
}

TEST(WorkoutFolderKwx, AsksOnceForTheDatesValidatesAndReadsBack)
{
    // The workout with nested repeats goes into the top folder and a second one into a folder
    // below it, so reading back has to restore both the steps and the tree of folders.
    Workout_t nested = MakeNestedWorkout();
    nested.SetSchedule({glo::Time_t{2030, 3, 1}, glo::Time_t{2030, 3, 8}});
    WorkoutFolder_t running = RunningWorkoutFolder();
    running.AddWorkout(nested, ftx::Sport_t::Running);
    WorkoutFolder_t intervals{L"Intervals"};
    intervals.AddWorkout(NamedWorkout(L"Tempo", {5}), ftx::Sport_t::Running);
    running.AddChild(intervals);
    const std::vector<WorkoutFolder_t> tops{running, BikingWorkoutFolder(), OtherWorkoutFolder()};

    int questions = 0;
    win::MessageBox_t asked;
    // The box is copied into "asked", so its buttons and caption can be checked after the
    // conversion is over.
    const auto previous = win::SetMessageBoxHandler([&](const win::MessageBox_t& box) {
        ++questions;
        asked = box;
        return win::Answer_t::Yes;
    });
    // The same object goes through all three calls below. It keeps the first answer, which is why
    // two workouts with dates lead to one question.
    IncludeSchedule_t includeSchedule;
    std::vector<ko2::Workout_t> workouts;
    // Each call returns the tree of one folder and adds the workouts themselves to the shared
    // vector. The values in braces are evaluated from left to right, so the running folder comes
    // first.
    ko2::Workouts_t folders{tops[0].ToKwx(includeSchedule, workouts), tops[1].ToKwx(includeSchedule, workouts),
                            tops[2].ToKwx(includeSchedule, workouts)};
    // Put back before the checks, since a failed ASSERT would leave the function while the handler
    // still refers to its local variables.
    win::SetMessageBoxHandler(previous);
    EXPECT_EQ(questions, 1);
    // A plain Yes/No box under the product's name, without an icon.
    EXPECT_EQ(asked.buttons, win::Buttons_t::YesNo);
    EXPECT_EQ(asked.icon, win::Icon_t::None);
    EXPECT_FALSE(asked.caption.empty());
    ASSERT_EQ(workouts.size(), 2U);

    ko2::KorrimoDatabase_t database;
    database.SetSchemaLocation(ko2::SchemaLocation);
    database.folders.Emplace().workouts = std::move(folders);
    database.workouts.Emplace().workouts = std::move(workouts);
    // The document goes out as text and is parsed again with the registered factories, so the test
    // covers the XML as well as the objects.
    const auto read = xml::testing::Read(xml::testing::Write(database), kwx::RegisterAllFactories());
    const auto& readBack = read.Get<ko2::KorrimoDatabase_t>();

    // A copy that can be changed, because building the folder takes the workouts it uses out of
    // this list.
    std::vector<ko2::Workout_t> listed{readBack.workouts->workouts.begin(), readBack.workouts->workouts.end()};
    const WorkoutFolder_t again =
        WorkoutFolder_t::CreateFromKwx(running.GetName(), readBack.folders->workouts->running, listed);
    // Nothing is left over: the workout of the child folder was claimed along with that of the top
    // folder.
    EXPECT_TRUE(listed.empty());
    ASSERT_EQ(again.GetWorkouts().GetCount(), 1U);
    const Workout_t& nestedAgain = again.GetWorkouts().begin()->GetWorkout();
    EXPECT_EQ(nestedAgain.GetName(), L"Nested");
    EXPECT_TRUE(nestedAgain.GetSteps() == nested.GetSteps());
    EXPECT_EQ(nestedAgain.GetSchedule(), nested.GetSchedule());
    ASSERT_EQ(again.GetChildren().size(), 1U);
    EXPECT_EQ(again.GetChildren()[0].GetName(), L"Intervals");
    // The date survived because the handler answered Yes; the check would fail on an empty
    // schedule.
    EXPECT_EQ(again.GetChildren()[0].GetWorkouts().begin()->GetSchedule(), (Schedule_t{glo::Time_t{2030, 1, 5}}));
}

TEST(WorkoutFit, SendsOnlyTheDatesFromTodayAndReadsThemBack)
{
    const glo::FixedClock_t clock{glo::Time_t{2030, 6, 10, 9, 0, 0}};
    Workout_t workout = NamedWorkout(L"Tempo");
    // One date the day before the fixed clock and one a week after it, so the filter has something
    // to drop and something to keep.
    workout.SetSchedule({glo::Time_t{2030, 6, 9}, glo::Time_t{2030, 6, 17}});
    std::vector<fit::File_t> files;
    FitScheduleMessage_t schedules;
    workout.ToFit(files, schedules, ftx::Sport_t::Running);
    const fit::File_t scheduleFile = schedules.ToFitFile();
    const auto& messages = scheduleFile.GetParser().GetMessages();
    // There is one message per date sent, so a count of 1 means that the past date was not
    // written.
    EXPECT_EQ(std::ranges::count(messages, fit::MessageNumber_t::Schedule, &fit::Message_t::number), 1);

    const fit::MessageParser_t workoutFile{files[0].GetData()};
    const fit::MessageParser_t scheduleParser{scheduleFile.GetData()};
    // Workout and dates come from separate files and are joined here. The second parser is handed
    // over by address, so it has to exist until the constructor is done.
    const Workout_t read{workoutFile, L"Unit", &scheduleParser};
    EXPECT_EQ(read.GetSchedule(), (Schedule_t{glo::Time_t{2030, 6, 17}}));
}

TEST(WorkoutFit, MeasuresItsSchedulesFileWithoutMakingItAndCountsItAgainstTheRoom)
{
    const glo::FixedClock_t clock{glo::Time_t{2030, 6, 10, 9, 0, 0}};
    Workout_t workout = NamedWorkout(L"Tempo");
    // All three dates lie after the fixed clock, so none is dropped and the count below is 3.
    workout.SetSchedule({glo::Time_t{2030, 6, 11}, glo::Time_t{2030, 6, 12}, glo::Time_t{2030, 6, 17}});
    std::vector<fit::File_t> files;
    FitScheduleMessage_t schedules;
    workout.ToFit(files, schedules, ftx::Sport_t::Running);
    ASSERT_EQ(schedules.GetCount(), 3u);
    const std::uint64_t scheduleSize = schedules.ToFitFile().GetData().size();
    // The size follows from the number of dates alone. Comparing it with a file that was really
    // made keeps the formula in step with the writer.
    EXPECT_EQ(FitScheduleMessage_t::GetFileSize(3), scheduleSize);

    WorkoutData_t workouts;
    workouts.Add(workout, ftx::Sport_t::Running);
    WorkoutData_t unscheduled;
    unscheduled.Add(NamedWorkout(L"Easy"), ftx::Sport_t::Running);
    const win::testing::TestFolder_t unit;
    // Makes a new measure for each question, so one question does not use up the room of the next.
    const auto fits = [&](const WorkoutData_t& which, std::uint64_t room) {
        FitDataSizeFunctor_t measure{room, unit.Path("*.fit")};
        return which.AllFit(measure, thr::CancelRequestedFunctor_t{});
    };
    const std::uint64_t need = workouts.begin()->GetFitSize() + scheduleSize;
    // Room for exactly the bytes needed is not enough; the files must take less than the room
    // there is. One byte more settles it in the next line.
    EXPECT_FALSE(fits(workouts, need));
    EXPECT_TRUE(fits(workouts, need + 1));
    // The size of the schedules file is added only when there are dates. A measure that always
    // added it would refuse this workout.
    EXPECT_TRUE(fits(unscheduled, unscheduled.begin()->GetFitSize() + 1)) << "no schedules file without dates";
}

fit::Message_t FitStep(fit::DurationType_t duration, std::uint32_t durationValue,
                       fit::TargetType_t target = fit::TargetType_t::Open, glo::Optional_t<std::uint32_t> zone = {})
{
    // Index 0 suits a step that is decoded by itself. Tests that build a list must set the index
    // again, since a second step with the same index is dropped.
    fit::Message_t step{fit::MessageNumber_t::WorkoutStep};
    step.Set(fit::workout_step::MessageIndex, std::uint16_t{0})
        .Set(fit::workout_step::DurationType, duration)
        .Set(fit::workout_step::DurationValue, durationValue)
        .Set(fit::workout_step::TargetType, target);
    // Without a zone the field is left out instead of being set to 0, so that a message lacking
    // the value can be tested too.
    if (zone)
        step.Set(fit::workout_step::TargetValue, *zone);
    return step;
}

/// "60" for a leaf of 60 s, "R4[...]" for a repeat of four, "R2<1>[...]" for one until a condition of that kind.
std::string DescribeSteps(const StepList_t& steps)
{
    // Renders the tree on one line, which lets a whole structure be compared as a string and shows
    // the difference when a check fails.
    std::string text;
    for (const auto& step : steps) {
        if (!text.empty())
            text += ' ';
        // A cast to a pointer gives null for a leaf, which makes it the test between the two
        // kinds. The casts to references below would throw, so a leaf here must end by a time.
        if (const auto* repeat = dynamic_cast<const RepeatStep_t*>(step.Get())) {
            text += 'R' + std::to_string(repeat->GetRepetitions());
            if (repeat->HasRepeatCondition())
                text += '<' + std::to_string(static_cast<int>(repeat->GetDuration().GetKind())) + '>';
            text += '[' + DescribeSteps(repeat->GetSteps()) + ']';
        } else {
            const auto& leaf = dynamic_cast<const LeafStep_t&>(*step);
            text +=
                std::to_string(static_cast<int>(dynamic_cast<const DurationTime_t&>(leaf.GetDuration()).GetSeconds()));
        }
    }
    // The blank is put before every step but the first of its level, so brackets hold no stray
    // blanks.
    return text;
}

TEST(WorkoutFit, GathersEachRepeatFromTheStepsThatPrecedeIt)
{
    using enum fit::DurationType_t;
    const auto step = [](std::uint16_t index, fit::DurationType_t type, std::uint32_t durationValue,
                         glo::Optional_t<std::uint32_t> targetValue = {}) {
        // FitStep writes its last argument to the target value. For a repeat that field holds the
        // number of rounds or the limit of the condition, and not a zone.
        fit::Message_t message = FitStep(type, durationValue, fit::TargetType_t::Open, targetValue);
        return message.Set(fit::workout_step::MessageIndex, index);
    };
    // FIT gives times in milliseconds and distances in centimetres. In the first case the repeat
    // names index 1, so the steps of 120 and 180 s are taken out of the list and become its
    // children, while the one of 60 s stays in front. In the last case the low 16 bits of 0x10000
    // are 0, so the repeat begins at the first step.
    const struct {
        const char* what;
        std::vector<fit::Message_t> messages;
        const char* steps;
    } cases[] = {
        {"four times over the two before",
         {step(0, Time, 60'000), step(1, Time, 120'000), step(2, Time, 180'000),
          step(3, RepeatUntilStepsComplete, 1, 4), step(4, Time, 240'000)},
         "60 R4[120 180] 240"},
        {"until a distance", {step(0, Time, 60'000), step(1, RepeatUntilDistance, 0, 500'000)}, "R2<0>[60]"},
        {"the second of one index is dropped",
         {step(0, Time, 60'000), step(0, Time, 120'000), step(1, Time, 180'000)},
         "60 180"},
        {"the first repeated step is a 16-bit message index",
         {step(0, Time, 60'000), step(1, Time, 120'000), step(2, RepeatUntilStepsComplete, 0x1'0000, 3)},
         "R3[60 120]"},
    };
    for (const auto& test : cases)
        EXPECT_EQ(DescribeSteps(StepFactory::FromFit(test.messages)), test.steps) << test.what;
    // Refers to the second case by its place in the table, so a case put in before it would change
    // what is read here. Its 500,000 cm are the 5000 m expected below.
    const StepList_t distance = StepFactory::FromFit(cases[1].messages);
    EXPECT_EQ(dynamic_cast<const DurationDistance_t&>(distance[0]->GetDuration()).GetMeters(), 5000);
}

TEST(WorkoutRecord, PutsTheDatesOfTheFirstVersionsAtNoonOfTheirLocalDayAndReadsACreatorFrom110)
{
    // Makes a workout with a name, no notes and two dates one minute apart. Both fall on one local
    // day, which tells a version that keeps the day from one that keeps the time.
    const auto record = [](std::uint32_t date) {
        glo::Bytes_t bytes{'D', 0, 0, 2, 0, 0, 0};
        for (const std::uint32_t time : {date, date + 60}) {
            // Writes the low byte first, like the counts.
            for (int shift = 0; shift < 32; shift += 8)
                bytes.push_back(static_cast<std::uint8_t>(time >> shift));
        }
        bytes.insert(bytes.end(), {0, 0, 0, 0, 0xAB}); // no steps, then a byte that may be a creator's
        return bytes;
    };
    const auto read = [](const glo::Bytes_t& bytes, std::uint16_t version, Workout_t& workout) {
        doc::FileHeader_t header;
        header.dataVersion = version;
        bin::stringstream stream{bytes};
        doc::VersionedIstream_t document{stream, header};
        workout.Read(document);
        std::size_t left = 0;
        // Reads on until the stream fails, so "left" counts the bytes that the workout did not
        // take.
        while (stream.Get(), stream)
            ++left;
        return left;
    };
    // 5:30 UTC on 1 March is 21:30 on 28 February in Los Angeles, where the clock is 8 hours
    // behind. The same bytes therefore give another day in that zone.
    const glo::Bytes_t early = record(static_cast<std::uint32_t>(glo::Time_t{2009, 3, 1, 5, 30, 0}.GetSeconds()));
    const struct {
        const char* zone;
        std::uint16_t version;
        Schedule_t dates;
    } cases[] = {
        {"UTC", 101, {glo::Time_t{2009, 3, 1}}},
        {"America/Los_Angeles", 101, {glo::Time_t{2009, 2, 28}}},
        {"America/Los_Angeles", 109, {glo::Time_t{2009, 3, 1, 5, 30, 0}, glo::Time_t{2009, 3, 1, 5, 31, 0}}},
    };
    for (const auto& test : cases) {
        // The zone has to be set before the record is read, since that is when a time turns into a
        // day of the local calendar.
        const support::ScopedTimeZone_t zone{test.zone};
        Workout_t workout;
        // The one byte left is the 0xAB at the end. A count of 0 would mean that an old version
        // had tried to read a creator.
        EXPECT_EQ(read(early, test.version, workout), 1U) << "the creator is not read before 110";
        // Version 101 folds the two times into a single date, whereas 109 keeps both with their
        // minutes, whatever the zone.
        EXPECT_EQ(workout.GetSchedule(), test.dates) << test.zone << ' ' << test.version;
        EXPECT_FALSE(workout.GetCreator().HasSource());
    }
    // The failure comes at the last byte, when name and dates have already been read. The old name
    // must still be there, so the workout may take over its new content only after the whole
    // record has been read.
    Workout_t kept = NamedWorkout(L"Kept");
    EXPECT_THROW(read(early, 110, kept), BadStream_t) << "0xAB is no presence byte";
    EXPECT_EQ(kept.GetName(), L"Kept");
}

TEST(StepValues, DecodeAFitLevelAsAPercentUpToItsOffset)
{
    using enum fit::DurationType_t;
    // The offset itself still belongs to the percentages: 100 is 100 %, and 101 is the first count
    // of beats, 1. For power the same holds at 1000 and 1001, so 1250 means 250 W.
    const struct {
        fit::DurationType_t type;
        std::uint32_t code;
        bool above;
        bool absolute;
        int value;
    } cases[] = {
        {HeartRateLessThan, 85, false, false, 85},   {HeartRateLessThan, 185, false, true, 85},
        {HeartRateLessThan, 100, false, false, 100}, {HeartRateGreaterThan, 101, true, true, 1},
        {PowerGreaterThan, 1250, true, true, 250},   {PowerGreaterThan, 1000, true, false, 1000},
        {PowerLessThan, 1001, false, true, 1},
    };
    for (const auto& test : cases) {
        const auto duration = DurationFactory::FromFit(FitStep(test.type, test.code));
        // The duration is of one of two classes, and a null pointer here means that it is the one
        // for power.
        if (const auto* heartRate = dynamic_cast<const DurationHR_t*>(duration.Get())) {
            EXPECT_EQ(heartRate->IsAbove(), test.above) << test.code;
            EXPECT_EQ(heartRate->GetType() == HRType_t::BeatsPerMinute, test.absolute) << test.code;
            EXPECT_EQ(heartRate->GetValue(), test.value) << test.code;
        } else {
            const auto& power = dynamic_cast<const DurationPower_t&>(*duration);
            EXPECT_EQ(power.IsAbove(), test.above) << test.code;
            EXPECT_EQ(power.GetType() == PowerType_t::Watts, test.absolute) << test.code;
            EXPECT_EQ(power.GetValue(), test.value) << test.code;
        }
    }
}

TEST(WorkoutConversion, PutsEachExtensionStepInPlaceOfTheLeafOfItsNumber)
{
    // 1, R4[2, 3], 5.
    const auto make = [] {
        StepList_t steps;
        steps.push_back(Leaf(1));
        std::vector<glo::AutoPtr_t<Step_t>> children;
        children.push_back(Leaf(2));
        children.push_back(Leaf(3));
        steps.push_back(Repeat(2, std::move(children)));
        steps.push_back(Leaf(5));
        return steps;
    };
    // A real conversion provides the extension step, so its form agrees with the writer. Its 99
    // seconds occur nowhere else and show in the results which leaf was replaced.
    StepList_t power;
    power.push_back(Leaf(99, glo::MakeAuto<TargetPower_t>(3)));
    Workout_t powered{std::move(power), Creator_t::Unknown(), {}};
    powered.SetName(L"Power");
    IncludeSchedule_t noDates{false};
    const ko2::Workout_t element = powered.ToKwx(noDates, ftx::Sport_t::Biking);
    const wx1::Step_t extensionStep = element.extensions->Find<wx1::Steps_t>()->steps.at(0);
    const auto secondsOf = [](const Step_t& step) {
        return dynamic_cast<const DurationTime_t&>(step.GetDuration()).GetSeconds();
    };

    // Number 4 belongs to the repeat, whose children are 2 and 3, so an extension step for it has
    // no leaf to replace and changes nothing. Number 5 is the leaf after it.
    const struct {
        std::vector<std::uint8_t> numbers;
        std::vector<double> seconds; // of 1, 2, 3 and 5
    } cases[] = {
        {{5}, {1, 2, 3, 99}},
        {{4}, {1, 2, 3, 5}},
        {{1, 2}, {99, 99, 3, 5}},
    };
    for (const auto& test : cases) {
        wx1::Steps_t extension;
        for (const std::uint8_t number : test.numbers) {
            extension.steps.push_back(extensionStep);
            // The copied step still has the number from its own workout, so it must be given that
            // of the leaf it is meant for.
            extension.steps.back().stepId = wx1::StepId_t{number};
        }
        StepList_t steps = make();
        MergeExtensionSteps(steps, extension);
        // Taken after the merge, because that may replace steps inside this list.
        const StepList_t& repeated = steps[1]->GetSteps();
        EXPECT_THAT(
            (std::vector{secondsOf(*steps[0]), secondsOf(*repeated[0]), secondsOf(*repeated[1]), secondsOf(*steps[2])}),
            ::testing::ElementsAreArray(test.seconds))
            << static_cast<int>(test.numbers[0]);
        EXPECT_TRUE(steps[1]->IsRepeat());
    }

    // Twenty-one leaves are one more than KWX can number.
    StepList_t many;
    for (int step = 0; step < 21; ++step)
        many.push_back(Leaf(60));
    Workout_t longest{std::move(many), Creator_t::Unknown(), {}};
    longest.SetName(L"Long");
    EXPECT_THROW(longest.ToKwx(noDates, ftx::Sport_t::Running), glo::OutOfRange_t);
    // With the last leaf gone the same workout is accepted, and its last step has the highest
    // number allowed, 20.
    longest.GetSteps().pop_back();
    EXPECT_EQ(longest.ToKwx(noDates, ftx::Sport_t::Running).steps.back().Get<ko2::Step_t>().stepId.Get(), 20);
    // The name of a sport must match in case as well; a lower-case spelling is out of range and is
    // not corrected.
    EXPECT_THROW(ko2::Sport_t{L"running"}, glo::OutOfRange_t);
}

TEST(StepValues, AreRefusedWhereTheModelCannotHoldThem)
{
    // 10,000,000 cm are 100,000 m, more than the 65,535 that sixteen bits can hold. The next check
    // takes exactly that limit, 6,553,500 cm.
    EXPECT_THROW(DurationFactory::FromFit(FitStep(fit::DurationType_t::Distance, 10'000'000)),
                 UnsupportedFitWorkoutStep_t);
    EXPECT_EQ(dynamic_cast<const DurationDistance_t&>(
                  *DurationFactory::FromFit(FitStep(fit::DurationType_t::Distance, 6'553'500)))
                  .GetMeters(),
              65535);
    // Asks for 300 rounds, while the model counts them in one byte. The repeat has an open step
    // before it, so an empty repeat cannot be the reason for the refusal.
    fit::Message_t repeat = FitStep(fit::DurationType_t::RepeatUntilStepsComplete, 0);
    repeat.Set(fit::workout_step::MessageIndex, std::uint16_t{1}).Set(fit::workout_step::TargetValue, 300U);
    EXPECT_THROW(StepFactory::FromFit(std::vector{FitStep(fit::DurationType_t::Open, 0), repeat}),
                 UnsupportedFitWorkoutStep_t);

    // The duration itself accepts 70,000 s, as it keeps a double. The limit of 65,535 comes with
    // the target form, so it is checked at the conversion.
    EXPECT_THROW(ToKwx(DurationTime_t{70'000}), glo::OutOfRange_t);
    EXPECT_THROW(DurationTime_t{70'000}.ToDevice(), glo::OutOfRange_t);
    // The element for beats per minute holds a positive byte, so 0 is refused although the
    // duration can be made with it.
    EXPECT_THROW(ToKwx(DurationHR_t{true, HRType_t::BeatsPerMinute, 0}), glo::OutOfRange_t);
}

TEST(StepValues, TakeZonesFromFitOnlyWhereTheProfileHasThem)
{
    // Heart rate has zones up to 5 and power up to 7, so 6 and 8 are each the first value too
    // many.
    EXPECT_THROW(TargetFactory::FromFit(FitStep(fit::DurationType_t::Open, 0, fit::TargetType_t::HeartRate, 6)),
                 InvalidFitData_t);
    EXPECT_THROW(TargetFactory::FromFit(FitStep(fit::DurationType_t::Open, 0, fit::TargetType_t::Power, 8)),
                 InvalidFitData_t);
    const auto five = TargetFactory::FromFit(FitStep(fit::DurationType_t::Open, 0, fit::TargetType_t::HeartRate, 5));
    EXPECT_EQ(dynamic_cast<const TargetHR_t&>(*five).GetZone(), 5);
    // Without a zone value a speed is not an error; the target says that it has no zone.
    const auto none = TargetFactory::FromFit(FitStep(fit::DurationType_t::Open, 0, fit::TargetType_t::Speed));
    EXPECT_FALSE(dynamic_cast<const TargetSpeed_t&>(*none).HasZone());
}

TEST(StepValues, ReadACustomFitRangeAsPercentUpToTheOffsetAndRefuseOneAcrossIt)
{
    using fit::TargetType_t;
    const glo::Optional_t<std::uint32_t> invalid;
    // For heart rate, values up to 100 are percentages and higher ones are beats plus 100; for
    // power the border is 1000. Both ends must lie on the same side: 95 to 150 mixes the units and
    // is refused in either order. If one end is missing, both become 0 and the unit is the first
    // one.
    const struct {
        TargetType_t type;
        glo::Optional_t<std::uint32_t> low;
        glo::Optional_t<std::uint32_t> high;
        std::string read; ///< The unit or type, low and high; "refused" for InvalidFitData_t.
    } cases[] = {
        {TargetType_t::HeartRate, 220U, 250U, "1 120 150"}, {TargetType_t::HeartRate, 50U, 100U, "0 50 100"},
        {TargetType_t::HeartRate, 95U, 150U, "refused"},    {TargetType_t::HeartRate, 150U, 95U, "refused"},
        {TargetType_t::HeartRate, invalid, 150U, "0 0 0"},  {TargetType_t::Power, 1001U, 1100U, "1 1 100"},
        {TargetType_t::Power, 85U, 1000U, "0 85 1000"},     {TargetType_t::Power, 900U, 1100U, "refused"},
        {TargetType_t::Power, 1200U, invalid, "0 0 0"},
    };
    for (const auto& test : cases) {
        // A zone of 0 tells the reader to take the custom range instead.
        fit::Message_t step = FitStep(fit::DurationType_t::Open, 0, test.type, 0);
        step.SetOptional(fit::workout_step::CustomTargetLow, test.low)
            .SetOptional(fit::workout_step::CustomTargetHigh, test.high);
        std::string read;
        try {
            const auto target = TargetFactory::FromFit(step);
            if (const auto* heartRate = dynamic_cast<const TargetHR_t*>(target.Get())) {
                read = fmt::format("{} {} {}", static_cast<int>(heartRate->GetType()), heartRate->GetLow(),
                                   heartRate->GetHigh());
            } else {
                const auto& power = dynamic_cast<const TargetPower_t&>(*target);
                read = fmt::format("{} {} {}", static_cast<int>(power.GetType()), power.GetLow(), power.GetHigh());
            }
        } catch (const InvalidFitData_t&) {
            // Gives the refusal a text of its own, so results and refusals can share one column of
            // the table.
            read = "refused";
        }
        EXPECT_EQ(read, test.read) << static_cast<int>(test.type) << " " << test.low.GetOr(0) << " "
                                   << test.high.GetOr(0);
    }

    // Here the lower bound is missing. Speed does not fall back to zeros as heart rate and power
    // do: the low end becomes 0.44704 m/s, one mile an hour, and the 3000 mm/s of the upper end
    // are kept.
    fit::Message_t speed = FitStep(fit::DurationType_t::Open, 0, TargetType_t::Speed, 0);
    speed.Set(fit::workout_step::CustomTargetHigh, 3000U);
    const auto target = TargetFactory::FromFit(speed);
    const auto& range = dynamic_cast<const TargetSpeed_t&>(*target);
    EXPECT_EQ(range.GetType(), SpeedType_t::Speed);
    EXPECT_FLOAT_EQ(range.GetLow(), 0.44704F);
    EXPECT_FLOAT_EQ(range.GetHigh(), 3.0F);
}

TEST(StepValues, AreStoredWithTheirZoneAndReadOnlyUpToTheLastZone)
{
    // Returns the bytes a target writes for version 114, the kind first.
    const auto write = [](const Target_t& target) {
        bin::stringstream stream;
        doc::FileHeader_t header;
        header.dataVersion = 114;
        doc::VersionedOstream_t document{stream, header};
        target.Write(document);
        return stream.GetBytes();
    };
    EXPECT_EQ(write(TargetOpen_t{}), glo::Bytes_t{1});
    // After the kind comes the zone, and 0 there means that a unit and two bounds follow.
    EXPECT_EQ(write(TargetHR_t{HRType_t::BeatsPerMinute, 120, 150}), (glo::Bytes_t{0, 0, 1, 120, 150}));
    // The bounds of a power take two bytes each, low byte first, since watts can exceed a byte;
    // those of a heart rate take one.
    EXPECT_EQ(write(TargetPower_t{PowerType_t::Watts, 200, 250}), (glo::Bytes_t{4, 0, 1, 200, 0, 250, 0}));
    // With a zone other than 0 nothing more is written, so the length of a target depends on this
    // byte.
    EXPECT_EQ(write(TargetSpeed_t{10}), (glo::Bytes_t{2, 10}));

    const auto read = [](const glo::Bytes_t& bytes) {
        bin::stringstream stream{bytes};
        doc::FileHeader_t header;
        header.dataVersion = 114;
        doc::VersionedIstream_t document{stream, header};
        return TargetFactory::Read(document);
    };
    // The highest zones of heart rate, speed and power. Writing what was read must give the same
    // bytes again.
    const glo::Bytes_t lastZones[] = {{0, 5}, {2, 10}, {4, 7}};
    for (const glo::Bytes_t& bytes : lastZones)
        EXPECT_EQ(write(*read(bytes)), bytes);
    // The first three go one zone too far. The last two have a unit of 2, where just 0 and 1 are
    // known, and their bounds are complete, so a short stream is not the reason for the refusal.
    const glo::Bytes_t refused[] = {{0, 6}, {2, 11}, {4, 8}, {0, 0, 2, 1, 2}, {4, 0, 2, 1, 0, 2, 0}};
    for (const glo::Bytes_t& bytes : refused)
        EXPECT_THROW(read(bytes), BadStream_t) << static_cast<int>(bytes[0]) << " " << static_cast<int>(bytes[1]);
}

TEST(StepValues, ComeBackFromTheCodesOfAUnit)
{
    using DurationType_t = ftx::WorkoutStep_t::DurationType_t;
    using TargetType_t = ftx::WorkoutStep_t::TargetType_t;
    const struct {
        DurationType_t type;
        std::uint16_t value;
        // A reference, so that one table can hold durations of several classes. Each is bound to a
        // temporary inside braces, and C++ then keeps the temporary alive as long as the array.
        // Building the entries with parentheses would not.
        const Duration_t& expected;
    } durations[] = {
        {DurationType_t::HeartRateAbove, 250, DurationHR_t{true, HRType_t::BeatsPerMinute, 150}},
        {DurationType_t::HeartRateBelow, 100, DurationHR_t{false, HRType_t::PercentMax, 100}},
        {DurationType_t::HeartRateBelow, 101, DurationHR_t{false, HRType_t::BeatsPerMinute, 1}},
        {DurationType_t::Time, 90, DurationTime_t{90}},
        {DurationType_t::Distance, 400, DurationDistance_t{400}},
        {DurationType_t::Calories, 65'535, DurationCalories_t{65'535}},
        {DurationType_t::Open, 77, DurationOpen_t{}},
    };
    // Goes both ways: the codes must give the expected duration, and that duration's own codes
    // must give it again. The 77 of the open one is ignored, so the second pass may use another
    // number.
    for (const auto& [type, value, expected] : durations) {
        EXPECT_TRUE(DurationFactory::Create(type, value)->Equals(expected)) << static_cast<int>(type) << ' ' << value;
        const DeviceDuration_t device = expected.ToDevice();
        EXPECT_TRUE(DurationFactory::Create(device.type, device.value)->Equals(expected)) << device.value;
    }
    // A repeat is a kind of step in the unit's record but not a duration, so the caller must have
    // dealt with it before.
    EXPECT_THROW(DurationFactory::Create(DurationType_t::Repeat, 1), glo::Assert_t);

    const struct {
        TargetType_t type;
        std::uint8_t zone;
        float low;
        float high;
        // Bound to temporaries that live as long as the table, as with the durations above.
        const Target_t& expected;
    } targets[] = {
        {TargetType_t::HeartRate, 0, 220, 250, TargetHR_t{HRType_t::BeatsPerMinute, 120, 150}},
        {TargetType_t::HeartRate, 0, 60, 80, TargetHR_t{HRType_t::PercentMax, 60, 80}},
        {TargetType_t::HeartRate, 0, 220.9F, 250, TargetHR_t{HRType_t::BeatsPerMinute, 120, 150}},
        // The low bound alone says which unit both are in.
        {TargetType_t::HeartRate, 0, 60, 180, TargetHR_t{HRType_t::PercentMax, 60, 80}},
        {TargetType_t::HeartRate, 3, 60, 80, TargetHR_t{3}},
        {TargetType_t::Speed, 4, 1, 2, TargetSpeed_t{4}},
        {TargetType_t::Speed, 0, 2, 3.5F, TargetSpeed_t{SpeedType_t::Speed, 2, 3.5F}},
        {TargetType_t::Cadence, 2, 80, 95, TargetCadence_t{80, 95}},
        {TargetType_t::Open, 9, 1, 2, TargetOpen_t{}},
    };
    // A zone other than 0 takes precedence over the bounds, as in zone 3 with 60 and 80. With zone
    // 0 the low bound picks the unit, and a bound above 100 loses the offset: 180 becomes 80.
    // Fractions are cut, so 220.9 gives 120.
    for (const auto& [type, zone, low, high, expected] : targets)
        EXPECT_TRUE(TargetFactory::Create(type, zone, low, high)->Equals(expected))
            << static_cast<int>(type) << ' ' << low;
    EXPECT_THROW(TargetFactory::Create(TargetType_t::Repeat, 0, 0, 0), glo::Assert_t);
}

TEST(StepValues, AreEqualOnlyToTheirOwnKindWithTheRuleOfIt)
{
    // Times are compared with a small tolerance, as they are doubles: 0.00005 s apart is still
    // equal and 0.0002 s is not.
    EXPECT_TRUE(DurationTime_t{10}.Equals(DurationTime_t{10.00005}));
    EXPECT_FALSE(DurationTime_t{10}.Equals(DurationTime_t{10.0002}));
    EXPECT_TRUE(DurationOpen_t{}.Equals(DurationOpen_t{}));
    // The kind is compared before the value, so a zero of one kind does not equal a zero of
    // another.
    EXPECT_FALSE(DurationOpen_t{}.Equals(DurationDistance_t{0}));
    EXPECT_FALSE(DurationDistance_t{0}.Equals(DurationCalories_t{0}));
    EXPECT_FALSE(DurationHR_t(true, HRType_t::PercentMax, 80).Equals(DurationHR_t{false, HRType_t::PercentMax, 80}));
    EXPECT_FALSE(
        DurationHR_t(true, HRType_t::PercentMax, 80).Equals(DurationPower_t{true, PowerType_t::PercentFtp, 80}));

    EXPECT_TRUE(TargetHR_t{2}.Equals(TargetHR_t{2}));
    EXPECT_FALSE(TargetHR_t{2}.Equals(TargetHR_t{3}));
    // A zone and a custom range differ even when the range is all zeros. Both directions are
    // checked, since each side might look only at its own form.
    EXPECT_FALSE(TargetHR_t{2}.Equals(TargetHR_t(HRType_t::PercentMax, 0, 0)));
    EXPECT_FALSE(TargetHR_t(HRType_t::PercentMax, 0, 0).Equals(TargetHR_t{2}));
    EXPECT_FALSE(TargetHR_t{2}.Equals(TargetSpeed_t{2}));
    EXPECT_FALSE(TargetHR_t(HRType_t::PercentMax, 60, 80).Equals(TargetHR_t{HRType_t::BeatsPerMinute, 60, 80}));
    // A target given by its zone has no bounds to return, so callers must ask HasZone first. Zone
    // 0 marks "no zone" in the stored forms and cannot be used to make a target.
    EXPECT_THROW(TargetSpeed_t{1}.GetLow(), glo::Assert_t);
    EXPECT_THROW(TargetSpeed_t{0}, glo::Assert_t);
}

TEST(StepValues, SendATimeInWholeSecondsUpToSixteenBitsAndRefuseTheRest)
{
    // The fraction is cut and not rounded, so 0.9 s is sent as 0 and 3599.9 s as 3599.
    for (const auto& [seconds, value] : {std::pair{65535.0, 65535}, {0.9, 0}, {3599.9, 3599}, {0.0, 0}}) {
        const DeviceDuration_t device = DurationTime_t{seconds}.ToDevice();
        EXPECT_EQ(device.type, ftx::WorkoutStep_t::DurationType_t::Time) << seconds;
        EXPECT_EQ(device.value, value) << seconds;
    }
    // The range is checked before the fraction is cut, so 65535.5 and -0.5 are refused although
    // their whole parts would fit. NaN fails every ordered comparison, so a check written as "too
    // small or too large" would let it through.
    for (const double seconds : {65535.5, -0.5, -1.0, std::numeric_limits<double>::quiet_NaN()})
        EXPECT_THROW(DurationTime_t{seconds}.ToDevice(), glo::OutOfRange_t) << seconds;
}

TEST(StepValues, WriteATimeToKwxAsItsWholeSecondsAndRefuseOnlyWhatTheyCannotHold)
{
    // The fraction goes first, so a time just short of a second more than the element holds still fits.
    for (const auto& [seconds, value] : {std::pair{90.5, 90}, {65535.5, 65535}, {-0.5, 0}}) {
        // KWX cuts the fraction before it checks the range, so it takes 65535.5 and -0.5, which
        // the unit's record refuses.
        EXPECT_EQ(ToKwx(DurationTime_t{seconds}).Get<kwx::common::Time_t>().seconds, value) << seconds;
        // The extension has a writer of its own, which must follow the same rule as the main
        // schema.
        EXPECT_EQ(ToWorkoutExtension(DurationTime_t{seconds}).Get<kwx::common::Time_t>().seconds, value) << seconds;
    }
    // The first whole second beyond each end, and NaN, which has no whole part to write.
    for (const double seconds : {65536.0, -1.0, std::numeric_limits<double>::quiet_NaN()})
        EXPECT_THROW(ToKwx(DurationTime_t{seconds}), glo::OutOfRange_t) << seconds;
}

TEST(StepValues, TakeTheLowByteOfAUnitsZone)
{
    ftx::WorkoutStep_t record;
    record.targetType = ftx::WorkoutStep_t::TargetType_t::Speed;
    // The low byte of 0x104 is 4 and the high byte is dropped. Clamping the full 260 would not
    // give zone 4.
    record.targetValue = 0x104;
    const StepList_t steps = BuildWorkoutSteps(std::span{&record, 1});
    ASSERT_EQ(steps.size(), 1U);
    EXPECT_TRUE(dynamic_cast<const LeafStep_t&>(*steps[0]).GetTarget().Equals(TargetSpeed_t{4}));
}

TEST(StepValues, ClampADeviceHeartRateBeyondAByte)
{
    // 356 less the offset of 100 is 256, one more than a byte holds. It is held at 255; a plain
    // cast to a byte would turn it into 0.
    const auto duration = DurationFactory::Create(ftx::WorkoutStep_t::DurationType_t::HeartRateAbove, 356);
    const auto& level = dynamic_cast<const DurationHR_t&>(*duration);
    EXPECT_EQ(level.GetType(), HRType_t::BeatsPerMinute);
    EXPECT_EQ(level.GetValue(), 255);
}

} // namespace
} // namespace fdb
