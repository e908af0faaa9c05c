/*
 * Builds old tree files in memory and reads them back to pin down what the legacy readers keep,
 * drop and report. TreeWriter_t lays down nodes one after another, ReadTree runs the bytes through
 * a root folder's ReadDB, and CancelAfter_t can stop that read at a chosen byte. A writer call
 * that takes a child count only writes the number, so a test must then write as many nodes, or
 * leaves them out on purpose to make a damaged file. Tests of the trace log run in a process of
 * their own, and the last test puts real files on disk to check how they are recognised.
 */
#include "fdb/Exception.h"
#include "fdb/activity/MultisportRun.h"
#include "fdb/activity/MultisportSession.h"
#include "fdb/activity/MultisportTransition.h"
#include "fdb/course/BinaryCoursesFolder.h"
#include "fdb/creator/DeviceSource.h"
#include "fdb/history/BinaryActivitiesFolder.h"
#include "fdb/legacy/BuiltInWorkouts.h"
#include "fdb/legacy/Input.h"
#include "fdb/legacy/impl/TreeReading.h"
#include "fdb/profile/Defaults.h"
#include "fdb/profile/UserProfileData.h"
#include "fdb/stream/Record.h"
#include "fdb/workout/collection/WorkoutFolder.h"
#include "fdb_records/QuickWorkoutResults.h"
#include "fdb_records/RunWorkout.h"
#include "glo/bin/stringstream.h"
#include "glo/doc/FileHeader.h"
#include "glo/testing/DebugLog.h"
#include "glo/win/DebugServer.h"
#include "glo/win/Path.h"
#include "glo/win/RegKey.h"
#include "glo/win/Registry.h"
#include "glo/win/Resource.h"
#include "support/Environment.h"
#include "support/Sandbox.h"
#include "thr/CancelRequested.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

namespace fdb {
namespace {

// The fixed origin of the times in these tests, which are given as seconds after it. Nothing
// depends on the clock of the machine.
const glo::Time_t T0{2009, 3, 7, 10, 0, 0};

glo::Time_t At(int seconds)
{
    return T0 + glo::TimeSpan_t{static_cast<double>(seconds)};
}

/// A point every ten seconds, both ends included.
FitnessTrack_t MakeTrack(int from, int to)
{
    // MakeTrack(0, 180) gives 19 points in a single segment. When the span is no multiple of ten,
    // the last point lies before `to`.
    TimedPoints_t points;
    for (int s = from; s <= to; s += 10) {
        TrackPoint_t point;
        // The heart rate rises by one with each point, from 100 at second 0 to 118 at second 180,
        // so neighbouring points differ. The cast would wrap from second 1560 on, where the sum
        // reaches 256.
        point.heartRate = static_cast<std::uint8_t>(100 + s / 10);
        points.push_back({At(s), point});
    }
    FitnessTrack_t track;
    track.AppendSegment(TrackSegment_t{points});
    return track;
}

// A lap of one minute and 200 metres. Laps meant to follow each other without a gap therefore need
// starts 60 seconds apart, such as 3600 and 3660.
ftx::Lap_t LapValues(int start)
{
    ftx::Lap_t values;
    values.startTime = At(start);
    values.totalTime = glo::TimeSpan_t{60};
    values.distance = 200;
    return values;
}

// The start time is also what the tests look an activity up by, as in GetRunLaps(At(3600)), so
// activities of one folder should get different starts.
Run_t MakeRun(int start)
{
    return Run_t{At(start), {}, RunWorkout_t{}, Creator_t{}};
}

/// Writes a tree file node by node, in the newest layout of the model's records unless the node is written by hand.
class TreeWriter_t {
public:
    // The id and version given here are what the reader finds in the header. The version does not
    // change how the model's records are written, so an older layout has to be spelled out by
    // hand, as Run103 does.
    TreeWriter_t(std::uint32_t id, std::uint16_t version) : document_(stream_, id, version) {}

