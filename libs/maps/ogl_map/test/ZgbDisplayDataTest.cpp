/*
 * Checks how display data for tracks and routes follows the highlight of its source and the
 * batches of items that replace older ones. A test sets the highlight or selection on the source,
 * then calls a replace or update method, which reads the source back and lays a section on the
 * highlighted track or places a point marker. Changing the source alone shows nothing; one of
 * those calls has to come after it. The store, the view and the source must outlive the display
 * that uses them.
 */
#include "ogl_map/ZgbDisplayData.h"
#include "glo/Exception.h"
#include "ogl/testing/PixelView.h"
#include "ogl_map/Positions.h"
#include "zgb/Database.h"

#include <gtest/gtest.h>

namespace ogl {
namespace {

// A quarter turn each way from zero, so that every position used here lies on the terrain.
const geo::Region_t Wide(geo::Box_t(geo::Position_t(1 << 30, 1 << 30), geo::Position_t(-(1 << 30), -(1 << 30))));

const zgb::TrackId_t Loop{zgb::KeyName_t{L"Loop"}};
const zgb::TrackId_t Lost{zgb::KeyName_t{L"Lost"}};
zgb::RouteId_t Trip{zgb::KeyName_t{L"Trip"}};
const zgb::WaypointId_t A{zgb::KeyName_t{L"A"}, 0};
const zgb::WaypointId_t B{zgb::KeyName_t{L"B"}, 0};

// A store with one track of three points and one route from A to B, and a highlight set by each test.
class Source_t : public ZgbDisplaySourceIntf_t {
public:
    Source_t()
    {
        zgb::Track_t track;
        // The latitude keeps its default, which is why the marker test below expects the first
        // point at (0, 0).
        for (const std::int32_t longitude : {0, 100000, 200000}) {
            zgb::TrackPoint_t point;
            point.longitude = longitude;
            track.AddPoint(point);
        }
        store.InsertTrack(Loop, track);
        zgb::Waypoint_t a;
        a.position = geo::Position_t(5000, 7000);
        store.InsertWaypoint(A, a);
        zgb::Waypoint_t b;
        b.position = geo::Position_t(5000, 90000);
        store.InsertWaypoint(B, b);
        zgb::Route_t route;
        // The waypoints must be in the store as well: a route point's marker is expected at the
        // position stored there, and the paths here are empty.
        route.AppendWaypoint(zgb::RouteWaypoint_t{A, zgb::Path_t{}}, zgb::Path_t{});
        route.AppendWaypoint(zgb::RouteWaypoint_t{B, zgb::Path_t{}}, zgb::Path_t{});
        store.InsertRoute(Trip, route);
    }

    // Looks the track up without checking the result, which holds because the constructor inserts
    // it and no test removes it.
    zgb::Track_t& StoredTrack() { return store.FindTrack(Loop)->second; }
    const zgb::Route_t& StoredRoute() { return store.FindRoute(Trip)->second; }

    zgb::Database_t& GetStore() const override { return store; }
    bool IsRouteSelected(const zgb::RouteId_t&) const override { return routeSelected; }
    bool IsTrackSelected(const zgb::TrackId_t&) const override { return trackSelected; }

    // The begin alone decides whether there is a highlight. A test ends one by resetting it, and
    // the end may keep its old value because it is read only while a highlight is present.
    bool HasTrackHighlight() const override { return trackBegin.IsPresent(); }
    const zgb::TrackId_t& GetHighlightedTrack() const override { return trackKey; }
    // Must be called only while there is a highlight, since it reads the optional without asking.
    zgb::Track_t::PointIterator_t GetTrackRangeBegin() const override { return *trackBegin; }
    zgb::Track_t::PointIterator_t GetTrackRangeEnd() const override { return *trackEnd; }
    glo::Optional_t<double> GetTrackStartDistance() const override { return trackStart; }
    glo::Optional_t<double> GetTrackEndDistance() const override { return {}; }

    bool HasRouteHighlight() const override { return routeBegin.IsPresent(); }
    const zgb::RouteId_t& GetHighlightedRoute() const override { return Trip; }
    zgb::Route_t::PointIterator_t GetRouteRangeBegin() const override { return *routeBegin; }
    zgb::Route_t::PointIterator_t GetRouteRangeEnd() const override { return *routeEnd; }
    glo::Optional_t<double> GetRouteStartDistance() const override { return {}; }
    glo::Optional_t<double> GetRouteEndDistance() const override { return {}; }

