/*
 * The tests run a Channel_t against a simulated unit and compare both directions: the bytes that
 * the unit got, and the values that the channel made from records stored in the unit. SerialUnit_t
 * sets up a unit, link and channel on a serial line, and LinkedUnit_t does so on serial or USB. A
 * test stores or sets replies first, then calls the channel, then looks at the unit's batches or
 * packets. Opening the channel already sends packets, so tests that count traffic note the number
 * of packets beforehand. Some tests use the packet types alone, with no link.
 */
#include "ftx_link/ActivityPackets.h"
#include "ftx_link/Channel.h"
#include "ftx_link/FitnessPackets.h"

#include "glo/Encoding.h"
#include "glo/Exception.h"
#include "ioa/UnitTime.h"
#include "iol/Exception.h"
#include "ios/SerialLink.h"
#include "iou/UsbLink.h"
#include "iou/testing/SocketBus.h"
#include "simunit/Unit.h"
#include "thr/CancelRequested.h"
#include "thr/PhasedProgress.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace ftx {
namespace {

using simunit::Bytes_t;
using simunit::Protocol_t;
using simunit::Record_t;

constexpr std::uint32_t Start = 1000000000;

// What the unit says it supports. A D entry belongs to the A entry before it: D1004 after A1004
// makes the channel use that profile layout, and the profile test lists D1016 there instead.
std::vector<Protocol_t> CourseProtocols()
{
    return {{'T', 1},   {'A', 10},   {'A', 1018}, {'D', 1006}, {'A', 1007}, {'D', 1007}, {'A', 302},
            {'D', 311}, {'D', 1018}, {'A', 1008}, {'D', 1012}, {'A', 1004}, {'D', 1004}};
}

// The members are initialised in the order of their declaration, and each needs the ones before
// it: the path comes from the running unit, the link opens the path, and the channel talks over
// the link. Destruction runs the other way, so the channel goes before its link. Keep the order
// when adding members.
struct SerialUnit_t {
    explicit SerialUnit_t(std::vector<Protocol_t> protocols = CourseProtocols())
        : unit(simunit::Config_t{.protocols = std::move(protocols)}),
          path(unit.ServeSerial()),
          link(cancel, glo::FromUtf8(path)),
          channel(link)
    {
    }