    // For records that have no method here, such as weeks and multisport sessions. After writing
    // one, the caller must add its child count with Count, or the next node's bytes would be read
    // as that count.
    doc::VersionedOstream_t& Document() { return document_; }
    TreeWriter_t& Byte(std::uint8_t byte)
    {
        stream_ << byte;
        return *this;
    }
    TreeWriter_t& Count(std::uint32_t count)
    {
        stream_ << count;
        return *this;
    }
    // `children` is a promise that is not checked: the next that many nodes belong to this folder,
    // and the node after them to its parent. Folder(L"Running", 0).Folder(L"Biking", 0) makes two
    // siblings, while a first count of 1 would put Biking inside Running.
    TreeWriter_t& Folder(const std::wstring& name, std::uint32_t children)
    {
        Folder_t{false, name}.Write(document_);
        return Count(children);
    }
    TreeWriter_t& WorkoutFolder(const std::wstring& name, std::uint32_t children)
    {
        // Folders of the workout tree hold just a name before their count, so the type byte,
        // FolderNode, and the name are written directly instead of through Folder_t.
        Byte(0);
        stream_ << name;
        return Count(children);
    }
    /// An activity with laps of a minute starting at these seconds; the last lap has `lastLapChildren` children.
    TreeWriter_t& Run(int start, std::vector<int> laps, std::uint32_t lastLapChildren = 0)
    {
        MakeRun(start).Write(document_);
        Count(static_cast<std::uint32_t>(laps.size()));
        for (std::size_t i = 0; i < laps.size(); ++i) {
            Lap_t{LapValues(laps[i]), 1}.Write(document_);
            // Only the last lap gets the given count, and no child is written for it. A value
            // other than 0 thus makes a lap that claims a child it does not have, which is how the
            // damage tests spoil an activity. With no laps the argument has no effect.
            Count(i + 1 == laps.size() ? lastLapChildren : 0);
        }
        return *this;
    }
    /// A version 103 activity: its track is its own, and its laps have none.
    TreeWriter_t& Run103(int start, const FitnessTrack_t& track, const std::vector<int>& laps)
    {
        // The fields must follow in exactly the order and width of version 103, since nothing in
        // the stream marks where one ends. The model's own Write cannot be used, as it writes the
        // newest layout.
        BeginWrite(document_, NodeType_t::Run);
        WriteFields(document_, At(start), std::wstring{}, true, static_cast<std::uint32_t>(track.GetSegments().size()));
        for (const auto& segment : track.GetSegments()) {
            // Each segment is preceded by its number of points, just as the segments are preceded
            // by their number in the line of fields above.
            Count(static_cast<std::uint32_t>(segment.size()));
            for (const auto& [time, point] : segment) {
                WriteField(document_, time);
                WritePlace(document_, point.position, point.altitude);
                WriteField(document_, point.heartRate);
            }
        }
        // Two empty optionals: this activity has neither quick workout results nor a workout.
        WriteFields(document_, glo::Optional_t<QuickWorkoutResults_t>{}, glo::Optional_t<Workout_t>{});
        Count(static_cast<std::uint32_t>(laps.size()));
        for (const int lapStart : laps) {
            BeginWrite(document_, NodeType_t::Lap);
            // The lap carries its start and its length of 60 seconds but no points, so the reader
            // has to find its share of the track by time.
            WriteFields(document_, std::int32_t{0}, std::wstring{}, At(lapStart), glo::TimeSpan_t{60});
            WritePlace(document_, {}, {});
            WritePlace(document_, {}, {});
            WriteFields(document_, 200.0f, std::uint16_t{12}, glo::Optional_t<std::uint8_t>{}, ftx::Intensity_t::Active,
                        glo::Optional_t<float>{}, glo::Optional_t<std::uint8_t>{});
            Count(0);
        }
        return *this;
    }
    // Without a device the workout keeps the creator it was constructed with; with one, the
    // device's name becomes the name of the creator's source, which the tests can tell apart after
    // reading.
    TreeWriter_t& Workout(const std::wstring& name, const glo::Optional_t<std::wstring>& device = {})
    {
        Byte(1);
        fdb::Workout_t workout;
        workout.SetName(name);
        if (device)
            workout.SetCreatorSource(DeviceSource_t{*device, 1, 2, Version_t{}});
        workout.Write(document_);
        return *this;
    }
    /// Each point is named "P" and its time, or as given.
    TreeWriter_t& Course(const std::wstring& name, const std::vector<int>& pointTimes,
                         const std::vector<std::wstring>& pointNames = {})
    {
        Course_t{name, {}, {}, L"", Creator_t{}}.Write(document_);
        Count(static_cast<std::uint32_t>(pointTimes.size()));
        for (std::size_t i = 0; i < pointTimes.size(); ++i) {
            // Names are matched to times by index, and a time past the end of the names gets a
            // generated one: time 20 without names gives "P20".
            const std::wstring point = i < pointNames.size() ? pointNames[i] : L"P" + std::to_wstring(pointTimes[i]);
            CoursePoint_t{At(pointTimes[i]), geo::Position_t{}, {}, point, CoursePoint_t::PointType_t{}}.Write(
                document_);
            Count(0);
        }
        return *this;
    }