    /// The first `count` points of the track, or all of them.
    void HighlightTrack(int count = -1)
    {
        trackBegin = StoredTrack().Begin();
        auto end = StoredTrack().Begin();
        // The count -1 is never met by an index that rises from 0, so the loop then runs to the
        // end of the track. The end is one past the last highlighted point: a count of 2 covers
        // points 0 and 1.
        for (int i = 0; i != count && !(end == StoredTrack().End()); ++i)
            ++end;
        trackEnd = end;
    }

    // Highlights one point as a range of length one. The index isn't checked against the route,
    // which has two points, so it must be 0 or 1.
    void HighlightRoutePoint(int index)
    {
        auto begin = StoredRoute().begin();
        for (int i = 0; i < index; ++i)
            ++begin;
        routeBegin = begin;
        // The begin has to be stored first, because this step moves the same iterator on.
        routeEnd = ++begin;
    }

    // Mutable because the interface hands out a changeable store from a const method.
    mutable zgb::Database_t store{zgb::KeyName_t{L"WPT"}, 10};
    bool trackSelected = false;
    bool routeSelected = false;
    // Kept apart from the range so that a test can name a track the store lacks while the
    // iterators stay valid.
    zgb::TrackId_t trackKey = Loop;
    glo::Optional_t<zgb::Track_t::PointIterator_t> trackBegin;
    glo::Optional_t<zgb::Track_t::PointIterator_t> trackEnd;
    glo::Optional_t<double> trackStart;
    glo::Optional_t<zgb::Route_t::PointIterator_t> routeBegin;
    glo::Optional_t<zgb::Route_t::PointIterator_t> routeEnd;
};

class Display_t : public ZgbDisplayData_t {
public:
    using ZgbDisplayData_t::ZgbDisplayData_t;
    // Counts the notifications, so that a test can tell which calls reach the owner.
    int changes = 0;

protected:
    void OnChanged() override { ++changes; }
};

class ZgbDisplayDataTest : public ::testing::Test {
protected:
    // The display takes the view and the source when it is constructed, so they are declared
    // before it; members are built in this order and destroyed in reverse.
    testing::PixelView_t view_ = testing::MakePixelView(640, 480, 1000, Wide, 16777216.0);
    Source_t source_;
    Display_t display_{source_, view_.scale, view_.terrain};
    ZgbSets_t batch_;

