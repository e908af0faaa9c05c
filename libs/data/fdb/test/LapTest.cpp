/*
 * Tests a lap through its binary record, its values derived from track and extension, and its KWX
 * element, along with the KWX form of a track point. Old layouts are put together byte by byte in
 * LapOfVersion105, while RecordOf writes a lap at data version 114; ReadRecord feeds either one to
 * Read under a header that claims a chosen version. The bytes carry no version of their own, so
 * that header alone decides how they are understood.
 */
#include "fdb/activity/Lap.h"

#include "ax2/ActivityExtension.h"
#include "fdb/Exception.h"
#include "glo/Encoding.h"
#include "glo/bin/stringstream.h"
#include "glo/doc/VersionedStream.h"
#include "ko2/Activities.h"
#include "nlfc1/FatCalories.h"

#include <gtest/gtest.h>

#include <cstring>

namespace fdb {
namespace {

doc::FileHeader_t HeaderOf(std::uint16_t dataVersion)
{
    doc::FileHeader_t header;
    header.dataVersion = dataVersion;
    header.headerVersion = doc::CurrentHeaderVersion;
    return header;
}

// The version is the caller's claim about the bytes. Passing another one than they were written
// with is how a test shows that a version refuses a value.
void ReadRecord(HistoryNode_t& node, const glo::Bytes_t& bytes, std::uint16_t dataVersion)
{
    bin::stringstream stream{bytes};
    doc::VersionedIstream_t document{stream, HeaderOf(dataVersion)};
    node.Read(document);
}

/// Without the tag, as Read wants it.
glo::Bytes_t RecordOf(const HistoryNode_t& node)
{
    bin::stringstream stream;
    doc::VersionedOstream_t document{stream, HeaderOf(114)};
    node.Write(document);
    return {stream.GetBytes().begin() + 1, stream.GetBytes().end()};
}

template <class T>
void Put(glo::Bytes_t& bytes, T value)
{
    // The size of the type is the number of bytes stored, so callers name it:
    // Put<std::uint16_t>(bytes, 33) adds two bytes, where a deduced int would commonly add four.
    std::uint8_t raw[sizeof(T)];
    std::memcpy(raw, &value, sizeof(T));
    bytes.insert(bytes.end(), raw, raw + sizeof(T));
}

/// A lap as the layout of data version 105 has it: the totals, then the track, and nothing after.
glo::Bytes_t LapOfVersion105()
{
    glo::Bytes_t bytes;
    Put<std::int32_t>(bytes, 3);
    bytes.insert(bytes.end(), {'H', 'i', 0});
    Put<std::uint32_t>(bytes, 1'000'000);
    Put<double>(bytes, 59.2);
    bytes.insert(bytes.end(), {0, 0}); // no begin or end position
    Put<float>(bytes, 250.5F);
    Put<std::uint16_t>(bytes, 33);
    bytes.insert(bytes.end(), {1, 150, 0}); // average heart rate, active
    // A presence byte of 1 stands before the maximum speed, as it does before the heart rates and
    // the track; an absent value is a single 0 here.
    bytes.push_back(1);
    Put<float>(bytes, 4.5F);
    bytes.insert(bytes.end(), {1, 170}); // maximum heart rate
    bytes.push_back(1);                  // a track of one segment of one point
    // Two counts come first, one segment and then one point in it, followed by the point's time,
    // 10 seconds after the lap's start.
    Put<std::uint32_t>(bytes, 1);
    Put<std::uint32_t>(bytes, 1);
    Put<std::uint32_t>(bytes, 1'000'010);
    bytes.insert(bytes.end(), {0, 1, 140}); // no place, heart rate 140
    return bytes;
}

TEST(LapRecord, ReadsTheLayoutOfVersion105WithTheTrackAfterTheMaxima)
{
    Lap_t lap;
    ReadRecord(lap, LapOfVersion105(), 105);
    EXPECT_EQ(lap.GetLapNumber(), 3);
    EXPECT_EQ(lap.GetNotes(), L"Hi");
    EXPECT_EQ(lap.GetTotalTime(), glo::TimeSpan_t{59.2});
    EXPECT_EQ(lap.GetDistance(), 250.5F);
    EXPECT_EQ(lap.GetCalories(), 33);
    EXPECT_EQ(lap.GetAverageHeartRate(), std::uint8_t{150});
    EXPECT_EQ(lap.GetMaximumSpeed(), 4.5F);
    EXPECT_EQ(lap.GetMaximumHeartRate(), std::uint8_t{170});
    ASSERT_TRUE(lap.GetTrack());
    EXPECT_EQ(lap.GetTrack()->GetFirst().point.heartRate, std::uint8_t{140});

    // Goes from the old layout to the current one: what was read at version 105 is written and
    // read again at 114, and the track must come through equal.
    Lap_t again;
    ReadRecord(again, RecordOf(lap), 114);
    EXPECT_EQ(again.GetLapNumber(), 3);
    EXPECT_EQ(again.GetTrack(), lap.GetTrack());
}

TEST(LapRecord, RefusesEveryTruncationAndStaysAsItWas)
{
    const glo::Bytes_t bytes = LapOfVersion105();
    // Begins with a number and distance that differ from those in the bytes, 3 and 250.5, so that
    // a read which stored some values before it failed would show.
    Lap_t lap{ftx::Lap_t{.startTime = glo::Time_t{5}, .distance = 7}, 9};
    // Tries each proper prefix, from no bytes at all to all but the last one; the full size is
    // left out because it reads well.
    for (std::size_t size = 0; size < bytes.size(); ++size) {
        EXPECT_THROW(ReadRecord(lap, {bytes.begin(), bytes.begin() + size}, 105), BadStream_t) << size;
        EXPECT_EQ(lap.GetLapNumber(), 9);
        EXPECT_EQ(lap.GetDistance(), 7);
        EXPECT_FALSE(lap.GetTrack());
    }
}

TEST(LapRecord, StoresAnAbsentValueInOneByteSinceHeaderVersion102)
{
    const Lap_t lap{ftx::Lap_t{.startTime = glo::Time_t{1'000'000}}, 1};
    std::vector<std::size_t> sizes;
    // Only the header version changes between the two rounds; the data version stays at 114, so a
    // difference in size comes from how absent values are stored.
    for (std::uint16_t headerVersion : {101, 102}) {
        doc::FileHeader_t header = HeaderOf(114);
        header.headerVersion = headerVersion;
        bin::stringstream stream;
        doc::VersionedOstream_t out{stream, header};
        lap.Write(out);
        sizes.push_back(stream.GetBytes().size());

        // Holds a heart rate of 99 beforehand, so the check below proves that reading an absent
        // value clears the old one, also at header version 101, where the record takes more room.
        Lap_t read{ftx::Lap_t{.averageHeartRate = std::uint8_t{99}}, 5};
        bin::stringstream input{glo::Bytes_t{stream.GetBytes().begin() + 1, stream.GetBytes().end()}};
        doc::VersionedIstream_t in{input, header};
        read.Read(in);
        EXPECT_FALSE(read.GetAverageHeartRate()) << headerVersion;
        EXPECT_EQ(read.GetLapNumber(), 1);
    }
    // The average and maximum heart rate, maximum speed, fat calories, track and the values of the extension.
    EXPECT_GT(sizes[0], sizes[1]);
}

TEST(LapRecord, KnowsTheTriggersOfFitFilesFromVersion114)
{
    const Lap_t lap{ftx::Lap_t{.triggerMethod = ftx::Lap_t::TriggerMethod_t::FitnessEquipment}, 1};
    const glo::Bytes_t bytes = RecordOf(lap);
    Lap_t read;
    // The same bytes fail at 113 and pass at 114, so the refusal rests on the version that the
    // header claims and not on damaged data.
    EXPECT_THROW(ReadRecord(read, bytes, 113), BadStream_t);
    ReadRecord(read, bytes, 114);
    EXPECT_EQ(read.GetTriggerMethod(), ftx::Lap_t::TriggerMethod_t::FitnessEquipment);
}

TEST(Lap, TakesItsMaximumPowerFromItsTrackAndKeepsIt)
{
    FitnessTrack_t track;
    TrackSegment_t segment;
    // The highest value lies in the middle, so taking the first or the last point would not give
    // 310.
    for (auto [second, watts] : {std::pair{0, 120}, {1, 310}, {2, 250}}) {
        TrackPoint_t point;
        point.power = static_cast<std::uint16_t>(watts);
        segment.Insert(glo::Time_t{1'000'000 + second}, point);
    }
    track.AppendSegment(segment);
    Lap_t lap{ftx::Lap_t{.startTime = glo::Time_t{1'000'000}}, 1, track};
    EXPECT_EQ(lap.GetMaximumPower(), std::uint16_t{310});
    // The maximum outlives the track it came from: taking the track away must not clear it.
    lap.SetTrack({});
    EXPECT_EQ(lap.GetMaximumPower(), std::uint16_t{310});
}

TEST(Lap, GivesTheBikeCadenceWhereItHasOneAndElseTheRunningCadence)
{
    ftx::Lap_t values{.startTime = glo::Time_t{1'000'000}};
    // The maximum bike cadence is set but holds no value, so the running cadences 90 and 96 are
    // given instead.
    const LapExtensionValues_t running{.maximumBikeCadence = ftx::Cadence_t{},
                                       .averageRunCadence = ftx::Cadence_t{90},
                                       .maximumRunCadence = ftx::Cadence_t{96}};
    const Lap_t run{values, 1, {}, running};
    EXPECT_EQ(run.GetCadence().GetByte(), 90);
    EXPECT_EQ(run.GetMaximumCadence().GetByte(), 96);
    EXPECT_FALSE(run.GetBikeCadence().HasValue());

    values.cadence = ftx::Cadence_t{80};
    LapExtensionValues_t both = running;
    // Zero is a value, not an absence: a bike maximum of 0 wins over the running maximum of 96.
    both.maximumBikeCadence = ftx::Cadence_t{0};
    const Lap_t ride{values, 1, {}, both};
    EXPECT_EQ(ride.GetCadence().GetByte(), 80);
    EXPECT_EQ(ride.GetMaximumCadence().GetByte(), 0);

    EXPECT_FALSE(Lap_t(ftx::Lap_t{.startTime = glo::Time_t{1'000'000}}, 1).GetMaximumCadence().HasValue());
}

TEST(Lap, EndsAfterItsTimeRoundedUpAndItsPauses)
{
    FitnessTrack_t track;
    TrackPoint_t point;
    point.heartRate = std::uint8_t{120};
    track.AppendSegment(TrackSegment_t{{{glo::Time_t{1'000'000}, point}, {glo::Time_t{1'000'020}, point}}});
    track.AppendSegment(TrackSegment_t{{{glo::Time_t{1'000'050}, point}, {glo::Time_t{1'000'080}, point}}});
    const Lap_t lap{ftx::Lap_t{.startTime = glo::Time_t{1'000'000}, .totalTime = glo::TimeSpan_t{59.2}}, 1, track};
    // 59.2 seconds round up to 60, and the pause between the segments, from 1'000'020 to
    // 1'000'050, adds 30: 1'000'000 + 60 + 30 gives 1'000'090. The last point, at 1'000'080, does
    // not set the end.
    EXPECT_EQ(lap.GetEndTime(), glo::Time_t{1'000'090});
}

TEST(Lap, NamesALapThatStartsAtTheEpoch)
{
    // A start time of 0 is a real time and must still give a name. Only the beginning is compared,
    // up to the dash after the lap number.
    const Lap_t lap{ftx::Lap_t{.startTime = glo::Time_t{0}}, 2};
    EXPECT_EQ(lap.GetName().substr(0, 8), L"Lap 2 - ");
    EXPECT_EQ(Lap_t(ftx::Lap_t{.startTime = glo::Time_t{0}}, -3).GetName().substr(0, 9), L"Lap -3 - ");
}

TEST(LapKwx, WritesFatCaloriesBeforeTheExtensionAndReadsBoth)
{
    const Lap_t lap{ftx::Lap_t{.startTime = glo::Time_t{1'000'000}, .fatCalories = std::uint16_t{12}},
                    1,
                    {},
                    LapExtensionValues_t{.averagePower = std::uint16_t{210}}};
    const ko2::ActivityLap_t element = lap.ToKwx();
    // The assertions on presence and count stop the test before the elements are reached by index.
    ASSERT_TRUE(element.extensions);
    ASSERT_EQ(element.extensions->elements.size(), 2U);
    EXPECT_EQ(element.extensions->elements[0].Find<nlfc1::FatCalories_t>()->value, 12);
    EXPECT_EQ(element.extensions->elements[1].Find<ax2::ActivityLapExtension_t>()->avgWatts, std::uint16_t{210});

    const Lap_t read{element, 1};
    EXPECT_EQ(read.GetFatCalories(), std::uint16_t{12});
    EXPECT_EQ(read.GetAveragePower(), std::uint16_t{210});
}

TEST(LapKwx, ReadsEachBareLineFeedOfItsNotesAfterTheFirstCharacterAsALineEnd)
{
    // Each case pairs the text of the element with the notes read from it. A line feed gains a
    // carriage return unless it is the first character or already follows one: in "\n\nrun" the
    // first stays bare and the second becomes "\r\n". A lone carriage return stays as it is.
    const struct {
        const wchar_t* element;
        const wchar_t* notes;
    } cases[] = {
        {L"Easy\nrun", L"Easy\r\nrun"},   {L"\nrun", L"\nrun"},
        {L"\n\nrun", L"\n\r\nrun"},       {L"Easy\n\n", L"Easy\r\n\r\n"},
        {L"Easy\r\nrun", L"Easy\r\nrun"}, {L"Easy\rrun", L"Easy\rrun"},
    };
    for (const auto& [text, notes] : cases) {
        ko2::ActivityLap_t element = Lap_t{ftx::Lap_t{.startTime = glo::Time_t{1'000'000}}, 1}.ToKwx();
        element.notes = std::wstring{text};
        const Lap_t lap{element, 1};
        EXPECT_EQ(lap.GetNotes(), notes) << glo::ToUtf8(text);
        // Writing does not turn the line ends back: the element gets the notes as they were read,
        // "\r\n" included.
        EXPECT_EQ(lap.ToKwx().notes, glo::Optional_t<std::wstring>{notes}) << glo::ToUtf8(text);
    }
}

TEST(TrackPointKwx, PutsTheCadenceOfAFootPodInTheExtension)
{
    TrackPoint_t point;
    point.cadence = ftx::Cadence_t{std::uint8_t{90}};
    point.speed = 3.2F;
    // The sensor decides where the cadence goes. From a foot pod it is written as the run cadence
    // of the extension and the plain element stays empty; reading it from there gives the foot pod
    // back as the sensor.
    point.cadenceSensor = SourceSensorType_t::Footpod;
    const ko2::Trackpoint_t element = point.ToKwx(glo::Time_t{1'000'000});
    EXPECT_FALSE(element.cadence);
    ASSERT_TRUE(element.extensions);
    const auto* extension = element.extensions->Find<ax2::ActivityTrackpointExtension_t>();
    ASSERT_TRUE(extension);
    ASSERT_TRUE(extension->runCadence);
    EXPECT_EQ(extension->runCadence->Get(), 90);

    const TrackPoint_t read{element};
    EXPECT_EQ(read.cadence, point.cadence);
    EXPECT_EQ(read.speed, 3.2F);
    EXPECT_EQ(read.cadenceSensor, SourceSensorType_t::Footpod);
}

TEST(TrackPointKwx, LeavesOutAHeartRateOfNothing)
{
    TrackPoint_t point;
    // A heart rate that is present but 0 is written as if it were absent.
    point.heartRate = std::uint8_t{0};
    EXPECT_FALSE(point.ToKwx(glo::Time_t{1'000'000}).heartRateBpm);
}

} // namespace
} // namespace fdb
