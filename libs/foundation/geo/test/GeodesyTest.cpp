#include "geo/Geodesy.h"

#include "geo/FilteredPolyline.h"
#include "geo/MagneticVariation.h"
#include "glo/Exception.h"

#include <gmock/gmock.h>

#include <cmath>
#include <limits>
#include <vector>

namespace geo {
namespace {

using testing::DoubleNear;
using testing::Pointwise;

Position_t At(double latitude, double longitude)
{
    return Position_t::FromDegrees(latitude, longitude);
}

Position_t MetresEast(double metres)
{
    return At(0, metres / EarthCircumference * 360);
}

std::vector<double> DistancesFromStart(const Polyline_t& line)
{
    std::vector<double> distances;
    for (const Position_t& position : line)
        distances.push_back(Distance(line.front(), position));
    return distances;
}

TEST(Position, DegreesWrapRoundTheCircle)
{
    for (const double degrees : {180.0, -180.0, 179.99999999, 540.0})
        EXPECT_EQ(DegreesToSemicircles(degrees), MinLongitude) << degrees;
    EXPECT_EQ(At(90, 0).GetLatitude(), MaxLatitude);
    EXPECT_EQ(At(270, 0).GetLatitude(), MinLatitude);
    EXPECT_EQ(RoundSemicircles(-2.5), -3);
}

TEST(Position, LatitudeBeyondAPoleIsRefusedAndChangesNothing)
{
    Position_t position = At(10, 20);
    for (const double degrees : {-90.0000001, 100.0, std::nan(""), std::numeric_limits<double>::infinity()})
        EXPECT_THROW(position.SetLatitudeDegrees(degrees), glo::OutOfRange_t) << degrees;
    EXPECT_EQ(position, At(10, 20));
    try {
        position.SetLatitude(MaxLatitude + 1);
    } catch (const glo::OutOfRange_t& failure) {
        EXPECT_NE(failure.GetMessage().find(std::to_wstring(MaxLatitude + 1) + L" semicircles"), std::wstring::npos);
    }
}

TEST(Position, SurvivesTheTripThroughItsVector)
{
    for (const Position_t& position : {At(47.3, -122.9), At(-33.9, 151.2), At(0, -180), At(90, 0), At(-90, 0)})
        EXPECT_EQ(Position_t::FromVector(position.ToVector() * 3), position);
}

TEST(Geodesy, DistanceFollowsTheEllipsoid)
{
    const DistanceBearing_t north{Segment_t{At(0, 0), At(1, 0)}};
    EXPECT_NEAR(north.distance, 110573, 1);
    EXPECT_EQ(north.bearing, 0);

    const DistanceBearing_t east{Segment_t{At(0, 0), At(0, 1)}};
    EXPECT_NEAR(east.distance, 111319, 1);
    EXPECT_NEAR(east.bearing, 90, 1e-6);

    EXPECT_EQ(Distance(At(5, 5), At(5, 5)), 0);
    EXPECT_NEAR(Distance(At(10, 0), At(-10, 180)), EarthCircumference / 2, 0.1);
}

TEST(Geodesy, GoingOutByDistanceAndBearingMeasuresBackTheSame)
{
    for (const double distance : {500.0, 250000.0}) {
        const DistanceBearing_t back{Segment_t{DistanceBearing_t{At(48, 179.5), distance, 70}}};
        EXPECT_NEAR(back.distance, distance, distance * 1e-4);
        EXPECT_NEAR(back.bearing, 70, 0.01);
    }
}

TEST(Geodesy, BearingsNearNorthBecomeZero)
{
    for (const auto& [bearing, normal] : {std::pair{-0.00005, 0.0}, {-0.5, 359.5}, {720, 0}, {0.00002, 0.00002}})
        EXPECT_DOUBLE_EQ(NormalizeBearing(bearing), normal);
}

TEST(Geodesy, ClosestPointSaysWhereItsFootLies)
{
    const Segment_t equator{At(0, 0), At(0, 10)};
    const ClosestPoint_t left = equator.ClosestPoint(At(1, 5));
    EXPECT_EQ(left.place, FootPlace_t::Within);
    EXPECT_NEAR(left.crossTrackDistance, 111319, 1);
    EXPECT_LT(Distance(left.foot, At(0, 5)), 0.05);
    EXPECT_EQ(equator.ClosestPoint(At(-1, -1)).place, FootPlace_t::BeforeStart);
    EXPECT_EQ(equator.ClosestPoint(At(0, 11)).place, FootPlace_t::BeyondEnd);

    const Segment_t slanted{At(47.1, 8.3), At(47.2, 8.7)};
    EXPECT_EQ(slanted.ClosestPoint(slanted.start).place, FootPlace_t::Within);
    EXPECT_EQ(slanted.ClosestPoint(slanted.end).place, FootPlace_t::Within);

    // A segment of one point stands for its meridian: the foot lies on it, also far from the equator.
    const Segment_t point{At(60, 10), At(60, 10)};
    const ClosestPoint_t aside = point.ClosestPoint(At(61, 10.5));
    EXPECT_NEAR(SemicirclesToDegrees(aside.foot.GetLongitude()), 10, 1e-6);
    EXPECT_GT(aside.foot.GetLatitude(), At(60, 10).GetLatitude());
}

TEST(Geodesy, MagneticVariationIsInterpolatedFromTheGrid)
{
    EXPECT_NEAR(GetMagneticVariation(At(40, -105)), 9.1, 0.2);
    EXPECT_NEAR(GetMagneticVariation(At(51.5, 0)), -1.7, 0.2);
    EXPECT_NEAR(GetMagneticVariation(At(-34, 151)), 12.6, 0.2);
    EXPECT_NEAR(GetMagneticVariation(At(90, -180)), 166, 1);
    EXPECT_NEAR(GetMagneticVariation({0, MaxLongitude}), GetMagneticVariation({0, MinLongitude}), 1e-6);

    // At the grid's points its own entries come back; these are the ones that stored variations were made with.
    constexpr double Unit = 180.0 / 32768;
    const struct {
        double latitude;
        double longitude;
        int entry;
    } entries[] = {
        {-90, -180, 27448}, {-90, -175, 26537}, {-90, -170, 25627}, {-90, -165, 24716}, {0, -180, 1740},
        {0, -175, 1729},    {0, -170, 1704},    {0, -165, 1683},    {40, -105, 1659},   {90, -180, 30228},
        {90, -175, 31139},  {90, -170, 32050},  {90, -165, -32576},
    };
    for (const auto& [latitude, longitude, entry] : entries)
        EXPECT_NEAR(GetMagneticVariation(At(latitude, longitude)) / Unit, entry, 0.01) << latitude << " " << longitude;
}

TEST(Polyline, SegmentGetsAPointEveryEighteenKilometres)
{
    EXPECT_THAT(DistancesFromStart(Segment_t{At(0, 0), MetresEast(40000)}.ToPolyline()),
                Pointwise(DoubleNear(0.1), {0, 18000, 36000, 40000}));
    // Whole steps end on the end itself, which then comes once.
    EXPECT_THAT(DistancesFromStart(Segment_t{At(0, 0), MetresEast(36000)}.ToPolyline()),
                Pointwise(DoubleNear(0.1), {0, 18000, 36000}));
    EXPECT_EQ((Segment_t{At(1, 1), At(1, 1)}.ToPolyline().size()), 1u);
}

TEST(Polyline, SegmentToNearlyOrRightOppositeTheStartGetsItsPointsToo)
{
    // Half the equator is 20,038 km: 1,114 steps of 18 km and the rest.
    for (const double longitude : {179.9, 179.99, 180.0}) {
        const Polyline_t line = Segment_t{At(0, 0), At(0, longitude)}.ToPolyline();
        EXPECT_GT(line.size(), 1100u) << longitude;
        EXPECT_EQ(line.back(), At(0, longitude)) << longitude;
        double longest = 0;
        for (std::size_t index = 1; index < line.size(); ++index)
            longest = std::max(longest, Distance(line[index - 1], line[index]));
        EXPECT_LT(longest, 18100) << longitude;
    }
}

TEST(Polyline, ArcWithEqualBearingsIsAFullCircle)
{
    const Circle_t circle{At(20, 30), 100000};
    std::vector<double> bearings;
    for (const Position_t& position : Polyline_t{circle, 5, 45, 45})
        bearings.push_back(DistanceBearing_t{Segment_t{circle.center, position}}.bearing);
    EXPECT_THAT(bearings, Pointwise(DoubleNear(0.01), {45, 135, 225, 315, 45}));

    EXPECT_TRUE((Polyline_t{{At(0, 0), 0}, 5, 0, 90}.empty()));
    EXPECT_THROW((Polyline_t{circle, 1, 0, 90}), glo::Assert_t);
}

TEST(Polyline, FilterThinsWhatIsAddedButNotWhatIsInserted)
{
    Polyline_t dense;
    for (int i = 0; i < 10; ++i)
        dense.Add(MetresEast(3 * i));

    FilteredPolyline_t filtered{10};
    filtered.Append(dense);
    EXPECT_THAT(DistancesFromStart(filtered), Pointwise(DoubleNear(0.02), {0, 12, 24, 27}));

    filtered.InsertRange(filtered.end(), dense.begin(), dense.end());
    EXPECT_EQ(filtered.size(), 14u);
}

} // namespace
} // namespace geo
