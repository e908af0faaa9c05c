/*
 * Sends and receives workouts, courses and a profile through the Gps_t that a USB search finds on
 * a simulated unit, and compares both ends of the transfer. For a send, a helper waits until the
 * unit has the batch of a given command, and its raw records are checked. For a receive, the unit
 * is first loaded with hand-built records, some of which match nothing, and the collection that
 * comes back shows which were kept.
 */
#include "fdx/link/Gps.h"

#include "fdb/course/CourseData.h"
#include "fdb/testing/SampleCourses.h"
#include "fdb/testing/SampleProfile.h"
#include "fdb/workout/collection/WorkoutData.h"
#include "fdb/workout/step/Duration.h"
#include "fdb/workout/step/Step.h"
#include "fdb/workout/step/Target.h"
#include "fdx/Exception.h"
#include "fdx/search/FitnessFinders.h"
#include "fdx/testing/LinkUnit.h"
#include "ftx/CoursePoint.h"
#include "ftx/Workout.h"
#include "ftx_link/Channel.h"
#include "ftx_link/FitnessPackets.h"
#include "glo/Exception.h"
#include "ioa/UnitTime.h"
#include "thr/CancelRequested.h"
#include "tui/MessageBox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

// Workouts, courses and the profile over the link of a simulated unit.
namespace fdx {
namespace {

using simunit::Bytes_t;
using simunit::Record_t;

// Answers Ok to each message box at once, so that the search never waits for a user.
struct Silent_t : tui::MessageBoxIntf_t {
    win::Answer_t Show(const std::wstring&, win::Buttons_t, win::Icon_t) override { return win::Answer_t::Ok; }
};

/// A unit on USB with room for 100 of each plan, and no plans; `more` are added to its protocols.
struct PlansUnit_t {
    explicit PlansUnit_t(std::vector<simunit::Protocol_t> more = {}) : f{WithProtocols(std::move(more))}
    {
        f.StoreEmptyPlans();
        zdx::Devices_t devices;
        Silent_t silent;
        UsbFinder_t{}.Find(devices, silent);
        // A constructor cannot use the fatal ASSERT macros, which return from the function, so a
        // missing unit is reported by a throw before the device is used.
        if (devices.size() != 1)
            throw std::runtime_error{"the unit was not found"};
        // The device list ends with the constructor, so held keeps the device and unit is just a
        // pointer into it. The cast is to a reference, which throws std::bad_cast for another type
        // of device instead of giving null.
        held = devices.front();
        unit = &dynamic_cast<Gps_t&>(*held);
    }

    static simunit::Config_t WithProtocols(std::vector<simunit::Protocol_t> more)
    {
        simunit::Config_t config = testing::FitnessUnitConfig();
        config.protocols->insert(config.protocols->end(), more.begin(), more.end());
        return config;
    }

    /// The records of the transfer that ended with the command. Over USB a send returns once its packets are
    /// written, which can be before the unit has read them, so this waits for the unit.
    std::vector<Record_t> Sent(std::uint16_t command) const
    {
        // Goes through the received batches from the first each time and, when none matches, waits
        // for one more than it saw: after 3 batches, for a fourth. If that wait reports false the
        // result is empty, so tests assert the size before they index the records.
        for (;;) {
            const std::vector<simunit::Batch_t> batches = f.unit.GetReceived();
            for (const simunit::Batch_t& batch : batches)
                if (batch.completeCommand == command)
                    return batch.records;
            if (!f.unit.WaitForReceived(batches.size() + 1))
                return {};
        }
    }

