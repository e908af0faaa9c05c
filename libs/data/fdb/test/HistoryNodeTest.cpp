/*
 * Checks how the nodes of a history tell what kind they are, compare, sort, name themselves and
 * are stored. The nodes are built directly or from device and document records, and a test then
 * alters copies or asks two nodes about each other. Equality is asked from both sides where an
 * answer could depend on which node is asked. Runs and multisport sessions sort newest first but
 * legs sort oldest first. Names and stored dates of weeks depend on the local time zone, so the
 * tests of weeks set one for their duration.
 */
#include "fdb/Exception.h"
#include "fdb/activity/Lap.h"
#include "fdb/activity/MultisportRun.h"
#include "fdb/activity/MultisportSession.h"
#include "fdb/activity/MultisportTransition.h"
#include "fdb/activity/Run.h"
#include "fdb/course/Course.h"
#include "fdb/course/CoursePoint.h"
#include "fdb/creator/DeviceSource.h"
#include "fdb/history/Folder.h"
#include "fdb/history/NodeSet.h"
#include "fdb/history/SameStartTimes.h"
#include "fdb/history/Week.h"
#include "fdb/stream/Record.h"
#include "fdb/workout/WorkoutType.h"
#include "fdb/workout/step/Step.h"
#include "fdb_records/RunWorkout.h"
#include "glo/bin/stringstream.h"
#include "glo/doc/VersionedStream.h"
#include "ko2/Activities.h"
#include "support/Environment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace fdb {
namespace {

// One kind of node with its expected answers, one letter for each query, T for yes and F for no.
struct KindRow_t {
    std::string kind;
    std::unique_ptr<HistoryNode_t> node;
    /// IsFolder, IsNotRootFolder, IsFolderOrWeek, IsUserFolder, IsFolderChild, IsRunOrCourse, IsActivityOrWeek,
    /// IsRunSessionOrCourse, IsLapOrCourse, IsActivity, IsCoursePoint.
    std::string answers;
};

// The order of the queries here is the order of the letters in KindRow_t::answers, so the two must
// change together. A lap gives FTFFFFFFTFF: the second query, IsNotRootFolder, and the ninth,
// IsLapOrCourse, are true.
std::string AnswersOf(const HistoryNode_t& node)
{
    std::string answers;
    for (bool answer : {node.IsFolder(), node.IsNotRootFolder(), node.IsFolderOrWeek(), node.IsUserFolder(),
                        node.IsFolderChild(), node.IsRunOrCourse(), node.IsActivityOrWeek(),
                        node.IsRunSessionOrCourse(), node.IsLapOrCourse(), node.IsActivity(), node.IsCoursePoint()})
        answers += answer ? 'T' : 'F';
    return answers;
}

TEST(HistoryNode, AnswersEveryKindQueryAsItsClassDoes)
{
    // Filled row by row because a row owns its node through a unique_ptr and so cannot be copied
    // out of an initializer list.
    std::vector<KindRow_t> rows;
    rows.push_back({"user folder", std::make_unique<Folder_t>(false, L"Mine"), "TTTTTFFFFFF"});
    rows.push_back({"root folder", std::make_unique<Folder_t>(true, L"Running"), "TFTFFFFFFFF"});
    rows.push_back({"week", std::make_unique<Week_t>(glo::Time_t{1'000'000}), "FTTFTFTFFFF"});
    rows.push_back({"run", std::make_unique<Run_t>(), "FTFFTTTTFTF"});
    rows.push_back({"leg", std::make_unique<MultisportRun_t>(), "FTFFFFTFFTF"});
    rows.push_back({"session", std::make_unique<MultisportSession_t>(glo::Time_t{1'000'000}), "FTFFTFTTFTF"});
    rows.push_back({"lap", std::make_unique<Lap_t>(), "FTFFFFFFTFF"});
    rows.push_back({"transition", std::make_unique<MultisportTransition_t>(), "FTFFFFFFTFF"});
    rows.push_back({"course", std::make_unique<Course_t>(), "FTFFTTFTTFF"});
    rows.push_back({"course point", std::make_unique<CoursePoint_t>(), "FTFFFFFFFFT"});

    for (const KindRow_t& row : rows) {
        EXPECT_EQ(AnswersOf(*row.node), row.answers) << row.kind;
        // The clone is reached through the base class, so the same answers show that it kept its
        // own class.
        EXPECT_EQ(AnswersOf(*row.node->Clone()), row.answers) << row.kind << ", cloned";
    }
}

// A flat list of three steps, as a device gives it: two plain ones and a repeat that follows the
// steps it covers. Read as a plan it becomes a single repeat step with four repetitions, taken
// from targetValue, and the two earlier steps inside it.
ftx::Workout_t DeviceWorkout()
{
    ftx::WorkoutContent_t content{.name = L"Intervals"};
    content.steps.push_back({.durationType = ftx::WorkoutStep_t::DurationType_t::Time, .durationValue = 60});
    content.steps.push_back({.durationType = ftx::WorkoutStep_t::DurationType_t::Distance, .durationValue = 400});
    content.steps.push_back({.durationType = ftx::WorkoutStep_t::DurationType_t::Repeat,
                             .durationValue = 1,
                             .targetType = ftx::WorkoutStep_t::TargetType_t::Repeat,
                             .targetValue = 4});
    return ftx::Workout_t{content};
}

TEST(Run, TakesItsFlagsAndPlanFromTheDevicesRecord)
{
    // One value carries the kind of program and both flags: 0x19 gives a course with pace partner
    // and intervals, while 0x02 below gives a workout with neither.
    const RunWorkout_t course{.programType = 0x19, .workout = DeviceWorkout()};
    const Run_t followed{glo::Time_t{1'000'000}, {}, course, Creator_t::Unknown()};
    EXPECT_TRUE(followed.GetPacePartner());
    EXPECT_TRUE(followed.GetIntervalWorkout());
    ASSERT_TRUE(followed.GetTrainingPlan());
    EXPECT_EQ(followed.GetTrainingPlan()->GetProgramType(), ProgramType_t::Course);
    const Workout_t& plan = followed.GetTrainingPlan()->GetWorkout();
    EXPECT_EQ(plan.GetName(), L"Intervals");
    ASSERT_EQ(plan.GetSteps().size(), 1U);
    // A cast to a reference throws if the step is of another class, so the checks after it run
    // only on a real repeat step.
    const auto& repeat = dynamic_cast<const RepeatStep_t&>(*plan.GetSteps()[0]);
    EXPECT_EQ(repeat.GetRepetitions(), 4);
    EXPECT_EQ(repeat.GetSteps().size(), 2U);

    const RunWorkout_t workout{.programType = 0x02, .workout = DeviceWorkout()};
    const Run_t planned{glo::Time_t{1'000'000}, {}, workout, Creator_t::Unknown()};
    EXPECT_FALSE(planned.GetPacePartner() || planned.GetIntervalWorkout());
    EXPECT_EQ(planned.GetTrainingPlan()->GetProgramType(), ProgramType_t::Workout);
    // A default record has no workout, and the run then has no plan at all rather than an empty
    // one.
    EXPECT_FALSE(Run_t(glo::Time_t{1'000'000}, {}, RunWorkout_t{}, Creator_t::Unknown()).GetTrainingPlan());
}

TEST(Run, ComparesQuickWorkoutResultsByTheSecondAndWithinACentimetre)
{
    using Results_t = glo::Optional_t<QuickWorkoutResults_t>;
    // Makes two runs that differ in nothing but their results, and checks on the way that both
    // sides give the same answer.
    const auto equal = [](const Results_t& a, const Results_t& b) {
        Run_t left{glo::Time_t{1'000'000}, {}, RunWorkout_t{}, Creator_t::Unknown()};
        Run_t right = left;
        left.SetQuickWorkoutResults(a);
        right.SetQuickWorkoutResults(b);
        EXPECT_EQ(left.Equals(right), right.Equals(left));
        return left.Equals(right);
    };
    EXPECT_TRUE(equal(QuickWorkoutResults_t{600, 1000.0F}, QuickWorkoutResults_t{600, 1000.005F}));
    EXPECT_TRUE(equal(QuickWorkoutResults_t{600, 1000.0F}, QuickWorkoutResults_t{600, 1000.009F}));
    // The closest that two single-precision distances come to a centimetre apart, on either side of it.
    EXPECT_TRUE(equal(QuickWorkoutResults_t{600, 0.0F}, QuickWorkoutResults_t{600, 0.01F}));
    // As a float, 0.01F lies slightly below 0.01 and the next float up slightly above it. The pair
    // therefore encloses the limit as tightly as the type allows, so a stricter or looser
    // comparison would fail one of the two checks.
    EXPECT_FALSE(equal(QuickWorkoutResults_t{600, 0.0F}, QuickWorkoutResults_t{600, std::nextafter(0.01F, 1.0F)}));
    // Floats near 1000 are about 0.00006 apart, so a difference of 0.011 survives rounding and
    // stays above the limit.
    EXPECT_FALSE(equal(QuickWorkoutResults_t{600, 1000.0F}, QuickWorkoutResults_t{600, 1000.011F}));
    // Time has no tolerance: a single second makes the results differ.
    EXPECT_FALSE(equal(QuickWorkoutResults_t{600, 1000.0F}, QuickWorkoutResults_t{601, 1000.0F}));
    // Results on one side only are a difference, while none on either side is not.
    EXPECT_FALSE(equal(QuickWorkoutResults_t{600, 1000.0F}, {}));
    EXPECT_TRUE(equal({}, {}));
}

TEST(Run, ReadsAQuickWorkoutDistanceThatSinglePrecisionCannotHoldAsOneItCan)
{
    constexpr double Nan = std::numeric_limits<double>::quiet_NaN();
    constexpr float Greatest = std::numeric_limits<float>::max();
    const struct {
        double read;
        // Not a number becomes 0, and values beyond the range of a float stop at its greatest
        // value with their sign kept. 1500.25 has an exact float and must come through unchanged.
        float kept;
    } cases[] = {{1500.25, 1500.25F}, {Nan, 0.0F}, {1e300, Greatest}, {-1e300, -Greatest}};
    for (const auto& [read, kept] : cases) {
        ko2::Activity_t element;
        element.laps.emplace_back().startTime = glo::Time_t{1'000'000};
        element.training.Emplace().quickWorkoutResults = ko2::QuickWorkout_t{600, read};
        const Run_t run{element};
        ASSERT_TRUE(run.GetQuickWorkoutResults()) << read;
        EXPECT_EQ(run.GetQuickWorkoutResults()->distance, kept) << read;
        // Not a number is unequal even to itself, so a run that kept one would not equal itself.
        EXPECT_TRUE(run.Equals(run)) << read;
    }
}

TEST(Run, IsEqualOnlyWithTheSameNotesTrackPlanFlagsAndCreatorWhicheverIsAsked)
{
    const Run_t plain{glo::Time_t{36'000}, {}, RunWorkout_t{}, Creator_t::Unknown()};
    StepList_t steps;
    steps.push_back(glo::MakeAuto<LeafStep_t>(glo::MakeAuto<DurationOpen_t>(), glo::MakeAuto<TargetOpen_t>()));
    Workout_t workout{std::move(steps), Creator_t::Unknown(), {}};
    workout.SetName(L"Plan");
    FitnessTrack_t track;
    TrackSegment_t segment;
    // The track needs only one point, at the run's own start, to differ from having no track.
    segment.Insert(glo::Time_t{36'000}, TrackPoint_t{});
    track.AppendSegment(segment);

    const struct {
        const char* what;
        // A plain function pointer, so the lambdas can capture nothing. The workout and the track
        // are handed to each of them, whether it uses them or not.
        void (*change)(Run_t&, const Workout_t&, const FitnessTrack_t&);
    } cases[] = {
        {"notes", [](Run_t& run, const Workout_t&, const FitnessTrack_t&) { run.SetNotes(L"Windy"); }},
        {"a track", [](Run_t& run, const Workout_t&, const FitnessTrack_t& t) { run.SetTrack(t); }},
        {"a plan",
         [](Run_t& run, const Workout_t& w, const FitnessTrack_t&) {
             run.SetTrainingPlan(WorkoutType_t{ProgramType_t::Workout, w});
         }},
        {"a pace partner", [](Run_t& run, const Workout_t&, const FitnessTrack_t&) { run.SetPacePartner(true); }},
        {"intervals", [](Run_t& run, const Workout_t&, const FitnessTrack_t&) { run.SetIntervalWorkout(true); }},
        {"a creator",
         [](Run_t& run, const Workout_t&, const FitnessTrack_t&) {
             run.SetCreatorSource(DeviceSource_t{L"Runner", 7, 1, {1, 0, 0, 0}});
         }},
    };
    for (const auto& [what, change] : cases) {
        // Each change is made to two copies of the plain run. The changed run must differ from the
        // plain one from either side, but equal the second copy, which shows that the property is
        // compared by content.
        Run_t changed = plain;
        change(changed, workout, track);
        EXPECT_FALSE(changed.Equals(plain)) << what;
        EXPECT_FALSE(plain.Equals(changed)) << what;
        Run_t same = plain;
        change(same, workout, track);
        EXPECT_TRUE(changed.Equals(same)) << what;
    }
    // Both plans hold the same workout, so only the program type can make these runs differ.
    Run_t course = plain;
    course.SetTrainingPlan(WorkoutType_t{ProgramType_t::Course, workout});
    Run_t planned = plain;
    planned.SetTrainingPlan(WorkoutType_t{ProgramType_t::Workout, workout});
    EXPECT_FALSE(course.Equals(planned));

    const Run_t earlier{glo::Time_t{32'400}, {}, RunWorkout_t{}, Creator_t::Unknown()};
    const Run_t later{glo::Time_t{39'600}, {}, RunWorkout_t{}, Creator_t::Unknown()};
    // Runs sort newest first: the one at 36,000 comes before the one at 32,400. A run is not
    // before its own copy either, as a strict order requires.
    EXPECT_TRUE(plain.IsBefore(earlier));
    EXPECT_FALSE(plain.IsBefore(later));
    EXPECT_FALSE(plain.IsBefore(Run_t{plain}));
}

TEST(MultisportRun, IsEqualOnlyToALegOfItsSportAndSortsOldestFirstUnlikeItsSession)
{
    const RunWorkout_t running{.sport = ftx::Sport_t::Running};
    // The names are hours: 32,400 s is nine o'clock and 36,000 s is ten.
    const MultisportRun_t nine{glo::Time_t{32'400}, {}, running, Creator_t::Unknown()};
    const MultisportRun_t ten{glo::Time_t{36'000}, {}, running, Creator_t::Unknown()};
    EXPECT_TRUE(nine.IsBefore(ten));
    EXPECT_FALSE(ten.IsBefore(nine));
    // The session that starts later comes first, the reverse of the legs above, so the two kinds
    // cannot share one comparison.
    EXPECT_TRUE(MultisportSession_t{glo::Time_t{36'000}}.IsBefore(MultisportSession_t{glo::Time_t{32'400}}));
    EXPECT_FALSE(MultisportSession_t{glo::Time_t{32'400}}.IsBefore(MultisportSession_t{glo::Time_t{36'000}}));

    EXPECT_TRUE(nine.Equals(MultisportRun_t{nine}));
    // Start and record are those of the leg, so the class alone makes the difference.
    EXPECT_FALSE(nine.Equals(Run_t{glo::Time_t{32'400}, {}, running, Creator_t::Unknown()}));
    const MultisportRun_t riding{
        glo::Time_t{32'400}, {}, RunWorkout_t{.sport = ftx::Sport_t::Biking}, Creator_t::Unknown()};
    EXPECT_EQ(riding.GetSport(), ftx::Sport_t::Biking);
    EXPECT_FALSE(nine.Equals(riding));

    MultisportTransition_t transition{ftx::Lap_t{.startTime = glo::Time_t{32'400}}, 2};
    EXPECT_EQ(transition.GetName(), L"Transition 2");
    EXPECT_EQ(transition.Clone()->GetName(), L"Transition 2");
    EXPECT_EQ(transition.GetTypeName(), L"MultiSport Transition");
    // The lap number and the name both follow the index, so neither may be kept as a fixed copy
    // from construction.
    transition.SetIndex(4);
    EXPECT_EQ(transition.GetLapNumber(), 4);
    EXPECT_EQ(transition.GetName(), L"Transition 4");
}

// Groups are compared by start times alone. Runs at 1000 and 2000 match another pair at those
// times whatever their notes say, although the runs themselves would not be equal.
TEST(Run, GroupsAreTheSameWhenTheirMembersStartAtTheSameTimes)
{
    const auto run = [](std::int64_t start, const wchar_t* notes = L"") {
        Run_t made{glo::Time_t{start}, {}, RunWorkout_t{}, Creator_t::Unknown()};
        made.SetNotes(notes);
        return made;
    };
    const NodeSet_t<Run_t> week{run(1'000), run(2'000)};
    EXPECT_TRUE(HaveSameStartTimes(week, NodeSet_t<Run_t>{run(1'000, L"Windy"), run(2'000, L"Rain")}));
    EXPECT_FALSE(HaveSameStartTimes(week, NodeSet_t<Run_t>{run(1'000), run(2'001)}));
    EXPECT_FALSE(HaveSameStartTimes(week, NodeSet_t<Run_t>{run(1'000)}));
    EXPECT_TRUE(HaveSameStartTimes(NodeSet_t<Run_t>{}, NodeSet_t<Run_t>{}));

    using Groups_t = std::map<std::int32_t, NodeSet_t<Run_t>>;
    // For groups in a map the key counts as well: the same run under 9 instead of 8 is a
    // difference, and so is a missing group.
    const Groups_t groups{{7, week}, {8, {run(3'000)}}};
    EXPECT_TRUE(HaveSameStartTimes(groups, Groups_t{{7, week}, {8, {run(3'000, L"Late")}}}));
    EXPECT_FALSE(HaveSameStartTimes(groups, Groups_t{{7, week}, {9, {run(3'000)}}}));
    EXPECT_FALSE(HaveSameStartTimes(groups, Groups_t{{7, week}, {8, {run(3'001)}}}));
    EXPECT_FALSE(HaveSameStartTimes(groups, Groups_t{{7, week}}));
}

TEST(Run, NamesAnActivityThatStartsAtTheEpoch)
{
    // A start of 0 is a real time for a run or a session and must still give a name, unlike for a
    // week, which refuses it.
    EXPECT_FALSE(Run_t(glo::Time_t{0}, {}, RunWorkout_t{}, Creator_t::Unknown()).GetName().empty());
    EXPECT_FALSE(MultisportSession_t{glo::Time_t{0}}.GetName().empty());
}

TEST(Week, IsNamedByItsFirstAndLastDayAndNeedsAStart)
{
    for (const char* zone : {"UTC", "America/New_York", "Pacific/Kiritimati"}) {
        const support::ScopedTimeZone_t scoped{zone};
        // Kiritimati is 14 hours ahead of UTC, so 12:00 UTC on 5 January is already 02:00 on the
        // 6th there. In the other two zones it is still Monday the 5th, and the week runs to
        // Sunday the 11th.
        if (std::string_view{zone} != "Pacific/Kiritimati")
            EXPECT_EQ(Week_t(glo::Time_t(2009, 1, 5, 12, 0, 0)).GetName(), L"1/5/2009 - 1/11/2009") << zone;
        // A week is only ever built on a day of an activity and a stored one without a start is refused, so a start
        // of 0 is a fault of the program, whatever the zone.
        EXPECT_THROW((void)Week_t(glo::Time_t(0)).GetName(), glo::Assert_t) << zone;
    }
}

TEST(Week, StoresTheDateOfItsStartAndReadsItBackAsLocalNoonFromVersion105)
{
    const support::ScopedTimeZone_t zone{"Asia/Tokyo"};
    // Tokyo is nine hours ahead of UTC, so 15:00 UTC on Sunday the 4th is midnight at the start of
    // Monday the 5th. Storing the UTC date would give the wrong day.
    const glo::Time_t midnightMonday{2009, 1, 4, 15, 0, 0};
    const glo::Time_t noonUtc{2009, 1, 5, 12, 0, 0};
    bin::stringstream out;
    doc::FileHeader_t header;
    header.dataVersion = CurrentDataVersion;
    doc::VersionedOstream_t document{out, header};
    Week_t{midnightMonday}.Write(document);
    glo::Bytes_t record = out.GetBytes();
    // Write puts the node's type in front, but Read starts after it, so the byte is checked and
    // then removed.
    ASSERT_EQ(record.at(0), static_cast<std::uint8_t>(NodeType_t::Week));
    record.erase(record.begin());
    const auto read = [&](const glo::Bytes_t& bytes, std::uint16_t version, Week_t& week) {
        // The version is set before the stream is made from the header. The same bytes can so be
        // read under either version, and the version alone decides how the date becomes a time.
        header.dataVersion = version;
        bin::stringstream in{bytes};
        doc::VersionedIstream_t input{in, header};
        week.Read(input);
    };
    Week_t week;
    read(record, 105, week);
    // Noon in Tokyo is 03:00 UTC. Under version 104 below, the same date is read as noon UTC
    // instead.
    EXPECT_EQ(*week.GetStartTime(), glo::Time_t(2009, 1, 5, 3, 0, 0)) << "noon in Tokyo";
    // Noon UTC is 21:00 in Tokyo, still the same Monday, so both starts give the same name.
    EXPECT_EQ(week.GetName(), Week_t{noonUtc}.GetName());
    read(record, 104, week);
    EXPECT_EQ(*week.GetStartTime(), noonUtc);

    // Given a start first, so that the last check can tell that a refused record leaves the week
    // as it was.
    Week_t kept{noonUtc};
    EXPECT_THROW(read({0, 0, 0, 0, 0}, 105, kept), BadStream_t);
    EXPECT_THROW(read({1, 0, 0, 0, 'a'}, 105, kept), BadStream_t);
    EXPECT_EQ(*kept.GetStartTime(), noonUtc);
}

} // namespace
} // namespace fdb
