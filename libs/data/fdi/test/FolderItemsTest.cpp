/*
 * Checks how folders, weeks, activities, segments, laps, courses and workouts are listed and
 * looked up. The tests file sample records through the saving functions and read them back as the
 * children of one item, as the path that leads down to an item, or as transfer trees. GetTypes and
 * Describe turn the returned items into plain values, so that one matcher can compare a whole
 * list. Expected texts hold literal ids such as ActivityId=1 and FolderId=100, so the order in
 * which a test creates its records matters.
 */
#include "fdi/Connection.h"
#include "fdi/folders/Filing.h"
#include "fdi/folders/FolderQueries.h"
#include "fdi/items/FolderItemLookup.h"
#include "fdi/items/FolderListings.h"
#include "fdi/items/TransferItems.h"
#include "fdi/testing/DatabaseTest.h"
#include "fdi/testing/SampleRecords.h"
#include "glo/Exception.h"

#include <gmock/gmock.h>

#include <map>

namespace fdi {
namespace {

using namespace folder_id;
using namespace sample;
using enum FolderItemType_t;
using testing::ElementsAre;
using testing::Field;
using testing::UnorderedElementsAre;

using FolderItemsTest = DatabaseTest_t;

std::vector<FolderItemType_t> GetTypes(const FolderItems_t& items)
{
    std::vector<FolderItemType_t> types;
    for (const auto& item : items)
        types.push_back(item->GetItemType());
    return types;
}

// The text of an item names its type and main fields, so one comparison covers them together; a
// change to the wording of Describe breaks these tests.
std::vector<std::wstring> Describe(const FolderItems_t& items)
{
    std::vector<std::wstring> lines;
    for (const auto& item : items)
        lines.push_back(item->Describe());
    return lines;
}

// A week runs from Sunday 00:00:00 to Saturday 23:59:59, both included. The runs at the first and
// last second of 30 May to 5 June share one week item, and the run one second later opens the week
// of 6 June.
TEST_F(FolderItemsTest, ActivitiesAtBothEndsOfAWeekShareOneWeekItem)
{
    const glo::Time_t from{2021, 5, 30, 0, 0, 0};
    const glo::Time_t to{2021, 6, 5, 23, 59, 59};
    // MakeRun takes its start as seconds after At(0), so the base is subtracted to place a run at
    // a calendar time.
    const int base = At(0).GetSeconds();
    FileActivity(MakeRun(from.GetSeconds() - base), MyActivities);
    FileActivity(MakeRun(to.GetSeconds() - base), MyActivities);
    FileActivity(MakeRun(to.GetSeconds() - base + 1), MyActivities);
    FileActivity(MakeRun(), CreateFolder(L"Other", MyActivities));

    EXPECT_THAT(Describe(GetFolderWeekItems(MyActivities)),
                UnorderedElementsAre(L"ActivityWeek FromTime=2021-05-30T00:00:00Z ToTime=2021-06-05T23:59:59Z",
                                     L"ActivityWeek FromTime=2021-06-06T00:00:00Z ToTime=2021-06-12T23:59:59Z"));
    EXPECT_THAT(Describe(GetFolderWeekActivityItems(MyActivities, from, to)),
                UnorderedElementsAre(L"Activity ActivityId=1 StartTime=2021-05-30T00:00:00Z Name=NULL",
                                     L"Activity ActivityId=2 StartTime=2021-06-05T23:59:59Z Name=NULL"));
    // The search by time alone is not bound to a folder: the two runs at the ends and the one in
    // Other make three, while the listing above finds two.
    EXPECT_EQ(GetActivityItemsBetween(from, to).size(), 3u);
}

TEST_F(FolderItemsTest, AFolderOfManyActivitiesAndOneOfFewListTheirWeeksAlike)
{
    // A folder that holds more activities than the history has weeks is listed week by week, one that holds fewer
    // from its activities: each must find just the weeks that hold its own.
    const int base = At(0).GetSeconds();
    const auto at = [&](int day, int hour) { return glo::Time_t{2021, 5, day, hour, 0, 0}.GetSeconds() - base; };
    const Id_t many = CreateFolder(L"Many", MyActivities);
    const Id_t few = CreateFolder(L"Few", MyActivities);
    // Six runs fall on 17 May, at hours 0 to 5, and six on 26 May, at hours 6 to 11, so twelve
    // activities must come out as two week items without duplicates.
    for (int hour = 0; hour < 12; ++hour)
        FileActivity(MakeRun(at(hour < 6 ? 17 : 26, hour)), many);
    FileActivity(MakeRun(at(19, 0)), few);
    // The weeks of a month, so that the folder of twelve holds more activities than there are weeks.
    GetConnection()->Execute("delete from FolderWeeks where ToDate < @From or FromDate > @To",
                             {{"@From", glo::Time_t{2021, 5, 9, 0, 0, 0}}, {"@To", glo::Time_t{2021, 6, 6, 0, 0, 0}}});
    // Five weeks are left, starting on 9, 16, 23 and 30 May and 6 June. Twelve activities exceed
    // that and one does not; with twelve weeks or more, both folders would be listed in the same
    // way.
    ASSERT_LT(CountRows("FolderWeeks"), 12);

    EXPECT_THAT(Describe(GetFolderWeekItems(many)),
                UnorderedElementsAre(L"ActivityWeek FromTime=2021-05-16T00:00:00Z ToTime=2021-05-22T23:59:59Z",
                                     L"ActivityWeek FromTime=2021-05-23T00:00:00Z ToTime=2021-05-29T23:59:59Z"));
    EXPECT_THAT(Describe(GetFolderWeekItems(few)),
                ElementsAre(L"ActivityWeek FromTime=2021-05-16T00:00:00Z ToTime=2021-05-22T23:59:59Z"));
    EXPECT_THAT(GetFolderWeekItems(MyActivities), testing::IsEmpty());
}

TEST_F(FolderItemsTest, MultisportActivityListsItsSegmentsInTimeOrderWithTheirInnerLaps)
{
    Activity_t duathlon = MakeDuathlon();
    SaveActivityInDefaultFolder(duathlon);

    const FolderItems_t segments = GetActivitySegmentItems(duathlon.row.id);
    ASSERT_EQ(segments.size(), 3u);
    const auto& transition = segments[1]->As<FolderItemActivitySegment_t>();
    const auto& ride = segments[2]->As<FolderItemActivitySegment_t>();
    EXPECT_EQ(transition.startTime, At(300));
    // The transition between the two sports is a segment too, but with neither a sport nor a lap;
    // an unset optional id counts as false here.
    EXPECT_FALSE(transition.sportId || transition.sportCategoryId || transition.hasLaps);
    EXPECT_TRUE(ride.hasLaps);

    const FolderItems_t laps = GetSegmentLapItems(ride.activitySegmentId);
    ASSERT_EQ(laps.size(), 1u);
    EXPECT_EQ(laps[0]->As<FolderItemActivityLap_t>().startTime, At(400));
    EXPECT_EQ(laps[0]->As<FolderItemActivityLap_t>().sportId, Biking);

    const Id_t innerLap = duathlon.laps[0].row.id;
    const Id_t straddlingLap = duathlon.laps[1].row.id;
    // A lap that lies within one segment has that segment in its path and has a sport. A lap that
    // straddles segments belongs to no single one, so its path is the lap alone and its sport
    // stays unset.
    EXPECT_THAT(GetTypes(GetFolderItemPath(ActivityLap, innerLap)),
                ElementsAre(Folder, ActivityWeek, Activity, ActivitySegment, ActivityLap));
    EXPECT_THAT(GetTypes(GetFolderItemPath(ActivityLap, straddlingLap)), ElementsAre(ActivityLap));
    EXPECT_EQ(GetFolderItem(ActivityLap, innerLap)->As<FolderItemActivityLap_t>().sportId, Running);
    EXPECT_FALSE(GetFolderItem(ActivityLap, straddlingLap)->As<FolderItemActivityLap_t>().sportId);
}

// A path starts at the folder just under the section root, which is itself left out, and ends with
// the item asked for. Hills, the first folder created here, gets id 100.
TEST_F(FolderItemsTest, PathsLeadDownFromBelowTheRoot)
{
    const Id_t hills = CreateFolder(L"Hills", MyCourses);
    Course_t course = MakeCourse(L"Loop");
    SaveCourseInFolder(course, hills);
    Workout_t workout = MakeWorkout(L"Intervals");
    SaveWorkoutInDefaultFolder(workout);
    const Id_t run = FileActivity(MakeRun(), MyActivities);

    EXPECT_THAT(Describe(GetFolderItemPath(CoursePoint, 1)),
                ElementsAre(L"Folder FolderId=4 Name=My Courses", L"Folder FolderId=100 Name=Hills",
                            L"Course CourseId=1 Name=Loop", L"CoursePoint CoursePointId=1 CourseId=1 Name=Summit"));
    EXPECT_THAT(Describe(GetFolderItemPath(Workout, 1)),
                ElementsAre(L"Folder FolderId=6 Name=My Workouts", L"Workout WorkoutId=1 Name=Intervals"));
    // A run without segments has its laps directly below the activity, so the path is one level
    // shorter than that of a lap inside a segment.
    EXPECT_THAT(GetTypes(GetFolderItemPath(ActivityLap, 1)), ElementsAre(Folder, ActivityWeek, Activity, ActivityLap));
    EXPECT_THAT(GetFolderItemPath(Activity, run + 1), testing::IsEmpty());
    // An id alone does not identify a week: without its two dates the lookup asserts.
    EXPECT_THROW(GetFolderItem(ActivityWeek, MyActivities), glo::Assert_t);
}

TEST_F(FolderItemsTest, TheFoldersAboveAnItemCanBeExpandedEvenWhenTheyHoldNothingElse)
{
    // A week is named by its folder and dates alone: an empty folder still heads its path.
    const Id_t empty = CreateFolder(L"Empty", MyActivities);
    const glo::Time_t from{2021, 5, 30, 0, 0, 0};
    const glo::Time_t to{2021, 6, 5, 23, 59, 59};
    const FolderItems_t path = GetFolderItemPath(ActivityWeek, empty, from, to);
    ASSERT_THAT(GetTypes(path), ElementsAre(Folder, Folder, ActivityWeek));
    // Both folders count as expandable because the path itself shows a child under each, though no
    // activity is stored. Looked up on its own, the same empty folder has the flag unset.
    EXPECT_TRUE(path[0]->As<FolderItemFolder_t>().hasChildren);
    EXPECT_TRUE(path[1]->As<FolderItemFolder_t>().hasChildren);
    EXPECT_FALSE(GetFolderItem(Folder, empty)->As<FolderItemFolder_t>().hasChildren);
}

TEST_F(FolderItemsTest, ListingsSayWhichItemsCanBeExpanded)
{
    Course_t course = MakeCourse(L"Loop");
    SaveCourseInDefaultFolder(course);
    Workout_t workout = MakeWorkout(L"Intervals");
    SaveWorkoutInDefaultFolder(workout);
    const Id_t run = FileActivity(MakeRun(), MyActivities);

    for (const auto& item : GetSubFolderItems(WorkoutsRoot)) {
        const auto& folder = item->As<FolderItemFolder_t>();
        EXPECT_EQ(folder.hasChildren, folder.folderId == MyWorkouts);
    }
    EXPECT_TRUE(GetFolderCourseItems(MyCourses).at(0)->As<FolderItemCourse_t>().hasPoints);
    EXPECT_EQ(GetCoursePointItems(course.row.id).at(0)->As<FolderItemCoursePoint_t>().pointTime, At(120));
    EXPECT_EQ(GetFolderWorkoutItems(MyWorkouts).at(0)->As<FolderItemWorkout_t>().sportId, Running);
    EXPECT_TRUE(GetFolderItem(Activity, run)->As<FolderItemActivity_t>().hasLaps);
    EXPECT_FALSE(GetFolderItem(Activity, run)->As<FolderItemActivity_t>().hasSegments);
    EXPECT_EQ(GetActivityLapItems(run).size(), 2u);
}

TEST_F(FolderItemsTest, AFolderCanBeExpandedWhenItHoldsAnActivityAFolderACourseOrAWorkout)
{
    const Id_t withRun = CreateFolder(L"run", MyActivities);
    FileActivity(MakeRun(), withRun);
    const Id_t withFolder = CreateFolder(L"folder", MyActivities);
    const Id_t inner = CreateFolder(L"inner", withFolder);
    CreateFolder(L"empty", MyActivities);
    const Id_t withCourse = CreateFolder(L"course", MyCourses);
    Course_t course = MakeCourse(L"Loop");
    SaveCourseInFolder(course, withCourse);
    const Id_t withWorkout = CreateFolder(L"workout", MyWorkouts);
    Workout_t workout = MakeWorkout(L"Intervals");
    SaveWorkoutInFolder(workout, withWorkout);

    // The map sorts by name, so the lists expected below are alphabetical whatever the order of
    // the listing. Names must differ within one parent, as emplace keeps the first of two equal
    // keys.
    const auto expandable = [](Id_t parent) {
        std::map<std::wstring, bool> folders;
        for (const auto& item : GetSubFolderItems(parent))
            folders.emplace(item->As<FolderItemFolder_t>().name, item->As<FolderItemFolder_t>().hasChildren);
        return folders;
    };
    EXPECT_THAT(expandable(MyActivities),
                ElementsAre(std::pair{L"empty", false}, std::pair{L"folder", true}, std::pair{L"run", true}));
    EXPECT_THAT(expandable(withFolder), ElementsAre(std::pair{L"inner", false}));
    EXPECT_THAT(expandable(MyCourses), ElementsAre(std::pair{L"course", true}));
    EXPECT_THAT(expandable(MyWorkouts), ElementsAre(std::pair{L"workout", true}));
    EXPECT_THAT(expandable(ActivitiesRoot), testing::Contains(std::pair{L"My Activities", true}));
    EXPECT_TRUE(GetSubFolderItems(inner).empty());
}

TEST_F(FolderItemsTest, TransferTreesHaveSubFoldersBeforeItems)
{
    Course_t course = MakeCourse(L"Loop");
    // The course goes straight into the root, next to My Courses, so that the root has both a sub
    // folder and an item whose order can be compared.
    SaveCourseInFolder(course, CoursesRoot);
    const Id_t run = FileActivity(MakeRun(9000), MyActivities);
    FileActivity(MakeDuathlon(), MyActivities);

    const auto trees = GetTransferTrees({SectionType_t::Courses, SectionType_t::Workouts});
    ASSERT_THAT(trees, ElementsAre(Field(&TransferItem_t::id, 97), Field(&TransferItem_t::id, 99)));
    EXPECT_THAT(trees[0].children, ElementsAre(Field(&TransferItem_t::kind, TransferItemKind_t::Folder),
                                               Field(&TransferItem_t::kind, TransferItemKind_t::Course)));
    // Asked for one section, the list starts with the folders below the root, and the course filed
    // in the root itself does not appear.
    EXPECT_THAT(GetTransferItems(SectionType_t::Courses), ElementsAre(Field(&TransferItem_t::id, MyCourses)));

    const auto activities = GetTransferItems(SectionType_t::Activities).at(0).children;
    ASSERT_EQ(activities.size(), 2u);
    for (const TransferItem_t& activity : activities)
        EXPECT_EQ(activity.isMultisport, activity.id != run);
}

} // namespace
} // namespace fdi
