/*
 * Checks how workouts, courses, course points, schedules and the user profile are named, stored
 * and read back through Front(). Most tests first store an item, made from FIT data or sample
 * courses, then find its node in the folder tree and hand that node to the calls under test.
 * Several also pass a node of the wrong type, or none, to pin down whether the call ignores it,
 * returns nothing or throws.
 */
#include "accounts/test/FrontTest.h"

#include "accounts/testing/FitFiles.h"
#include "fdb/course/Course.h"
#include "fdb/course/CourseData.h"
#include "fdb/course/CoursePoint.h"
#include "fdb/profile/UserProfileData.h"
#include "fdb/testing/SampleCourses.h"
#include "fdb/workout/collection/WorkoutData.h"
#include "fds/nodes/Nodes.h"
#include "glo/Clock.h"
#include "glo/Exception.h"
#include "glo/bin/memstream.h"

#include <gtest/gtest.h>

namespace ko::testing {
namespace {

namespace folder_id = fdi::folder_id;

class ItemData_t : public FrontTest_t {
protected:
    // Returns the first direct child of the given type, or an empty pointer if there is none. It
    // does not check that the child is the only one, so a test must store a single item of that
    // type for the result to be definite.
    static fds::NodePtr_t OnlyChild(fds::Id_t folderId, fds::NodeType_t type)
    {
        for (const fds::NodePtr_t& child : Front().GetTreeChildNodes(*Folder(folderId)->GetNode())) {
            if (child->GetType() == type)
                return child;
        }
        return {};
    }

    // The new node is not taken from AddCourses but looked up below MyCourses, which works as long
    // as no other course is stored there.
    static TreeNodePtr_t StoreSampleCourse()
    {
        Front().AddCourses(fdb::testing::MakeSampleCourses({L"Hill Loop"}));
        return glo::MakeSmart<TreeNode_t>(OnlyChild(folder_id::MyCourses, fds::NodeType_t::Course));
    }

