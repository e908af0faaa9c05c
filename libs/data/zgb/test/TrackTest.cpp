/*
 * Builds tracks point by point and checks what they keep up as they grow: chunks, length, time,
 * speed, area and the polylines for display. A full chunk or display piece hands its last point on
 * to the next, so sizes summed over the pieces exceed the number of points added, and several
 * expected numbers rest on that. The last two tests leave AddPoint aside and make chunks from
 * stored polylines, the second of them with point data from a stream that ends too soon.
 */
#include "zgb/Track.h"
#include "geo/Geodesy.h"
#include "glo/Exception.h"
#include "glo/bin/memstream.h"
#include "glo/bin/stringstream.h"
#include "zgb/Database.h"
#include "zgb/ReadContext.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zgb {
namespace {

TrackPoint_t Point(double latitude, double longitude, glo::Optional_t<std::int64_t> seconds = {})
{
    TrackPoint_t point{geo::Position_t::FromDegrees(latitude, longitude)};
    if (seconds)
        point.time = glo::Time_t{*seconds};
    return point;
}

// The 100 legs take 5 seconds each, which gives the total time of 500. Their lengths are summed
// here separately, as a check on the distance the track adds up itself.
TEST(TrackTest, TheHundredAndFirstPointStartsASecondChunk)
{
    Track_t track;
    double legs = 0;
    TrackPoint_t previous;
    for (int i = 0; i < 101; ++i) {
        const TrackPoint_t point = Point(45 + i * 0.001, 7 + i * 0.0005, 1'000'000 + i * 5);
        if (i > 0)
            legs += geo::Distance(previous.GetPosition(), point.GetPosition());
        track.AddPoint(point);
        previous = point;
    }
    ASSERT_EQ(track.GetChunks().size(), 2u);
    // One point went past the first hundred, yet the chunk has two: it opens with a repeat of the
    // hundredth. The count and the walk below must still see 101 points, not 102.
    EXPECT_EQ(track.GetChunks().back().points.size(), 2u);
    EXPECT_EQ(track.pointCount, 101);
    int visited = 0;
    for (auto point = track.Begin(); point != track.End(); ++point)
        ++visited;
    EXPECT_EQ(visited, 101);
    EXPECT_NEAR(track.distance, legs, 1e-6);
    EXPECT_EQ(*track.totalTime, 500.0);
    EXPECT_NEAR(*track.averageSpeed, legs / 500, 1e-9);
    EXPECT_EQ(track.startTime->GetSeconds(), 1'000'000);
}

TEST(TrackTest, TimeAppearsOnlyWithALegBetweenTimedPoints)
{
    Track_t track;
    track.AddPoint(Point(0, 0));
    EXPECT_FALSE(track.totalTime);
    EXPECT_EQ(track.pointCount, 1);
    track.AddPoint(Point(0, 0.01, 100));
    EXPECT_FALSE(track.totalTime);
    // The leg before had a time at one end only and gave no total. This one has 100 at both ends,
    // so the total exists and is 0, and an average speed would mean dividing by it.
    track.AddPoint(Point(0, 0.02, 100));
    ASSERT_TRUE(track.totalTime);
    EXPECT_EQ(*track.totalTime, 0.0);
    EXPECT_FALSE(track.averageSpeed) << "no speed over no time";
}

TEST(TrackTest, AClosedSquareEnclosesItsAreaEitherWayRound)
{
    // Four corners are added and the first is not repeated, so the area has to close the ring by
    // itself. As listed they run east, north, then west, which is counterclockwise; `3 - i` walks
    // them backwards.
    const auto square = [](bool clockwise) {
        Track_t track;
        const double corners[4][2] = {{0, 0}, {0, 0.01}, {0.01, 0.01}, {0.01, 0}};
        for (int i = 0; i < 4; ++i) {
            const int corner = clockwise ? 3 - i : i;
            track.AddPoint(Point(corners[corner][0], corners[corner][1]));
        }
        return track.area;
    };
    // 0.01 degrees is about 1113 m at the equator.
    EXPECT_NEAR(square(false), 1113.2 * 1113.2, 1113.2 * 1113.2 * 0.01);
    EXPECT_DOUBLE_EQ(square(false), square(true));

    // The same square across the 180 degree meridian encloses the same area, not that of the rest of the world.
    Track_t across;
    // Subtracting these longitudes as they stand would give a width of 359.99 degrees instead of
    // 0.01.
    for (const auto& [latitude, longitude] :
         {std::pair{0.0, 179.995}, {0.0, -179.995}, {0.01, -179.995}, {0.01, 179.995}})
        across.AddPoint(Point(latitude, longitude));
    EXPECT_NEAR(across.area, square(false), square(false) * 0.001);
}

TEST(TrackTest, DisplayLevelsAreSplitIntoPiecesOfAHundred)
{
    Track_t track;
    // 1 km apart, so that the 100 m level keeps every position.
    for (int i = 0; i < 200; ++i)
        track.AddPoint(Point(0, i * 0.01));
    const auto& level = track.GetDisplayPolylines(2501);
    ASSERT_EQ(level.size(), 3u);
    // The pieces hold points 0 to 99, 99 to 198 and 198 to 199: 202 entries for 200 points, since
    // two are shared.
    EXPECT_EQ(level[0].polyline.size(), 100u);
    EXPECT_EQ(level[1].polyline.size(), 100u);
    EXPECT_EQ(level[2].polyline.size(), 2u);
    EXPECT_EQ(level[0].polyline.back(), level[1].polyline.front());
    // Addresses are compared: this level is the track's own polylines, not an equal copy of them.
    EXPECT_EQ(&track.GetDisplayPolylines(800), &track.GetPolylines());
    EXPECT_THROW(track.GetLevel(3), glo::Assert_t);
}

TEST(TrackTest, ClearKeepsTheNameAndACopyKeepsThePoints)
{
    Track_t track;
    track.name = L"Morning";
    track.AddPoint(Point(1, 1));
    track.AddPoint(Point(1, 1.001));
    const std::string segmentId = track.GetSegmentId();
    Track_t copy;
    copy = track;
    // Cleared after the assignment, so a copy that shared its chunks with the source would lose
    // its two points here.
    track.Clear();
    EXPECT_EQ(track.name, L"Morning");
    EXPECT_EQ(track.GetSegmentId(), segmentId);
    EXPECT_EQ(track.pointCount, 0);
    EXPECT_EQ(copy.pointCount, 2);
    track.AddPoint(Point(5, 5));
    EXPECT_EQ(track.GetChunks().size(), 1u);
    EXPECT_EQ(track.pointCount, 1);
}

TEST(TrackTest, RebuiltChunksSkipEmptyPolylines)
{
    // The first polyline stays empty and must yield no chunk. The other two share the position 2,
    // 2, which is kept at the start of the second chunk.
    std::vector<BoxedPolyline_t> polylines(3);
    polylines[1].polyline.Add(geo::Position_t{1, 1});
    polylines[1].polyline.Add(geo::Position_t{2, 2});
    polylines[2].polyline.Add(geo::Position_t{2, 2});
    polylines[2].polyline.Add(geo::Position_t{3, 3});
    std::list<TrackChunk_t> chunks;
    RebuildTrackChunks(polylines, chunks);
    ASSERT_EQ(chunks.size(), 2u);
    EXPECT_EQ(chunks.front().points.size(), 2u);
    EXPECT_EQ(chunks.back().points.front().latitude, 2);
}

TEST(TrackTest, PointDataThatFailsKeepsOnlyThePointsReadBeforeIt)
{
    std::vector<BoxedPolyline_t> polylines(1);
    for (std::int32_t i = 1; i <= 3; ++i)
        polylines[0].polyline.Add(geo::Position_t{i, i});
    // Three points promised; the first has its values, the second is cut off inside its time.
    bin::stringstream out;
    out << std::uint32_t{3} << false << false << false << false << false << false << false << false;
    // The second point gets as far as the flag that says it has a time, and one byte of that time.
    out << false << true << std::uint8_t{1};
    doc::FileHeader_t header = GetStoreFileHeader();
    header.dataVersion = 144;
    // Both kinds of stream must fail alike when the bytes run out, so the same bytes are read
    // through each in turn.
    for (const bool inMemory : {true, false}) {
        bin::imemstream file{out.GetBytes()};
        bin::stringstream memory{out.GetBytes()};
        bin::istream& stream = inMemory ? static_cast<bin::istream&>(memory) : file;
        ReadContext_t context{stream, header};
        std::list<TrackChunk_t> chunks;
        // The polyline has three positions, but the chunk is cut back to the one point whose data
        // was read whole, and its statistics count just that one.
        EXPECT_EQ(ReadTrackChunks(context, polylines, chunks), 0) << inMemory;
        EXPECT_FALSE(context.IsGood()) << inMemory;
        ASSERT_EQ(chunks.size(), 1u) << inMemory;
        EXPECT_EQ(chunks.front().points.size(), 1u) << inMemory;
        EXPECT_EQ(chunks.front().GetStats().count, 1) << inMemory;
    }
}

} // namespace
} // namespace zgb
