#include "fdb/legacy/BuiltInWorkouts.h"
#include "fdb/legacy/Input.h"
#include "fdb/legacy/impl/TreeReading.h"
#include "fdb/workout/step/Duration.h"
#include "fdb/workout/step/Target.h"
#include "glo/bin/stringstream.h"
#include "glo/doc/FileHeader.h"
#include "glo/win/CodePage.h"
#include "glo/win/Resource.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace fdb {
namespace {

// The workouts, as the old database stored them. A step ends after a time (seconds), a distance (metres) or when the
// user presses the lap key, and aims at a heart-rate or speed zone, or at nothing. A repeat holds steps of its own.

enum class Ends_t { Time, Distance, LapKey };
enum class Aims_t { Nothing, HeartRateZone, SpeedZone };

struct Step_t {
    Ends_t ends = Ends_t::LapKey;
    double amount = 0;
    Aims_t aims = Aims_t::Nothing;
    int zone = 0;
    bool resting = false;
    const wchar_t* name = nullptr;
    int repetitions = 0; ///< Not 0 for a repeat, whose steps follow.
    std::vector<Step_t> steps;
};

Step_t Run(Ends_t ends, double amount, Aims_t aims, int zone, const wchar_t* name = nullptr)
{
    return {ends, amount, aims, zone, false, name, 0, {}};
}

Step_t Rest(Ends_t ends, double amount, const wchar_t* name = nullptr)
{
    return {ends, amount, Aims_t::Nothing, 0, true, name, 0, {}};
}

Step_t Repeat(int repetitions, std::vector<Step_t> steps)
{
    Step_t repeat;
    repeat.repetitions = repetitions;
    repeat.steps = std::move(steps);
    return repeat;
}

/// Rounds of work, each followed by its rest.
Step_t Rounds(int count, Step_t work, Step_t rest)
{
    return Repeat(count, {std::move(work), std::move(rest)});
}

/// A warm-up, the main part and a cool-down: the form of every example of more than one step but the circuit.
std::vector<Step_t> WarmUpMainCoolDown(Step_t warmUp, Step_t main, Step_t coolDown)
{
    return {std::move(warmUp), std::move(main), std::move(coolDown)};
}

struct Workout_t {
    const wchar_t* name;
    const wchar_t* notes;
    std::vector<Step_t> steps;
};

using enum Ends_t;
using enum Aims_t;

struct Folder_t {
    const wchar_t* name;
    std::vector<Workout_t> workouts;
};

// The example library: one folder for each sport, in the order the tree shows them.
std::vector<Folder_t> ExampleFolders()
{
    return {
        {L"Running",
         {
             {L"Easy Run", L"Thirty minutes at a pace that lets you talk.", {Run(Time, 1800, HeartRateZone, 2)}},
             {L"Tempo Run", L"Warm up, twenty minutes comfortably hard, cool down.",
              WarmUpMainCoolDown(Run(Time, 600, HeartRateZone, 2, L"Warm up"),
                                 Run(Time, 1200, HeartRateZone, 4, L"Tempo"),
                                 Run(Time, 600, HeartRateZone, 1, L"Cool down"))},
             {L"5 x 1 km", L"Five fast kilometres with two minutes' rest after each.",
              WarmUpMainCoolDown(Run(Distance, 2000, HeartRateZone, 2, L"Warm up"),
                                 Rounds(5, Run(Distance, 1000, SpeedZone, 7, L"Fast"), Rest(Time, 120, L"Rest")),
                                 Run(LapKey, 0, Nothing, 0, L"Cool down"))},
             {L"Long Run", L"Ninety minutes, steady.", {Run(Time, 5400, HeartRateZone, 2)}},
         }},
        {L"Biking",
         {
             {L"Recovery Ride", L"An hour of easy spinning.", {Run(Time, 3600, HeartRateZone, 1)}},
             {L"Hill Repeats", L"Six hard climbs of three minutes, rolling back down in between.",
              WarmUpMainCoolDown(Run(Time, 900, HeartRateZone, 2, L"Warm up"),
                                 Rounds(6, Run(Time, 180, HeartRateZone, 5, L"Climb"), Rest(Time, 240, L"Descend")),
                                 Run(Time, 600, HeartRateZone, 1, L"Cool down"))},
             {L"40 km Steady", L"Forty kilometres at an even effort.", {Run(Distance, 40000, HeartRateZone, 3)}},
         }},
        {L"Other",
         {
             {L"Brisk Walk", L"Forty-five minutes of walking.", {Run(Time, 2700, HeartRateZone, 2)}},
             {L"Circuit",
              L"Ten rounds of one minute on, thirty seconds off.",
              {Rounds(10, Run(Time, 60, HeartRateZone, 4, L"Work"), Rest(Time, 30, L"Rest"))}},
         }},
    };
}

constexpr std::uint16_t BuiltInDataVersion = 100;

// The layout of data version 100: distances are floats, repeats have no ending condition of their own, and
// workouts name no creator.

void WriteStep(doc::VersionedOstream_t& document, const Step_t& step);

void WriteSteps(doc::VersionedOstream_t& document, const std::vector<Step_t>& steps)
{
    document.GetStream() << static_cast<std::uint32_t>(steps.size());
    for (const Step_t& step : steps)
        WriteStep(document, step);
}

void WriteStep(doc::VersionedOstream_t& document, const Step_t& step)
{
    bin::ostream& stream = document.GetStream();
    if (step.repetitions != 0) {
        stream << std::uint8_t{1} << static_cast<std::uint8_t>(step.repetitions);
        WriteSteps(document, step.steps);
        return;
    }
    stream << std::uint8_t{0};
    switch (step.ends) {
    case Time:
        stream << static_cast<std::uint8_t>(DurationKind_t::Time) << step.amount;
        break;
    case Distance:
        stream << static_cast<std::uint8_t>(DurationKind_t::Distance) << static_cast<float>(step.amount);
        break;
    case LapKey:
        stream << static_cast<std::uint8_t>(DurationKind_t::Open);
        break;
    }
    switch (step.aims) {
    case Nothing:
        stream << static_cast<std::uint8_t>(TargetKind_t::Open);
        break;
    case HeartRateZone:
        stream << static_cast<std::uint8_t>(TargetKind_t::HeartRate) << static_cast<std::uint8_t>(step.zone);
        break;
    case SpeedZone:
        stream << static_cast<std::uint8_t>(TargetKind_t::Speed) << static_cast<std::uint8_t>(step.zone);
        break;
    }
    stream << step.resting << (step.name != nullptr);
    if (step.name)
        stream << std::wstring_view{step.name};
}

void WriteFolder(doc::VersionedOstream_t& document, std::wstring_view name, const std::vector<Workout_t>& workouts)
{
    bin::ostream& stream = document.GetStream();
    stream << std::uint8_t{legacy::FolderNode} << name << static_cast<std::uint32_t>(workouts.size());
    for (const Workout_t& workout : workouts) {
        stream << std::uint8_t{legacy::WeekOrWorkoutNode} << std::wstring_view{workout.name}
               << std::wstring_view{workout.notes} << std::uint32_t{0};
        WriteSteps(document, workout.steps);
    }
}

glo::Bytes_t WrittenLibrary()
{
    bin::stringstream stream;
    doc::VersionedOstream_t document{stream, WorkoutTreeId, BuiltInDataVersion};
    stream.SetCodePage(win::GetUserAnsiCodePage());
    for (const Folder_t& folder : ExampleFolders())
        WriteFolder(document, folder.name, folder.workouts);
    return stream.GetBytes();
}

// The tree after the header, which also names the build that wrote it.
glo::Bytes_t Tree(glo::ByteView_t file)
{
    bin::stringstream stream{glo::Bytes_t(file.begin(), file.end())};
    const doc::VersionedIstream_t document{stream};
    EXPECT_EQ(document.GetSignature(), WorkoutTreeId);
    EXPECT_EQ(document.GetDataVersion(), BuiltInDataVersion);
    return {file.begin() + stream.TellG(), file.end()};
}

// The program carries the library as a file written by the code above. After a change to the workouts, run this
// test with KORRIMO_WRITE_BUILT_IN_WORKOUTS naming the file to write, and put that file in resources/.
TEST(LegacyWorkouts, TheBuiltInLibraryIsTheEmbeddedTreeFile)
{
    const glo::Bytes_t written = WrittenLibrary();
    if (const char* path = std::getenv("KORRIMO_WRITE_BUILT_IN_WORKOUTS")) // NOLINT(concurrency-mt-unsafe)
        std::ofstream{path, std::ios::binary}.write(reinterpret_cast<const char*>(written.data()),
                                                    static_cast<std::streamsize>(written.size()));
    const glo::ByteView_t embedded = win::LoadCustomResource(BuiltInWorkoutsResource);
    EXPECT_EQ(Tree(embedded), Tree(written));
}

} // namespace
} // namespace fdb
