/*
 * Checks three layers of a fitness unit on its link: the capabilities that a protocol array gives,
 * the assembly of received runs, laps and tracks into a history, and whole transfers with a Gps_t
 * found over USB. The first two work on values alone. The rest start a simulated unit, let the
 * finder fill a device list and use the Gps_t in it, which is referred to and not owned, so the
 * list has to outlive it. Some then read the packets that reached the unit, to tell whether and
 * how often it was asked.
 */
#include "fdx/link/Gps.h"

#include "fdb/activity/MultisportSession.h"
#include "fdb/course/CourseData.h"
#include "fdb/creator/DeviceSource.h"
#include "fdb/history/History.h"
#include "fdb/workout/collection/WorkoutData.h"
#include "fdx/search/FitnessFinders.h"
#include "fdx/testing/LinkUnit.h"
#include "fdx/testing/LockHeldElsewhere.h"
#include "ftx_link/Channel.h"
#include "glo/Exception.h"
#include "ioa/UnitTime.h"
#include "thr/CancelRequested.h"
#include "tui/MessageBox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

namespace fdx {
namespace {

using testing::LinkStart;

// Stands in for the user during the search by answering Ok to whatever is shown.
struct Silent_t : tui::MessageBoxIntf_t {
    win::Answer_t Show(const std::wstring&, win::Buttons_t, win::Icon_t) override { return win::Answer_t::Ok; }
};

// Splits an entry into its letter and its number, so "A1002" becomes 'A' and 1002, and keeps the
// entries in the order given.
ioa::Protocols_t Parse(std::initializer_list<const char*> entries)
{
    ioa::Protocols_t protocols;
    for (const char* entry : entries)
        protocols.Append({entry[0], static_cast<std::uint16_t>(std::stoi(entry + 1))});
    return protocols;
}

TEST(FitnessCapabilities, FollowTheProtocolArray)
{
    // The arrays are whole examples, and the expected set is exact, so a capability too many fails
    // as well. The last two differ in one entry, D1018 against D304, and that moves the result
    // from {40} to {4, 8}. A1014 followed by D1016 gives nothing, though A1014 with other entries
    // does.
    const struct {
        std::initializer_list<const char*> protocols;
        std::set<int> capabilities;
    } cases[] = {
        {{"A1002", "D1008", "A1003", "D1003", "A1005", "D1005"}, {18}},
        {{"A1014", "A1004", "D1004"}, {20}},
        {{"A1014", "A10", "D1017"}, {37}},
        {{"A906", "D906", "A302", "D311", "D301"}, {4, 8, 19}},
        {{"A1017", "D1002", "A1003", "D1003", "A1005", "D1005", "A1016", "D1016", "A1013", "D1014"}, {35, 39, 41}},
        {{"A1014", "D1016"}, {}},
        {{"A1000", "D1009", "A906", "D1015", "A302", "D311", "D304", "A1006", "D1006", "A1007", "D1007", "A1008",
          "D1012"},
         {4, 8, 19, 25}},
        {{"A1018", "D1006", "A1007", "D1007", "A302", "D311", "D1018", "A1008", "D1012"}, {40}},
        {{"A1018", "D1006", "A1007", "D1007", "A302", "D311", "D304", "A1008", "D1012"}, {4, 8}},
    };
    for (const auto& [protocols, capabilities] : cases) {
        std::set<int> found;
        zdx::FindCapabilities(GetFitnessCapabilityFinders(), Parse(protocols), found);
        EXPECT_EQ(found, capabilities) << *protocols.begin();
    }
}

// The start is an offset in seconds from LinkStart. The cadence of 80 is not marked as that of a
// run or a ride, so the assembly has to place it by the sport.
ftx::Lap_t Lap(std::uint32_t start, ftx::Intensity_t intensity = ftx::Intensity_t::Active)
{
    ftx::Lap_t lap;
    lap.startTime = *ioa::FromUnitTime(LinkStart + start);
    lap.totalTime = glo::TimeSpan_t{60.0};
    lap.intensity = intensity;
    lap.cadence = ftx::Cadence_t{glo::Optional_t<std::uint8_t>{80}};
    return lap;
}

// The first lap's index serves as the track index too: the run of lap 7 looks for its track under
// 7.
fdb::RunWorkout_t Record(std::int32_t first, std::int32_t last, fdb::RunWorkout_t::Multisport_t multisport,
                         std::int32_t program = 0, ftx::Sport_t sport = ftx::Sport_t::Running)
{
    return {.sport = sport,
            .programType = program,
            .multisport = multisport,
            .trackIndex = first,
            .firstLapIndex = first,
            .lastLapIndex = last};
}

TEST(AssembleHistory, GroupsLegsIntoSessionsWithTheirTransitions)
{
    using M = fdb::RunWorkout_t::Multisport_t;
    ftx::History_t received;
    // The first three runs are the legs of one session, closed by LastInSession, and the fourth
    // opens a second session that nothing closes. The other three stand alone: one has its laps
    // reversed, 6 to 5, one is the ride of lap 7, and one needs lap 8, which is erased below.
    received.runs = {Record(0, 1, M::Yes, 32), Record(2, 2, M::Yes, 32), Record(3, 3, M::LastInSession),
                     Record(4, 4, M::Yes),     Record(6, 5, M::No),      Record(7, 7, M::No, 0, ftx::Sport_t::Biking),
                     Record(8, 8, M::No)};
    for (std::uint32_t index = 0; index <= 8; ++index)
        received.laps[static_cast<std::int32_t>(index)] = Lap(index * 100);
    // Lap 1 ends the first leg and lap 2 is the whole of the second, both of program 32. As
    // resting laps they become transitions, which leaves the first leg with lap 0 and the second
    // with no lap.
    received.laps[1] = Lap(100, ftx::Intensity_t::Resting);
    received.laps[2] = Lap(200, ftx::Intensity_t::Resting);
    received.laps.erase(8);
    received.tracks[7] = {{.time = *ioa::FromUnitTime(LinkStart + 700)}, {.time = *ioa::FromUnitTime(LinkStart + 760)}};

    fdb::History_t history;
    AssembleHistory(received, fdb::Creator_t::Unknown(), history);

    ASSERT_EQ(history.Sessions().size(), 2u) << "a leg after the last of a session starts the next";
    const glo::Time_t first = *ioa::FromUnitTime(LinkStart);
    // Sessions, legs and runs are looked up by their start time, so the laps' distinct starts, 100
    // seconds apart, keep them from being confused.
    EXPECT_EQ(history.GetLegs(first).size(), 3u);
    const auto& transitions = history.GetTransitions(first);
    ASSERT_EQ(transitions.size(), 2u) << "the resting last laps of the legs of program 32";
    EXPECT_EQ(transitions.begin()->GetLapNumber(), 1);
    EXPECT_EQ(std::next(transitions.begin())->GetLapNumber(), 2);
    EXPECT_EQ(history.GetLegLaps(first).size(), 1u) << "the first leg keeps one lap of its two";
    EXPECT_TRUE(history.GetLegLaps(*ioa::FromUnitTime(LinkStart + 200)).empty());

    // at() throws for a sport without an entry, so this also requires Running to be present with
    // an empty set of runs.
    EXPECT_TRUE(history.RunsBySport().at(ftx::Sport_t::Running).empty())
        << "a run with reversed laps or a missing lap is left out";
    const auto& biking = history.RunsBySport().at(ftx::Sport_t::Biking);
    ASSERT_EQ(biking.size(), 1u);
    EXPECT_TRUE(biking.begin()->GetTrack().IsPresent());
    const auto& laps = history.GetRunLaps(*ioa::FromUnitTime(LinkStart + 700));
    ASSERT_EQ(laps.size(), 1u);
    // The lap's one cadence of 80 has gone to the bike value because the run is a ride, and the
    // run value stays unset.
    EXPECT_EQ(laps.begin()->GetBikeCadence(), ftx::Cadence_t{glo::Optional_t<std::uint8_t>{80}});
    EXPECT_FALSE(laps.begin()->GetAverageRunCadence().HasValue());
}

TEST(LinkFitnessUnit, ReceivesItsHistoryStampedWithTheUnitAndItsVersion)
{
    testing::LinkUnit_t f{testing::FitnessUnitConfig()};
    f.StoreRuns(2, 15);
    zdx::Devices_t devices;
    Silent_t silent;
    UsbFinder_t{}.Find(devices, silent);
    ASSERT_EQ(devices.size(), 1u);
    auto& unit = dynamic_cast<Gps_t&>(*devices.front());
    EXPECT_TRUE(devices.front()->HasAnyCapability({zdx::CapUnitId}));
    EXPECT_TRUE(unit.HasCapability(zdx::CapReceiveHistory));
    EXPECT_TRUE(unit.HasCapability(zdx::CapWorkouts));
    EXPECT_TRUE(unit.HasCapability(zdx::CapCourses));

    fdb::History_t history;
    thr::AbortSignaledFunctor_t cancel;
    unit.ReceiveFitnessData(history, cancel, nullptr);
    const auto& runs = history.RunsBySport().at(ftx::Sport_t::Running);
    ASSERT_EQ(runs.size(), 2u);
    // The cast gives null if the runs were stamped with another kind of source, so it is asserted
    // before the unit's id and version are read.
    const auto* source = dynamic_cast<const fdb::DeviceSource_t*>(&runs.begin()->GetCreator().GetSource());
    ASSERT_NE(source, nullptr);
    // This id is above the signed 32-bit maximum of 2147483647, so it must stay unsigned all the
    // way.
    EXPECT_EQ(source->GetUnitId(), 3456789012u);
    EXPECT_EQ(source->GetProductId(), 484);
    EXPECT_EQ(source->GetVersion().versionMajor, 2);
    EXPECT_EQ(source->GetVersion().versionMinor, 60);
    EXPECT_EQ(history.GetRunLaps(*runs.begin()->GetStartTime()).size(), 2u);
    EXPECT_TRUE(runs.begin()->GetTrack().IsPresent());
}

/// The limits are the unit's to give, whichever question comes first, and are asked of it once.
TEST(LinkFitnessUnit, AsksItsLimitsOnceWhateverQuestionComesFirst)
{
    testing::LinkUnit_t f{testing::FitnessUnitConfig()};
    // Of these values, the 20 must turn up in the text for workouts, and the 50 of the next reply
    // in the text for courses.
    f.unit.Reply(ftx::commands::TransferWorkoutLimits, {{994, simunit::Bytes_t{}.U32(100).U32(20).U32(400)}});
    f.unit.Reply(ftx::commands::TransferCourseLimits,
                 {{1066, simunit::Bytes_t{}.U32(50).U32(1000).U32(200).U32(20000)}});
    zdx::Devices_t devices;
    Silent_t silent;
    UsbFinder_t{}.Find(devices, silent);
    ASSERT_EQ(devices.size(), 1u);
    auto& unit = dynamic_cast<Gps_t&>(*devices.front());

    EXPECT_EQ(unit.DescribeWorkoutLimits({}),
              L"Your device can store 20 unscheduled workouts. Select up to 20 workouts below to send to your device.");
    EXPECT_EQ(unit.DescribeCourseLimits({}, {}),
              L"Please make sure that the courses are taking up less than 100 percent of the space available on the "
              L"device. Select up to 50 courses below to send to your device.");
    EXPECT_EQ(unit.WorkoutLimitValue({}, {}), 0.0);
    EXPECT_EQ(unit.CourseLimitValue({}, {}), 0.0);
    // Counts the packets with id 10 whose first two bytes, low byte first, make up the command.
    // The size is tested before the bytes are read, as a packet may be shorter.
    const auto asked = [&](std::uint16_t command) {
        const std::vector<simunit::Record_t> packets = f.unit.GetPackets();
        return std::count_if(packets.begin(), packets.end(), [&](const simunit::Record_t& packet) {
            return packet.id == 10 && packet.data.size() >= 2 && (packet.data[0] | packet.data[1] << 8) == command;
        });
    };
    // Each kind of limit was needed by two calls above, a description and a value, so a count of 1
    // shows that the answer was kept.
    EXPECT_EQ(asked(ftx::commands::TransferWorkoutLimits), 1);
    EXPECT_EQ(asked(ftx::commands::TransferCourseLimits), 1);
}

/// The limits are the unit's whatever the transfer that first needs them is doing: a cancel of that transfer is
/// heard by the transfer, not by the short question of the limits.
TEST(LinkFitnessUnit, AsksItsLimitsEvenWhenTheTransferThatNeedsThemIsCancelled)
{
    testing::LinkUnit_t f{testing::FitnessUnitConfig()};
    f.unit.Reply(ftx::commands::TransferWorkoutLimits, {{994, simunit::Bytes_t{}.U32(100).U32(20).U32(400)}});
    zdx::Devices_t devices;
    Silent_t silent;
    UsbFinder_t{}.Find(devices, silent);
    ASSERT_EQ(devices.size(), 1u);
    auto& unit = dynamic_cast<Gps_t&>(*devices.front());
    // Cancelled before the first question is asked. The text below can quote 20 only if the limits
    // were still fetched from the unit, so a fit that was merely assumed would not pass.
    thr::CancelRequestedFunctor_t cancelled;
    cancelled.RequestCancel();
    EXPECT_TRUE(unit.WorkoutFitsLimits({}, cancelled, nullptr));
    EXPECT_EQ(unit.DescribeWorkoutLimits({}),
              L"Your device can store 20 unscheduled workouts. Select up to 20 workouts below to send to your device.");
}

// Looks for command 450 in a packet with id 10: its bytes are 0xC2 and 0x01, and 194 | 1 << 8 is
// 450.
bool AskedForRuns(const simunit::Unit_t& unit)
{
    const std::vector<simunit::Record_t> packets = unit.GetPackets();
    return std::any_of(packets.begin(), packets.end(), [](const simunit::Record_t& packet) {
        return packet.id == 10 && packet.data.size() >= 2 && (packet.data[0] | packet.data[1] << 8) == 450;
    });
}

TEST(LinkFitnessUnit, WaitsForTheLockOfATransferWithTheUnitsFiles)
{
    testing::LinkUnit_t f{testing::FitnessUnitConfig()};
    f.StoreRuns(1, 15);
    zdx::Devices_t devices;
    Silent_t silent;
    UsbFinder_t{}.Find(devices, silent);
    ASSERT_EQ(devices.size(), 1u);
    auto& unit = dynamic_cast<Gps_t&>(*devices.front());

    // The name that the files' transfer of this unit takes.
    testing::LockHeldElsewhere_t files{L"VelmorFitnessData3456789012"};

    thr::AbortSignaledFunctor_t cancel;
    // The cancel has to come from another thread, because the receive below blocks this one while
    // the lock is held elsewhere.
    std::thread cancelling{[&cancel] {
        std::this_thread::sleep_for(std::chrono::milliseconds{100});
        cancel.RequestCancel();
    }};
    fdb::History_t history;
    EXPECT_THROW(unit.ReceiveFitnessData(history, cancel, nullptr), glo::Terminate_t);
    cancelling.join();
    EXPECT_FALSE(AskedForRuns(f.unit)) << "a cancel while waiting asks nothing of the unit";

    std::atomic<bool> done = false;
    // A second functor is needed, since the first stays cancelled and would end this receive as
    // well.
    thr::AbortSignaledFunctor_t going;
    std::thread receiving{[&] {
        unit.ReceiveFitnessData(history, going, nullptr);
        done = true;
    }};
    // Gives the receive time to reach the lock. It must be neither finished nor have asked for
    // runs, which shows that the lock is taken before the unit is spoken to.
    std::this_thread::sleep_for(std::chrono::milliseconds{300});
    EXPECT_FALSE(done);
    EXPECT_FALSE(AskedForRuns(f.unit));
    files.Release();
    // The history belongs to the receiving thread until this join, so it is not read before.
    receiving.join();
    EXPECT_EQ(history.RunsBySport().at(ftx::Sport_t::Running).size(), 1u);
}

TEST(LinkFitnessUnit, PulledOutFailsAsACommunicationError)
{
    testing::LinkUnit_t f{testing::FitnessUnitConfig()};
    zdx::Devices_t devices;
    Silent_t silent;
    UsbFinder_t{}.Find(devices, silent);
    ASSERT_EQ(devices.size(), 1u);
    // Pulled out after the search, so the device object exists and the failure arises in the
    // transfer. It must be a communication error and not the Terminate_t of a cancel.
    f.Unplug();
    fdb::History_t history;
    thr::AbortSignaledFunctor_t cancel;
    EXPECT_THROW(dynamic_cast<Gps_t&>(*devices.front()).ReceiveFitnessData(history, cancel, nullptr),
                 glo::CommunicationsError_t);
}

} // namespace
} // namespace fdx
