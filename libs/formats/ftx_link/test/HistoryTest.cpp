/*
 * Tests how a unit's runs, laps and tracks are received, and how single activity packets decode.
 * The History tests load records into a simulated unit on a socket-backed USB bus and let a real
 * link and channel fetch them. The ActivityPackets tests hand frames straight to the packet
 * classes, with no unit involved. The helpers at the top build records byte by byte in wire order,
 * so their field order and widths must match the packets under test.
 */
#include "ftx_link/ActivityPackets.h"
#include "ftx_link/Channel.h"

#include "glo/Exception.h"
#include "ioa/UnitTime.h"
#include "iol/Exception.h"
#include "iou/UsbLink.h"
#include "iou/testing/SocketBus.h"
#include "simunit/Unit.h"
#include "thr/CancelRequested.h"
#include "thr/PhasedProgress.h"

#include <gtest/gtest.h>

#include <cmath>

namespace ftx {
namespace {

using simunit::Bytes_t;
using simunit::Protocol_t;
using simunit::Record_t;

// The fixture plugs the unit in under this path and the links open the same one.
constexpr const char* Path = "/dev/bus/usb/004/001";
constexpr std::uint32_t Start = 1000000000; // unit time

// A data type belongs to the protocol entry before it: runs as D1009, laps as D1015, and tracks
// with D311 headers and D304 points.
std::vector<Protocol_t> D1009Protocols()
{
    return {{'A', 10}, {'A', 1000}, {'D', 1009}, {'A', 906}, {'D', 1015}, {'A', 302}, {'D', 311}, {'D', 304}};
}

// The sport is fixed at 1, biking. The 600 seconds and 5000 of distance become quick workout
// results only if the program has the bit 0x04.
Record_t D1009Run(std::uint16_t track, std::uint16_t first, std::uint16_t last, std::uint8_t program = 0)
{
    return {990, Bytes_t{}.U16(track).U16(first).U16(last).U8(1).U8(program).U8(0).U8(0).U16(0).U32(600).F32(5000)};
}

// Laps follow each other without a gap: 60000 hundredths are 600 seconds, the distance between two
// start times. The begin position holds the no-position marker and the end position is real. A fat
// value of 0xFFFF means none, while 0 is a real value.
Record_t D1015Lap(std::uint16_t index, std::uint16_t fat = 0xFFFF)
{
    return {149, Bytes_t{}
                     .U16(index)
                     .U16(0)
                     .U32(Start + 600u * index)
                     .U32(60000)
                     .F32(1000)
                     .F32(4.5f)
                     .I32(0x7FFFFFFF)
                     .I32(0x7FFFFFFF)
                     .I32(100)
                     .I32(200)
                     .U16(50)
                     .U8(140)
                     .U8(0)
                     .U8(0)
                     .U8(85)
                     .U8(2)
                     .U8(0)
                     .U16(0)
                     .U16(fat)};
}

// Appends one point of 23 bytes. The distance 1.0e25 marks a missing value, and a sensor byte of 2
// must read as present, like any other that is not 0. The bytes are taken by value and returned,
// so calls can be chained.
Bytes_t D304(Bytes_t bytes, std::uint32_t time, std::uint8_t heartRate = 0)
{
    return bytes.I32(1000).I32(2000).U32(time).F32(12.5f).F32(1.0e25f).U8(heartRate).U8(255).U8(2);
}

// A block of points one second apart, with their number in front. In a block each point has one
// more byte than a single D304 point, hence the extra zero.
Record_t D1018(std::uint32_t first, std::uint32_t count)
{
    Bytes_t bytes;
    bytes.U32(count);
    for (std::uint32_t index = 0; index < count; ++index)
        bytes = D304(bytes, first + index).U8(0);
    return {1510, bytes};
}

Record_t Header(std::uint16_t index)
{
    return {99, Bytes_t{}.U16(index)};
}

// A simulated unit plugged into a test bus. The bus is declared before the unit, so it is built
// first and destroyed last.
struct Unit_t {
    explicit Unit_t(std::vector<Protocol_t> protocols) : unit(simunit::Config_t{.protocols = std::move(protocols)})
    {
        const auto end = bus->Plug(Path);
        unit.ServeUsb(end.interruptSocket, end.bulkSocket);
    }

