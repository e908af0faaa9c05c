#include "mappane/MapWindow.h"

#include "fdi/testing/DatabaseTest.h"
#include "graphs/MouseListeners.h"
#include "map/Display.h"
#include "tdb/ProductDir.h"

#include <QApplication>

#include <gtest/gtest.h>

namespace ko {
namespace {

const glo::Time_t Start{2022, 3, 5, 8, 0, 0};

/// Points heading north, 100 seconds and 100 metres apart by their recorded distances.
fdb::FitnessTrack_t MakeTrack(int count, std::int32_t east)
{
    fdb::TimedPoints_t points;
    for (int index = 0; index < count; ++index) {
        fdb::TrackPoint_t point;
        point.position = geo::Position_t{500'000'000 + index * 100'000, east};
        point.distance = static_cast<float>(100 * index);
        points.push_back({Start + glo::TimeSpan_t{100.0 * index}, point});
    }
    fdb::FitnessTrack_t track;
    track.AppendSegment(fdb::TrackSegment_t{std::move(points)});
    return track;
}

class GraphCursor : public fdi::DatabaseTest_t {
protected:
    GraphCursor()
    {
        tdb::SetNullProductAllowed(true);
        window_.resize(400, 300);
        window_.show();
    }

    MapWindow_t window_;
};

TEST_F(GraphCursor, ACursorPlacedBeforeThePaneHasTheTrackIsShownOnIt)
{
    window_.SetTrack(MakeTrack(5, 100'000'000));
    // The graph of the next item draws, and places its cursor, before the hidden pane is given that item's track.
    NotifyPointAtDistance(250);
    window_.SetTrack(MakeTrack(10, 200'000'000));
    ASSERT_EQ(window_.GetCursorSegment().GetPointCount(), 2U);
    EXPECT_EQ(window_.GetCursorSegment().GetFirst().time, Start + glo::TimeSpan_t{200.0});
    EXPECT_EQ(window_.GetCursorSegment().GetFirst().point.position->GetLongitude(), 200'000'000);

    NotifyPointAtTime(650);
    window_.SetTrack(MakeTrack(8, 300'000'000));
    EXPECT_EQ(window_.GetCursorSegment().GetFirst().time, Start + glo::TimeSpan_t{600.0});

    // A graph without a cursor clears it, and the next track shows none.
    NotifyClearPoint();
    window_.SetTrack(MakeTrack(10, 100'000'000));
    EXPECT_EQ(window_.GetCursorSegment().GetPointCount(), 0U);
}

TEST_F(GraphCursor, APieceWithoutPositionsTakesTheLastPieceOffTheMap)
{
    // Out of doors, then on a treadmill: the second segment has distances and no positions.
    fdb::FitnessTrack_t track = MakeTrack(5, 100'000'000);
    fdb::TimedPoints_t indoors;
    for (int index = 0; index < 5; ++index) {
        fdb::TrackPoint_t point;
        point.distance = static_cast<float>(500 + 100 * index);
        indoors.push_back({Start + glo::TimeSpan_t{1000.0 + 100.0 * index}, point});
    }
    track.AppendSegment(fdb::TrackSegment_t{std::move(indoors)});
    window_.SetTrack(track);
    const ::map::Canvas_t& canvas = window_.GetDisplay().GetCanvas();
    NotifyPointAtDistance(150);
    QApplication::processEvents();
    ASSERT_FALSE(canvas.IsDirty(::map::Plane_t::Overlay));

    NotifyPointAtDistance(750);
    EXPECT_EQ(*window_.GetCursorSegment().GetFirst().point.distance, 800.0F);
    EXPECT_TRUE(canvas.IsDirty(::map::Plane_t::Overlay)) << "the piece outdoors is drawn no more";
    NotifyClearPoint();
}

} // namespace
} // namespace ko