    simunit::Unit_t unit;
    std::string path;
    thr::AbortSignaledFunctor_t cancel;
    ios::SerialLink_t link;
    Channel_t channel;
};

Trackpoint_t Point(std::uint32_t second, double latitude, double longitude)
{
    Trackpoint_t point;
    point.time = *ioa::FromUnitTime(Start + second);
    point.position = geo::Position_t::FromDegrees(latitude, longitude);
    return point;
}

// Makes a course whose points lie ten seconds and 0.001 degrees of latitude apart on one meridian,
// which is about 111.2 metres a step. The index serves as the number of the course and of its
// track. With no points the track stays empty, but there is still one lap.
CourseItem_t Course(std::int32_t index, std::size_t points)
{
    CourseItem_t course;
    course.header = CoursePacket_t{index, L"Ridge", index};
    course.laps[0] = fdb::CourseLapValues_t{.totalTime = glo::TimeSpan_t{12.345}, .distance = 2000};
    for (std::size_t at = 0; at < points; ++at)
        course.track.push_back(Point(static_cast<std::uint32_t>(at * 10), 47.0 + at * 0.001, 8.0));
    return course;
}

TEST(Courses, GoOverTheSerialLineInBlocksThatFitAFrame)
{
    SerialUnit_t f;
    Courses_t courses{{0, Course(0, 25)}};
    thr::PhasedProgress_t<Phase_t> progress;
    f.channel.SendCourses(courses, &progress);
    // The batches arrive in a fixed order that the indexes below rely on: courses, laps, tracks,
    // course points.
    ASSERT_TRUE(f.unit.WaitForReceived(4));
    const auto batches = f.unit.GetReceived();
    EXPECT_EQ(batches[0].completeCommand, commands::TransferCourses);
    // The course record is two numbers of 2 bytes, a name of 16 and the track's number of 2: 22
    // bytes.
    EXPECT_EQ(batches[0].records.at(0).data.size(), 22u);
    // The lap's time goes in hundredths, cut.
    EXPECT_EQ(batches[1].records.at(0).data, (Bytes_t{}
                                                  .U16(0)
                                                  .U16(0)
                                                  .U32(1234)
                                                  .F32(2000)
                                                  .I32(0x7FFFFFFF)
                                                  .I32(0x7FFFFFFF)
                                                  .I32(0x7FFFFFFF)
                                                  .I32(0x7FFFFFFF)
                                                  .U8(0)
                                                  .U8(0)
                                                  .U8(0)
                                                  .U8(255)
                                                  .bytes));
    const auto& track = batches[2];
    // The announced count is of points, not of packets: one track header and 25 points make 26,
    // although only four records follow, the header and three blocks.
    EXPECT_EQ(track.announced, 26);
    ASSERT_EQ(track.records.size(), 4u);
    EXPECT_EQ(track.records[0].id, CourseTrackHeaderId);
    std::vector<std::uint8_t> counts;
    for (std::size_t at = 1; at < track.records.size(); ++at) {
        EXPECT_EQ(track.records[at].id, SentTrackpointsId);
        // The first byte of a block is its number of points, which is enough to read the count
        // here because a block holds ten at most.
        counts.push_back(track.records[at].data[0]);
    }
    EXPECT_EQ(counts, (std::vector<std::uint8_t>{10, 10, 5}));
    EXPECT_EQ(batches[3].completeCommand, commands::TransferCoursePoints);
    EXPECT_EQ(progress.GetCurrent(), 0u); // no course points
}

TEST(Courses, AreReceivedAndKeptOnlyWithALap)
{
    SerialUnit_t f;
    const auto header = [](std::uint16_t index, std::uint16_t track) {
        return Record_t{1061, Bytes_t{}.U16(index).U16(0).Field("Ridge", 16).U16(track)};
    };
    const auto lap = [](std::uint16_t course) {
        return Record_t{
            1062,
            Bytes_t{}.U16(course).U16(0).U32(6000).F32(1000).I32(1).I32(2).I32(3).I32(4).U8(0).U8(150).U8(0).U8(255)};
    };
    Bytes_t point;
    point.I32(1).I32(2).U32(Start).F32(1.0e25f).F32(5).U8(0).U8(255).U8(0);
    // Course 1 gets no lap and is dropped. Lap 7 names a course that was not sent, and makes none.
    // Only course 0 has both and remains.
    f.unit.Store(commands::TransferCourses, {header(0, 0), header(1, 1)});
    f.unit.Store(commands::TransferCourseLaps, {lap(0), lap(7)});
    // Points come in as single records, though the channel sends them in blocks. Both follow the
    // header of track 0 and so join that track, even with equal times.
    f.unit.Store(commands::TransferCourseTracks, {{1064, Bytes_t{}.U16(0)}, {1065, point}, {1065, point}});
    f.unit.Store(commands::TransferCoursePoints, {});
    Courses_t courses;
    f.channel.ReceiveCourses(courses);
    ASSERT_EQ(courses.size(), 1u);
    EXPECT_EQ(courses.at(0).header.GetName(), L"Ridge");
    EXPECT_EQ(courses.at(0).track.size(), 2u);
    // The lap carries 0 as its average heart rate, which is read as absent, while the maximum of
    // 150 is kept.
    EXPECT_FALSE(courses.at(0).laps.at(0).averageHeartRate.IsPresent());
    EXPECT_EQ(courses.at(0).laps.at(0).maximumHeartRate, glo::Optional_t<std::uint8_t>{150});
}

// An empty answer to the first command ends the transfer: laps, tracks and course points are not
// asked for.
TEST(Courses, AUnitWithoutCoursesIsAskedForNothingMore)
{
    SerialUnit_t f;
    const std::size_t identification = f.unit.GetPackets().size();
    f.unit.Store(commands::TransferCourses, {});
    Courses_t courses;
    f.channel.ReceiveCourses(courses);
    EXPECT_TRUE(courses.empty());
    std::vector<std::uint16_t> commandsSent;
    const auto packets = f.unit.GetPackets();
    for (std::size_t at = identification; at < packets.size(); ++at) {
        // A packet of id 10 carries a command as two bytes, low byte first: 0xA5 and 0x02 give 165
        // + 512 = 677.
        if (packets[at].id == 10)
            commandsSent.push_back(static_cast<std::uint16_t>(packets[at].data.at(0) | packets[at].data.at(1) << 8));
    }
    EXPECT_EQ(commandsSent, std::vector<std::uint16_t>{commands::TransferCourses});
}

TEST(Courses, ATrackGetsItsDistancesOnceAndInOrder)
{
    CourseItem_t course = Course(0, 4);
    // This point loses its position but has a heart rate, unlike the pause added below, which has
    // neither.
    course.track[1].position.Reset(); // measured between its neighbours
    course.track[1].heartRate = 140;
    // The copy stands at the same time and place as its original, so it must add no distance: both
    // come out at about 222.4.
    course.track.insert(course.track.begin() + 2, course.track[2]); // two points at one time
    Trackpoint_t pause;
    pause.time = course.track.back().time;
    course.track.push_back(pause);
    const auto sent = Channel_t::PrepareCourseTrack(course);
    ASSERT_EQ(sent.size(), course.track.size());
    // The last entry, the pause, is left out here and checked by itself below.
    for (std::size_t at = 0; at + 1 < sent.size(); ++at)
        EXPECT_EQ(sent[at].time, course.track[at].time);
    EXPECT_EQ(sent[0].distance, glo::Optional_t<float>{0.0f});
    // The point has no position of its own. It gets the value midway between its neighbours at 0
    // and 222.4 metres.
    EXPECT_NEAR(*sent[1].distance, 111.2, 1);
    EXPECT_NEAR(*sent[2].distance, 222.4, 1);
    EXPECT_NEAR(*sent[3].distance, 222.4, 1);
    EXPECT_NEAR(*sent[4].distance, 333.6, 1);
    EXPECT_FALSE(sent.back().distance.IsPresent()); // a pause goes as it is

    // When the points say that a sensor was present, the track comes back unchanged, without
    // computed distances.
    for (auto& point : course.track)
        point.sensor = Trackpoint_t::Sensor_t::Present;
    EXPECT_EQ(Channel_t::PrepareCourseTrack(course), course.track);
}

TEST(Courses, MoreThanATransferCanCountIsRefusedBeforeAnythingIsSent)
{
    SerialUnit_t f;
    const std::size_t identification = f.unit.GetPackets().size();
    Courses_t courses{{0, Course(0, 0)}};
    // Keys 0 to 65535 make 65536 laps, one more than a 16-bit count can hold. The course itself
    // could be sent, so the laps have to be counted before the first packet goes out.
    for (std::int32_t lap = 0; lap < 65536; ++lap)
        courses.at(0).laps[lap] = {};
    EXPECT_THROW(f.channel.SendCourses(courses), glo::OutOfRange_t);

    // The workouts would go, and then their schedule could not be counted.
    Schedule_t schedule;
    // Each date differs, so that the set keeps all 65536 occurrences of the one workout.
    for (std::uint32_t date = 0; date < 65536; ++date)
        schedule.insert(WorkoutOccurrence_t{L"Hills", date});
    EXPECT_THROW(
        f.channel.SendWorkouts(Workouts_t{Workout_t{WorkoutContent_t{L"Hills", Sport_t::Running, {}}}}, schedule),
        glo::OutOfRange_t);
    EXPECT_THROW(f.channel.SendActivityGoals(std::vector<ActivityGoal_t>(65536)), glo::OutOfRange_t);
    EXPECT_FALSE(f.unit.WaitForReceived(1, 100));
    // No finished batch is not enough: a transfer that was begun and then given up would still
    // show as additional packets.
    EXPECT_EQ(f.unit.GetPackets().size(), identification);
}

TEST(Packets, HaveTheSizesUnitsExpect)
{
    EXPECT_EQ(Workout_t{}.Encode().GetData().size(), 661u);
    EXPECT_EQ(UserProfilePacket_t{}.Encode().GetData().size(), UserProfilePacket_t::Size);
    EXPECT_EQ(D1016UserProfilePacket_t{}.Encode().GetData().size(), D1016UserProfilePacket_t::Size);
    // An entry takes four bytes, so 252 bytes hold 63 entries over all the lists.
    EXPECT_EQ(D1014CalorieBurnData_t{}.Encode().GetData().size(), 252u);
    EXPECT_EQ(WorkoutOccurrence_t{}.Encode().GetData().size(), 20u);
    // 1 + 1 + 2 + 4 + 4 + 12 + 4 + 4 = 32 bytes, the layout that the recurrence test below writes
    // field by field.
    EXPECT_EQ(D1017ActivityGoal_t{}.Encode().GetData().size(), 32u);
}

TEST(Packets, ProfilesRoundTripAndRefuseAThirdGender)
{
    UserProfile_t profile = MakeDefaultProfile();
    profile.weight = 70;
    profile.activities[1].restingHeartRate = 48;
    profile.activities[2].speedZones[3].name = L"Tempo";
    profile.timeStamp = *ioa::FromUnitTime(Start);
    D1016UserProfilePacket_t read;
    read.Decode(D1016UserProfilePacket_t{profile}.Encode());
    // Decoding gives the first two activities their sports by position, so the expected profile is
    // set to Running and Biking before the comparison.
    profile.activities[0].sport = Sport_t::Running;
    profile.activities[1].sport = Sport_t::Biking;
    EXPECT_EQ(read.GetProfile(), profile);

    auto bytes = UserProfilePacket_t{}.Encode().GetData();
    // In this layout byte 812 holds the gender. The rest stays as Encode wrote it, so the value 2
    // alone causes the refusal.
    bytes[812] = 2;
    UserProfilePacket_t d1004;
    EXPECT_THROW(d1004.Decode(iol::Frame_t{993, bytes}), iol::BadFrame_t);
}

// One number carries both the kind of recurrence and a count of days: 1 is daily, 2 means every
// two days and is kept as that number, and 400 is weekly. 366 lies between the day counts and the
// weekly code and is refused.
TEST(Packets, GoalRecurrencesFollowTheirCodes)
{
    using Recurrence_t = ActivityGoal_t::RecurrenceCode_t;
    const auto decode = [](std::uint16_t code) {
        D1017ActivityGoal_t goal;
        goal.Decode(
            iol::Frame_t{1509, Bytes_t{}.U8(0).U8(0).U16(code).U32(Start).U32(0).Field("Km", 12).U32(1).U32(0)});
        return goal.GetGoal();
    };
    EXPECT_EQ(decode(1).recurrence, Recurrence_t::Daily);
    EXPECT_EQ(decode(2).recurrenceDays, glo::Optional_t<std::uint16_t>{2});
    EXPECT_EQ(decode(400).recurrence, Recurrence_t::Weekly);
    EXPECT_THROW(decode(366), iol::BadFrame_t);
}

TEST(Workouts, GoWithTheirScheduleAndComeBackWithoutRepeats)
{
    SerialUnit_t f;
    const Workout_t hills{WorkoutContent_t{L"Hills", Sport_t::Running, {}}};
    Workouts_t workouts{hills};
    Schedule_t schedule{WorkoutOccurrence_t{L"Hills", 100}, WorkoutOccurrence_t{L"Hills", 50}};
    f.channel.SendWorkouts(workouts, schedule);
    ASSERT_TRUE(f.unit.WaitForReceived(2));
    const auto batches = f.unit.GetReceived();
    EXPECT_EQ(batches[0].records.at(0).data, hills.Encode().GetData());
    EXPECT_EQ(batches[1].records.size(), 2u);
    EXPECT_EQ(batches[1].completeCommand, commands::TransferWorkoutOccurrences);

    const auto workout = hills.Encode().GetData();
    // The unit offers the same workout twice, and the result holds it once.
    f.unit.Store(commands::TransferWorkouts, {{991, workout}, {991, workout}});
    f.unit.Store(commands::TransferWorkoutOccurrences, {{992, Bytes_t{}.Field("Hills", 16).U32(0)}});
    Workouts_t received;
    Schedule_t plan;
    f.channel.ReceiveWorkouts(received, plan);
    EXPECT_EQ(received.size(), 1u);
    // A date of 0 is an ordinary value: the occurrence is kept, not taken as missing.
    EXPECT_EQ(plan.begin()->GetDate(), 0u);

    // An occurrence needs 20 bytes, a name of 16 and a date of 4, so one byte cannot be decoded.
    f.unit.Store(commands::TransferWorkoutOccurrences, {{992, Bytes_t{}.U8(1)}});
    f.link.defaultTimeout = 200;
    EXPECT_THROW(f.channel.ReceiveWorkouts(received, plan), iol::BadFrame_t);
    // Both containers still held the results of the earlier call. A receive that fails leaves them
    // empty, with neither old nor partial data.
    EXPECT_TRUE(received.empty());
    EXPECT_TRUE(plan.empty());
}

TEST(Profile, TakesTheLayoutThatTheUnitLists)
{
    SerialUnit_t d1004;
    UserProfile_t profile = MakeDefaultProfile();
    profile.weight = 64;
    d1004.unit.StoreProfile({993, UserProfilePacket_t{profile}.Encode().GetData()});
    EXPECT_EQ(d1004.channel.ReceiveUserProfile().weight, 64);
    d1004.channel.SendUserProfile(profile);
    // The two layouts differ in size, so the size of the last packet shows which one the channel
    // chose.
    EXPECT_EQ(d1004.unit.GetPackets().back().data.size(), UserProfilePacket_t::Size);

    // The same call with the same profile now sends the other layout, because this unit lists
    // D1016 after A1004.
    SerialUnit_t d1016{{{'T', 1}, {'A', 10}, {'A', 1004}, {'D', 1016}}};
    d1016.channel.SendUserProfile(profile);
    EXPECT_EQ(d1016.unit.GetPackets().back().data.size(), D1016UserProfilePacket_t::Size);
}

/// Each phase that a transfer set and the steps that it advanced in it, as "phase/total+steps".
class StepsSeen_t : public thr::PhasedProgress_t<Phase_t> {
public:
    void SetPhase(Phase_t phase, std::uint32_t total) override
    {
        // A phase must be set before the first Advance, which appends to the last entry. Amounts
        // follow each other without a separator: phase 26 with a total of 3 and three steps of 1
        // reads "26/3+111".
        thr::PhasedProgress_t<Phase_t>::SetPhase(phase, total);
        seen.push_back(std::to_string(static_cast<int>(phase)) + "/" + std::to_string(total) + "+");
    }
    void Advance(std::uint32_t amount) override
    {
        thr::PhasedProgress_t<Phase_t>::Advance(amount);
        seen.back() += std::to_string(amount);
    }