    glo::Bytes_t Bytes() const { return stream_.GetBytes(); }
    /// The bytes cut after `kept` of them.
    glo::Bytes_t Cut(std::size_t kept) const
    {
        // `kept` counts from the start of the file, header included, and must not exceed Size(). A
        // value taken from Size() between two nodes cuts exactly at their border.
        return glo::Bytes_t(stream_.GetBytes().begin(), stream_.GetBytes().begin() + kept);
    }
    // Includes the header, so a size taken while writing is also the position at which the reader
    // will stand when it gets there. The tests use it to aim a cut or a cancel.
    std::size_t Size() const { return stream_.GetBytes().size(); }

private:
    // Must stay declared before document_, which is constructed on it: members are initialised in
    // the order of their declaration.
    bin::stringstream stream_;
    doc::VersionedOstream_t document_;
};

/// Cancels once the stream has passed a position.
class CancelAfter_t : public thr::CancelRequestedFunctor_t {
public:
    CancelAfter_t(const bin::istream& stream, std::int64_t position) : stream_(stream), position_(position) {}
    // The comparison is strict, so a reader that stands exactly at the position is not cancelled
    // yet. With the start of a node as the position, everything before that node is read
    // undisturbed and the first check after its type byte cancels.
    bool IsCancelRequested() const override { return stream_.TellG() > position_; }

private:
    // Held by reference: the stream must outlive this object, and it must be the very stream being
    // read, since its position decides.
    const bin::istream& stream_;
    std::int64_t position_;
};

template <class Root>
LegacyReadResult_t ReadTree(const glo::Bytes_t& bytes, Root& root, std::int64_t cancelAfter = -1)
{
    // The order of these three matters: the input reads from the stream and the cancel watches it,
    // so the stream has to be constructed first and destroyed last.
    bin::stringstream stream{bytes};
    doc::VersionedIstream_t input{stream};
    // A negative argument becomes a position that no stream passes, so the read is never
    // cancelled.
    const CancelAfter_t cancel{stream, cancelAfter < 0 ? INT64_MAX : cancelAfter};
    // The workout root takes one more argument than the others. The choice has to be made at
    // compile time, because an ordinary if would need both calls to compile for every root.
    if constexpr (std::is_same_v<Root, WorkoutFolder_t>)
        return root.ReadDB(input, true, cancel, nullptr);
    else
        return root.ReadDB(input, cancel, nullptr);
}

// Gives the names of the top folders in the order the root holds them, without descending.
std::vector<std::wstring> Names(const BinaryActivitiesFolder_t& root)
{
    std::vector<std::wstring> names;
    for (const auto& folder : root.GetSubfolders())
        names.push_back(folder->GetFolder().GetName());
    return names;
}

using ::testing::ElementsAre;
using ::testing::HasSubstr;

TEST(LegacyHistory, ReadsTheTopFoldersOfItsVersion)
{
    // The same four folders are written under each version, and the version alone decides how many
    // are read: none for 100, three for 101 and four for 102. Folders left over behind the
    // expected ones are no error, as the result is still Complete.
    for (const auto& [version, count] : {std::pair{100, 0u}, std::pair{101, 3u}, std::pair{102, 4u}}) {
        TreeWriter_t file{HistoryTreeId, static_cast<std::uint16_t>(version)};
        file.Folder(L"Running", 0).Folder(L"Biking", 0).Folder(L"Other", 0).Folder(L"Multisport", 0);
        BinaryActivitiesFolder_t root;
        EXPECT_EQ(ReadTree(file.Bytes(), root), LegacyReadResult_t::Complete);
        EXPECT_EQ(root.GetSubfolders().size(), count) << version;
    }
}

TEST(LegacyHistory, TheActivitiesOfAWeekLieInTheFolderAroundIt)
{
    TreeWriter_t file{HistoryTreeId, 114};
    // The three children are the folder Track, the week and the last run. Track's count of 1 takes
    // the run at 0, and the week's count of 1 takes the run at 3600, which leaves the run at 7200
    // to Running itself.
    file.Folder(L"Running", 3);
    file.Folder(L"Track", 1).Run(0, {0});
    Week_t{At(0)}.Write(file.Document());
    file.Count(1).Run(3600, {3600, 3660});
    file.Run(7200, {7200});
    file.Folder(L"Biking", 0).Folder(L"Other", 0).Folder(L"Multisport", 0);

    BinaryActivitiesFolder_t root;
    EXPECT_EQ(ReadTree(file.Bytes(), root), LegacyReadResult_t::Complete);
    ASSERT_EQ(root.GetSubfolders().size(), 4u);
    const BinaryActivitiesFolder_t& running = *root.GetSubfolders()[0];
    EXPECT_EQ(running.GetWeeks().size(), 1u);
    // The run of the week and the direct one, at 3600 and 7200. The run at 0 is not among them,
    // because the count leaves out subfolders.
    EXPECT_EQ(running.GetActivities().CountActivities(), 2u);
    EXPECT_EQ(running.GetActivities().GetRunLaps(At(3600)).size(), 2u);
    EXPECT_EQ(running.GetSubfolders().at(0)->GetActivities().CountActivities(), 1u);
}

TEST(LegacyHistory, AVersion103TrackIsCutIntoItsLaps)
{
    TreeWriter_t file{HistoryTreeId, 103};
    // The track has points from 0 to 180 seconds and the laps start at 0, 60 and 120, so each lap
    // must receive one minute of it.
    file.Folder(L"Running", 1).Run103(0, MakeTrack(0, 180), {0, 60, 120});
    file.Folder(L"Biking", 0).Folder(L"Other", 0).Folder(L"Multisport", 0);

    BinaryActivitiesFolder_t root;
    ASSERT_EQ(ReadTree(file.Bytes(), root), LegacyReadResult_t::Complete);
    const Laps_t& laps = root.GetSubfolders().at(0)->GetActivities().GetRunLaps(At(0));
    std::vector<std::pair<int, int>> spans;
    for (const Lap_t& lap : laps)
        spans.emplace_back(static_cast<int>((lap.GetTrack()->GetFirst().time - T0).GetSeconds()),
                           static_cast<int>((lap.GetTrack()->GetLast().time - T0).GetSeconds()));
    // A point on a border belongs to both laps: those at 60 and 120 end one lap and begin the
    // next, so that no lap's track stops short of its end.
    EXPECT_THAT(spans, ElementsAre(std::pair{0, 60}, std::pair{60, 120}, std::pair{120, 180}));
}

TEST(LegacyHistory, DamageKeepsWhatWasReadAndSaysSo)
{
    TreeWriter_t file{HistoryTreeId, 114};
    file.Folder(L"Running", 1).Run(0, {0});
    // The position right behind Running, and so of Biking's type byte. The cut and the cancel
    // below are measured from it.
    const std::size_t runningEnd = file.Size();
    file.Folder(L"Biking", 2).Run(3600, {3600}).Run(7200, {7200}, 1);
    file.Folder(L"Other", 0).Folder(L"Multisport", 0);

    // The second ride's lap claims a child: that ride is lost, the first is kept.
    BinaryActivitiesFolder_t damaged;
    EXPECT_EQ(ReadTree(file.Bytes(), damaged), LegacyReadResult_t::Problem);
    // Other and Multisport are missing although their bytes are intact: after a failure the reader
    // cannot tell where the next node begins, so it reads nothing further.
    EXPECT_THAT(Names(damaged), ElementsAre(L"Running", L"Biking"));
    EXPECT_EQ(damaged.GetSubfolders()[1]->GetActivities().CountActivities(), 1u);

    // Cut inside Biking, before any ride.
    BinaryActivitiesFolder_t cut;
    // Biking fails here too, but holds no ride yet, and a failed folder without an item is
    // dropped.
    EXPECT_EQ(ReadTree(file.Cut(runningEnd + 20), cut), LegacyReadResult_t::Problem);
    EXPECT_THAT(Names(cut), ElementsAre(L"Running"));

    BinaryActivitiesFolder_t cancelled;
    // One byte further than the border, so Biking's type byte can be read and the cancel takes
    // hold inside its record or later. A cancelled folder is dropped whatever it holds, unlike a
    // failed one; Running stays because it was finished before.
    EXPECT_EQ(ReadTree(file.Bytes(), cancelled, static_cast<std::int64_t>(runningEnd) + 1),
              LegacyReadResult_t::Cancelled);
    EXPECT_THAT(Names(cancelled), ElementsAre(L"Running"));

    TreeWriter_t wrongTop{HistoryTreeId, 114};
    // A type byte of 1 is a week or workout, which cannot stand at the top, where just folders are
    // accepted. Running, read before it, is kept.
    wrongTop.Folder(L"Running", 0).Byte(1);
    BinaryActivitiesFolder_t top;
    EXPECT_EQ(ReadTree(wrongTop.Bytes(), top), LegacyReadResult_t::Problem);
    EXPECT_THAT(Names(top), ElementsAre(L"Running"));
}

TEST(LegacyHistory, FoldersAndWeeksNestedWithoutEndAreRefused)
{
    // Each file is whole: the innermost node has no children.
    TreeWriter_t folders{HistoryTreeId, 114};
    // The outermost folder has depth 0, so the innermost would have depth 99, well beyond MaxDepth
    // of 64. The folder at depth 65 is refused before its record is read, and the failure travels
    // up through the folders around it.
    for (int i = 0; i < 100; ++i)
        folders.Folder(L"Deep", i < 99 ? 1 : 0);
    TreeWriter_t weeks{HistoryTreeId, 114};
    weeks.Folder(L"Running", 1);
    for (int i = 0; i < 100; ++i) {
        Week_t{At(0)}.Write(weeks.Document());
        weeks.Count(i < 99 ? 1 : 0);
    }
    for (const TreeWriter_t* file : {&folders, &weeks}) {
        BinaryActivitiesFolder_t root;
        EXPECT_EQ(ReadTree(file->Bytes(), root), LegacyReadResult_t::Problem);
        // The emptiness is the telling check: a first folder that was read whole would be kept
        // even if the rest of the file failed. Here no folder holds an activity, so none is kept
        // in part.
        EXPECT_TRUE(root.GetSubfolders().empty());
    }
}

TEST(LegacyCourses, KeepTheFirstOfOneNameAndOfOneTime)
{
    TreeWriter_t file{CourseTreeId, 114};
    // The folder's three children are two courses named Loop and, on the next line, the folder
    // More. The first Loop has two points at second 10, of which Turn comes first.
    file.Folder(L"Courses", 3).Course(L"Loop", {0, 10, 10}, {L"Start", L"Turn", L"Later turn"}).Course(L"Loop", {20});
    file.Folder(L"More", 1).Course(L"Loop", {30});

    BinaryCoursesFolder_t root;
    ASSERT_EQ(ReadTree(file.Bytes(), root), LegacyReadResult_t::Complete);
    const BinaryCoursesFolder_t& courses = *root.GetSubfolders().at(0);
    // The second Loop, with its point at 20, was dropped without making the read a Problem.
    ASSERT_EQ(courses.GetCourses().size(), 1u);
    const auto& points = courses.GetCourses().begin()->GetPoints();
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points.begin()->GetName(), L"Start");
    EXPECT_EQ(points.rbegin()->GetName(), L"Turn");
    // Names need to be unique within one folder only, so the Loop inside More survives.
    EXPECT_EQ(courses.GetSubfolders().at(0)->GetCourses().size(), 1u);