    // Declared first and so destroyed last: the device goes while its simulated unit still exists.
    testing::LinkUnit_t f;
    zdx::DevicePtr_t held;
    Gps_t* unit = nullptr;
    thr::AbortSignaledFunctor_t cancel;
};

// Builds a workout around one timed step with an open target. With a null repeatUntil the step
// stands alone; otherwise it becomes the only child of a repeat step that carries the condition.
fdb::Workout_t MakeWorkout(std::wstring name, glo::AutoPtr_t<fdb::Duration_t> repeatUntil, fdb::Schedule_t schedule)
{
    fdb::StepList_t steps;
    steps.push_back(
        glo::MakeAuto<fdb::LeafStep_t>(glo::MakeAuto<fdb::DurationTime_t>(60), glo::MakeAuto<fdb::TargetOpen_t>()));
    if (repeatUntil) {
        fdb::StepList_t repeated = std::move(steps);
        // A moved-from list has no guaranteed content, so it is made empty before the repeat goes
        // in.
        steps = {};
        steps.push_back(glo::MakeAuto<fdb::RepeatStep_t>(5, std::move(repeatUntil), std::move(repeated)));
    }
    fdb::Workout_t workout{std::move(steps), fdb::Creator_t::Unknown(), std::move(schedule)};
    workout.SetName(std::move(name));
    return workout;
}

TEST(LinkPlans, WorkoutsGoWithADateEachAndThoseWithARepeatUntilAConditionAreNamedAfterTheOthersWent)
{
    PlansUnit_t f;
    const glo::Time_t day{1'300'000'000};
    const glo::Time_t next{day.GetSeconds() + 86'400};
    fdb::WorkoutData_t workouts;
    workouts.Add(MakeWorkout(L"Tempo", {}, {day, next, glo::Time_t{next.GetSeconds() + 86'400}}),
                 ftx::Sport_t::Running);
    workouts.Add(MakeWorkout(L"Hills", {}, {day}), ftx::Sport_t::Biking);
    // The unit cannot hold this one, so its date must be missing too: the dates below come to 3 +
    // 1, not 5.
    workouts.Add(MakeWorkout(L"Until", glo::MakeAuto<fdb::DurationTime_t>(600), {next}), ftx::Sport_t::Running);
    try {
        f.unit->SendWorkouts(workouts, f.cancel, nullptr);
        ADD_FAILURE() << "the workout that the unit cannot hold is not named";
    } catch (const UnsupportedWorkouts_t& failure) {
        EXPECT_EQ(failure.GetNames(), std::set<std::wstring>{L"Until"});
    }
    EXPECT_EQ(f.Sent(ftx::commands::TransferWorkouts).size(), 2u);
    const std::vector<Record_t> dates = f.Sent(ftx::commands::TransferWorkoutOccurrences);
    ASSERT_EQ(dates.size(), 4u) << "three of Tempo and one of Hills on the same day as Tempo's first";
    const auto occurrence = [](const char* name, glo::Time_t time) {
        return Record_t{992, Bytes_t{}.Field(name, 16).U32(ioa::ToUnitTime(time))};
    };
    // Tempo was added before Hills, so finding Hills first shows that names decide the order, not
    // the order of adding.
    EXPECT_EQ(dates[0], occurrence("Hills", day)) << "in the order of names, then of days";
    EXPECT_EQ(dates[1], occurrence("Tempo", day));
}

TEST(LinkPlans, ReceivedDatesGoToTheWorkoutOfExactlyTheirNameAtNoonOfTheirDay)
{
    PlansUnit_t f;
    const auto workout = [](const wchar_t* name) {
        return Record_t{991, ftx::Workout_t{ftx::WorkoutContent_t{name, ftx::Sport_t::Running, {}}}.Encode().GetData()};
    };
    f.f.unit.StoreWorkouts({workout(L"Tempo"), workout(L"Hills")});
    // 2011-03-13 05:00 UTC in the unit's time.
    const std::uint32_t early = ioa::ToUnitTime(glo::Time_t{1'299'992'400});
    // One date of the four finds a home. "tempo" differs in case, and its later day would show in
    // Tempo's schedule if names were matched loosely. "Nobody" names no stored workout, and Hills
    // matches by name but has 0xFFFFFFFF as its time.
    f.f.unit.StoreWorkoutOccurrences({{992, Bytes_t{}.Field("Tempo", 16).U32(early)},
                                      {992, Bytes_t{}.Field("tempo", 16).U32(early + 86'400)},
                                      {992, Bytes_t{}.Field("Nobody", 16).U32(early)},
                                      {992, Bytes_t{}.Field("Hills", 16).U32(0xFFFFFFFF)}});
    fdb::WorkoutData_t received;
    // Present before the transfer and gone after it: receiving replaces the content of the
    // collection instead of adding to it.
    received.Add(MakeWorkout(L"Old", {}, {}), ftx::Sport_t::Running);
    f.unit->ReceiveWorkouts(received, f.cancel, nullptr);
    ASSERT_EQ(received.GetNames(), (fdb::WorkoutNames_t{L"Hills", L"Tempo"}));
    EXPECT_EQ(received.Find(L"Tempo")->GetSchedule(), fdb::Schedule_t{glo::Time_t(2011, 3, 13)});
    EXPECT_TRUE(received.Find(L"Hills")->GetSchedule().empty()) << "a day that is no time is dropped";
}

TEST(LinkPlans, CoursesAreNumberedByNameAndOnlyThoseWithATrackCountTracks)
{
    PlansUnit_t f;
    const fdb::Course_t withTrack = fdb::testing::MakeSampleCourse(L"A");
    fdb::CourseData_t courses;
    courses.Add(fdb::Course_t{L"B", withTrack.GetLaps(), {}, L"", fdb::Creator_t::Unknown()});
    courses.Add(withTrack, fdb::testing::MakeSampleCoursePoints());
    f.unit->SendCourses(courses, f.cancel, nullptr);
    const std::vector<Record_t> headers = f.Sent(ftx::commands::TransferCourses);
    ASSERT_EQ(headers.size(), 2u);
    // The last value numbers just the courses that have a track. A is course 0 with track 0; B,
    // though added first, is course 1 and has -1 for no track.
    EXPECT_EQ(headers[0].data, ftx::CoursePacket_t(0, L"A", 0).Encode().GetData());
    EXPECT_EQ(headers[1].data, ftx::CoursePacket_t(1, L"B", -1).Encode().GetData());
    const std::vector<Record_t> points = f.Sent(ftx::commands::TransferCoursePoints);
    ASSERT_EQ(points.size(), 2u);
    // The course number is in bytes 12 and 13, low byte first; at() throws if a record is too
    // short to hold it.
    for (const Record_t& point : points)
        EXPECT_EQ(point.data.at(12) | point.data.at(13) << 8, 0) << "the points are those of course 0";
}

TEST(LinkPlans, AReceivedCoursePointNeedsATrackPointOfItsVeryTimeWithAPosition)
{
    PlansUnit_t f;
    constexpr std::uint32_t Start = testing::LinkStart;
    // An unplaced point has 0x7FFFFFFF in both coordinates but keeps its time, so a course point
    // can meet it in time and still be refused for want of a position.
    const auto trackPoint = [](std::uint32_t time, bool placed) {
        Bytes_t bytes;
        if (placed)
            bytes.I32(1 << 20).I32(1 << 21);
        else
            bytes.I32(0x7FFFFFFF).I32(0x7FFFFFFF);
        return Record_t{1065, bytes.U32(time).F32(100).F32(5).U8(0).U8(255).U8(0)};
    };
    const auto lap = [](std::uint16_t course, std::uint16_t index) {
        return Record_t{
            1062,
            Bytes_t{}.U16(course).U16(index).U32(6000).F32(1000).I32(1).I32(2).I32(3).I32(4).U8(0).U8(150).U8(0).U8(
                255)};
    };
    const auto coursePoint = [](const wchar_t* name, std::uint16_t course, std::uint32_t time) {
        return Record_t{1063, ftx::CoursePoint_t{name, course, *ioa::FromUnitTime(time), {}}.Encode().GetData()};
    };
    f.f.unit.StoreCourses({{1061, ftx::CoursePacket_t{0, L"Placed", 0}.Encode().GetData()},
                           {1061, ftx::CoursePacket_t{1, L"Bare", -1}.Encode().GetData()}});
    f.f.unit.StoreCourseLaps({lap(0, 0), lap(1, 0), lap(1, 1)});
    f.f.unit.StoreCourseTracks({{1064, Bytes_t{}.U16(0)},
                                trackPoint(Start, true),
                                trackPoint(Start + 10, false),
                                trackPoint(Start + 20, true)},
                               4);
    // Start and End meet a placed track point at their very second. Later is one second past the
    // last track point, Unplaced meets the point without a position, and Trackless belongs to
    // course 1, which has no track.
    f.f.unit.StoreCoursePoints({coursePoint(L"Start", 0, Start), coursePoint(L"Later", 0, Start + 21),
                                coursePoint(L"Unplaced", 0, Start + 10), coursePoint(L"End", 0, Start + 20),
                                coursePoint(L"Trackless", 1, Start)});
    fdb::CourseData_t received;
    f.unit->ReceiveCourses(received, f.cancel, nullptr);

    const fdb::CourseEntry_t* placed = received.Find(L"Placed");
    ASSERT_NE(placed, nullptr);
    std::vector<std::wstring> names;
    std::ranges::transform(placed->GetPoints(), std::back_inserter(names),
                           [](const fdb::CoursePoint_t& point) { return point.GetName(); });
    EXPECT_EQ(names, (std::vector<std::wstring>{L"Start", L"End"}));
    const fdb::CourseEntry_t* bare = received.Find(L"Bare");
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->GetCourse().GetLaps().size(), 2u);
    EXPECT_FALSE(bare->GetCourse().GetTrack());
    EXPECT_TRUE(bare->GetPoints().empty());
}

TEST(LinkPlans, CalorieBurnDataFollowsTheProfileOnlyToAUnitThatTakesIt)
{
    for (const bool takesIt : {false, true}) {
        SCOPED_TRACE(takesIt);
        // Both units list A1004 with D1004. The second also lists A1013 with D1014, and that pair
        // alone decides whether calorie data is sent.
        std::vector<simunit::Protocol_t> more{{'A', 1004}, {'D', 1004}};
        if (takesIt)
            more.insert(more.end(), {{'A', 1013}, {'D', 1014}});
        PlansUnit_t f{more};
        const fdb::UserProfileData_t profile = fdb::testing::MakeSampleProfile();
        // The profile must hold calorie data, or its absence in the first round would say nothing
        // about the unit's protocols.
        ASSERT_TRUE(profile.GetActivities().HasCalorieBurnData());
        f.unit->SendUserProfile(profile, f.cancel, nullptr);
        // The calorie data follows the profile, so once the unit has read it the profile came first.
        ASSERT_TRUE(f.f.unit.WaitForPacket(takesIt ? 1102 : 993));
        const std::vector<Record_t> packets = f.f.unit.GetPackets();
        EXPECT_EQ(std::ranges::count(packets, 993, &Record_t::id), 1);
        EXPECT_EQ(std::ranges::count(packets, 1102, &Record_t::id), takesIt ? 1 : 0);
    }
}

} // namespace
} // namespace fdx
