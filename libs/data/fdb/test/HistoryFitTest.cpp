/*
 * Writes small FIT activities in memory, reads them into a history and checks the runs, laps,
 * legs, transitions and tracks that come out. The Add helpers append messages to a file builder,
 * Read parses the bytes built so far, and the tests then look things up by start time through At.
 * Times in the helpers count from one shared start, so a session added at second 0 is found with
 * At(0). Records written by AddRecords move at a steady 3 m/s, which lets an expected distance be
 * worked out from a length of time. Several tests depend on laps that do not add up to their
 * session, so the lengths and starts in them must be changed together.
 */
#include "fdb/activity/Lap.h"
#include "fdb/activity/MultisportRun.h"
#include "fdb/activity/MultisportSession.h"
#include "fdb/activity/MultisportTransition.h"
#include "fdb/activity/Run.h"
#include "fdb/history/History.h"

#include "fdb/Exception.h"
#include "fit/MessageParser.h"
#include "fit/Time.h"
#include "fit/profile/Fields.h"
#include "fit/testing/FileBuilder.h"
#include "glo/win/DebugServer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <numeric>
#include <set>
#include <utility>
#include <vector>

namespace fdb {
namespace {

using fit::testing::FieldValue_t;
using fit::testing::FileBuilder_t;
using ::testing::ElementsAre;

// Far enough from zero that a lap can start 100,000 seconds earlier, as one of the disordered
// files has it, and still fit an unsigned field.
constexpr std::uint32_t Start = 1'000'000'000;

glo::Time_t At(std::uint32_t second)
{
    // The converted time is dereferenced at once, so this is only for seconds that ToTime can
    // convert.
    return *fit::ToTime(Start + second, 0);
}

// Appends a session whose elapsed and timer times are equal, so it has no pauses. Lengths are in
// the thousandths of a second that the FIT field holds, while the start is in whole seconds after
// Start.
void AddSession(FileBuilder_t& file, std::uint32_t start, std::uint32_t milliseconds, fit::Sport_t sport,
                glo::Optional_t<std::uint16_t> index = {})
{
    std::vector<FieldValue_t> fields{{fit::testing::session::StartTime, Start + start},
                                     {fit::testing::session::TotalElapsedTime, milliseconds},
                                     {fit::testing::session::TotalTimerTime, milliseconds},
                                     {fit::testing::session::Sport, sport}};
    // The index is written only if one was given. An index of 0 counts as given, which is why the
    // parameter is optional instead of using 0 for none.
    if (index)
        fields.push_back({fit::testing::session::MessageIndex, *index});
    file.Add(fit::testing::Message_t::Session, fields);
}

// Appends a lap with the fields in `more` and the two times. It sets no start time: a test that
// needs one passes it in `more`, and without it a lap can be placed only by its order and length.
void AddLap(FileBuilder_t& file, std::uint32_t milliseconds, glo::Optional_t<std::uint16_t> index,
            std::vector<FieldValue_t> more = {})
{
    more.push_back({fit::testing::lap::TotalElapsedTime, milliseconds});
    more.push_back({fit::testing::lap::TotalTimerTime, milliseconds});
    if (index)
        more.push_back({fit::testing::lap::MessageIndex, *index});
    file.Add(fit::testing::Message_t::Lap, more);
}

// Both ends are included, so 0 to 600 writes 601 records. Distance is the running total in
// hundredths of a metre: second 300 gets 90,000, which is 900 m.
void AddRecords(FileBuilder_t& file, std::uint32_t from, std::uint32_t to)
{
    for (std::uint32_t second = from; second <= to; ++second) {
        file.Add(fit::testing::Message_t::Record,
                 {{fit::testing::record::Timestamp, Start + second}, {fit::testing::record::Distance, second * 300}});
    }
}

// The type decides what several sessions become. In these tests Manual gives a run for each
// session, and AutoMultisport gives one multisport session with legs and transitions.
void AddActivity(FileBuilder_t& file, fit::ActivityType_t type)
{
    file.Add(fit::testing::Message_t::Activity,
             {{fit::testing::activity::Event, fit::Event_t::Activity}, {fit::testing::activity::Type, type}});
}

// The start is in seconds after Start but the length is in milliseconds, so a leg from 20 to 25 is
// written as 20 and 5'000.
struct SessionOfLeg_t {
    std::uint32_t start;
    std::uint32_t milliseconds;
    fit::Sport_t sport;
};

/// A multisport activity whose sessions are the legs given, in that order, each numbered by its place.
void AddMultisport(FileBuilder_t& file, std::initializer_list<SessionOfLeg_t> legs)
{
    AddActivity(file, fit::ActivityType_t::AutoMultisport);
    std::uint16_t index = 0;
    for (const auto& leg : legs)
        AddSession(file, leg.start, leg.milliseconds, leg.sport, index++);
}

// Builds and parses the file anew on each call and leaves the builder as it was, so a test can
// read a file, add more messages to it and read it again.
History_t Read(const FileBuilder_t& file)
{
    return History_t{fit::MessageParser_t{file.Build()}, 0, L"Unit", win::DebugServer_t::Instance()};
}

/// A run of `seconds` whose laps each start where given (seconds into the run) and last the milliseconds given,
/// with a record each second from its start to its end.
FileBuilder_t TimedLaps(std::uint32_t seconds, std::initializer_list<std::pair<std::uint32_t, std::uint32_t>> laps)
{
    FileBuilder_t file;
    // The session covers the whole run whatever the laps add up to, so that a test can leave time
    // between laps.
    AddSession(file, 0, seconds * 1000, fit::Sport_t::Running);
    std::uint16_t index = 0;
    for (const auto& [start, milliseconds] : laps)
        AddLap(file, milliseconds, index++, {{fit::testing::lap::StartTime, Start + start}});
    AddRecords(file, 0, seconds);
    return file;
}

// Lists the numbers in the order in which the laps are iterated, so a comparison checks both the
// numbering and the order.
std::vector<std::int32_t> NumbersOf(const Laps_t& laps)
{
    std::vector<std::int32_t> numbers;
    for (const Lap_t& lap : laps)
        numbers.push_back(lap.GetLapNumber());
    return numbers;
}

TEST(HistoryFromFit, ReadsTheValuesOfALapInTheirUnits)
{
    FileBuilder_t file;
    AddSession(file, 0, 360'500, fit::Sport_t::Running);
    // Raw field values: 360,500 thousandths are 360.5 s, 123,456 hundredths are 1234.56 m, and
    // 2600 cycles are expected back as 5200 steps, two to a cycle.
    AddLap(file, 360'500, 0,
           {{fit::testing::lap::StartTime, Start},
            {fit::testing::lap::TotalDistance, 123'456},
            {fit::testing::lap::TotalCycles, 2600},
            {fit::testing::lap::Sport, fit::Sport_t::Running}});

    const History_t history = Read(file);
    const Laps_t& laps = history.GetRunLaps(At(0));
    ASSERT_EQ(laps.size(), 1U);
    const Lap_t& lap = *laps.begin();
    EXPECT_EQ(lap.GetTotalTime(), glo::TimeSpan_t{360.5});
    // A single-precision value just under 1234.56, compared exactly. The nearest such value is
    // 1234.56005859375, just above, so a change in how the distance is scaled or rounded can fail
    // this check.
    EXPECT_EQ(lap.GetDistance(), 1234.5599365234375);
    EXPECT_EQ(lap.GetSteps(), std::uint16_t{5200});
    // The lap was written without an intensity, so Active is what an absent one reads as.
    EXPECT_EQ(lap.GetIntensity(), ftx::Intensity_t::Active);
    EXPECT_EQ(history.RunsBySport().at(ftx::Sport_t::Running).size(), 1U);
}

TEST(HistoryFromFit, NumbersLapsByTheirPlaceWhateverTheirIndexes)
{
    FileBuilder_t file;
    AddSession(file, 0, 30'000, fit::Sport_t::Running);
    // The indexes are out of order and skip 1, yet the laps must be numbered 1, 2, 3. The three
    // are equally long, so this half checks the numbers alone and the unindexed file below checks
    // the order.
    AddLap(file, 10'000, 3);
    AddLap(file, 10'000, 0);
    AddLap(file, 10'000, 2);
    EXPECT_THAT(NumbersOf(Read(file).GetRunLaps(At(0))), ElementsAre(1, 2, 3));

    FileBuilder_t unindexed;
    AddSession(unindexed, 0, 30'000, fit::Sport_t::Running);
    // Different lengths tell the laps apart. They add up to the session's 30 s, so no time is left
    // over that would need a further lap.
    for (std::uint32_t milliseconds : {5'000, 10'000, 15'000})
        AddLap(unindexed, milliseconds, {});
    // Held by value because the history it is taken from is a temporary that ends with this
    // statement.
    const Laps_t laps = Read(unindexed).GetRunLaps(At(0));
    ASSERT_EQ(laps.size(), 3U);
    std::vector<double> times;
    for (const Lap_t& lap : laps)
        times.push_back(lap.GetTotalTime().GetSeconds());
    EXPECT_THAT(times, ElementsAre(5, 10, 15));
    EXPECT_THAT(NumbersOf(laps), ElementsAre(1, 2, 3));
}

TEST(HistoryFromFit, KeepsTheTrackOfLapsThatEndBetweenSeconds)
{
    FileBuilder_t file;
    AddSession(file, 0, 201'000, fit::Sport_t::Running);
    // The laps meet at 100.5 s, between the records of seconds 100 and 101, so no record falls on
    // the boundary itself.
    AddLap(file, 100'500, 0);
    AddLap(file, 100'500, 1);
    AddRecords(file, 0, 201);

    const Laps_t laps = Read(file).GetRunLaps(At(0));
    ASSERT_EQ(laps.size(), 2U);
    // The two tracks have to share a point where they meet. The test does not say which record
    // that is, only that nothing is missing between the laps.
    EXPECT_EQ(laps.begin()->GetTrack()->GetLast().time, std::next(laps.begin())->GetTrack()->GetFirst().time);
    EXPECT_EQ(std::next(laps.begin())->GetTrack()->GetLast().time, At(201));
}

TEST(HistoryFromFit, KeepsEveryRecordOfASessionWhoseLapsStartASecondAfterTheLastEnded)
{
    // Each lap starts with a record of its own, one second after the end of the one before: the laps' elapsed
    // times add up to two seconds less than the session's.
    const Laps_t laps = Read(TimedLaps(60, {{0, 19'000}, {20, 19'000}, {40, 20'000}})).GetRunLaps(At(0));
    ASSERT_EQ(laps.size(), 3U);
    // A set, because a point at a boundary may be in the tracks of both laps and must count once.
    std::set<glo::Time_t> stored;
    for (const Lap_t& lap : laps) {
        for (const auto& point : *lap.GetTrack())
            stored.insert(point.time);
    }
    // Seconds 0 to 60, both included. The laps cover 0 to 19, 20 to 39 and 40 to 60, which is 20 +
    // 20 + 21 records.
    EXPECT_EQ(stored.size(), 61U);
    EXPECT_EQ(std::prev(laps.end())->GetTrack()->GetLast().time, At(60));
}

TEST(HistoryFromFit, ALapAfterAGapKeepsItsOwnStartEndAndDuration)
{
    // The second lap starts at 1201 and lasts 1199 s, so it ends at 2400, and the third goes from
    // 2401 to 3600. The lengths add up to 3598 s, and a reader that laid the laps end to end would
    // start the later ones one and two seconds early.
    const History_t history = Read(TimedLaps(3600, {{0, 1'200'000}, {1201, 1'199'000}, {2401, 1'199'000}}));
    std::vector<std::vector<std::uint32_t>> found;
    for (const Lap_t& lap : history.GetRunLaps(At(0))) {
        const auto second = [](glo::Time_t time) { return static_cast<std::uint32_t>((time - At(0)).GetSeconds()); };
        // A row holds start, end, total time, first track point and last track point, in whole
        // seconds. Total time is listed apart from start and end so that a lap stretched over the
        // gap would show.
        found.push_back({second(*lap.GetStartTime()), second(*lap.GetEndTime()),
                         static_cast<std::uint32_t>(lap.GetTotalTime().GetSeconds()),
                         second(lap.GetTrack()->GetFirst().time), second(lap.GetTrack()->GetLast().time)});
    }
    EXPECT_THAT(found, ElementsAre(ElementsAre(0, 1200, 1200, 0, 1200), ElementsAre(1201, 2400, 1199, 1201, 2400),
                                   ElementsAre(2401, 3600, 1199, 2401, 3600)));
}

/// A lap read: its start and end in seconds from the session's start, its time and its distance.
struct Lapped_t {
    std::uint32_t start;
    std::uint32_t end;
    std::uint32_t seconds;
    double meters;
    // Compares the metres exactly, which works here because the expected distances are whole
    // numbers.
    bool operator==(const Lapped_t&) const = default;
    // Lets a failed comparison print the laps in readable form.
    friend std::ostream& operator<<(std::ostream& out, const Lapped_t& lap)
    {
        return out << lap.start << " to " << lap.end << ", " << lap.seconds << " s, " << lap.meters << " m";
    }
};

TEST(HistoryFromFit, LapsWhatTheLapsOfASessionLeaveOutSoThatTheyAddUpToIt)
{
    // The second case traced: laps from 100 to 300 and from 400 to 600 leave out 0 to 100 and 300
    // to 400. Each of those stretches comes back as a lap of 100 s and 300 m, so the four laps add
    // up to the session's 600 s and 1800 m.
    const struct {
        // Start and length of each lap, both in seconds; the length is turned into milliseconds
        // when the file is written.
        std::initializer_list<std::pair<std::uint32_t, std::uint32_t>> laps;
        std::vector<Lapped_t> read;
        // The session ends at 600 s, so a larger value writes records beyond its end.
        std::uint32_t lastRecord = 600;
    } cases[] = {
        // A first lap after the session's start keeps its own start, end and values.
        {{{300, 300}}, {{0, 300, 300, 900}, {300, 600, 300, 900}}},
        {{{100, 200}, {400, 200}},
         {{0, 100, 100, 300}, {100, 300, 200, 600}, {300, 400, 100, 300}, {400, 600, 200, 600}}},
        {{{0, 300}}, {{0, 300, 300, 900}, {300, 600, 300, 900}}},
        // A unit that starts each lap a second after the one before leaves out nothing.
        {{{0, 299}, {300, 300}}, {{0, 299, 299, 897}, {300, 600, 300, 900}}},
        // Records after the session's end go to the last lap's track but not into its totals.
        {{{0, 300}}, {{0, 300, 300, 900}, {300, 600, 300, 900}}, 700},
        // A session without laps is one lap of all its records.
        {{}, {{0, 600, 600, 1800}}},
    };
    for (const auto& c : cases) {
        // At 3 m/s, a record each second.
        FileBuilder_t file;
        AddSession(file, 0, 600'000, fit::Sport_t::Running);
        std::uint16_t index = 0;
        // The lap's own distance matches the records' pace: 300 s give 90,000 hundredths, or 900
        // m. A lap that was read and one that was filled in therefore follow the same arithmetic.
        for (const auto& [start, seconds] : c.laps)
            AddLap(file, seconds * 1000, index++,
                   {{fit::testing::lap::StartTime, Start + start}, {fit::testing::lap::TotalDistance, seconds * 300}});
        AddRecords(file, 0, c.lastRecord);

        const History_t history = Read(file);
        const Laps_t& laps = history.GetRunLaps(At(0));
        std::vector<Lapped_t> read;
        const auto second = [](glo::Time_t time) { return static_cast<std::uint32_t>((time - At(0)).GetSeconds()); };
        for (const Lap_t& lap : laps)
            read.push_back({second(*lap.GetStartTime()), second(*lap.GetEndTime()),
                            static_cast<std::uint32_t>(lap.GetTotalTime().GetSeconds()), lap.GetDistance()});
        EXPECT_EQ(read, c.read) << c.laps.size() << " laps to " << c.lastRecord;
        // The numbers expected are 1 up to the count of laps read, so laps filled in are numbered
        // in one sequence with those of the file.
        std::vector<std::int32_t> numbers(c.read.size());
        std::iota(numbers.begin(), numbers.end(), 1);
        EXPECT_EQ(NumbersOf(laps), numbers);
        std::set<glo::Time_t> stored;
        for (const Lap_t& lap : laps) {
            for (const auto& point : *lap.GetTrack())
                stored.insert(point.time);
        }
        // One more than the last second, since second 0 has a record too: 601 as a rule, and 701
        // when the records run to 700.
        EXPECT_EQ(stored.size(), c.lastRecord + 1);
        // The run's track, of its laps' tracks, holds each record once.
        const auto track = history.GetRunTrack(At(0));
        ASSERT_TRUE(track);
        // Counts points rather than distinct times, so a boundary point taken over from both
        // neighbouring laps would make the track too long.
        EXPECT_EQ(std::ranges::distance(track->begin(), track->end()), c.lastRecord + 1);
    }
}

/// A lap of a test file: where it starts, in seconds from the session's start, and for how long.
struct LapAt_t {
    // Signed, so that a lap can start before its session.
    std::int64_t start;
    std::uint32_t milliseconds;
    std::uint16_t index;
};

/// Laps whose indexes, order or times disagree with the records, which each case holds a second apart.
struct DisorderedFile_t {
    const char* name;
    std::uint32_t sessionSeconds;
    std::vector<LapAt_t> laps;
    // Written to the file in this order, which need not be ascending.
    std::vector<std::uint32_t> recordSeconds;
};

// Every second between the two, both included: Seconds(0, 600) holds 601.
std::vector<std::uint32_t> Seconds(std::uint32_t from, std::uint32_t to)
{
    std::vector<std::uint32_t> seconds;
    for (std::uint32_t second = from; second <= to; ++second)
        seconds.push_back(second);
    return seconds;
}

// The overlapping laps run from 0 to 2000 and from 1000 to 3600, 4600 s in a session of 3600, so
// their lengths cannot all be kept. The lap from long before starts 100,000 s early and lasts
// 800,000 s, so it ends 700,000 s after the session's start.
std::vector<DisorderedFile_t> DisorderedFiles()
{
    std::vector<LapAt_t> emptyLaps;
    // All of them sit at second 300, so neither their starts nor their lengths tell them apart.
    // The count stays within the 16 bits of a lap index.
    for (std::uint16_t index = 0; index < 20'000; ++index)
        emptyLaps.push_back({300, 0, index});
    std::vector<std::uint32_t> backwards = Seconds(0, 600);
    std::ranges::reverse(backwards);
    return {
        {"indexes that run backwards",
         3600,
         {{2400, 1'200'000, 0}, {1200, 1'200'000, 1}, {0, 1'200'000, 2}},
         Seconds(0, 3600)},
        {"records that run backwards", 600, {{0, 600'000, 0}}, backwards},
        {"20,000 laps of no length", 600, emptyLaps, Seconds(0, 600)},
        {"overlapping laps", 3600, {{0, 2'000'000, 0}, {1000, 2'600'000, 1}}, Seconds(0, 3600)},
        {"a lap from long before to long after", 600, {{-100'000, 800'000'000, 0}}, Seconds(0, 600)},
        {"laps with gaps between them",
         3600,
         {{0, 1'000'000, 0}, {1100, 1'000'000, 1}, {2200, 1'000'000, 2}},
         Seconds(0, 3600)},
    };
}

TEST(HistoryFromFit, KeepsEveryRecordInTimeOrderAndNoLapOutlastsThem)
{
    for (const DisorderedFile_t& each : DisorderedFiles()) {
        SCOPED_TRACE(each.name);
        FileBuilder_t file;
        AddSession(file, 0, each.sessionSeconds * 1000, fit::Sport_t::Running);
        // The sum is formed with a signed 64-bit start and then narrowed: 1,000,000,000 - 100,000
        // gives 999,900,000, which fits the field.
        for (const LapAt_t& lap : each.laps)
            AddLap(file, lap.milliseconds, lap.index,
                   {{fit::testing::lap::StartTime, static_cast<std::uint32_t>(Start + lap.start)}});
        for (const std::uint32_t second : each.recordSeconds)
            file.Add(fit::testing::Message_t::Record, {{fit::testing::record::Timestamp, Start + second},
                                                       {fit::testing::record::Distance, second * 300}});

        const History_t history = Read(file);
        const auto track = history.GetRunTrack(At(0));
        ASSERT_TRUE(track);
        std::vector<glo::Time_t> times;
        for (const auto& point : *track)
            times.push_back(point.time);
        // Neither a lost nor a doubled record passes: the track has to hold as many points as the
        // file has records.
        EXPECT_EQ(times.size(), each.recordSeconds.size());
        EXPECT_TRUE(std::ranges::is_sorted(times));

        double seconds = 0;
        for (const Lap_t& lap : history.GetRunLaps(At(0)))
            seconds += lap.GetTotalTime().GetSeconds();
        // The largest second rather than the last one listed, because one case lists its records
        // backwards. All cases have a record at 0, so this is also the time that the records span.
        EXPECT_LE(seconds, std::ranges::max(each.recordSeconds));
    }
}

TEST(HistoryFromFit, GivesEachOfSeveralRunsTheLapsOfItsOwnSpan)
{
    FileBuilder_t file;
    // With this type the two sessions are runs of their own, each found by its own start.
    AddActivity(file, fit::ActivityType_t::Manual);
    AddSession(file, 0, 20'000, fit::Sport_t::Running, 0);
    AddSession(file, 20, 10'000, fit::Sport_t::Cycling, 1);
    // The laps carry no start time, so their lengths place them: the first two fill the 20 s of
    // the first run and the third the 10 s of the second.
    AddLap(file, 10'000, 0);
    AddLap(file, 10'000, 1);
    AddLap(file, 10'000, 2);

    const History_t history = Read(file);
    EXPECT_EQ(history.GetRunLaps(At(0)).size(), 2U);
    EXPECT_EQ(history.GetRunLaps(At(20)).size(), 1U);
    EXPECT_EQ(history.RunsBySport().at(ftx::Sport_t::Biking).size(), 1U);
}

TEST(HistoryFromFit, MakesOneMultisportSessionOfLegsAndTransitions)
{
    FileBuilder_t file;
    AddMultisport(file, {{0, 20'000, fit::Sport_t::Running},
                         {20, 5'000, fit::Sport_t::Transition},
                         {25, 30'000, fit::Sport_t::Cycling}});
    // Two laps for the run, one for the transition and one for the ride. The third lap spans 20 to
    // 25, so it belongs to neither leg and must not appear in the lap counts below.
    AddLap(file, 10'000, 0);
    AddLap(file, 10'000, 1);
    AddLap(file, 5'000, 2);
    AddLap(file, 30'000, 3);
    AddRecords(file, 0, 55);

    const History_t history = Read(file);
    ASSERT_EQ(history.Sessions().size(), 1U);
    // The multisport session counts once, not once for each leg.
    EXPECT_EQ(history.CountActivities(), 1U);
    // Legs and transitions are looked up by the start of the session, but a leg's laps by the
    // start of that leg.
    const glo::Time_t session = *history.Sessions().begin()->GetStartTime();
    const Legs_t& legs = history.GetLegs(session);
    ASSERT_EQ(legs.size(), 2U);
    EXPECT_EQ(legs.begin()->GetSport(), ftx::Sport_t::Running);
    EXPECT_EQ(std::next(legs.begin())->GetSport(), ftx::Sport_t::Biking);
    EXPECT_EQ(history.GetLegLaps(At(0)).size(), 2U);
    EXPECT_EQ(history.GetLegLaps(At(25)).size(), 1U);
    const Transitions_t& transitions = history.GetTransitions(session);
    ASSERT_EQ(transitions.size(), 1U);
    EXPECT_EQ(transitions.begin()->GetStartTime(), At(20));
    EXPECT_EQ(transitions.begin()->GetTotalTime(), glo::TimeSpan_t{5});
    EXPECT_TRUE(transitions.begin()->GetTrack());
}

TEST(HistoryFromFit, NumbersTheTransitionsOfASessionByTheirPlace)
{
    // Run, first transition, ride, second transition, run.
    FileBuilder_t file;
    // The transitions are the second and fourth sessions, with indexes 1 and 3, yet their names
    // must count transitions alone and give 1 and 2.
    AddMultisport(file, {{0, 10'000, fit::Sport_t::Running},
                         {10, 5'000, fit::Sport_t::Transition},
                         {15, 10'000, fit::Sport_t::Cycling},
                         {25, 5'000, fit::Sport_t::Transition},
                         {30, 10'000, fit::Sport_t::Running}});
    AddRecords(file, 0, 40);

    const History_t history = Read(file);
    ASSERT_EQ(history.Sessions().size(), 1U);
    std::vector<std::wstring> names;
    for (const MultisportTransition_t& transition : history.GetTransitions(*history.Sessions().begin()->GetStartTime()))
        names.push_back(transition.GetName());
    EXPECT_THAT(names, ElementsAre(L"Transition 1", L"Transition 2"));
}

TEST(HistoryFromFit, GivesEachLegOfAMultisportSessionTheRecordsThatItsLapsLeaveOut)
{
    // Two legs of 600 s at 3 m/s: the first with a lap only over its second half, the second with no lap at all.
    FileBuilder_t file;
    AddMultisport(file, {{0, 600'000, fit::Sport_t::Running}, {600, 600'000, fit::Sport_t::Cycling}});
    // Covers 300 to 600 s with 900 m, so the first leg lacks its first 300 s and 900 m.
    AddLap(file, 300'000, 0, {{fit::testing::lap::StartTime, Start + 300}, {fit::testing::lap::TotalDistance, 90'000}});
    AddRecords(file, 0, 1200);

    const History_t history = Read(file);
    // The records' distance runs on through both legs: the second goes from 1800 m to 3600 m. Its
    // 1800 m must therefore be the difference between its ends, not the total reached.
    for (const std::uint32_t leg : {0, 600}) {
        const Laps_t& laps = history.GetLegLaps(At(leg));
        double seconds = 0;
        double metres = 0;
        for (const Lap_t& lap : laps) {
            seconds += lap.GetTotalTime().GetSeconds();
            metres += lap.GetDistance();
        }
        EXPECT_EQ(seconds, 600) << leg;
        EXPECT_EQ(metres, 1800) << leg;
        std::vector<std::int32_t> numbers(laps.size());
        std::iota(numbers.begin(), numbers.end(), 1);
        EXPECT_EQ(NumbersOf(laps), numbers) << leg;
    }
    // The lap filled in for the first half and the lap of the file.
    EXPECT_EQ(history.GetLegLaps(At(0)).size(), 2U);
}

TEST(HistoryFromFit, HasNothingWithoutASessionAndRefusesADamagedSummary)
{
    FileBuilder_t empty;
    AddRecords(empty, 0, 3);
    // Records alone make no run: without a session the history is empty, and that is not an error.
    EXPECT_TRUE(Read(empty).IsEmpty());

    FileBuilder_t timeless;
    // A session with a sport but neither start nor length, which is refused with an exception
    // instead of being skipped.
    timeless.Add(fit::testing::Message_t::Session, {{fit::testing::session::Sport, fit::Sport_t::Running}});
    EXPECT_THROW(Read(timeless), InvalidFitData_t);

    // Laps are read for legs and runs alone: a session of nothing but a transition takes none, damaged or not.
    FileBuilder_t transition;
    AddMultisport(transition, {{0, 5'000, fit::Sport_t::Transition}});
    // A lap without any time, which would be refused if it were read.
    transition.Add(fit::testing::Message_t::Lap, {{fit::testing::lap::MessageIndex, 0}});
    const History_t history = Read(transition);
    EXPECT_EQ(history.GetTransitions(At(0)).size(), 1U);
    EXPECT_TRUE(history.LapsByLeg().empty());
    // A run leg added to the same file makes the reader look at the laps, so the lap that went
    // unnoticed above now raises the exception.
    AddSession(transition, 5, 5'000, fit::Sport_t::Running, 1);
    EXPECT_THROW(Read(transition), InvalidFitData_t);
}

TEST(HistoryFromFit, ReportsTheFirstFaultInTheOrderOfTheSessionsAndTheirLaps)
{
    using namespace fit::testing;
    const FieldValue_t running{session::Sport, fit::Sport_t::Running};
    // Returns the message of the exception, or "none" if the file was read, so that a fault that
    // fails to appear shows up as a plain mismatch of text.
    const auto readFault = [](const FileBuilder_t& file) -> std::wstring {
        try {
            Read(file);
        } catch (const InvalidFitData_t& error) {
            return error.GetMessage();
        }
        return L"none";
    };
    // A first session of the sport given, a second one without a length and a first lap without a time.
    const auto twoSessionsAndABadLap = [&](fit::ActivityType_t type, fit::Sport_t firstSport) {
        FileBuilder_t file;
        AddActivity(file, type);
        AddSession(file, 0, 5'000, firstSport, 0);
        file.Add(Message_t::Session, {{session::StartTime, Start + 5}, running, {session::MessageIndex, 1}});
        file.Add(Message_t::Lap, {{lap::MessageIndex, 0}});
        return file;
    };
    // The first run takes its laps before the second session is looked at.
    EXPECT_EQ(readFault(twoSessionsAndABadLap(fit::ActivityType_t::Manual, fit::Sport_t::Running)),
              L"Lap 0 had invalid total_timer_time\n");

    // A run reads its own session before its laps.
    FileBuilder_t lapRange;
    // The session names its first lap but not how many it has, and the lap has no time. The
    // session's message must win. The texts are compared whole, down to the line break that ends
    // some of them and not this one.
    lapRange.Add(
        Message_t::Session,
        {{session::StartTime, Start}, {session::TotalElapsedTime, 5'000}, running, {session::FirstLapIndex, 0}});
    lapRange.Add(Message_t::Lap, {{lap::MessageIndex, 0}});
    EXPECT_EQ(readFault(lapRange), L"Session had invalid number of laps");

    // A transition takes no laps, so the leg after it is read first.
    EXPECT_EQ(readFault(twoSessionsAndABadLap(fit::ActivityType_t::AutoMultisport, fit::Sport_t::Transition)),
              L"Run had invalid total_timer_time\n");
}

} // namespace
} // namespace fdb