    TreeWriter_t wrong{CourseTreeId, 114};
    // A course at the top, where a folder is required, is refused by its type byte.
    wrong.Course(L"Loop", {});
    BinaryCoursesFolder_t none;
    EXPECT_EQ(ReadTree(wrong.Bytes(), none), LegacyReadResult_t::Problem);
    EXPECT_TRUE(none.GetSubfolders().empty());
}

TEST(LegacyWorkouts, AlwaysGiveThreeFoldersAfterAProblem)
{
    TreeWriter_t file{WorkoutTreeId, 114};
    // The second Tempo repeats name and creator of the first and is dropped, so two of the three
    // workouts remain.
    file.WorkoutFolder(L"Running", 3).Workout(L"Tempo").Workout(L"Tempo").Workout(L"Hills", L"Strider");
    // The type byte 7 is a course, which has no place in a workout tree. It ends the read after
    // Spin, so Biking is kept in part.
    file.WorkoutFolder(L"Biking", 2).Workout(L"Spin").Byte(7);

    WorkoutFolder_t root;
    EXPECT_EQ(ReadTree(file.Bytes(), root), LegacyReadResult_t::Problem);
    // The file holds only two folders, one of them damaged; the third is added empty, so callers
    // can rely on three.
    ASSERT_EQ(root.GetChildren().size(), 3u);
    const WorkoutFolder_t& running = root.GetChildren()[0];
    EXPECT_EQ(running.CountWorkouts(), 2u);
    EXPECT_EQ(root.GetChildren()[1].CountWorkouts(), 1u);
    EXPECT_FALSE(root.GetChildren()[2].HasWorkouts());

    std::vector<std::wstring> creators;
    for (const auto& entry : running.GetWorkouts())
        creators.push_back(entry.GetWorkout().GetCreator().GetSource().GetName());
    EXPECT_THAT(creators,
                ::testing::UnorderedElementsAre(L"Strider", Creator_t::ThisApplication().GetSource().GetName()));
}

TEST(LegacyWorkouts, TheBuiltInLibraryIsReadWhole)
{
    glo::AutoPtr_t<WorkoutFolder_t> library;
    LoadBuiltInWorkouts(library);
    ASSERT_TRUE(library);
    ASSERT_EQ(library->GetChildren().size(), 3u);
    // Two is the size of the smallest folder of the example library, Other, so a sport that lost
    // its workouts would show here.
    for (const WorkoutFolder_t& sport : library->GetChildren()) {
        EXPECT_GE(sport.CountWorkouts(), 2u) << sport.GetName();
        for (const auto& entry : sport.GetWorkouts()) {
            EXPECT_FALSE(entry.GetWorkout().GetSteps().empty()) << entry.GetWorkout().GetName();
            EXPECT_EQ(entry.GetWorkout().GetCreator(), Creator_t::ThisApplication());
        }
    }
    EXPECT_EQ(library->GetChildren()[0].GetName(), L"Running");

    const glo::ByteView_t embedded = win::LoadCustomResource(BuiltInWorkoutsResource);
    glo::Bytes_t altered(embedded.begin(), embedded.end());
    // One flipped bit in the first byte spoils the header. `library` still holds the good tree
    // from above, so the check that follows proves that a failed read empties it and does not
    // leave the old one in place.
    altered[0] ^= 1;
    ReadBuiltInWorkouts(altered, library);
    EXPECT_FALSE(library);
}

TEST(LegacyTreeReading, ACancelAfterALapATransitionOrACoursePointTracesItsChildNumber)
{
    // The log reads its switch once, at its first use, so the reading runs in a process of its own.
    glo::testing::InProcessWithDebugLog([] {
        // Without the log switched on, Trace returns at once and the searches below would find
        // nothing for the wrong reason.
        ASSERT_TRUE(win::DebugServer_t::Instance().IsEnabled());
        // Reads the whole log with the time of each line removed, so that a search can match
        // complete lines from one line feed to the next.
        const auto traced = [] {
            return support::WithoutLineTimes(
                support::ReadFile(win::ToFilesystemPath(win::DebugServer_t::MakeFilePath({}))));
        };

        // Each file is cancelled once the reading has passed the start of the second child's record.
        TreeWriter_t run{HistoryTreeId, 114};
        run.Folder(L"Running", 1);
        MakeRun(0).Write(run.Document());
        run.Count(2);
        Lap_t{LapValues(0), 1}.Write(run.Document());
        run.Count(0);
        // Taken before the second lap is written, so it is where the first lap ends. The check
        // after the first lap sees a position not greater than this and goes on; the one after the
        // second lap cancels, and as children count from 0 it names number 1.
        const std::size_t secondLap = run.Size();
        Lap_t{LapValues(60), 2}.Write(run.Document());
        run.Count(0);
        BinaryActivitiesFolder_t history;
        EXPECT_EQ(ReadTree(run.Bytes(), history, static_cast<std::int64_t>(secondLap)), LegacyReadResult_t::Cancelled);

        TreeWriter_t session{HistoryTreeId, 114};
        // Multisport is the fourth top folder of this version, so the three before it have to be
        // present, if empty, for the session to land in it.
        session.Folder(L"Running", 0).Folder(L"Biking", 0).Folder(L"Other", 0).Folder(L"Multisport", 1);
        MultisportSession_t{At(0)}.Write(session.Document());
        session.Count(2);
        MultisportRun_t{At(0), {}, RunWorkout_t{}, Creator_t{}}.Write(session.Document());
        session.Count(0);
        // The run of the session is child 0 and the transition child 1, which makes the trace name
        // the transition.
        const std::size_t transition = session.Size();
        MultisportTransition_t{LapValues(60), 1}.Write(session.Document());
        session.Count(0);
        BinaryActivitiesFolder_t sessions;
        EXPECT_EQ(ReadTree(session.Bytes(), sessions, static_cast<std::int64_t>(transition)),
                  LegacyReadResult_t::Cancelled);

        TreeWriter_t course{CourseTreeId, 114};
        course.Folder(L"Courses", 1);
        Course_t{L"Loop", {}, {}, L"", Creator_t{}}.Write(course.Document());
        course.Count(2);
        CoursePoint_t{At(0), geo::Position_t{}, {}, L"P0", CoursePoint_t::PointType_t{}}.Write(course.Document());
        course.Count(0);
        const std::size_t secondPoint = course.Size();
        CoursePoint_t{At(10), geo::Position_t{}, {}, L"P10", CoursePoint_t::PointType_t{}}.Write(course.Document());
        course.Count(0);
        BinaryCoursesFolder_t courses;
        EXPECT_EQ(ReadTree(course.Bytes(), courses, static_cast<std::int64_t>(secondPoint)),
                  LegacyReadResult_t::Cancelled);

        const std::string log = traced();
        // The line feeds at both ends of the searched text make sure that whole lines are matched
        // and not the middle of a longer one.
        EXPECT_THAT(log, HasSubstr("\nReadRun: Run sport: Running\nReadRun: Run sport: 0\n"));
        EXPECT_THAT(log, HasSubstr("\nReadLaps: Cancel was called after child number: 1\n"));
        EXPECT_THAT(log, HasSubstr("\nReadMultisportSession: Cancel was called after child number: 1\n"));
        EXPECT_THAT(log, HasSubstr("\nReadCoursepoints: Cancel called during read of child number 1\n"));
    });
}

TEST(LegacyTreeReading, AFolderKeptInPartIsTracedInWholeLines)
{
    // The log reads its switch once, at its first use, so the reading runs in a process of its own.
    glo::testing::InProcessWithDebugLog([] {
        // The second course of Sub claims a child for its point: Sub and Courses are kept for the first.
        TreeWriter_t file{CourseTreeId, 114};
        // Sub's two children are A, complete with its point, and B, written by hand below so that
        // its point can claim a child.
        file.Folder(L"Courses", 1).Folder(L"Sub", 2).Course(L"A", {0});
        Course_t{L"B", {}, {}, L"", Creator_t{}}.Write(file.Document());
        file.Count(1);
        CoursePoint_t{At(0), geo::Position_t{}, {}, L"X", CoursePoint_t::PointType_t{}}.Write(file.Document());
        file.Count(1);
        BinaryCoursesFolder_t courses;
        EXPECT_EQ(ReadTree(file.Bytes(), courses), LegacyReadResult_t::Problem);
        // The failure passes from Sub to Courses to the root, and at each step the part read so
        // far is kept because A lies somewhere below.
        ASSERT_EQ(courses.GetSubfolders().size(), 1u);

        // Each such line follows an empty one and carries no time of its own, in the middle or at its end.
        const std::string log = support::ReadFile(win::ToFilesystemPath(win::DebugServer_t::MakeFilePath({})));
        // The times are left in this log. The text begins with the end of a line's time, then the
        // line feed that the trace starts with, so a match shows that the message itself got no
        // time. It is traced once at each level that keeps a part.
        for (const char* place : {"ReadFolder", "ReadChildNodes", "ReadDB"})
            EXPECT_THAT(log, HasSubstr(std::string{": \n"} + place +
                                       ": Already added some courses, so will add completed part of folder to "
                                       "output\n"));
    });
}

TEST(LegacyCourses, AVersion108FileSaysOnceThatItMayHoldCoursesOfOneName)
{
    glo::testing::InProcessWithDebugLog([] {
        TreeWriter_t file{CourseTreeId, 108};
        file.Folder(L"Courses", 1).Folder(L"Sub", 0);
        BinaryCoursesFolder_t root;
        EXPECT_EQ(ReadTree(file.Bytes(), root), LegacyReadResult_t::Complete);

        // The warning ends without a line break, so the count of folders follows it on its line.
        const std::string log = support::ReadFile(win::ToFilesystemPath(win::DebugServer_t::MakeFilePath({})));
        const std::string warning = "ReadDB: This version of the QKR binary files might have allowed duplicate course "
                                    "names";
        const auto at = log.find(warning);
        ASSERT_NE(at, std::string::npos) << log;
        // A second search from just behind the first match finds nothing, although the file has
        // two folders: the warning belongs to the file and not to each folder.
        EXPECT_EQ(log.find(warning, at + 1), std::string::npos);
        // 24 is the length of the expected text, which has to start directly where the warning
        // ends.
        EXPECT_EQ(log.substr(at + warning.size(), 24), "ReadDB: Total Subfolders");
    });
}

TEST(LegacyTreeReading, ARefusalNamesTheFieldWhatWasFoundAndTheOffset)
{
    bin::stringstream stream{glo::Bytes_t{7, 0, 0}};
    // The header is passed in, so none is read from the three bytes and the offsets below count
    // from the first of them.
    doc::VersionedIstream_t input{stream, doc::FileHeader_t{}};
    const thr::CancelRequestedFunctor_t never;
    const legacy::TreeReading_t reading{input, never, nullptr};
    const auto refusal = [&](std::wstring_view found) {
        try {
            reading.Refuse(L"Lap 0: node type", found);
        } catch (const BadStream_t& failure) {
            return failure.GetMessage();
        }
        return std::wstring{};
    };
    // Takes the 7 and leaves the stream at offset 1 and usable, so the refusal quotes what was
    // found.
    reading.ReadType();
    EXPECT_EQ(refusal(L"7, expected 3"), L"Lap 0: node type: 7, expected 3, at offset 1");
    // A count needs four bytes and two are left, so the stream fails. The refusal then says "cut
    // short" in place of the text passed in, and the offset is still 1, where the failed read
    // began.
    reading.ReadCount();
    EXPECT_EQ(refusal(L"0, expected 3"), L"Lap 0: node type: cut short, at offset 1");
}

TEST(LegacyInput, RecognisesEachKindByNameAndId)
{
    const auto folder = support::MakeFolder();
    const auto write = [&](const char* name, std::uint32_t id, std::uint16_t header, std::uint16_t data) {
        bin::stringstream stream;
        doc::FileHeader_t fileHeader = doc::FileHeader_t::ForThisProgram(id, data);
        // Replaces the version that this program would write, which lets a test make a file with a
        // newer header.
        fileHeader.headerVersion = header;
        doc::WriteFileHeader(stream, fileHeader);
        const auto& bytes = stream.GetBytes();
        return win::FromFilesystemPath(
            support::WriteFile(folder / name, {reinterpret_cast<const char*>(bytes.data()), bytes.size()}));
    };
    const std::wstring history = write("historytree.BIN", HistoryTreeId, 102, 114);
    EXPECT_EQ(ClassifyLegacyFile(history, L"historytree.BIN"), LegacyFileKind_t::HistoryTree);
    // The name is that of a history tree but the id is that of a course tree. Both have to agree,
    // or the file is of no kind; the check after this one covers the right id under an unknown
    // name.
    const std::wstring course = write("HistoryTree.bin", CourseTreeId, 102, 114);
    EXPECT_EQ(ClassifyLegacyFile(course, L"HistoryTree.bin"), LegacyFileKind_t::None);
    EXPECT_EQ(ClassifyLegacyFile(history, L"Notes.bin"), LegacyFileKind_t::None);
    // Upper and lower case can pair differently by locale, as the dotted and dotless i do in
    // Turkish, and this name contains an I. The comparison must give the same answer under each.
    for (const char* locale : support::OtherLocales) {
        const support::ScopedLocale_t local{locale};
        EXPECT_EQ(ClassifyLegacyFile(history, L"HISTORYTREE.BIN"), LegacyFileKind_t::HistoryTree) << locale;
    }

    // Each pair raises one of the two versions by one above the 102 and 114 used before, and
    // either is enough to be too new. The id is still recognised, so a caller can tell a newer
    // file from a foreign one.
    for (const auto& [header, data] : {std::pair{103, 114}, std::pair{102, 115}}) {
        const Input_t input{write("new.bin", UserDataId, header, data), UserDataId, doc::CurrentHeaderVersion,
                            MaxLegacyDataVersion()};
        EXPECT_FALSE(input.IsOpen());
        EXPECT_TRUE(input.IsTooNew());
        EXPECT_TRUE(input.IsRightKind());
    }
    // A missing profile is a new user's; a file of another kind is damage.
    UserProfileData_t profile;
    Input_t missing{win::FromFilesystemPath(folder / "UserProfile.bin"), UserProfileId, doc::CurrentHeaderVersion,
                    MaxLegacyDataVersion()};
    ReadUserProfileFromInput(missing, profile);
    EXPECT_EQ(profile, MakeDefaultUserProfile());
    // This file exists and can be read, but its id is that of a history tree. Falling back to the
    // defaults here would hide the damage, so the read throws.
    Input_t foreign{history, UserProfileId, doc::CurrentHeaderVersion, MaxLegacyDataVersion()};
    EXPECT_THROW(ReadUserProfileFromInput(foreign, profile), BadStream_t);

    // Four bytes are too few for a header, so nothing is known about the file and all three
    // questions are answered with no, the same as for a missing one.
    const std::wstring shortFile = win::FromFilesystemPath(support::WriteFile(folder / "short.bin", "rTsH"));
    for (const std::wstring& path : {shortFile, win::FromFilesystemPath(folder / "missing.bin")}) {
        const Input_t input{path, HistoryTreeId, doc::CurrentHeaderVersion, MaxLegacyDataVersion()};
        EXPECT_FALSE(input.IsOpen() || input.IsRightKind() || input.IsTooNew());
    }
}

} // namespace
} // namespace fdb
