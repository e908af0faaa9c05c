/*
 * Checks how much waypoint symbols shrink with the scale, and how a stretch of a track becomes a
 * polyline that can be cut at distances along it. The inputs are chosen for easy sums: powers of
 * the reference scale, and points spaced evenly along the equator. The two tests share no state.
 */
#include "map/UserData.h"

#include "geo/Geodesy.h"

#include <gtest/gtest.h>

#include <cmath>

namespace map {
namespace {

TEST(UserDataTest, WaypointSymbolsShrinkBeyondTheReferenceScale)
{
    for (const double scale : {0.5, 1.0, 400.0, 826.0})
        EXPECT_EQ(WaypointSizeFactor(scale, 1.0, 1.0, 0.75, 826.0), 1.0F) << scale;
    // The results fit the numerator divided by the square of p, where the scale is 826 to the
    // power p, held between the two bounds. Here p is 2, so 1 / 4 = 0.25; for the square root p is
    // 0.5, so 0.125 / 0.25 = 0.5.
    EXPECT_FLOAT_EQ(WaypointSizeFactor(826.0 * 826.0, 1.0, 1.0, 0.25, 826.0), 0.25F);
    EXPECT_FLOAT_EQ(WaypointSizeFactor(std::sqrt(826.0), 1.0, 0.125, 0.0, 826.0), 0.5F)
        << "a numerator below the upper bound is divided also below the reference";
    // A value of 0 is as far out as can be, and takes the lower bound; a negative one, without a logarithm, none.
    EXPECT_EQ(WaypointSizeFactor(0.0, 1.0, 1.0, 0.25, 826.0), 0.25F);
    EXPECT_EQ(WaypointSizeFactor(-1.0, 1.0, 1.0, 0.25, 826.0), 1.0F);
    EXPECT_FLOAT_EQ(WaypointSizeFactor(826.0 * 826.0, 1.0, 1.0, 0.75, 826.0), 0.75F);
    EXPECT_FLOAT_EQ(WaypointSizeFactor(std::pow(826.0, 1.1), 1.0, 1.0, 0.25, 826.0),
                    static_cast<float>(1 / (1.1 * 1.1)));
}

TEST(UserDataTest, SectionsRunBetweenTheirBoundsAndOffsetsCutThemWithInterpolatedEnds)
{
    zgb::Track_t track;
    for (const std::int32_t longitude : {0, 100000, 200000, 300000}) {
        zgb::TrackPoint_t point;
        point.longitude = longitude;
        track.AddPoint(point);
    }
    // Three steps lead to the fourth point, at 300000, which the section must not contain.
    auto last = track.Begin();
    for (int i = 0; i < 3; ++i)
        ++last;
    geo::Polyline_t section{{{5, 5}}};
    BuildTrackSectionPolyline(track.Begin(), last, {}, {}, section);
    const geo::Polyline_t line({{0, 0}, {0, 100000}, {0, 200000}});
    EXPECT_EQ(section, line) << "emptied first; the last bound is left out";

    // All legs are equally long, so offsets of half a leg and one and a half give new ends at
    // 50000 and 150000 and keep the point between them.
    const double leg = geo::Distance(line[0], line[1]);
    BuildTrackSectionPolyline(track.Begin(), last, leg / 2, leg * 1.5, section);
    ASSERT_EQ(section.size(), 3U);
    EXPECT_NEAR(section.front().GetLongitude(), 50000, 1);
    EXPECT_EQ(section[1], line[1]);
    EXPECT_NEAR(section.back().GetLongitude(), 150000, 1);

    // An offset left empty means the line's own end. A start at three legs on a line of two leaves
    // nothing.
    const geo::Polyline_t tail = CutPolylineBetween(line, leg * 1.5, {});
    ASSERT_EQ(tail.size(), 2U);
    EXPECT_EQ(tail.back(), line.back());
    EXPECT_TRUE(CutPolylineBetween(line, leg * 3, {}).empty());
}

} // namespace
} // namespace map