    // Gives null when no track has the key. The set keeps ownership, so the result mustn't be used
    // after a batch has replaced that set.
    const Track_t* Find(const ZgbSets_t& sets, const zgb::TrackId_t& key)
    {
        for (const auto& track : sets.tracks)
            if (track->GetKey() == key)
                return track.Get();
        return nullptr;
    }
};

TEST_F(ZgbDisplayDataTest, AHighlightedTrackThatNoBatchBroughtIsMadeFromTheStore)
{
    source_.HighlightTrack();
    // The batch is empty, so a track found afterwards can only have been made for the highlight.
    display_.ReplaceNormal(batch_);
    const Track_t* track = Find(display_.GetNormal(), Loop);
    ASSERT_TRUE(track);
    EXPECT_EQ(track->GetSegmentLines().size(), 1U);
    EXPECT_EQ(track->GetSectionLine().GetPolyline().size(), 3U);
    EXPECT_FALSE(display_.GetTrackPointPosition());
    EXPECT_TRUE(display_.GetTrackPointMarker().IsHidden());

    display_.UpdateTrackHighlight(); // a second time finds it and makes no other
    EXPECT_EQ(display_.GetNormal().tracks.size(), 1U);
}

TEST_F(ZgbDisplayDataTest, ASelectedTrackGoesWithTheSelectedItemsAndKeepsItsSectionThroughABatch)
{
    source_.trackSelected = true;
    source_.HighlightTrack(2);
    display_.ReplaceSelected(batch_);
    ASSERT_TRUE(Find(display_.GetSelected(), Loop));
    EXPECT_FALSE(Find(display_.GetNormal(), Loop));

    // A batch that rebuilt the track: the section is laid on the new one.
    LineDisplayData_t data(source_.StoredTrack(), true, 0);
    // Replaces the track made for the first call. One track must remain, not two, and the batch
    // gives up its contents to the display.
    batch_.tracks.insert(glo::MakeAuto<Track_t>(Loop, data, 1000.0));
    display_.ReplaceSelected(batch_);
    EXPECT_TRUE(batch_.IsEmpty());
    ASSERT_EQ(display_.GetSelected().tracks.size(), 1U);
    EXPECT_EQ(Find(display_.GetSelected(), Loop)->GetSectionLine().GetPolyline().size(), 2U);
}

TEST_F(ZgbDisplayDataTest, OnePointIsMarkedUnlessADistanceMakesItASection)
{
    source_.HighlightTrack(1);
    display_.ReplaceNormal(batch_);
    ASSERT_TRUE(display_.GetTrackPointPosition());
    EXPECT_EQ(*display_.GetTrackPointPosition(), geo::Position_t(0, 0));
    EXPECT_FALSE(display_.GetTrackPointMarker().IsHidden());
    EXPECT_FALSE(Find(display_.GetNormal(), Loop));

    // Zero is a distance too: it is the presence of the value that turns a single point into a
    // section, not its size.
    source_.trackStart = 0.0;
    display_.UpdateTrackHighlight();
    EXPECT_FALSE(display_.GetTrackPointPosition());
    EXPECT_TRUE(display_.GetTrackPointMarker().IsHidden());
    EXPECT_TRUE(Find(display_.GetNormal(), Loop));
}

TEST_F(ZgbDisplayDataTest, ARoutePointMarkerStandsAtItsWaypointInTheStore)
{
    source_.HighlightRoutePoint(1);
    display_.UpdateRouteHighlight();
    ASSERT_TRUE(display_.GetRoutePointPosition());
    EXPECT_EQ(*display_.GetRoutePointPosition(), geo::Position_t(5000, 90000));
    EXPECT_EQ(display_.GetRoutePointMarker().GetPosition(),
              ScenePosition(view_.GetProjector(), geo::Position_t(5000, 90000)));
    EXPECT_FALSE(display_.GetRoutePointMarker().IsHidden());
}

TEST_F(ZgbDisplayDataTest, WithoutHighlightEverySectionIsClearedAndBothMarkersHidden)
{
    source_.HighlightTrack();
    display_.ReplaceNormal(batch_);
    source_.trackBegin.Reset();
    // With the highlight gone and the batch empty again, nothing brings the track back.
    display_.ReplaceNormal(batch_);
    EXPECT_TRUE(display_.GetNormal().tracks.empty()); // the batch replaced the one made for the highlight
    source_.HighlightTrack();
    display_.UpdateTrackHighlight();
    source_.trackBegin.Reset();
    display_.UpdateTrackHighlight();
    // An update without a highlight empties the section but leaves the track itself in the set;
    // only a new batch removes it.
    EXPECT_EQ(Find(display_.GetNormal(), Loop)->GetSectionLine().GetLineMesh().GetVertexCount(), 0U);
    EXPECT_TRUE(display_.GetTrackPointMarker().IsHidden());
    EXPECT_TRUE(display_.GetRoutePointMarker().IsHidden());
}

TEST_F(ZgbDisplayDataTest, OnlyTheUnselectedBatchTellsTheOwner)
{
    display_.ReplaceSelected(batch_);
    EXPECT_EQ(display_.changes, 0);
    display_.ReplaceNormal(batch_);
    EXPECT_EQ(display_.changes, 1);
}

TEST_F(ZgbDisplayDataTest, AHighlightedTrackThatTheStoreLacksFailsAnAssertion)
{
    source_.HighlightTrack();
    // The range still points into the other track, so only the lookup by key can fail.
    source_.trackKey = Lost;
    EXPECT_THROW(display_.UpdateTrackHighlight(), glo::Assert_t);
}

TEST(ZgbDisplayDataWithoutTerrainTest, NothingIsDrapedWithoutATerrain)
{
    const auto view = testing::MakePixelView(640, 480, 1000, Wide, 16777216.0);
    Source_t source;
    Display_t display(source, view.scale, nullptr);
    source.HighlightTrack();
    ZgbSets_t batch;
    EXPECT_NO_THROW(display.ReplaceNormal(batch));
    // Even with a highlight set, no track is made, and the missing terrain must not raise an
    // error.
    EXPECT_TRUE(display.GetNormal().tracks.empty());
}

} // namespace
} // namespace ogl
