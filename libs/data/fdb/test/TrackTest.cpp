/*
 * Builds tracks from FIT messages, device trackpoints, point lists and stored bytes, and checks
 * how they are split into segments, merged, compared, measured and written out again. For the FIT
 * tests, AddRecord and AddTimer fill a file builder, ReadFit turns the result into a track, and
 * SegmentSeconds reduces the track to seconds after an origin, so that expected segments can be
 * written as plain lists. The comparison tests look at the debug log as well as at the result.
 * They depend on a counter that runs through the whole process, so they run in a fresh one with a
 * settings folder of their own.
 */
#include "fdb/track/FitnessTrack.h"

#include "ax2/ActivityExtension.h"
#include "fdb/Exception.h"
#include "fdb/activity/MultisportRun.h"
#include "fdb/activity/Run.h"
#include "fdb/conversion/KwxExtensions.h"
#include "fdb/conversion/KwxValues.h"
#include "fdb/conversion/Tokens.h"
#include "fdb/track/ElevationSmoother.h"
#include "fdb_records/RunWorkout.h"
#include "fit/MessageParser.h"
#include "fit/Time.h"
#include "fit/profile/Fields.h"
#include "fit/testing/FileBuilder.h"
#include "geo/Position.h"
#include "glo/bin/stringstream.h"
#include "glo/doc/VersionedStream.h"
#include "glo/win/DebugServer.h"
#include "glo/win/FileSystem.h"
#include "glo/win/Path.h"
#include "ko2/Activities.h"
#include "support/Environment.h"
#include "support/FreshProcess.h"
#include "support/Sandbox.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace fdb {
namespace {

using fit::testing::FieldValue_t;
using fit::testing::FileBuilder_t;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

/// Seconds after the devices' epoch of the first record.
constexpr std::uint32_t Start = 1'000'000'000;

/// The seconds of each segment's points after `origin`, segment by segment.
std::vector<std::vector<std::int32_t>> SegmentSeconds(const FitnessTrack_t& track, glo::Time_t origin)
{
    std::vector<std::vector<std::int32_t>> segments;
    for (const TrackSegment_t& segment : track.GetSegments()) {
        // The list is added before its segment is walked, so an empty segment would show up as an
        // empty list and not vanish from the result. The reference holds for this turn of the loop
        // only, because the next emplace_back may move the lists.
        std::vector<std::int32_t>& seconds = segments.emplace_back();
        for (const auto& [time, point] : segment)
            seconds.push_back(static_cast<std::int32_t>((time - origin).GetSeconds()));
    }
    return segments;
}

// The heart rate gives every record some data. A point without data can be dropped as empty, and a
// test that is only about times would then miss it for the wrong reason.
void AddRecord(FileBuilder_t& file, std::uint32_t second, std::uint8_t heartRate = 120)
{
    file.Add(fit::testing::Message_t::Record,
             {{fit::testing::record::Timestamp, Start + second}, {fit::testing::record::HeartRate, heartRate}});
}

void AddTimer(FileBuilder_t& file, std::uint32_t second, fit::EventType_t type)
{
    file.Add(fit::testing::Message_t::Event, {{fit::testing::event::Timestamp, Start + second},
                                              {fit::testing::event::Event, fit::Event_t::Timer},
                                              {fit::testing::event::EventType, type}});
}

FitnessTrack_t ReadFit(const FileBuilder_t& file)
{
    return FitnessTrack_t{fit::MessageParser_t{file.Build()}, 0};
}

/// The track of a file whose records at `before` come ahead of a timer stopped at `stop` and started at `start`,
/// and whose records at `after` come behind it, each in the order given.
FitnessTrack_t ReadPausedFit(std::initializer_list<std::uint32_t> before, std::uint32_t stop, std::uint32_t start,
                             std::initializer_list<std::uint32_t> after)
{
    FileBuilder_t file;
    for (std::uint32_t second : before)
        AddRecord(file, second);
    AddTimer(file, stop, fit::EventType_t::Stop);
    AddTimer(file, start, fit::EventType_t::Start);
    for (std::uint32_t second : after)
        AddRecord(file, second);
    return ReadFit(file);
}

TEST(TrackFromFit, BreaksAtTheTimerAndDropsWhatCameDuringThePause)
{
    FileBuilder_t file;
    for (std::uint32_t second : {0, 1, 2})
        AddRecord(file, second);
    // The stop falls on the second of the last record, so that record's point also marks the start
    // of the pause and no further point appears at 2 s.
    AddTimer(file, 2, fit::EventType_t::Stop);
    // These two records lie between the stop at 2 s and the start at 10 s, and their seconds are
    // missing from both expected segments.
    AddRecord(file, 3);
    AddRecord(file, 4);
    AddTimer(file, 10, fit::EventType_t::Start);
    AddRecord(file, 10);
    AddRecord(file, 11);

    const FitnessTrack_t track = ReadFit(file);
    const glo::Time_t origin = track.GetFirst().time;
    EXPECT_THAT(SegmentSeconds(track, origin), ElementsAre(ElementsAre(0, 1, 2), ElementsAre(10, 11)));

    FitnessTrack_t again;
    // The break has to survive the list that ToDevice hands out. The seconds are counted from the
    // origin of the first track, so a shift of all times on the way would show as well.
    again.FromDevice(track.ToDevice(), ftx::Sport_t::Running);
    EXPECT_THAT(SegmentSeconds(again, origin), ElementsAre(ElementsAre(0, 1, 2), ElementsAre(10, 11)));
    EXPECT_TRUE(again.CompareSegments(track));
}

TEST(TrackFromFit, MarksBothEndsOfAPauseBetweenRecords)
{
    // No record was written at 3 s or at 10 s. The points at these seconds come from the timer
    // events alone: one closes the first segment, the other opens the second.
    const FitnessTrack_t track = ReadPausedFit({0, 1, 2}, 3, 10, {11, 12});
    const glo::Time_t origin = track.GetFirst().time;
    EXPECT_THAT(SegmentSeconds(track, origin), ElementsAre(ElementsAre(0, 1, 2, 3), ElementsAre(10, 11, 12)));
}

TEST(TrackFromFit, KeepsAPauseWhoseTimesARecordWrittenOutOfTurnFallsBetween)
{
    // Records at 0 to 2 s, the timer stopped at 4 s and started at 10 s. A record of 7 s that comes after the
    // restart goes with the points after the pause; one of 3 s written before the stop, with those before it. The
    // pause stays in both.
    const glo::Time_t origin = *fit::ToTime(Start, 0);
    EXPECT_THAT(SegmentSeconds(ReadPausedFit({0, 1, 2}, 4, 10, {10, 7, 11}), origin),
                ElementsAre(ElementsAre(0, 1, 2, 4), ElementsAre(7, 10, 11)));
    // The place in the file decides the side of the pause, and time decides the order within that
    // side. The record of 5 s was written ahead of the stop at 4 s, so it stays in the first
    // segment and ends up behind the stop's own point.
    EXPECT_THAT(SegmentSeconds(ReadPausedFit({0, 1, 5, 2}, 4, 10, {11}), origin),
                ElementsAre(ElementsAre(0, 1, 2, 4, 5), ElementsAre(10, 11)));
    // Written after the restart at the time of the stop: it goes after the pause, where the stop's own point stands
    // for it.
    EXPECT_THAT(SegmentSeconds(ReadPausedFit({0, 1}, 4, 10, {10, 11, 4}), origin),
                ElementsAre(ElementsAre(0, 1, 4), ElementsAre(10, 11)));
}

TEST(TrackFromFit, KeepsRecordsInTimeOrderWithOnePointForEachSecond)
{
    // A record of a second that has a point already adds its values to that point.
    struct Record_t {
        std::uint32_t second;
        std::uint8_t heartRate = 120;
    };
    struct Case_t {
        std::vector<Record_t> records;
        std::vector<std::pair<std::int32_t, std::uint8_t>> kept;
    };
    // In the fourth case second 2 is written twice, with 120 and then 130, and second 1 comes in
    // between. The point of second 1 moves ahead of it, and the later heart rate replaces the
    // earlier one, which gives 0, 1, 2, 3 with 120, 121, 130, 120.
    const Case_t cases[] = {
        {{{0}, {1}, {2}}, {{0, 120}, {1, 120}, {2, 120}}},
        {{{0}, {2, 122}, {1, 121}}, {{0, 120}, {1, 121}, {2, 122}}},
        {{{0}, {1}, {1, 130}, {2}}, {{0, 120}, {1, 130}, {2, 120}}},
        {{{0}, {2}, {1, 121}, {2, 130}, {3}}, {{0, 120}, {1, 121}, {2, 130}, {3, 120}}},
        // A record earlier than the first is kept too, in its place.
        {{{1}, {0, 110}, {2}}, {{0, 110}, {1, 120}, {2, 120}}},
    };
    // The origin is the fixed start time and not the first point of the track, since one case has
    // a record that is earlier than the one written first.
    const glo::Time_t origin = *fit::ToTime(Start, 0);
    for (const Case_t& c : cases) {
        FileBuilder_t file;
        for (const Record_t& record : c.records)
            AddRecord(file, record.second, record.heartRate);
        const FitnessTrack_t track = ReadFit(file);
        // This has to be an assertion that ends the test, because the loop below takes segment 0
        // without looking.
        ASSERT_EQ(track.GetSegments().size(), 1U);
        std::vector<std::pair<std::int32_t, std::uint8_t>> kept;
        for (const auto& [time, point] : track.GetSegments()[0])
            kept.emplace_back((time - origin).GetSeconds(), point.heartRate.GetOr(0));
        // The loop variable refers to the array element itself, so the difference of the addresses
        // is the index of the failing case.
        EXPECT_EQ(kept, c.kept) << &c - cases;
    }
}

TEST(TrackFromFit, TakesAPositionOnlyWithBothHalvesAndDropsARecordBeyondAPole)
{
    const geo::Position_t somewhere = geo::Position_t::FromDegrees(-47.5, 8.25);
    const auto lat = fit::testing::record::PositionLat;
    const auto lon = fit::testing::record::PositionLong;
    const auto at = [](std::uint32_t second) { return FieldValue_t{fit::testing::record::Timestamp, Start + second}; };
    const auto heart = FieldValue_t{fit::testing::record::HeartRate, std::uint8_t{120}};
    // Latitudes count in units of 180 / 2^31 degrees. 0x40000000 is therefore exactly 90 degrees,
    // and this value is the smallest one past the pole; its negative does the same for the other
    // pole.
    constexpr std::int32_t BeyondThePole = 0x40000001;
    FileBuilder_t file;
    file.Add(fit::testing::Message_t::Record,
             {at(0), heart, {lat, somewhere.GetLatitude()}, {lon, somewhere.GetLongitude()}});
    // With one half of the position missing the record still gives a point, which keeps its heart
    // rate and has no position.
    file.Add(fit::testing::Message_t::Record, {at(1), heart, {lat, somewhere.GetLatitude()}});
    file.Add(fit::testing::Message_t::Record, {at(2), heart, {lon, somewhere.GetLongitude()}});
    // A latitude out of range costs the whole record, heart rate included: seconds 3 and 4 are
    // absent from the expected points. A longitude of 0 is valid, so the latitude alone is to
    // blame.
    file.Add(fit::testing::Message_t::Record, {at(3), heart, {lat, BeyondThePole}, {lon, std::int32_t{0}}});
    file.Add(fit::testing::Message_t::Record, {at(4), heart, {lat, -BeyondThePole}, {lon, std::int32_t{0}}});
    file.Add(fit::testing::Message_t::Record, {at(5), heart});

    const FitnessTrack_t track = ReadFit(file);
    // Dropping the two records leaves a hole from 2 s to 5 s but makes no pause, so the track
    // stays in one segment.
    ASSERT_EQ(track.GetSegments().size(), 1U);
    std::vector<std::pair<std::int32_t, glo::Optional_t<geo::Position_t>>> points;
    for (const auto& [time, point] : track)
        points.emplace_back((time - *fit::ToTime(Start, 0)).GetSeconds(), point.position);
    EXPECT_THAT(points, ElementsAre(std::pair{0, glo::Optional_t<geo::Position_t>{somewhere}},
                                    std::pair{1, glo::Optional_t<geo::Position_t>{}},
                                    std::pair{2, glo::Optional_t<geo::Position_t>{}},
                                    std::pair{5, glo::Optional_t<geo::Position_t>{}}));
}

TEST(TrackFromFit, GivesEachPointTheCadenceSensorOfTheSportInForceAtItsTime)
{
    FileBuilder_t file;
    const auto addSession = [&](std::uint32_t second, fit::Sport_t sport) {
        file.Add(fit::testing::Message_t::Session,
                 {{fit::testing::session::StartTime, Start + second}, {fit::testing::session::Sport, sport}});
    };
    // A session counts from its own start second on. Seconds 0 to 2 belong to the first run, 3 and
    // 4 to the ride, and 5 and 6 to the second run, which gives three foot pods, two bikes and two
    // foot pods.
    addSession(0, fit::Sport_t::Running);
    addSession(3, fit::Sport_t::Cycling);
    addSession(5, fit::Sport_t::Running);
    for (std::uint32_t second = 0; second < 7; ++second)
        AddRecord(file, second);

    std::vector<glo::Optional_t<SourceSensorType_t>> sensors;
    // The loop walks the temporary track itself, which lives until the loop ends. Walking the
    // result of GetSegments on that temporary instead could leave a dangling reference.
    for (const auto& [time, point] : ReadFit(file))
        sensors.push_back(point.cadenceSensor);
    using enum SourceSensorType_t;
    EXPECT_THAT(sensors, ElementsAre(Footpod, Footpod, Footpod, Bike, Bike, Footpod, Footpod));
}

TEST(TrackFromDevice, JudgesEmptinessWithoutTheSensorAndNamesTheCadenceSensorBySport)
{
    const auto at = [](std::int32_t second, bool data) {
        ftx::Trackpoint_t point{.time = glo::Time_t{second}};
        // The sensor state is set on the empty point too. If it counted as data, the point at 101
        // s would stay and the expected seconds would be 0, 1, 2.
        point.sensor = ftx::Trackpoint_t::Sensor_t::Present;
        if (data)
            point.heartRate = std::uint8_t{140};
        return point;
    };
    // A point with nothing but its sensor state is empty, and a lone empty point inside a segment goes.
    const std::vector<ftx::Trackpoint_t> points{at(100, true), at(101, false), at(102, true)};
    const struct {
        glo::Optional_t<ftx::Sport_t> sport;
        glo::Optional_t<SourceSensorType_t> sensor;
    } cases[] = {
        {ftx::Sport_t::Running, SourceSensorType_t::Footpod},
        {ftx::Sport_t::Other, SourceSensorType_t::Bike},
        {{}, {}},
    };
    // A sport other than running gives a bike here, while a missing sport gives no sensor at all,
    // so the two must not be treated alike.
    for (const auto& [sport, sensor] : cases) {
        FitnessTrack_t track;
        track.FromDevice(points, sport);
        // The point that is dropped leaves no break behind: 100 s and 102 s stay together in one
        // segment.
        EXPECT_THAT(SegmentSeconds(track, glo::Time_t{100}), ElementsAre(ElementsAre(0, 2)));
        for (const auto& [time, point] : track.GetSegments().front()) {
            EXPECT_EQ(point.cadenceSensor, sensor) << time.GetSeconds();
            EXPECT_EQ(point.sensorState, ftx::Trackpoint_t::Sensor_t::Present);
        }
    }
}

TEST(TrackSegments, AreBuiltAlikeFromAListThatMayBeReused)
{
    TrackPoint_t data;
    data.heartRate = std::uint8_t{130};
    TrackPoint_t powerOnly;
    powerOnly.power = std::uint16_t{200};
    // The fourth list has two empty points in a row, at 101 s and 105 s, which mark a pause. A
    // single empty point, as at 102 s in the third list, marks none and just goes.
    const std::vector<TimedPoints_t> lists{
        {},
        {{glo::Time_t{100}, powerOnly}},
        {{glo::Time_t{100}, powerOnly},
         {glo::Time_t{101}, data},
         {glo::Time_t{102}, {}},
         {glo::Time_t{103}, data},
         {glo::Time_t{104}, powerOnly}},
        {{glo::Time_t{100}, data}, {glo::Time_t{101}, {}}, {glo::Time_t{105}, {}}, {glo::Time_t{106}, data}},
        // A pause after an empty point inside, which goes, and a first point that keeps its time alone.
        {{glo::Time_t{100}, powerOnly},
         {glo::Time_t{101}, data},
         {glo::Time_t{102}, {}},
         {glo::Time_t{103}, data},
         {glo::Time_t{104}, {}},
         {glo::Time_t{108}, {}},
         {glo::Time_t{109}, data}},
        // Out of time order, and with a second point for one time.
        {{glo::Time_t{100}, data}, {glo::Time_t{102}, powerOnly}, {glo::Time_t{101}, data}},
        {{glo::Time_t{100}, data}, {glo::Time_t{100}, powerOnly}, {glo::Time_t{101}, data}},
        {{glo::Time_t{100}, {}}, {glo::Time_t{100}, data}, {glo::Time_t{101}, data}},
    };
    // The first call sees the list through a view of constant points and has to copy from it. The
    // second gets a temporary of its own that it may take apart, so the list stays whole for the
    // first call's result to be compared and for the checks after the loop.
    for (const TimedPoints_t& points : lists) {
        FitnessTrack_t copied;
        copied.BuildSegments(std::span<const TimedPoint_t>{points});
        FitnessTrack_t reused;
        reused.BuildSegments(TimedPoints_t{points});
        EXPECT_EQ(reused.GetSegments(), copied.GetSegments()) << points.size();
    }
    FitnessTrack_t track;
    track.BuildSegments(TimedPoints_t{lists[2]});
    // Of the five points the empty one at 102 s goes, which leaves 100, 101, 103 and 104. The
    // first point held nothing but power and comes out with its time and without that power.
    ASSERT_EQ(track.GetPointCount(), 4U);
    EXPECT_FALSE(track.GetFirst().point.power);
}

TEST(TrackSegments, PutPointsInTimeOrderAndKeepTheFirstOfEachTime)
{
    const auto at = [](std::int32_t second, std::uint8_t heartRate) {
        TrackPoint_t point;
        point.heartRate = heartRate;
        return TimedPoint_t{glo::Time_t{second}, point};
    };
    struct Case_t {
        TimedPoints_t points;
        std::vector<std::pair<std::int32_t, std::uint8_t>> kept;
    };
    // In the last case the two points of second 1 stand apart in the list, with 10 ahead of 11.
    // Keeping 10 means that sorting must not swap points of equal time. This differs from reading
    // FIT records, where the later record of a second adds its values to the point.
    const Case_t cases[] = {
        {{at(1, 10), at(2, 20), at(3, 30)}, {{1, 10}, {2, 20}, {3, 30}}},
        {{at(1, 10), at(2, 20), at(2, 21), at(3, 30)}, {{1, 10}, {2, 20}, {3, 30}}},
        {{at(3, 30), at(1, 10), at(2, 20), at(1, 11)}, {{1, 10}, {2, 20}, {3, 30}}},
    };
    for (const Case_t& c : cases) {
        std::vector<std::pair<std::int32_t, std::uint8_t>> kept;
        for (const auto& [time, point] : TrackSegment_t{c.points})
            kept.emplace_back(time.GetSeconds(), *point.heartRate);
        EXPECT_EQ(kept, c.kept) << c.points.size();
    }
}

TEST(TrackFromFit, CancelsAPauseThatEndsBeforeItBeganOrThatPowerEnds)
{
    FileBuilder_t backwards;
    // The stop at 5 s is followed by a start at 3 s, so the pause would have a negative length. It
    // is cancelled, and the record of 4 s joins the record of 0 s in a single segment.
    AddRecord(backwards, 0);
    AddTimer(backwards, 5, fit::EventType_t::Stop);
    AddTimer(backwards, 3, fit::EventType_t::Start);
    AddRecord(backwards, 4);
    EXPECT_EQ(ReadFit(backwards).GetSegments().size(), 1U);

    FileBuilder_t poweredDown;
    AddRecord(poweredDown, 0);
    AddTimer(poweredDown, 1, fit::EventType_t::Stop);
    poweredDown.Add(fit::testing::Message_t::Event,
                    {{fit::testing::event::Timestamp, Start + 2}, {fit::testing::event::Event, fit::Event_t::PowerUp}});
    AddRecord(poweredDown, 3);
    // The two points are the two records. A pause that had merely ended would have brought in
    // points of its own, as the stop at 3 s does in the test of both ends above.
    EXPECT_EQ(ReadFit(poweredDown).GetPointCount(), 2U);
}

TEST(TrackFromFit, UnpacksCompressedDistancesAcrossTheirWrap)
{
    FileBuilder_t file;
    // The field packs two 12-bit numbers, lowest bits first. The speed is 0x140 = 320 hundredths,
    // or 3.2 m/s. The first distance is 0xFFA = 4090 sixteenths of a metre. The second is 0x00A =
    // 10, which is less than the one before, so the counter has wrapped and 4096 is added: 4106 /
    // 16 = 256.625 m.
    for (auto [second, high, low] : {std::tuple{0U, 0xFF, 0xA0}, std::tuple{1U, 0x00, 0xA0}}) {
        FieldValue_t packed{fit::testing::record::CompressedSpeedDistance, ""};
        // The middle byte is shared: its low four bits are the top of the speed and its high four
        // bits are the bottom of the distance. That is why 0x01 can be combined with 0xA0 without
        // disturbing the distance.
        packed.bytes = {0x40, static_cast<std::uint8_t>(low | 0x01), static_cast<std::uint8_t>(high)};
        file.Add(fit::testing::Message_t::Record, {{fit::testing::record::Timestamp, Start + second}, packed});
    }
    const FitnessTrack_t track = ReadFit(file);
    EXPECT_FLOAT_EQ(*track.GetFirst().point.distance, 4090 / 16.0F);
    EXPECT_FLOAT_EQ(*track.GetLast().point.distance, 256.625F);
    EXPECT_FLOAT_EQ(*track.GetLast().point.speed, 3.2F);
}

TEST(TrackFromFit, RefusesARecordOrTimerWithoutATime)
{
    FileBuilder_t record;
    // All bits set is how FIT marks a 32-bit field without a value, so this record has a timestamp
    // field and still no time.
    record.Add(fit::testing::Message_t::Record, {{fit::testing::record::Timestamp, 0xFFFFFFFFU}});
    EXPECT_THROW(ReadFit(record), InvalidFitData_t);

    FileBuilder_t stop;
    // A valid record comes first, so that the exception can be put down to the timer event alone.
    AddRecord(stop, 0);
    stop.Add(fit::testing::Message_t::Event, {{fit::testing::event::Timestamp, 0xFFFFFFFFU},
                                              {fit::testing::event::Event, fit::Event_t::Timer},
                                              {fit::testing::event::EventType, fit::EventType_t::Stop}});
    EXPECT_THROW(ReadFit(stop), InvalidFitData_t);
}

TEST(TrackToFit, WritesTheInvalidValueForWhatDoesNotFitItsField)
{
    TrackPoint_t point;
    // Each of these four values leaves the range of its field. Altitude is stored as (metres +
    // 500) * 5, here 102500, and speed in thousandths, here 70000, both above the 65535 of sixteen
    // bits. Distance in hundredths is 5,000,000,000, above the 4294967295 of 32 bits, and -200 is
    // below the -128 of a signed byte.
    point.altitude = 20'000;
    point.distance = 5e7F;
    point.speed = 70.0F;
    point.temperature = -200;
    point.heartRate = std::uint8_t{150};
    const fit::Message_t record = point.ToFitRecord(glo::Time_t{1'500'000'000});
    EXPECT_FALSE(record.Get(fit::record::Altitude));
    EXPECT_FALSE(record.Get(fit::record::Distance));
    EXPECT_FALSE(record.Get(fit::record::Speed));
    EXPECT_FALSE(record.Get(fit::record::Temperature));
    // A value that does not fit costs only its own field; the heart rate beside it is still
    // written.
    EXPECT_EQ(record.Get(fit::record::HeartRate), std::uint8_t{150});

    point.altitude = 100;
    point.distance = 1234.5F;
    point.speed = 3.25F;
    point.temperature = -3.7;
    const fit::Message_t fitting = point.ToFitRecord(glo::Time_t{1'500'000'000});
    // The same scales with values that fit: (100 + 500) * 5 = 3000, 1234.5 * 100 = 123450 and 3.25
    // * 1000 = 3250. The temperature has no scale and loses its fraction towards zero, so -3.7
    // becomes -3 and not -4.
    EXPECT_EQ(fitting.Get(fit::record::Altitude), std::uint16_t{3000});
    EXPECT_EQ(fitting.Get(fit::record::Distance), 123450U);
    EXPECT_EQ(fitting.Get(fit::record::Speed), std::uint16_t{3250});
    EXPECT_EQ(fitting.Get(fit::record::Temperature), std::int8_t{-3});
}

TEST(TrackPoint, TakesTheValuesOfALaterRecordOfItsTimeButNoCadenceAndNoTemperature)
{
    TrackPoint_t point;
    point.cadence = ftx::Cadence_t{80};
    point.heartRate = std::uint8_t{150};
    point.temperature = 20.0;
    point.sensorState = TrackPoint_t::Sensor_t::Present;
    TrackPoint_t later;
    later.temperature = 5.0;
    later.sensorState = TrackPoint_t::Sensor_t::Absent;
    // The later point has neither cadence nor heart rate, and a missing value does not wipe out
    // one that is there. Its sensor state replaces the old one, while its temperature of 5.0 is
    // ignored.
    point.Merge(later);
    EXPECT_EQ(point.cadence.GetByte(), 80);
    EXPECT_EQ(point.heartRate, std::uint8_t{150});
    EXPECT_EQ(point.temperature, 20.0);
    EXPECT_EQ(point.sensorState, TrackPoint_t::Sensor_t::Absent);

    later.cadence = ftx::Cadence_t{85};
    later.power = std::uint16_t{210};
    // Now that the later point does have a cadence, it replaces the 80. Only the absence of a
    // cadence is passed over, not cadences as such.
    point.Merge(later);
    EXPECT_EQ(point.cadence.GetByte(), 85);
    EXPECT_EQ(point.power, std::uint16_t{210});
}

TEST(TrackPoint, AgreesWithinAMetreOfAltitude)
{
    TrackPoint_t a;
    TrackPoint_t b;
    a.altitude = 100.0;
    b.altitude = 101.0;
    // A difference of exactly one metre still counts as equal. Equality is therefore not
    // transitive: two points that both equal a third may lie up to two metres apart and differ
    // from each other, so it is no basis for sorting or removing duplicates.
    EXPECT_EQ(a, b);
    b.altitude = 101.5;
    EXPECT_NE(a, b);
    b.altitude.Reset();
    // A missing altitude is not the same as any altitude, and the answer must not depend on which
    // side lacks it.
    EXPECT_NE(a, b);
    EXPECT_NE(b, a);
}

TEST(TrackPoint, ComparesFiveValuesWithTheirTolerancesAndNothingElse)
{
    using Change_t = std::function<void(TrackPoint_t&)>;
    // Every case starts from two equal points; left then changes the first and right the second.
    // The cadence cases show that a byte of 255 equals a cadence that was never set, and the last
    // three that power, distance, sensor state, temperature and the cadence sensor do not count.
    const struct {
        const char* name;
        Change_t left;
        Change_t right;
        bool equal;
    } cases[] = {
        {"speeds 3.000 and 3.009", [](auto& p) { p.speed = 3.0F; }, [](auto& p) { p.speed = 3.009F; }, true},
        {"speeds 3.00 and 3.02", [](auto& p) { p.speed = 3.0F; }, [](auto& p) { p.speed = 3.02F; }, false},
        // The closest that two single-precision speeds come to 0.01 apart, on either side of it.
        {"speeds 0.01 apart, just under", [](auto& p) { p.speed = 0.0F; }, [](auto& p) { p.speed = 0.01F; }, true},
        {"speeds 0.01 apart, just over", [](auto& p) { p.speed = 0.0F; },
         [](auto& p) { p.speed = std::nextafter(0.01F, 1.0F); }, false},
        {"a speed against none", [](auto&) {}, [](auto& p) { p.speed.Reset(); }, false},
        {"cadences 255 and 90", [](auto& p) { p.cadence = ftx::Cadence_t{255}; },
         [](auto& p) { p.cadence = ftx::Cadence_t{90}; }, false},
        {"cadences 255 and 255", [](auto& p) { p.cadence = ftx::Cadence_t{255}; },
         [](auto& p) { p.cadence = ftx::Cadence_t{}; }, true},
        {"cadences 90 and 91", [](auto& p) { p.cadence = ftx::Cadence_t{90}; },
         [](auto& p) { p.cadence = ftx::Cadence_t{91}; }, false},
        {"heart rates 140 and 141", [](auto& p) { p.heartRate = 140; }, [](auto& p) { p.heartRate = 141; }, false},
        {"a heart rate against none", [](auto&) {}, [](auto& p) { p.heartRate.Reset(); }, false},
        {"longitudes a semicircle apart",
         [](auto& p) {
             p.position = geo::Position_t{100, 200};
         },
         [](auto& p) {
             // Positions have no tolerance. One unit is about a centimetre at the equator, and it
             // is enough to make the points differ.
             p.position = geo::Position_t{100, 201};
         },
         false},
        {"a position against none", [](auto&) {}, [](auto& p) { p.position.Reset(); }, false},
        {"power, distance, sensor state and temperature",
         [](auto& p) {
             p.power = 200;
             p.distance = 10.0F;
             p.sensorState = TrackPoint_t::Sensor_t::Present;
             p.temperature = 12.0;
         },
         [](auto& p) {
             p.power = 250;
             p.sensorState = TrackPoint_t::Sensor_t::Absent;
         },
         true},
        {"foot pod and bike", [](auto& p) { p.cadenceSensor = SourceSensorType_t::Footpod; },
         [](auto& p) { p.cadenceSensor = SourceSensorType_t::Bike; }, true},
        {"a source sensor against none", [](auto& p) { p.cadenceSensor = SourceSensorType_t::Footpod; }, [](auto&) {},
         true},
    };
    for (const auto& each : cases) {
        TrackPoint_t a;
        TrackPoint_t b;
        // All five compared values are filled in alike, so a case that changes one of them is
        // decided by that value alone, and a Reset sets a value against none.
        a.position = b.position = geo::Position_t{100, 200};
        a.altitude = b.altitude = 50.0;
        a.heartRate = b.heartRate = 150;
        a.cadence = b.cadence = ftx::Cadence_t{85};
        a.speed = b.speed = 4.0F;
        each.left(a);
        each.right(b);
        EXPECT_EQ(a == b, each.equal) << each.name;
        // Both directions are checked because a comparison that looked for missing values on one
        // side only would pass the line above.
        EXPECT_EQ(b == a, each.equal) << each.name;
    }
}

/// A track of one point at each of the seconds given, segment by segment.
FitnessTrack_t TrackWith(const std::vector<std::vector<std::pair<int, TrackPoint_t>>>& segments)
{
    FitnessTrack_t track;
    for (const auto& points : segments) {
        TimedPoints_t timed;
        for (const auto& [second, point] : points)
            timed.push_back({glo::Time_t{1'000'000'000 + second}, point});
        // Every inner list becomes a segment of its own without any pause marks. A point without
        // data is kept on this way in, which the test of the legs further down relies on when it
        // expects a segment of size 1.
        track.AppendSegment(TrackSegment_t{timed});
    }
    return track;
}

/// The lines that track comparisons wrote to the debug log, after their times.
std::vector<std::string> ComparisonLines()
{
    std::vector<std::string> lines;
    // The log is read from its beginning at every call, so the result holds all comparisons logged
    // so far. A caller that wants only the new ones has to skip those it had before.
    std::istringstream log{support::ReadFile(win::ToFilesystemPath(win::DebugServer_t::MakeFilePath({})))};
    for (std::string line; std::getline(log, line);) {
        for (const char* text : {"Compare Fitness Track", "Segment Number", "Fitness Track Point", "Position not",
                                 "Altitude not", "HeartRate not", "Cadence not", "Speed not", "Source Sensor not"}) {
            // The part ahead of the text is cut off because it differs from run to run. The search
            // minds upper and lower case, so "Segment Number" does not match the "Segments number"
            // of a comparison's first line. Lines without any of the texts are left out.
            if (const auto at = line.find(text); at != std::string::npos) {
                lines.push_back(line.substr(at));
                break;
            }
        }
    }
    return lines;
}

TEST(TrackComparison, NumbersEachComparisonAndTracesWhatDiffers)
{
    const auto config = support::MakeFolder();
    support::WriteFile(config / "Velmor/settings.conf", "[Software\\Velmor\\Korrimo\\Settings]\nShowDebug=hex:01");
    // The variable has to be set before the fresh process starts, since that process finds there
    // the settings that switch the log on.
    const support::ScopedVariable_t home{"XDG_CONFIG_HOME", config};
    // The expected numbers start at 0, so the comparisons must be the first ones in their process.
    // Adding one ahead of them or between them shifts every number after it.
    support::InFreshProcess([] {
        TrackPoint_t point;
        point.altitude = 100.0;
        point.cadence = ftx::Cadence_t{80};
        TrackPoint_t other = point;
        other.altitude = 102.0;
        other.cadence = ftx::Cadence_t{};
        other.cadenceSensor = SourceSensorType_t::Bike;
        TrackPoint_t onBike = point;
        onBike.cadenceSensor = SourceSensorType_t::Bike;

        // Two segments against three settle the matter at once. Comparison 0 writes its first line
        // and none about segments or points.
        EXPECT_FALSE(TrackWith({{{0, point}}, {{1, point}}}) == TrackWith({{{0, point}}, {{1, point}}, {{2, point}}}));
        // The points at second 0 agree and write nothing. Those at second 1 differ in altitude and
        // cadence, and since they differ, their cadence sensors are looked at and reported too.
        EXPECT_FALSE(TrackWith({{{0, point}, {1, point}}}) == TrackWith({{{0, point}, {1, other}}}));
        // A different cadence sensor alone leaves the points equal, so comparison 2 has no line
        // about a point and none about the sensor.
        EXPECT_TRUE(TrackWith({{{0, point}}}) == TrackWith({{{0, onBike}}}));
        // Points that differ but have one source sensor write no line about it.
        TrackPoint_t higher = onBike;
        higher.altitude = 102.0;
        EXPECT_FALSE(TrackWith({{{0, onBike}}}) == TrackWith({{{0, higher}}}));
        const std::vector<std::string> lines = ComparisonLines();
        EXPECT_THAT(lines,
                    ElementsAre("Compare Fitness Track Segments number: 0: Lhs Size: 2 Rhs Size: 3",
                                "Compare Fitness Track Segments number: 1: Lhs Size: 1 Rhs Size: 1",
                                "Segment Number: 0: Lhs Size: 2 Rhs Size: 2", "Fitness Track Point: is not equal",
                                "Altitude not equal", "Cadence not equal", "Source Sensor not equal",
                                "Compare Fitness Track Segments number: 2: Lhs Size: 1 Rhs Size: 1",
                                "Segment Number: 0: Lhs Size: 1 Rhs Size: 1",
                                "Compare Fitness Track Segments number: 3: Lhs Size: 1 Rhs Size: 1",
                                "Segment Number: 0: Lhs Size: 1 Rhs Size: 1", "Fitness Track Point: is not equal",
                                "Altitude not equal"));

        // The number is sixteen bits wide: the comparison after number 65535 is number 0 again.
        const FitnessTrack_t empty;
        // Numbers 0 to 3 are used up by the four comparisons above. The loop takes 4 to 65535 and
        // then one more, which wraps round to 0. Empty tracks have no segments to report, so each
        // turn adds a single line and the last two lines are the ones around the wrap.
        for (int comparison = 4; comparison <= 65'536; ++comparison)
            EXPECT_TRUE(empty.CompareSegments(empty));
        const std::vector<std::string> all = ComparisonLines();
        ASSERT_GE(all.size(), 2U);
        EXPECT_EQ(all[all.size() - 2], "Compare Fitness Track Segments number: 65535: Lhs Size: 0 Rhs Size: 0");
        EXPECT_EQ(all.back(), "Compare Fitness Track Segments number: 0: Lhs Size: 0 Rhs Size: 0");
    });
}

TEST(TrackComparison, ALegComparesItsActivityBeforeItsSportAndItsClass)
{
    const auto config = support::MakeFolder();
    support::WriteFile(config / "Velmor/settings.conf", "[Software\\Velmor\\Korrimo\\Settings]\nShowDebug=hex:01");
    const support::ScopedVariable_t home{"XDG_CONFIG_HOME", config};
    support::InFreshProcess([] {
        const FitnessTrack_t track = TrackWith({{{0, TrackPoint_t{}}}});
        const glo::Time_t start{1'000'000'000};
        // The log may hold the lines of earlier comparisons of this process, or not be there yet.
        const bool logged = win::IsFile(win::DebugServer_t::MakeFilePath({}));
        const std::size_t before = logged ? ComparisonLines().size() : 0;
        // All three activities share the start, the track and the creator. The first two differ
        // only in their sport, and the first and the third only in their class.
        const MultisportRun_t running{start, track, RunWorkout_t{.sport = ftx::Sport_t::Running}, Creator_t::Unknown()};
        const MultisportRun_t riding{start, track, RunWorkout_t{.sport = ftx::Sport_t::Biking}, Creator_t::Unknown()};
        const Run_t single{start, track, RunWorkout_t{.sport = ftx::Sport_t::Running}, Creator_t::Unknown()};
        // Each comparison reaches the tracks, and so takes a number of its own, before the sport or the kind of
        // the other activity tells them apart.
        EXPECT_FALSE(running.Equals(riding));
        EXPECT_FALSE(running.Equals(single));
        // The copy is equal in everything, which shows that the two refusals above come from the
        // sport and the class and not from the track.
        EXPECT_TRUE(running.Equals(MultisportRun_t{running}));
        const std::vector<std::string> lines = ComparisonLines();
        // Three comparisons give three pairs of lines. The first line of a pair is matched by its
        // sizes only, because its number depends on how many comparisons the process made before.
        EXPECT_THAT(std::vector<std::string>(lines.begin() + static_cast<std::ptrdiff_t>(before), lines.end()),
                    ElementsAre(HasSubstr("Lhs Size: 1 Rhs Size: 1"), "Segment Number: 0: Lhs Size: 1 Rhs Size: 1",
                                HasSubstr("Lhs Size: 1 Rhs Size: 1"), "Segment Number: 0: Lhs Size: 1 Rhs Size: 1",
                                HasSubstr("Lhs Size: 1 Rhs Size: 1"), "Segment Number: 0: Lhs Size: 1 Rhs Size: 1"));
    });
}

FitnessTrack_t TrackOf(const std::vector<std::pair<int, geo::Position_t>>& points)
{
    TimedPoints_t timed;
    for (const auto& [second, position] : points) {
        TrackPoint_t point;
        point.position = position;
        timed.push_back({glo::Time_t{1'000'000'000 + second}, point});
    }
    FitnessTrack_t track;
    track.AppendSegment(TrackSegment_t{timed});
    return track;
}

TEST(TrackStatistics, BoxesAWayAcrossTheDateLineNarrowly)
{
    const FitnessTrack_t track = TrackOf({{0, geo::Position_t::FromDegrees(10, 179.5)},
                                          {1, geo::Position_t::FromDegrees(10.5, -179.5)},
                                          {2, geo::Position_t::FromDegrees(11, -179)}});
    // The way runs from 179.5 degrees east over the date line to 179 degrees west, which is 1.5
    // degrees. Taking the smallest and largest longitude as numbers would give a box of 358.5
    // degrees round the other side of the globe.
    const geo::Box_t box = track.GetBox();
    EXPECT_LT(box.GetWidth(), geo::Position_t::FromDegrees(0, 2).GetLongitude());
    // West is the larger number here, so code that uses the box must not expect west to be less
    // than east.
    EXPECT_EQ(box.GetWest(), geo::Position_t::FromDegrees(0, 179.5).GetLongitude());
    EXPECT_EQ(box.GetEast(), geo::Position_t::FromDegrees(0, -179).GetLongitude());
    EXPECT_TRUE(FitnessTrack_t{}.GetBox().IsEmpty());
}

TEST(TrackStatistics, AreComputedAgainAfterEveryChange)
{
    FitnessTrack_t track =
        TrackOf({{0, geo::Position_t::FromDegrees(0, 0)}, {1, geo::Position_t::FromDegrees(0, 0.001)}});
    // Both figures are asked for before the change on purpose. A track that held on to them would
    // now have old values to give away in the checks below.
    const double before = track.GetDistance();
    const geo::Box_t box = track.GetBox();

    TrackPoint_t further;
    further.position = geo::Position_t::FromDegrees(0, 0.01);
    track.SetPoint(glo::Time_t{1'000'000'010}, further);
    // The track grows from 0.001 to 0.01 degrees of longitude, ten times the distance. Asking for
    // more than five times leaves room for the way distances are measured.
    EXPECT_GT(track.GetDistance(), before * 5);
    EXPECT_NE(track.GetBox(), box);

    bin::stringstream stream;
    doc::FileHeader_t header;
    header.dataVersion = 114;
    doc::VersionedOstream_t out{stream, header};
    TrackOf({{0, geo::Position_t::FromDegrees(0, 0)}}).Write(out);
    bin::stringstream input{stream.GetBytes()};
    doc::VersionedIstream_t in{input, header};
    // Reading replaces the three points the track had with the single one from the stream, so both
    // the distance and the width have to fall back to zero.
    track.Read(in);
    EXPECT_EQ(track.GetDistance(), 0);
    EXPECT_EQ(track.GetBox().GetWidth(), 0U);
}

TEST(TrackStatistics, MeasureTheSameDistanceAloneAsWithTheElevationProfiles)
{
    FitnessTrack_t track;
    for (int segment = 0; segment < 2; ++segment) {
        TrackSegment_t points;
        for (int second = 0; second < 40; ++second) {
            TrackPoint_t point;
            // The data has holes in different places: a position is missing in every seventh
            // second, an altitude in every fourth, and a distance is there in every fifth only.
            // Measuring therefore has to cope with points that lack one thing or another. The
            // longitude grows with the square of the second, so no two steps are alike.
            if (second % 7 != 3)
                point.position = geo::Position_t::FromDegrees(45 + 0.0001 * second, 7 + 0.0003 * second * second);
            if (second % 5 == 0)
                point.distance = 9.5F * static_cast<float>(second);
            if (second % 4 != 1)
                point.altitude = 300 + second % 9;
            point.heartRate = std::uint8_t{120};
            // The segments start 100 s apart and last 40 s, so their times do not overlap.
            points.Insert(glo::Time_t{1'000'000'000 + 100 * segment + second}, point);
        }
        track.AppendSegment(std::move(points));
    }
    // The copy has to be taken before any figure is asked for. It then works out its profiles
    // first and its distance after them, while the original is asked for the distance straight
    // away.
    const FitnessTrack_t profiledFirst = track;
    ASSERT_FALSE(profiledFirst.GetDistanceSmoother().GetInput().empty());
    EXPECT_GT(track.GetDistance(), 0);
    // The bits are compared, not the values within a tolerance. Floating-point sums depend on the
    // order of their terms, so both ways of measuring must add up the same terms in the same
    // order.
    EXPECT_EQ(std::bit_cast<std::uint64_t>(profiledFirst.GetDistance()),
              std::bit_cast<std::uint64_t>(track.GetDistance()));
}

TEST(ElevationProfile, IsLeftEmptyForASeriesOfNineOrFewerPoints)
{
    const auto series = [](std::size_t count) {
        plt::DataPoints_t points;
        for (std::size_t i = 0; i < count; ++i)
            points.push_back({10.0 * static_cast<double>(i), 100.0 + static_cast<double>(i * i)});
        return points;
    };
    // There are two thresholds. From 10 points on the smoother keeps its input and uses a window
    // of 9, but 10 and 12 points are still too few for a result; 13 are enough. Up to 9 points the
    // window is 3 and nothing is kept.
    const struct {
        std::size_t points;
        std::size_t window;
        bool keptInput;
        bool smoothed;
    } cases[] = {
        {0, 3, false, false}, {3, 3, false, false}, {5, 3, false, false}, {9, 3, false, false},
        {10, 9, true, false}, {12, 9, true, false}, {13, 9, true, true},
    };
    for (const auto& each : cases) {
        const ElevationSmoother_t smoother{series(each.points), std::vector<double>(each.points, 1.0)};
        EXPECT_EQ(smoother.GetWindow(), each.window) << each.points << " points";
        EXPECT_EQ(smoother.GetInput().empty(), !each.keptInput) << each.points << " points";
        EXPECT_EQ(smoother.GetDistances().empty(), !each.keptInput) << each.points << " points";
        EXPECT_EQ(smoother.GetResult().empty(), !each.smoothed) << each.points << " points";
    }

    // Five altitudes climbing 10 m a second make four steps: eight entries against distance and four against time,
    // too few for a profile, so the track has neither an ascent nor a descent.
    TrackSegment_t climb;
    for (int second = 0; second < 5; ++second) {
        TrackPoint_t point;
        point.position = geo::Position_t::FromDegrees(45 + 0.0001 * second, 7);
        point.altitude = 300 + 10 * second;
        climb.Insert(glo::Time_t{1'000'000'000 + second}, point);
    }
    FitnessTrack_t track;
    track.AppendSegment(std::move(climb));
    EXPECT_TRUE(track.GetDistanceSmoother().GetInput().empty());
    EXPECT_EQ(track.GetDistanceSmoother().GetWindow(), 3u);
    EXPECT_TRUE(track.GetTimeSmoother().GetInput().empty());
    EXPECT_TRUE(track.GetTimeSmoother().GetDistances().empty());
    // The climb is 40 m from the first point to the last, and still the ascent is missing and not
    // zero: without a profile it is unknown.
    EXPECT_FALSE(track.GetTotalAscent());
    EXPECT_FALSE(track.GetTotalDescent());
}

TEST(TrackRecord, DropsEmptySegmentsAndStopsAtTheFirstFailedRead)
{
    // Three segments: empty, one point, empty; then a count far beyond the bytes.
    glo::Bytes_t bytes{3, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0};
    bin::stringstream point;
    doc::FileHeader_t header;
    header.dataVersion = 114;
    doc::VersionedOstream_t out{point, header};
    TrackOf({{0, geo::Position_t::FromDegrees(1, 2)}}).Write(out);
    // Skip the counts of the written track.
    bytes.insert(bytes.end(), point.GetBytes().begin() + 8, point.GetBytes().end());
    bytes.insert(bytes.end(), {0, 0, 0, 0});

    FitnessTrack_t track;
    {
        bin::stringstream input{bytes};
        doc::VersionedIstream_t in{input, header};
        track.Read(in);
    }
    ASSERT_EQ(track.GetSegments().size(), 1U);
    EXPECT_EQ(track.GetPointCount(), 1U);

    // One segment that claims 0x7FFFFFFF = 2147483647 points, with no byte behind it. Reading has
    // to give up at the first point that is not there.
    glo::Bytes_t huge{1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F};
    bin::stringstream input{huge};
    doc::VersionedIstream_t in{input, header};
    EXPECT_THROW(track.Read(in), BadStream_t);
    // The point from the read before is still there, so a read that fails leaves the track as it
    // was.
    EXPECT_EQ(track.GetPointCount(), 1U);

    // A point's time past the range of the clock is damaged data like any other, refused as a bad record.
    glo::Bytes_t late{1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0x80};
    bin::stringstream lateInput{late};
    doc::VersionedIstream_t lateIn{lateInput, header};
    EXPECT_THROW(track.Read(lateIn), BadStream_t);
    EXPECT_EQ(track.GetPointCount(), 1U);
}

TEST(TrackSegments, FindTheBoundsOfEveryTimeWithAndWithoutGaps)
{
    // The layouts cover no points, one point, seconds without gaps, and gaps of different lengths.
    // FromOrdered is given them as they stand, so a new layout has to be in ascending order and
    // without repeats.
    const std::vector<std::vector<std::int32_t>> layouts{
        {}, {100}, {100, 101, 102, 103, 104}, {100, 101, 104, 105, 106, 120, 121, 200}, {100, 150},
    };
    for (const std::vector<std::int32_t>& seconds : layouts) {
        TimedPoints_t points;
        for (const std::int32_t second : seconds)
            points.push_back({glo::Time_t{second}, {}});
        const TrackSegment_t segment = TrackSegment_t::FromOrdered(points);
        // The range begins before the first second of every layout and ends after the last, so
        // times outside a segment are tried as well as those in its gaps.
        for (std::int32_t second = 95; second <= 205; ++second) {
            const glo::Time_t time{second};
            // The standard searches on the plain seconds give the expected places. For 103 in the
            // fourth layout both bounds are 2 and nothing is found; for 104 they are 2 and 3 and
            // the point is found.
            const auto lower = std::ranges::lower_bound(seconds, second) - seconds.begin();
            const auto upper = std::ranges::upper_bound(seconds, second) - seconds.begin();
            EXPECT_EQ(segment.LowerBound(time) - segment.begin(), lower) << seconds.size() << " at " << second;
            EXPECT_EQ(segment.UpperBound(time) - segment.begin(), upper) << seconds.size() << " at " << second;
            EXPECT_EQ(segment.Find(time) != nullptr, std::ranges::binary_search(seconds, second)) << second;
        }
    }
}

// The basic element holds a bike cadence only: a cadence from a foot pod goes into the extension, and the sensor
// is named there only beside a speed or a cadence.
TEST(TrackPointKwx, WritesEachCadenceWhereItsSensorBelongsAndReadsItBack)
{
    using Extension_t = ax2::ActivityTrackpointExtension_t;
    struct Case_t {
        const char* name;
        glo::Optional_t<SourceSensorType_t> sensor;
        glo::Optional_t<float> speed;
        ftx::Cadence_t cadence;
        glo::Optional_t<std::uint8_t> basicCadence;
        glo::Optional_t<std::uint8_t> runCadence;
        glo::Optional_t<SourceSensorType_t> namedSensor;
    };
    // The last case has a foot pod but neither speed nor cadence. Nothing is written for it, not
    // even the sensor, so that is the one case where the sensor set and the sensor named differ.
    const std::vector<Case_t> cases{
        {"no sensor", {}, {}, ftx::Cadence_t{80}, 80, {}, {}},
        {"bike with a speed", SourceSensorType_t::Bike, 3.0F, ftx::Cadence_t{80}, 80, {}, SourceSensorType_t::Bike},
        {"foot pod with a cadence",
         SourceSensorType_t::Footpod,
         {},
         ftx::Cadence_t{80},
         {},
         80,
         SourceSensorType_t::Footpod},
        {"foot pod with nothing to tell", SourceSensorType_t::Footpod, {}, ftx::Cadence_t{}, {}, {}, {}},
    };
    // Both elements hold the cadence in a wrapper that may be missing. Turning it into an optional
    // byte lets a missing element and an expected empty value compare as equal.
    const auto byte = [](const glo::Optional_t<kwx::common::CadenceValue_t>& value) {
        return ToCadence(value).ToOptional();
    };
    for (const Case_t& c : cases) {
        SCOPED_TRACE(c.name);
        TrackPoint_t point;
        point.cadenceSensor = c.sensor;
        point.speed = c.speed;
        point.cadence = c.cadence;

        const ko2::Trackpoint_t element = point.ToKwx(glo::Time_t{});
        EXPECT_EQ(byte(element.cadence), c.basicCadence);
        EXPECT_EQ(byte(FindExtensionValue(element.extensions, &Extension_t::runCadence)), c.runCadence);
        const auto token = FindExtensionValue(element.extensions, &Extension_t::cadenceSensor);
        // The token is converted only if it is there, because a missing one means that no sensor
        // was named, and an unknown token fails an assertion.
        EXPECT_EQ(token ? glo::Optional_t<SourceSensorType_t>(FromToken<SourceSensorType_t>(*token))
                        : glo::Optional_t<SourceSensorType_t>{},
                  c.namedSensor);

        const TrackPoint_t back(element);
        // The cadence must come back whichever of the two places it was written to.
        EXPECT_EQ(back.cadence.ToOptional(), c.cadence.ToOptional());
        // What is read back is held against the sensor named in the element, not the one set on
        // the point, since a sensor that was not written cannot return. A cadence in the basic
        // element alone does not make the sensor a bike either, as the first case shows.
        EXPECT_EQ(back.cadenceSensor, c.namedSensor);
    }
}

} // namespace
} // namespace fdb