    std::vector<std::string> seen;
};

Record_t RecordOf(const iol::Packet_t& packet)
{
    const iol::Frame_t frame = packet.Encode();
    return {frame.GetId(), frame.GetData()};
}

Record_t Command(std::uint16_t command)
{
    return {10, Bytes_t{}.U16(command)};
}

/// A unit on the serial line or on the USB, with the channel to it.
struct LinkedUnit_t {
    explicit LinkedUnit_t(bool usb) : unit(simunit::Config_t{.protocols = CourseProtocols()})
    {
        if (usb) {
            // The unit has to be plugged in and served before the link opens the path, and the
            // channel comes last because it talks to the unit at once.
            const auto end = bus->Plug(UsbPath);
            unit.ServeUsb(end.interruptSocket, end.bulkSocket);
            link = std::make_unique<iou::UsbLink_t>(cancel, UsbPath);
        } else {
            link = std::make_unique<ios::SerialLink_t>(cancel, glo::FromUtf8(unit.ServeSerial()));
        }
        link->defaultTimeout = 1000;
        channel = std::make_unique<Channel_t>(*link);
    }

    /// What the host sent from the first packet that is `first` on, once the unit has `count` packets from there or
    /// five seconds went by: the USB delivers what the host wrote a little later.
    std::vector<Record_t> SentFrom(const Record_t& first, std::size_t count) const
    {
        // Polls every 10 ms, at most 500 times, which gives the five seconds. While the first
        // packet has not arrived, the search yields the end and a length of 0, so the wait goes
        // on. When the time is up, whatever is there is returned, perhaps nothing, so callers must
        // check the size.
        for (int wait = 0;; ++wait) {
            const auto packets = unit.GetPackets();
            const auto from = std::ranges::find(packets, first);
            if (wait == 500 || packets.end() - from >= static_cast<std::ptrdiff_t>(count))
                return {from, packets.end()};
            std::this_thread::sleep_for(std::chrono::milliseconds{10});
        }
    }

