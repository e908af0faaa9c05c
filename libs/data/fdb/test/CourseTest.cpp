/*
 * Checks a course, its laps and its points in memory and through the three formats they are stored
 * in: binary records, KWX elements and FIT files. The helpers at the top build records without
 * their tag, read them back at a chosen data version, and make tracks and FIT files with just the
 * values a test needs. Totals and averages come from the laps, distances from the track, and
 * course points are kept beside the course in a CourseEntry_t. The tests with damaged input also
 * check what remains in the target or the result afterwards.
 */
#include "fdb/course/Course.h"

#include "fdb/Exception.h"
#include "fdb/testing/SampleCourses.h"
#include "fit/File.h"
#include "fit/profile/Fields.h"
#include "fit/testing/FileBuilder.h"
#include "glo/bin/stringstream.h"
#include "glo/doc/VersionedStream.h"
#include "ioa/UnitTime.h"
#include "ko2/Courses.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace fdb {
namespace {

using fit::testing::FileBuilder_t;
using ::testing::ElementsAre;
using ::testing::FloatNear;
using testing::MakeSampleCourse;
using testing::MakeSampleCoursePoints;
using PointType_t = CoursePoint_t::PointType_t;

doc::FileHeader_t HeaderOf(std::uint16_t dataVersion)
{
    // The bytes in these tests carry no file header, so the version that Read follows is handed
    // over here.
    doc::FileHeader_t header;
    header.dataVersion = dataVersion;
    header.headerVersion = doc::CurrentHeaderVersion;
    return header;
}

/// Without the tag, as Read wants it.
glo::Bytes_t RecordOf(const HistoryNode_t& node)
{
    bin::stringstream stream;
    doc::VersionedOstream_t document{stream, HeaderOf(114)};
    node.Write(document);
    // The first byte is the tag. Whoever reads a tree consumes it before calling Read, so it must
    // not be in these bytes.
    return {stream.GetBytes().begin() + 1, stream.GetBytes().end()};
}

void ReadRecord(HistoryNode_t& node, const glo::Bytes_t& bytes, std::uint16_t dataVersion = 114)
{
    bin::stringstream stream{bytes};
    doc::VersionedIstream_t document{stream, HeaderOf(dataVersion)};
    node.Read(document);
}

/// The points are 50 metres apart.
FitnessTrack_t TrackWithDistances(const std::vector<float>& distances)
{
    const FitnessTrack_t sample = testing::MakeSampleCourseTrack(static_cast<int>(distances.size()));
    FitnessTrack_t track = sample;
    auto distance = distances.begin();
    // The loop walks `sample` and changes the copy, so replacing a point cannot disturb the
    // iteration.
    for (auto [time, point] : sample) {
        point.distance = *distance++;
        track.ReplacePoint(time, point);
    }
    return track;
}

std::vector<float> DistancesOf(const Course_t& course)
{
    std::vector<float> distances;
    for (const auto& [time, point] : *course.GetTrack())
        distances.push_back(*point.distance);
    return distances;
}

FileBuilder_t NamedFitCourse(const std::string& name = "Loop")
{
    return FileBuilder_t{}.Add(fit::testing::Message_t::Course, {{fit::testing::course::Name, name}});
}

CourseEntry_t ReadFit(const glo::Bytes_t& bytes)
{
    return {fit::MessageParser_t{bytes}, L"Unit"};
}

TEST(Course, WeightsItsAveragesByTheTimeOfTheLapsThatHaveThem)
{
    Course_t course = MakeSampleCourse();
    Course_t::Laps_t laps = course.GetLaps();
    // This lap has a time and a distance but no heart rate, cadence or power. It counts for the
    // totals and the speed and has no weight in the other averages.
    laps.push_back({3, {.totalTime = glo::TimeSpan_t{60}, .distance = 300}});
    course.SetLaps(laps);

    // The sample's 1200 metres in 240 seconds become 1500 in 300, so the speed is 5. The heart
    // rate stays 150; spread over the new lap's minute too, it would fall to 120.
    EXPECT_EQ(course.GetDistance(), 1500);
    EXPECT_EQ(course.GetTotalTime(), glo::TimeSpan_t{300});
    EXPECT_EQ(*course.GetAverageSpeed(), 5);
    EXPECT_EQ(*course.GetAverageHeartRate(), 150);
    EXPECT_EQ(*course.GetMaximumHeartRate(), 172);
    EXPECT_EQ(course.GetCadence().GetByte(), 85);
    EXPECT_EQ(*course.GetAveragePower(), 240);

    // Heart rate and cadence are summed per minute of each lap, and a rate that comes to a hair below a half in
    // that arithmetic is rounded down.
    course.SetLaps(
        {{1, {.totalTime = glo::TimeSpan_t{1}, .averageHeartRate = std::uint8_t{107}, .cadence = ftx::Cadence_t{61}}},
         {2, {.totalTime = glo::TimeSpan_t{1}, .averageHeartRate = std::uint8_t{108}, .cadence = ftx::Cadence_t{62}}}});
    // The exact means are 107.5 and 61.5, which rounding halves up would turn into 108 and 62.
    EXPECT_EQ(*course.GetAverageHeartRate(), 107);
    EXPECT_EQ(course.GetCadence().GetByte(), 61);

    // A lap without a time has no weight, so its heart rate of 140 yields no average instead of a
    // division by zero.
    course.SetLaps({{1, {.averageHeartRate = std::uint8_t{140}}}});
    EXPECT_EQ(course.GetDistance(), 0);
    EXPECT_FALSE(course.GetAverageHeartRate() || course.GetMaximumHeartRate() || course.GetAverageSpeed());
    EXPECT_FALSE(course.GetCadence().HasValue());
}

TEST(CoursePoint, SortsByTimeKeepsTheFirstOfATimeAndComesBeforeACourse)
{
    const CoursePoint_t first{glo::Time_t{1'000'000}, geo::Position_t{0, 0}, {}, L"first", PointType_t::Summit};
    const CoursePoint_t same{glo::Time_t{1'000'000}, geo::Position_t{10, 10}, {}, L"same", PointType_t::Water};
    const CoursePoint_t later{glo::Time_t{1'000'001}, geo::Position_t{0, 0}, {}, L"later", PointType_t::Food};
    EXPECT_TRUE(first.IsBefore(later));
    EXPECT_FALSE(later.IsBefore(first));
    // Equal times make neither point come before the other, whatever their names and places. The
    // sorted points take them for duplicates and keep the one inserted first.
    EXPECT_FALSE(first.IsBefore(same));
    const CoursePoints_t points{first, same, later};
    ASSERT_EQ(points.size(), 2U);
    EXPECT_EQ(points.begin()->GetName(), L"first");

    // A course is ordered by the names alone, whatever the other node is.
    Course_t zeta;
    zeta.SetName(L"Zeta");
    // Both directions hold here: the point puts itself before any course, while the course
    // compares names, and `Z` has a lower code unit than `l`.
    EXPECT_TRUE(later.IsBefore(zeta));
    EXPECT_TRUE(zeta.IsBefore(later));
    zeta.SetName(L"mid");
    // `mid` sorts after `later`, so by name the course no longer comes first.
    EXPECT_FALSE(zeta.IsBefore(later));
    EXPECT_FALSE(zeta.GetStartTime());
}

TEST(Course, KeepsItsTotalsThroughACopy)
{
    const Course_t course = MakeSampleCourse();
    // Clone returns a pointer to the base class. The cast to a reference throws if the clone were
    // of another type, and the list holds copies, so the temporary clone need not outlive it.
    for (const Course_t& copy : {Course_t{course}, dynamic_cast<const Course_t&>(*course.Clone())}) {
        EXPECT_EQ(copy.GetDistance(), 1200);
        EXPECT_EQ(copy.GetTotalTime(), course.GetTotalTime());
        EXPECT_EQ(copy.GetAverageHeartRate(), course.GetAverageHeartRate());
        EXPECT_EQ(copy.GetCalories(), 0);
    }
}

TEST(Course, MendsDistancesUntilTheyNoLongerFall)
{
    Course_t course;
    course.SetTrack(TrackWithDistances({100, 50, 60, 900}));
    // 50 is less than 100 and becomes 100 plus the 50 metres between the points. 60 is then
    // compared with the mended 150, not with the original 50, and becomes 200. 900 lies above that
    // and stays. The tolerance is for distances computed from positions.
    EXPECT_THAT(DistancesOf(course), ElementsAre(100, FloatNear(150, 0.5), FloatNear(200, 0.5), 900));
}

TEST(CourseRecord, ReadsBackAndRefusesEveryTruncation)
{
    const Course_t course = MakeSampleCourse();
    const glo::Bytes_t record = RecordOf(course);
    Course_t read;
    // `end` runs from the empty record to one byte short of the whole. A cut that went unnoticed
    // would mean that some field is read without a check after it.
    for (auto end = record.begin(); end != record.end(); ++end)
        ASSERT_THROW(ReadRecord(read, {record.begin(), end}), BadStream_t) << end - record.begin();
    // The name comes early in the record, so most of the cuts lie after it. It is still empty
    // because Read fills a temporary and assigns it last.
    EXPECT_EQ(read.GetName(), L"");

    ReadRecord(read, record);
    EXPECT_EQ(read.GetName(), course.GetName());
    EXPECT_EQ(read.GetLaps(), course.GetLaps());
    EXPECT_EQ(read.GetTrack(), course.GetTrack());
    EXPECT_EQ(read.GetNotes(), course.GetNotes());
    EXPECT_EQ(read.GetCreator(), course.GetCreator());
    EXPECT_EQ(read.GetDistance(), 1200);
}

TEST(CourseRecord, ReadsTheLayoutFromBeforePowerAndCreators)
{
    // clang-format off
    glo::Bytes_t record{
        'A', 0, 1, 0, 0, 0,           // name, one lap
        8, 3, 0, 0, 0,                // tag, lap number
        0, 0, 0, 0, 0, 0, 0x4E, 0x40, // 60 seconds
        0, 0, 0xC8, 0x42,             // 100 metres
        0, 0, 1, 130, 0, 1, 0,        // no ends, average heart rate, no maximum, resting, no cadence
        0, 'n', 0};                   // no track, notes
    // clang-format on
    Course_t course;
    // Version 109 makes Read leave out the fields that came later. The record ends with the notes,
    // so a search for a creator would run off the end and throw.
    ReadRecord(course, record, 109);
    const CourseLapValues_t expected{.totalTime = glo::TimeSpan_t{60},
                                     .distance = 100,
                                     .averageHeartRate = std::uint8_t{130},
                                     .intensity = ftx::Intensity_t::Resting};
    EXPECT_THAT(course.GetLaps(), ElementsAre(CourseLap_t{3, expected}));
    EXPECT_EQ(course.GetLaps()[0].GetText(), L"Course Lap - 3");
    // The text follows the number alone: a text given to the lap is taken and not kept.
    CourseLap_t renamed = course.GetLaps()[0];
    renamed.SetText(L"Climb");
    EXPECT_EQ(renamed.GetText(), L"Course Lap - 3");
    EXPECT_EQ(course.GetNotes(), L"n");

    // Index 6 is the tag of the lap. 7 is the tag of a course, which must not stand here, and 8 is
    // the right one.
    record[6] = 7;
    EXPECT_THROW(ReadRecord(course, record, 109), BadStream_t);

    // A unit could not take lap 0, nor one beyond 65536.
    record[6] = 8;
    for (std::uint32_t number : {0U, 65'537U}) {
        // Writes the lap number at indexes 7 to 10, lowest byte first: 65537 becomes 1, 0, 1, 0.
        for (int byte = 0; byte < 4; ++byte)
            record[7 + byte] = static_cast<std::uint8_t>(number >> 8 * byte);
        EXPECT_THROW(ReadRecord(course, record, 109), BadStream_t) << number;
    }
    // The refused records left the course from the first successful read in place.
    EXPECT_EQ(course.GetLaps()[0].GetLapNumber(), 3);
}

TEST(CoursePointRecord, ReadsBackAndRefusesAnUnknownType)
{
    // In order: name, time 100, latitude 1, longitude 2, a 0 for the absent altitude, type 15 and
    // notes. Texts end with a zero byte, and the numbers have their lowest byte first.
    glo::Bytes_t record{'T', 0, 100, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 0, 15, 'n', 0};
    CoursePoint_t point;
    ReadRecord(point, record);
    EXPECT_EQ(point.GetTime(), glo::Time_t{100});
    EXPECT_EQ(point.GetPosition(), geo::Position_t(1, 2));
    EXPECT_EQ(point.GetPointType(), PointType_t::Sprint);
    EXPECT_EQ(RecordOf(point), record);

    // Index 15 is the type. Sprint, 15, is the last one known, so 16 is the first value to be
    // refused.
    record[15] = 16;
    EXPECT_THROW(ReadRecord(point, record), BadStream_t);
}

TEST(CourseKwx, KeepsEverythingThroughItsElement)
{
    const Course_t course = MakeSampleCourse();
    const CoursePoint_t point = *MakeSampleCoursePoints().begin();
    // The points are passed in because a course does not hold its own.
    const ko2::Course_t element = course.ToKwx({point.ToKwx()});

    // Comparing the records covers all that is stored of a point at once, including fields added
    // to the record later.
    EXPECT_EQ(RecordOf(CoursePoint_t{element.coursePoints.at(0)}), RecordOf(point));
    const Course_t read{element};
    EXPECT_EQ(read.GetLaps(), course.GetLaps());
    EXPECT_EQ(read.GetTrack(), course.GetTrack());
    EXPECT_EQ(read.GetNotes(), course.GetNotes());
    EXPECT_EQ(read.GetCreator(), course.GetCreator());
    EXPECT_EQ(*read.GetAveragePower(), 240);
    // The header element has no track, and reading it gives a course without one rather than an
    // empty track.
    EXPECT_FALSE(Course_t{course.ToKwxHeader()}.GetTrack());
}

TEST(CourseKwx, LeavesOutOrCutsWhatTheSchemaRefuses)
{
    // Of the 17 letters the first 15 remain; a longer name is cut and not refused.
    EXPECT_EQ(MakeSampleCourse(L"ABCDEFGHIJKLMNOPQ").ToKwxHeader().name.Get(), L"ABCDEFGHIJKLMNO");

    // A heart rate of 0 is left out, as the schema does not take it. The lap has no power either,
    // so no extensions are written.
    const ko2::CourseLap_t lap = CourseLap_t{1, {.averageHeartRate = std::uint8_t{0}}}.ToKwx();
    EXPECT_FALSE(lap.averageHeartRateBpm || lap.cadence || lap.extensions);

    CoursePoint_t point = *MakeSampleCoursePoints().begin();
    point.SetName(L"Village fountain");
    // Point names are cut sooner than course names, after 10 characters, even within a word.
    EXPECT_EQ(point.ToKwx().name.Get(), L"Village fo");
    point.SetName(L"");
    // The schema wants a name, so an empty one is replaced by the text of the point's type.
    EXPECT_EQ(point.ToKwx().name.Get(), L"Water");
}

TEST(CourseFit, WritesAFileThatReadsBack)
{
    const CourseEntry_t entry{MakeSampleCourse(L"123456789"), MakeSampleCoursePoints()};
    const fit::File_t& file = entry.GetFitFiles().at(0);
    // The expected value is a constant, so this field does not come from the clock, and writing
    // the same course again gives the same value.
    EXPECT_EQ(*file.GetParser().GetFileId()->Get(fit::file_id::TimeCreated), 0x2189U);
    // The points are written last and numbered from 0, so the final message is the second point,
    // with index 1.
    EXPECT_EQ(*file.GetParser().GetMessages().back().Get(fit::course_point::MessageIndex), 1);

    const CourseEntry_t read = ReadFit(file.GetData());
    EXPECT_EQ(read.GetCourse().GetName(), L"123456789");
    // FIT stores distances in centimetres, so the sum may differ slightly from the original.
    EXPECT_NEAR(read.GetCourse().GetDistance(), 1200, 0.01);
    EXPECT_EQ(*read.GetCourse().GetAverageHeartRate(), 150);
    EXPECT_EQ(read.GetCourse().GetLaps().at(1).GetValues().endPosition, entry.GetPoints().rbegin()->GetPosition());
    EXPECT_EQ(read.GetCourse().GetTrack(), entry.GetCourse().GetTrack());
    ASSERT_EQ(read.GetPoints().size(), 2U);
    EXPECT_EQ(read.GetPoints().rbegin()->GetName(), L"Top");
    EXPECT_EQ(read.GetPoints().rbegin()->GetPointType(), PointType_t::Summit);
}

TEST(CourseFit, CutsALongNameBetweenCharacters)
{
    // In UTF-8 the 14 letters take 14 bytes and the last character two. Cutting between those two
    // would leave an invalid text, so the character goes as a whole.
    const CourseEntry_t entry{MakeSampleCourse(L"ABCDEFGHIJKLMN\u00E9"), {}};
    EXPECT_EQ(ReadFit(entry.GetFitFiles().at(0).GetData()).GetCourse().GetName(), L"ABCDEFGHIJKLMN");
}

TEST(CourseFit, NeedsANameAndTakesTheLast)
{
    EXPECT_THROW(ReadFit(NamedFitCourse("").Build()), InvalidFitData_t);
    // The last name that is not empty wins. It has 16 characters and is kept whole, so the cut
    // made when writing does not apply to reading.
    auto file = NamedFitCourse()
                    .Add(fit::testing::Message_t::Course, {{fit::testing::course::Name, "ABCDEFGHIJKLMNOP"}})
                    .Add(fit::testing::Message_t::Course, {{fit::testing::course::Name, ""}});
    EXPECT_EQ(ReadFit(file.Build()).GetCourse().GetName(), L"ABCDEFGHIJKLMNOP");
}

TEST(CourseFit, CompletesSparseLapsAndDropsImpossibleOnes)
{
    namespace lap = fit::testing::lap;
    const std::uint32_t start = ioa::ToUnitTime(testing::SampleCourseStart);
    auto file = NamedFitCourse();
    // FIT stores an altitude as (metres + 500) x 5, so here the altitude in metres equals the
    // second. A lap's altitude therefore shows which record it was taken from.
    for (const std::uint32_t second : {0U, 91U, 92U})
        file.Add(fit::testing::Message_t::Record, {{fit::testing::record::Timestamp, start + second},
                                                   {fit::testing::record::Altitude, (500 + second) * 5}});
    // The first lap lasts 90.5 seconds and ends between records. The second has a latitude just
    // beyond the maximum, and the third has nothing but an intensity.
    file.Add(fit::testing::Message_t::Lap, {{fit::testing::lap::StartTime, start},
                                            {fit::testing::lap::TotalTimerTime, 90'500},
                                            {fit::testing::lap::EndPositionLat, 1},
                                            {fit::testing::lap::EndPositionLong, 2},
                                            {fit::testing::lap::AvgCadence, 80}})
        .Add(fit::testing::Message_t::Lap,
             {{fit::testing::lap::StartPositionLat, geo::MaxLatitude + 1}, {fit::testing::lap::StartPositionLong, 0}})
        .Add(fit::testing::Message_t::Lap, {{fit::testing::lap::Intensity, fit::Intensity_t::Warmup}});

    const Course_t::Laps_t laps = ReadFit(file.Build()).GetCourse().GetLaps();
    ASSERT_EQ(laps.size(), 2U);
    EXPECT_EQ(laps[0].GetLapNumber(), 1);
    // The end at 90.5 seconds takes its altitude from the record of second 91.
    EXPECT_NEAR(*laps[0].GetValues().endAltitude, 91, 0.01);
    // There is a record at the start too, but the lap has no start position, and its altitude is
    // left out with it.
    EXPECT_FALSE(laps[0].GetValues().beginAltitude);
    EXPECT_EQ(laps[0].GetValues().intensity, ftx::Intensity_t::Active);
    // The lap has a cadence of 80, but nothing in the file says yet that it is a cycling course.
    // The session added below does, and then the 80 is read.
    EXPECT_FALSE(laps[0].GetValues().cadence.HasValue());
    // The impossible second lap is dropped but keeps its number, so the next one is 3.
    EXPECT_EQ(laps[1].GetLapNumber(), 3);
    EXPECT_EQ(laps[1].GetValues().intensity, ftx::Intensity_t::Resting);

    file.Add(fit::testing::Message_t::Session,
             {{fit::testing::session::StartTime, start}, {fit::testing::session::Sport, fit::Sport_t::Cycling}});
    EXPECT_EQ(ReadFit(file.Build()).GetCourse().GetCadence().GetByte(), 80);
}

TEST(CourseFit, TakesOnlyPointsWithAPlaceAndATimeOfTheirOwn)
{
    namespace point = fit::testing::course_point;
    auto file = NamedFitCourse();
    // Both points have the time 500, and the second is dropped as a duplicate in spite of its
    // other name.
    for (const char* name : {"first", "second"})
        file.Add(fit::testing::Message_t::CoursePoint, {{point::Timestamp, 500},
                                                        {point::PositionLat, 1},
                                                        {point::PositionLong, 2},
                                                        {point::Type, 16},
                                                        {point::Name, name}});
    // The first of these has no position and the second no time. They are left out, and the rest
    // of the file is still read.
    file.Add(fit::testing::Message_t::CoursePoint, {{point::Timestamp, 600}})
        .Add(fit::testing::Message_t::CoursePoint, {{point::PositionLat, 1}, {point::PositionLong, 2}});

    const CoursePoints_t points = ReadFit(file.Build()).GetPoints();
    ASSERT_EQ(points.size(), 1U);
    EXPECT_EQ(points.begin()->GetName(), L"first");
    // Type 16 in the file becomes Generic instead of making the read fail.
    EXPECT_EQ(points.begin()->GetPointType(), PointType_t::Generic);
}

} // namespace
} // namespace fdb