    // The check is an EXPECT because gtest's ASSERT macros return without a value and so cannot
    // stand in a function that returns one. After a failed read the caller still gets whatever the
    // collection holds.
    static fdb::WorkoutData_t ReadWorkout(const std::string& name)
    {
        const glo::Bytes_t bytes = MakeFitWorkout(name);
        bin::imemstream stream{bytes};
        fdb::WorkoutData_t workouts;
        EXPECT_EQ(Database_t::BuildFdbWorkoutsFromFit(workouts, stream), ImportResult_t::Stored);
        return workouts;
    }
};

TEST_F(ItemData_t, AWorkoutWithoutANameIsANewWorkout)
{
    // Unique names lose their blanks, as the store makes them.
    EXPECT_EQ(Front().MakeUniqueWorkoutName(L""), L"NewWorkout");
    Front().AddWorkouts(ReadWorkout("NewWorkout"));
    EXPECT_FALSE(Front().IsWorkoutNameFree(L"NewWorkout"));
    // The name check does not strip blanks itself: the spelling with a blank counts as another
    // name and stays free.
    EXPECT_TRUE(Front().IsWorkoutNameFree(L"New Workout"));
    // Blanks are lost from the base name only; the one before the number stays.
    EXPECT_EQ(Front().MakeUniqueWorkoutName(L""), L"NewWorkout 1");
}

TEST_F(ItemData_t, ACourseIsMadeOfAnActivityOrALegOnly)
{
    const fds::Id_t id = Front().AddActivities(MakeRun(SampleStart), true);
    const TreeNodePtr_t run = Front().MakeTreeNode(id, fds::NodeType_t::Activity);
    const fds::NodeSet_t laps = Front().GetTreeChildNodes(*run->GetNode());
    ASSERT_FALSE(laps.empty());
    // A lap is refused with an empty result, even though it belongs to an activity that is
    // accepted below.
    EXPECT_FALSE(Front().CreateCourseFromActivity(glo::MakeSmart<TreeNode_t>(*laps.begin()), L"Lap"));
    EXPECT_FALSE(Front().CreateCourseFromActivity({}, L"Nothing"));

    const auto course = Front().CreateCourseFromActivity(run, L"");
    ASSERT_TRUE(course);
    EXPECT_EQ(course->GetName(), L"NewCourse");
    fdb::CourseData_t courses;
    courses.Add(*course);
    // The first course has to be stored before the second is made, since a default name gets a
    // number only once it is taken.
    Front().AddCourses(courses);
    EXPECT_FALSE(Front().IsCourseNameFree(L"NewCourse"));
    const auto second = Front().CreateCourseFromActivity(run, L"");
    ASSERT_TRUE(second);
    EXPECT_EQ(second->GetName(), L"NewCourse 1");

    // The name of an activity, its start time, loses its seconds rather than the last of their digits, and its
    // date and time stay apart.
    EXPECT_EQ(Front().CreateCourseFromActivity(run, L"1 Jun 2026 08:00:00")->GetName(), L"1Jun2026_08:00");
    // The AM marker goes along with the seconds, and an underscore takes the place of the blank
    // between date and time. The result has 15 characters.
    EXPECT_EQ(Front().CreateCourseFromActivity(run, L"12/12/2026 9:00:00 AM")->GetName(), L"12/12/2026_9:00");
    EXPECT_EQ(Front().CreateCourseFromActivity(run, L"Tempo Run")->GetName(), L"TempoRun");
    // Words are dropped whole: "Morningride" has 11 characters, and with "round" it would have 16,
    // one more than the date above.
    EXPECT_EQ(Front().CreateCourseFromActivity(run, L"Morning ride round the lake")->GetName(), L"Morningride");
}

TEST_F(ItemData_t, AProfileIsStampedWithTheTimeOfSavingUnlessItHasAStamp)
{
    // Holds the current time at SampleStart, so that the stamp set on saving can be compared
    // exactly.
    const glo::FixedClock_t clock{SampleStart};
    fdb::UserProfileData_t profile = Front().GetUserProfile();
    profile.SetTimeStamp({});
    Front().SaveUserProfile(profile);
    EXPECT_EQ(Front().GetUserProfile().GetTimeStamp(), SampleStart);

    // One day before the fixed clock, so a stamp replaced by the time of saving would show.
    const glo::Time_t earlier = SampleStart - glo::TimeSpan_t{86400};
    profile.SetTimeStamp(earlier);
    Front().SaveUserProfile(profile);
    EXPECT_EQ(Front().GetUserProfile().GetTimeStamp(), earlier);
    EXPECT_TRUE(Front().HasUserProfile());
}

TEST_F(ItemData_t, CoursePointsAreReadAndSplitOnlyForACourse)
{
    const TreeNodePtr_t course = StoreSampleCourse();
    const std::vector<fdb::CoursePoint_t> points = Front().GetCoursePoints(course);
    ASSERT_EQ(points.size(), 2U);
    const glo::Time_t first = points.front().GetTime();
    ASSERT_TRUE(Front().GetCoursePoint(course, first));
    EXPECT_EQ(Front().GetCoursePoint(course, first)->GetName(), points.front().GetName());

    // Both lists start with a point in them, to show that the split replaces their contents rather
    // than adding to them.
    std::vector<fdb::CoursePoint_t> others{points.front()};
    std::vector<fdb::CoursePoint_t> atTime{points.front()};
    Front().SplitCoursePoints(course, first, others, atTime);
    ASSERT_EQ(atTime.size(), 1U);
    EXPECT_EQ(atTime.front().GetTime(), first);
    ASSERT_EQ(others.size(), 1U);
    EXPECT_EQ(others.front().GetTime(), points.back().GetTime());
    // An empty time matches no point, so both points of the course land in the first list.
    Front().SplitCoursePoints(course, {}, others, atTime);
    EXPECT_EQ(others.size(), 2U);
    EXPECT_TRUE(atTime.empty());

    // On the first pass the list of other points still holds two from the split above, so finding
    // it empty shows that it is cleared even without a course.
    for (const TreeNodePtr_t& notACourse : {TreeNodePtr_t{}, Folder(folder_id::MyCourses)}) {
        EXPECT_TRUE(Front().GetCoursePoints(notACourse).empty());
        EXPECT_FALSE(Front().GetCoursePoint(notACourse, first));
        Front().SaveCoursePoint(notACourse, points.front());
        Front().AddCoursePoint(notACourse, points.front());
        Front().SplitCoursePoints(notACourse, first, others, atTime);
        EXPECT_TRUE(others.empty());
        EXPECT_TRUE(atTime.empty());
    }
    // Saving and adding with a missing node or a folder has left the stored course as it was.
    EXPECT_EQ(Front().GetCoursePoints(course).size(), 2U);
}

TEST_F(ItemData_t, AScheduleChangesOnlyForAWorkout)
{
    Front().AddWorkouts(ReadWorkout("Tempo"));
    const fds::NodePtr_t workout = OnlyChild(folder_id::MyWorkouts, fds::NodeType_t::Workout);
    ASSERT_TRUE(workout);
    const glo::Time_t noon{glo::Date_t{2011, 3, 7}};
    Front().ScheduleWorkoutDates(glo::MakeSmart<TreeNode_t>(workout), {noon});
    EXPECT_TRUE(Front().IsWorkoutScheduled(*workout, noon));
    EXPECT_EQ(Front().GetScheduledWorkouts({2011, 3, 1}, {2011, 3, 31}).size(), 1U);

    // The time is the scheduled one, so the node's type alone keeps the schedule from changing.
    // The call on a folder is ignored without an error.
    Front().UnscheduleWorkout(*Folder(folder_id::MyWorkouts)->GetNode(), noon);
    EXPECT_TRUE(Front().IsWorkoutScheduled(*workout, noon));
    Front().UnscheduleWorkout(*workout, noon);
    EXPECT_FALSE(Front().IsWorkoutScheduled(*workout, noon));

    const fdb::WorkoutData_t stored = Front().GetWorkoutData(*workout);
    ASSERT_EQ(stored.GetCount(), 1U);
    // Unlike unscheduling, saving a workout to a folder's node throws.
    EXPECT_THROW(Front().SaveWorkout(*Folder(folder_id::MyWorkouts)->GetNode(), *stored.begin()), glo::Assert_t);
}

} // namespace
} // namespace ko::testing
