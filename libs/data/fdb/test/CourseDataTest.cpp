/*
 * Checks how a collection of courses orders and finds its entries, and how it picks those that fit
 * the limits of a unit. Names sort by code unit, and that order also decides which courses are
 * taken first when not all fit. The sample courses from MakeSampleCourses have two laps, two
 * course points and 25 track points each, which the exact limits below build on; a course added by
 * MakeSampleCourse alone has no course points. The last test covers folders, whose copies share
 * their contents.
 */
#include "fdb/course/CourseData.h"

#include "fdb/course/BinaryCoursesFolder.h"
#include "fdb/testing/SampleCourses.h"
#include "ftx/Limits.h"
#include "glo/Exception.h"
#include "thr/CancelRequested.h"
#include "thr/PhasedProgress.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace fdb {
namespace {

using ::testing::ElementsAre;
using testing::MakeSampleCourse;
using testing::MakeSampleCourses;

const thr::CancelRequestedFunctor_t NoCancel;

TEST(CourseData, KeepsTheFirstCourseOfANameAndPrefersTheExactName)
{
    CourseData_t courses = MakeSampleCourses({L"hill loop", L"Zeta"});
    courses.Add(MakeSampleCourse(L"Hill Loop"));
    courses.Merge(MakeSampleCourses({L"Hill Loop", L"alpha"}));

    // Capitals have lower code units than small letters, so Zeta comes before alpha, and two names
    // that differ in case are two courses.
    EXPECT_THAT(courses.GetNames(), ElementsAre(L"Hill Loop", L"Zeta", L"alpha", L"hill loop"));
    // The course that Add put in has no points. One from Merge would have brought some, so the
    // empty list shows that the first was kept.
    EXPECT_TRUE(courses.Find(L"Hill Loop")->GetPoints().empty());
    EXPECT_EQ(courses.Find(L"hill loop")->GetCourse().GetName(), L"hill loop");
    // No name is spelled like this, so the search ignores case, and of the two candidates the
    // first in order is found.
    EXPECT_EQ(courses.Find(L"HILL LOOP")->GetCourse().GetName(), L"Hill Loop");
    EXPECT_THAT(courses.CopySelected({L"ZETA", L"missing"}).GetNames(), ElementsAre(L"Zeta"));
}

TEST(CourseData, KeepsNamesInTheOrderOfTheirUtf16CodeUnits)
{
    // A cyclist beyond U+FFFF is written with a unit below U+DC00, so it comes before a full-width A, U+FF21.
    const std::wstring emoji = L"\U0001F6B4 ride";
    // The emoji begins with the unit 0xD83D, which is below 0xFF21. By code points the order would
    // be the reverse, as U+1F6B4 is above U+FF21.
    const std::wstring fullWidth = L"\uFF21 loop";
    const CourseData_t courses = MakeSampleCourses({fullWidth, emoji, L"z"});
    std::vector<std::wstring> kept;
    for (const CourseEntry_t& entry : courses)
        kept.push_back(entry.GetCourse().GetName());
    EXPECT_THAT(kept, ElementsAre(L"z", emoji, fullWidth));
    EXPECT_THAT(courses.GetNames(), ElementsAre(L"z", emoji, fullWidth));
    EXPECT_TRUE(courses.Find(emoji)->GetCourse().IsBefore(courses.Find(fullWidth)->GetCourse()));
    EXPECT_FALSE(courses.Find(fullWidth)->GetCourse().IsBefore(courses.Find(emoji)->GetCourse()));

    // With room for two courses the order decides who is left out, here the full-width name.
    const ftx::CourseLimits_t twoCourses{2, 100, 100, 1000};
    EXPECT_THAT(courses.SelectWithinLimits(twoCourses, courses.GetNames()), ElementsAre(L"z", emoji));
}

TEST(CourseData, FillsEachLimitExactly)
{
    const CourseData_t courses = MakeSampleCourses({L"1", L"2", L"3", L"4", L"5", L"6", L"7", L"8", L"9"});
    const auto names = courses.GetNames();
    // The limits are courses, laps, course points and track points: nine courses need 9, 9 x 2, 9
    // x 2 and 9 x 25.
    const ftx::CourseLimits_t exact{9, 18, 18, 225};
    EXPECT_TRUE(courses.FitsLimits(exact, names, NoCancel, nullptr));
    EXPECT_EQ(courses.GetLimitUsage(exact, names), 100);

    // Each row takes one off a single limit, so the ninth course no longer fits and eight are
    // copied. The closest case is 225 of 224 track points, 100.4 percent, which must still come
    // out above 100.
    for (const ftx::CourseLimits_t& tight :
         {ftx::CourseLimits_t{8, 18, 18, 225}, {9, 17, 18, 225}, {9, 18, 17, 225}, {9, 18, 18, 224}}) {
        EXPECT_FALSE(courses.FitsLimits(tight, names, NoCancel, nullptr));
        EXPECT_EQ(courses.CopyWithinLimits(tight).size(), 8U);
        EXPECT_GT(courses.GetLimitUsage(tight, names), 100);
    }
}

TEST(CourseData, StopsAtTheFirstCourseBeyondALimit)
{
    CourseData_t courses = MakeSampleCourses({L"b"});
    courses.Add(MakeSampleCourse(L"a"));
    courses.Add(MakeSampleCourse(L"c"));
    const ftx::CourseLimits_t noPoints{10, 100, 0, 1000};
    // `b` has course points and the limit for them is 0. The selection ends there, so `c` is not
    // taken although it would fit.
    EXPECT_THAT(courses.SelectWithinLimits(noPoints, courses.GetNames()), ElementsAre(L"a"));
    // One of ten courses is 10 percent. The limit of 0 adds nothing, because `a` has no course
    // points.
    EXPECT_EQ(courses.GetLimitUsage(noPoints, {L"a"}), 10);
}

TEST(CourseData, CountsThePauseMarkersThatAUnitGets)
{
    const FitnessTrack_t whole = testing::MakeSampleCourseTrack(6);
    FitnessTrack_t track = whole.Extract(testing::SampleCourseStart, testing::SampleCourseStart + glo::TimeSpan_t{20});
    // Joining the part up to 20 seconds to the part from 30 seconds on leaves a pause between
    // them. The usage must count its markers as ToDevice sends them, or a course could pass the
    // limits and then be too long for the unit.
    track.AppendTrack(whole.Extract(testing::SampleCourseStart + glo::TimeSpan_t{30}, {}));
    const CourseEntry_t entry{{L"Paused", {}, track, L"", {}}, {}};
    EXPECT_EQ(entry.GetUsage().trackPoints, 8U);
    EXPECT_EQ(track.ToDevice().size(), 8U);
}

TEST(CourseData, GivesTheShareOfEachLimitThatAnEntryTakes)
{
    const CourseEntry_t entry{{L"One", {CourseLap_t{1, {}}}, testing::MakeSampleCourseTrack(32), L"", {}},
                              testing::MakeSampleCoursePoints()};
    // The shares come as courses, laps, track points and course points, with the last two in the
    // opposite order from the limits: 1 of 4, 1 of 8, 32 of 256 and 2 of 8.
    EXPECT_THAT(entry.GetUsagePercent({4, 8, 8, 256}), ElementsAre(25, 12.5, 12.5, 25));
    // A limit of 0 that the entry needs gives infinity, which is beyond any percentage a caller
    // compares with.
    EXPECT_THAT(entry.GetUsagePercent({0, 8, 0, 256}), ElementsAre(HUGE_VAL, 12.5, 12.5, HUGE_VAL));
}

TEST(CourseData, ReportsProgressAndCanBeCancelled)
{
    const CourseData_t courses = MakeSampleCourses({L"a", L"b"});
    const ftx::CourseLimits_t limits{99, 99, 99, 99};
    CourseData_t::Progress_t progress;
    thr::CancelRequestedFunctor_t cancel;
    EXPECT_TRUE(courses.FitsLimits(limits, courses.GetNames(), cancel, &progress));
    EXPECT_EQ(progress.GetPhase(), ftx::Phase_t::PreparingCourses);
    EXPECT_EQ(progress.GetCurrent(), 2U);

    cancel.RequestCancel();
    // A cancelled check throws instead of returning false, so it cannot be taken for courses that
    // do not fit.
    EXPECT_THROW(courses.FitsLimits(limits, courses.GetNames(), cancel, &progress), glo::Terminate_t);
}

TEST(CoursesFolder, CountsAndClearsAtAnyDepth)
{
    BinaryCoursesFolder_t hills;
    hills.SetFolder({false, L"Hills"});
    hills.AddCourses(MakeSampleCourses({L"a", L"b"}));
    BinaryCoursesFolder_t root;
    root.AddSubfolder(hills);
    EXPECT_TRUE(root.HasCourses());
    // The subfolder counts as an item beside its two courses, and it remains when they are
    // cleared.
    EXPECT_EQ(root.CountItems(), 3U);

    // The courses are cleared through a temporary copy and are gone from `root` too: copying a
    // folder object does not copy its contents.
    BinaryCoursesFolder_t{root}.ClearCourses();
    EXPECT_FALSE(root.HasCourses());
    EXPECT_EQ(root.CountItems(), 1U);
}

} // namespace
} // namespace fdb