    // Opens a new link and channel for the call. The progress belongs to the fixture, so a test
    // can look at its last phase afterwards.
    History_t Receive()
    {
        iou::UsbLink_t link{cancel, Path};
        Channel_t channel{link};
        History_t history;
        channel.ReceiveFitnessData(history, &progress);
        return history;
    }

    iou::testing::InstalledSocketBus_t bus;
    simunit::Unit_t unit;
    thr::AbortSignaledFunctor_t cancel;
    thr::PhasedProgress_t<Phase_t> progress;
};

TEST(History, ReceivesRunsLapsAndBlocksOfPoints)
{
    Unit_t f{D1009Protocols()};
    f.unit.StoreRuns({D1009Run(0, 0, 1, 0x04), D1009Run(1, 2, 2)});
    // Index 2 comes twice. The second lap has fat calories of 7, so the empty value expected below
    // shows which of the two was kept.
    f.unit.StoreLaps({D1015Lap(0), D1015Lap(1, 0), D1015Lap(2), D1015Lap(2, 7)});
    // The count of 8 covers headers and points, not frames: 1 + 3 + 1 for the first track and 1 +
    // 2 for the second. The frame with the unknown id 77 must be passed over without being
    // counted.
    f.unit.Store(
        commands::TransferTracks,
        {Header(0), D1018(Start, 3), {34, D304({}, Start + 3, 150)}, {77, {}}, Header(1), D1018(Start + 10, 2)}, 8);
    const History_t history = f.Receive();

    ASSERT_EQ(history.runs.size(), 2u);
    EXPECT_EQ(history.runs[0].sport, Sport_t::Biking);
    EXPECT_EQ(history.runs[0].lastLapIndex, 1);
    ASSERT_TRUE(history.runs[0].quickWorkoutResults.IsPresent());
    EXPECT_EQ(history.runs[0].quickWorkoutResults->time, 600);
    EXPECT_FALSE(history.runs[1].quickWorkoutResults.IsPresent());

    ASSERT_EQ(history.laps.size(), 3u); // a repeated key keeps its first lap
    EXPECT_EQ(history.laps.at(0).startTime, *ioa::FromUnitTime(Start));
    EXPECT_EQ(history.laps.at(0).totalTime.GetSeconds(), 600);
    EXPECT_FALSE(history.laps.at(0).beginPosition.IsPresent());
    EXPECT_TRUE(history.laps.at(0).endPosition.IsPresent());
    EXPECT_FALSE(history.laps.at(0).fatCalories.IsPresent());
    EXPECT_EQ(history.laps.at(1).fatCalories, glo::Optional_t<std::uint16_t>{0});
    EXPECT_EQ(history.laps.at(2).fatCalories, glo::Optional_t<std::uint16_t>{});
    EXPECT_EQ(history.laps.at(0).triggerMethod, Lap_t::TriggerMethod_t::Location);
    EXPECT_EQ(history.laps.at(0).cadence.GetByte(), 85);

    ASSERT_EQ(history.tracks.size(), 2u);
    // Three points from the block and the single one after it, in the order of arrival.
    ASSERT_EQ(history.tracks.at(0).size(), 4u);
    EXPECT_EQ(history.tracks.at(0)[3].heartRate, glo::Optional_t<std::uint8_t>{150});
    EXPECT_EQ(history.tracks.at(0)[0].sensor, Trackpoint_t::Sensor_t::Present);
    EXPECT_FALSE(history.tracks.at(0)[0].distance.IsPresent());
    EXPECT_EQ(history.tracks.at(0)[0].altitude, glo::Optional_t<double>{12.5});
    EXPECT_EQ(history.tracks.at(1).size(), 2u);
    EXPECT_EQ(f.progress.GetPhase(), Phase_t::ReceivingTracks);
}

TEST(History, ASecondHeaderWithTheSameIndexAppendsItsPoints)
{
    Unit_t f{D1009Protocols()};
    f.unit.StoreRuns({});
    f.unit.StoreLaps({});
    // The six items are one point, a header, two points, the header again and one point. The
    // repeated header must not clear the two points already stored under 4.
    f.unit.Store(commands::TransferTracks,
                 {{34, D304({}, Start)}, Header(4), D1018(Start + 1, 2), Header(4), D1018(Start + 5, 1)}, 6);
    const History_t history = f.Receive();
    EXPECT_EQ(history.tracks.at(0).size(), 1u); // points before any header
    EXPECT_EQ(history.tracks.at(4).size(), 3u);
}

TEST(History, ABlockBeyondTheCountEndsTheTrack)
{
    Unit_t f{D1009Protocols()};
    f.unit.StoreRuns({});
    f.unit.StoreLaps({});
    // The unit announces 3 items and sends a header and a block of 5.
    f.unit.Store(commands::TransferTracks, {Header(0), D1018(Start, 5)}, 3);
    // The header and the block make 1 + 5 = 6, which jumps over the announced 3. The receive has
    // to stop at or beyond the count, because a wait for exactly 3 would not end.
    const History_t history = f.Receive();
    EXPECT_EQ(history.tracks.at(0).size(), 5u);
}

// These laps carry no index and the unit sends no runs, so the runs come from the track byte of
// each lap: 255 leaves the run open, 253 closes it without a track, and another value closes it
// with that track.
TEST(History, LegacyLapsMakeTheRuns)
{
    const std::vector<Protocol_t> legacy{{'A', 10}, {'A', 906}, {'D', 906}, {'A', 302}, {'D', 311}, {'D', 301}};
    Unit_t f{legacy};
    const auto lap = [](std::uint32_t start, std::uint8_t track) {
        return Record_t{149,
                        Bytes_t{}.U32(start).U32(6000).F32(100).I32(1).I32(2).I32(3).I32(4).U16(9).U8(track).U8(0)};
    };
    const auto d301 = [](std::uint32_t time) {
        return Record_t{34, Bytes_t{}.I32(0x7FFFFFFF).I32(0x7FFFFFFF).U32(time).F32(1.0e25f).F32(0).U8(1)};
    };
    f.unit.Store(commands::TransferTracks, {Header(3), d301(Start), d301(Start + 1), Header(5), d301(Start + 9)});

    // Laps 0 to 2 form the first run, closed by track 3. Lap 3 is a run by itself without a track.
    // Lap 4 is still open when the laps end and becomes the third run.
    f.unit.StoreLaps(
        {lap(Start, 255), lap(Start + 60, 255), lap(Start + 120, 3), lap(Start + 200, 253), lap(Start + 300, 255)});
    const History_t history = f.Receive();

    ASSERT_EQ(history.runs.size(), 3u);
    EXPECT_EQ(history.runs[0].firstLapIndex, 0);
    EXPECT_EQ(history.runs[0].lastLapIndex, 2);
    EXPECT_EQ(history.runs[0].trackIndex, 3);
    EXPECT_EQ(history.runs[1].trackIndex, fdb::RunWorkout_t::NoTrack);
    EXPECT_EQ(history.runs[2].trackIndex, 5); // the last lap takes the track that no run took
    EXPECT_EQ(history.laps.size(), 5u);
    EXPECT_FALSE(history.tracks.at(3)[0].position.IsPresent()); // through the range check
    EXPECT_FALSE(history.tracks.at(3)[0].altitude.IsPresent());
}

// Runs the same data with both run types, so the type the unit lists decides alone whether the
// multisport byte is used.
TEST(History, TheD1000VariantTakesTheRunTypeTheUnitListsAndSinglePoints)
{
    for (const std::uint16_t runType : {std::uint16_t{1000}, std::uint16_t{1010}}) {
        Unit_t f{{{'A', 10}, {'A', 1000}, {'D', runType}, {'A', 906}, {'D', 1001}, {'A', 302}, {'D', 311}, {'D', 303}}};
        // Multisport flag 2: D1010 keeps it, D1000 has no such field and stores 0.
        f.unit.StoreRuns({{990, Bytes_t{}.U32(2).U32(7).U32(7).U8(1).U8(1).U8(2).U8(0).U32(60).F32(100)}});
        f.unit.StoreLaps(
            {{149,
              Bytes_t{}.U32(7).U32(Start).U32(100).F32(5).F32(3).I32(1).I32(2).I32(3).I32(4).U16(9).U8(120).U8(150).U8(
                  1)}});
        // A block is not a frame of this variant: it is passed over and not counted.
        f.unit.Store(commands::TransferTracks,
                     {Header(2), D1018(Start, 3), {34, Bytes_t{}.I32(1).I32(2).U32(Start).F32(1).U8(99)}}, 2);
        // Only the header and the single point count towards the announced 2. If the block were
        // counted, the receive would end before the point with heart rate 99.
        const History_t history = f.Receive();
        ASSERT_EQ(history.runs.size(), 1u);
        // The program byte 1 is translated, not copied: it becomes the program type 5, whose bit
        // 0x04 goes with the quick workout results.
        EXPECT_EQ(history.runs[0].programType, 5);
        EXPECT_TRUE(history.runs[0].quickWorkoutResults.IsPresent());
        EXPECT_EQ(static_cast<int>(history.runs[0].multisport), runType == 1010 ? 2 : 0);
        ASSERT_EQ(history.laps.count(7), 1u);
        EXPECT_EQ(history.laps.at(7).maximumHeartRate, glo::Optional_t<std::uint8_t>{150});
        EXPECT_EQ(history.laps.at(7).intensity, Intensity_t::Resting);
        ASSERT_EQ(history.tracks.at(2).size(), 1u);
        EXPECT_EQ(history.tracks.at(2)[0].heartRate, glo::Optional_t<std::uint8_t>{99});
    }
}

TEST(History, AUnitThatStopsAnsweringTimesOut)
{
    Unit_t f{D1009Protocols()};
    // Built here and not through Receive(), which has no way to pass these link arguments.
    iou::UsbLink_t link{f.cancel, Path, false, 100};
    Channel_t channel{link};
    // The unit falls silent once the channel exists, so the timeout has to come from the receive
    // itself.
    f.unit.GoSilent();
    History_t history;
    EXPECT_THROW(channel.ReceiveFitnessData(history), glo::Timeout_t);
}

TEST(ActivityPackets, RefuseWhatUnitsCannotSend)
{
    D1009Run_t run;
    Bytes_t badSport;
    // Sports run from 0 to 2, so 3 is the first value to be refused. All other fields are zero.
    badSport.U16(0).U16(0).U16(0).U8(3).U8(0).U8(0).U8(0).U16(0).U32(0).F32(0);
    EXPECT_THROW(run.Decode(iol::Frame_t{990, badSport}), iol::BadFrame_t);

    D1000Run_t d1000;
    const auto d1000Bytes = [](std::uint8_t program) {
        return Bytes_t{}.U32(1).U32(0).U32(0).U8(0).U8(program).U16(0).U32(60).F32(100).bytes;
    };
    // Program bytes of this type are translated: 7 becomes 32 and 1 becomes 5. The byte 32 itself
    // is refused below, although it is a valid result.
    d1000.Decode(iol::Frame_t{990, d1000Bytes(7)});
    EXPECT_EQ(d1000.GetRun().programType, 32);
    d1000.Decode(iol::Frame_t{990, d1000Bytes(1)});
    EXPECT_EQ(d1000.GetRun().programType, 5);
    EXPECT_THROW(d1000.Decode(iol::Frame_t{990, d1000Bytes(32)}), iol::BadFrame_t);
    EXPECT_THROW(d1000.Decode(iol::Frame_t{990, d1000Bytes(2)}), iol::BadFrame_t); // a workout is missing

    // A D906 lap ends in a spare byte, which must be there like every other field.
    D906Lap_t lap;
    Bytes_t d906;
    d906.U32(5).U32(100).F32(1).I32(1).I32(1).I32(1).I32(2).U16(9).U8(3);
    EXPECT_THROW(lap.Decode(iol::Frame_t{149, d906}), iol::BadFrame_t);
    lap.Decode(iol::Frame_t{149, d906.U8(0)});
    // A lap of this type has no index field, so GetIndex gives its track byte.
    EXPECT_EQ(lap.GetIndex(), 3u);

    D304Trackpoint_t point;
    // The three time values that no point may carry: zero and the largest signed and unsigned
    // 32-bit numbers.
    for (const std::uint32_t time : {0u, 0x7FFFFFFFu, 0xFFFFFFFFu})
        EXPECT_THROW(point.Decode(iol::Frame_t{34, D304({}, time)}), iol::BadFrame_t);
    D1018Trackpoints_t block;
    // The count must be held against the bytes that really follow, here none. A count of 0 is in
    // order and gives an empty block.
    EXPECT_THROW(block.Decode(iol::Frame_t{1510, Bytes_t{}.U32(0xFFFFFFFF)}), iol::BadFrame_t);
    block.Decode(iol::Frame_t{1510, Bytes_t{}.U32(0)});
    EXPECT_TRUE(block.GetPoints().empty());
}

TEST(ActivityPackets, LapsRefuseUnknownCodesAndD1009KeepsOnlyResultsItCanUse)
{
    const auto d1011 = [](std::uint8_t intensity, std::uint8_t trigger) {
        return Bytes_t{}
            .U16(3)
            .U16(0)
            .U32(Start)
            .U32(6000)
            .F32(1000)
            .F32(0)
            .I32(0)
            .I32(0)
            .I32(0)
            .I32(0)
            .U16(50)
            .U8(0)
            .U8(0)
            .U8(intensity)
            .U8(255)
            .U8(trigger);
    };
    D1011Lap_t lap;
    // Intensity 1 and trigger 4 are the highest codes accepted. The two refusals below go one too
    // far in one field each and leave the other valid.
    lap.Decode(iol::Frame_t{149, d1011(1, 4)});
    EXPECT_EQ(lap.GetIndex(), 3u);
    // The maximum speed on the wire is 0, which counts as a value and not as missing.
    EXPECT_TRUE(lap.GetLap().maximumSpeed.IsPresent());
    EXPECT_THROW(lap.Decode(iol::Frame_t{149, d1011(2, 0)}), iol::BadFrame_t);
    EXPECT_THROW(lap.Decode(iol::Frame_t{149, d1011(0, 5)}), iol::BadFrame_t);

    const auto d1009 = [](std::uint8_t program, float distance) {
        return Bytes_t{}.U16(1).U16(2).U16(3).U8(1).U8(program).U8(2).U8(0).U16(0).U32(60).F32(distance);
    };
    D1009Run_t run;
    // A distance that is not a number costs the run its quick results, but the frame itself is
    // still accepted.
    run.Decode(iol::Frame_t{990, d1009(0x04, std::nanf(""))});
    EXPECT_FALSE(run.GetRun().quickWorkoutResults.IsPresent());
    run.Decode(iol::Frame_t{990, d1009(0x04, 100)});
    EXPECT_TRUE(run.GetRun().quickWorkoutResults.IsPresent());
    auto unnamed = d1009(0x08, 0);
    // A run with program 0x08 brings a workout behind its fixed fields. Filled with zeros it has
    // no name and is dropped, while the program type stays.
    unnamed.Raw(std::vector<std::uint8_t>(661, 0));
    run.Decode(iol::Frame_t{990, unnamed});
    EXPECT_FALSE(run.GetRun().workout.IsPresent());
    EXPECT_EQ(run.GetRun().programType, 0x08);
}

// The round trip loses one distinction: an unknown sensor goes out as 0 and comes back as absent.
// The sensor is at offset 22, the last of 23 bytes.
TEST(ActivityPackets, D304RoundTripsAndSendsTheSensorAsOneOrZero)
{
    Trackpoint_t point;
    point.time = *ioa::FromUnitTime(Start);
    point.sensor = Trackpoint_t::Sensor_t::Unknown;
    const auto frame = D304Trackpoint_t{point, CourseTrackpointId}.Encode();
    ASSERT_EQ(frame.GetData().size(), D304Trackpoint_t::Size);
    EXPECT_EQ(frame.GetData()[22], 0);
    // The point type serves more than one packet id, so the reader gets the same id that the
    // writer used.
    D304Trackpoint_t read{CourseTrackpointId};
    read.Decode(frame);
    EXPECT_EQ(read.GetPoint().time, point.time);
    EXPECT_FALSE(read.GetPoint().position.IsPresent());
    EXPECT_EQ(read.GetPoint().sensor, Trackpoint_t::Sensor_t::Absent);
}

} // namespace
} // namespace ftx