    static constexpr const char* UsbPath = "/dev/bus/usb/004/002";
    // The order matters for destruction, which runs from the bottom up: the channel goes before
    // the link that it uses, the link before the cancel functor and the unit, and the bus last.
    iou::testing::InstalledSocketBus_t bus;
    simunit::Unit_t unit;
    thr::AbortSignaledFunctor_t cancel;
    std::unique_ptr<iol::Link_t> link;
    std::unique_ptr<Channel_t> channel;
};

TEST(FitnessTransfers, LimitsGoalsCalorieBurnAndTheFitnessCommandGoAsTheUnitsExpectOnEitherLink)
{
    for (const bool usb : {false, true}) {
        SCOPED_TRACE(usb ? "USB" : "serial");
        LinkedUnit_t f{usb};
        // The answers are set before the commands are sent, because each limits call waits for its
        // own.
        f.unit.Reply(commands::TransferWorkoutLimits, {{994, Bytes_t{}.U32(100).U32(20).U32(400)}});
        f.unit.Reply(commands::TransferCourseLimits, {{1066, Bytes_t{}.U32(50).U32(1000).U32(200).U32(20000)}});

        // The command wants no answer: the limits asked next are the unit's answer to their own command.
        f.channel->SendFitnessCommand();
        StepsSeen_t progress;
        const WorkoutLimits_t workouts = f.channel->GetWorkoutLimits(&progress);
        EXPECT_EQ(workouts, (WorkoutLimits_t{100, 20, 400}));
        EXPECT_EQ(f.channel->GetCourseLimits(&progress), (CourseLimits_t{50, 1000, 200, 20000}));

        std::vector<ActivityGoal_t> goals(3);
        // The first goal gets only a start date, so its other fields show what unset values are
        // sent as: an absent end date becomes 0.
        for (ActivityGoal_t& goal : goals)
            goal.startDate = *ioa::FromUnitTime(Start);
        goals[1].name = L"Ten k";
        // These choices go out as codes, seen in the second expected goal: 255 for all sports, 3
        // for calories and 401 for monthly.
        goals[1].sport = ActivityGoal_t::Sport_t::All;
        goals[1].measure = ActivityGoal_t::Measure_t::Calories;
        goals[1].recurrence = ActivityGoal_t::RecurrenceCode_t::Monthly;
        goals[1].endDate = *ioa::FromUnitTime(Start + 86'400);
        goals[2].target = 42195;
        goals[2].current = 1000;
        f.channel->SendActivityGoals(goals, &progress);
        CalorieBurnData_t burn;
        Bytes_t burnBytes;
        for (std::size_t list = 0; list < burn.lists.size(); ++list) {
            for (std::size_t entry = 0; entry < CalorieBurnData_t::EntryCount; ++entry) {
                // Totals differ between all entries, so that a swapped list or entry would show.
                // List 1, entry 2 gets the total 1003, the low heart rate 102 and the fat value 2.
                const auto total = static_cast<std::uint16_t>(1000 * list + entry + 1);
                const auto low = static_cast<std::uint8_t>(100 + entry);
                const auto fat = static_cast<std::uint8_t>(list + 1);
                burn.lists[list][entry] = {.total = total, .lowHeartRate = low, .fat = fat};
                burnBytes.U16(total).U8(low).U8(fat);
            }
        }
        f.channel->SendCalorieBurnData(burn);

        // Only the calls that were given the progress appear: the two limits with one step each
        // and the goals with one step a goal.
        EXPECT_EQ(progress.seen, (std::vector<std::string>{"20/1+1", "21/1+1", "26/3+111"}));
        // The goals are announced by a count of 3, and the calorie data follows the third
        // directly, with no completion packet between them.
        const std::vector<Record_t> expected{
            Command(677),
            Command(454),
            Command(565),
            RecordOf(ioa::RecordsPacket_t{3}),
            // Written as the units lay them out, not by the packets' own code.
            {1509, Bytes_t{}.U8(0).U8(0).U16(0).U32(Start).U32(0).Field("", 12).U32(0).U32(0)},
            {1509, Bytes_t{}.U8(255).U8(3).U16(401).U32(Start).U32(Start + 86'400).Field("Ten k", 12).U32(0).U32(0)},
            {1509, Bytes_t{}.U8(0).U8(0).U16(0).U32(Start).U32(0).Field("", 12).U32(42195).U32(1000)},
            {1102, burnBytes}};
        // Starting at the fitness command leaves out what was sent while the channel was opened.
        const std::vector<Record_t> sent = f.SentFrom(Command(677), expected.size());
        ASSERT_EQ(sent.size(), expected.size());
        for (std::size_t at = 0; at < sent.size(); ++at)
            EXPECT_EQ(sent[at], expected[at]) << "packet " << at << " of id " << sent[at].id;
    }
}

} // namespace
} // namespace ftx
