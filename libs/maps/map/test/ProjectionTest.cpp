/*
 * Checks the arithmetic between map positions in semicircles and screen pixels, and the zoom steps
 * built on it. The tests share one screen of 400 by 300 pixels, so expected numbers follow from
 * its centre at (200, 150) and a resolution in semicircles a pixel. Projectors are tested directly
 * first, then through a scale that takes its resolution from a table of steps, and last through
 * the four-corner boxes and search circles that a projector hands out.
 */
#include "geo/Semicircles.h"
#include "glo/Exception.h"
#include "map/Projector.h"
#include "map/Scale.h"
#include "support/Environment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace map {
namespace {

constexpr gdi::RectF Screen{0, 0, 400, 300};

geo::Position_t Degrees(double latitude, double longitude)
{
    return geo::Position_t::FromDegrees(latitude, longitude);
}

// Without a reference latitude the projector uses the cosine of its centre's latitude: cos 60° is
// 0.5, so 100 semicircles a pixel down the screen become 100 / 0.5 = 200 across.
TEST(CosProjector, ScreenAndMapAreInverseAndShrinkLongitudeByTheCosine)
{
    const CosProjector_t projector{100, Degrees(60, 10), Screen};
    EXPECT_NEAR(projector.GetHorizontalScale(), 200, 1e-6);
    const gdi::PointF centre = projector.MapToScreen(Degrees(60, 10));
    EXPECT_FLOAT_EQ(centre.x, 200);
    EXPECT_FLOAT_EQ(centre.y, 150);

    // 1000 semicircles north at 100 a pixel is 10 pixels up, so y falls from 150 to 140; 2000 east
    // at 200 a pixel is 10 pixels right, from 200 to 210.
    const geo::Position_t north{Degrees(60, 10).GetLatitude() + 1000, Degrees(60, 10).GetLongitude() + 2000};
    const gdi::PointF point = projector.MapToScreen(north);
    EXPECT_NEAR(point.x, 210, 1e-3);
    EXPECT_NEAR(point.y, 140, 1e-3);
    const geo::Position_t back = projector.ScreenToMap(point);
    EXPECT_NEAR(back.GetLatitude(), north.GetLatitude(), 1);
    EXPECT_NEAR(back.GetLongitude(), north.GetLongitude(), 1);
}

TEST(CosProjector, LongitudesWrapAcrossTheOppositeMeridianAndFarPointsStayWithinTheLimit)
{
    // The two longitudes lie 0.002 degrees apart across the 180th meridian, about 23861
    // semicircles or 24 pixels, so x comes near 224. A difference taken without wrapping would put
    // the point far to the west.
    const CosProjector_t projector{1000, Degrees(0, 179.999), Screen, 0.0};
    const gdi::PointF east = projector.MapToScreen(Degrees(0, -179.999));
    EXPECT_GT(east.x, 200);
    EXPECT_LT(east.x, 200 + 2 * 0.002 * geo::SemicirclesPerDegree / 1000 + 1);

    // 80 degrees at 0.01 semicircles a pixel would be some 9.5e10 pixels, so both coordinates stop
    // at the limit; y is negative because north is up.
    const CosProjector_t fine{0.01, Degrees(0, 0), Screen, 0.0};
    const gdi::PointF far = fine.MapToScreen(Degrees(80, 90));
    EXPECT_EQ(far.x, ProjectorIntf_t::ScreenLimit);
    EXPECT_EQ(far.y, -ProjectorIntf_t::ScreenLimit);

    EXPECT_EQ(fine.ScreenToMap({0, -1e30F}).GetLatitude(), geo::MaxLatitude);
}

TEST(CosProjector, ReferenceLatitudeOfNinetyOrMoreIsIgnored)
{
    // A given reference latitude replaces the centre's, so cos 89° turns 100 into about 5730.
    // Setting 90, whose cosine is zero, clears the reference, and the centre's 60 degrees count
    // again, hence 200.
    CosProjector_t projector{100, Degrees(60, 0), Screen, 89.0};
    EXPECT_NEAR(projector.GetHorizontalScale(), 100 / std::cos(89 / geo::DegreesPerRadian), 1e-6);
    projector.SetReferenceLatitude(90.0);
    EXPECT_FALSE(projector.GetReferenceLatitude());
    EXPECT_NEAR(projector.GetHorizontalScale(), 200, 1e-6);
}

TEST(CosProjector, MapBoxCoversTheScreen)
{
    const CosProjector_t projector{100, Degrees(0, 0), Screen, 0.0};
    const geo::Box_t box = projector.GetMapBox();
    EXPECT_NEAR(box.GetNorth(), 150 * 100, 1);
    EXPECT_NEAR(box.GetSouth(), -150 * 100, 1);
    EXPECT_NEAR(box.GetWest(), -200 * 100, 1);
    EXPECT_NEAR(box.GetEast(), 200 * 100, 1);
    EXPECT_TRUE(CosProjector_t{}.GetMapBox().IsEmpty());
}

class ScaleTest : public ::testing::Test {
protected:
    ScaleTest() { scale_.SetScreenRect(Screen); }

    Scale_t scale_{GetZoomTable(mat::DistUnitsTypes_t::Metric)};
};

TEST_F(ScaleTest, StepsRunFromTheWidestAndStopAtTheEnds)
{
    EXPECT_GE(scale_.GetTable().size(), MinZoomSteps);
    EXPECT_FALSE(scale_.CanZoomOut());
    scale_.ZoomOut();
    EXPECT_EQ(scale_.GetScaleIndex(), 0U);
    // Levels count from the other end than indices: the widest step has index 0 and the highest
    // level, the finest has level 0.
    EXPECT_EQ(scale_.GetLevel(), scale_.GetTable().size() - 1);
    scale_.ZoomInFully();
    EXPECT_FALSE(scale_.CanZoomIn());
    EXPECT_EQ(scale_.GetLevel(), 0U);
    EXPECT_THROW(scale_.SetScaleIndex(scale_.GetTable().size()), glo::OutOfRange_t);
    EXPECT_THROW(scale_.SetLevel(scale_.GetTable().size()), glo::OutOfRange_t);
    for (std::size_t index = 1; index < scale_.GetTable().size(); ++index)
        EXPECT_LT(scale_.GetTable()[index].metres, scale_.GetTable()[index - 1].metres);
}

TEST_F(ScaleTest, ShowBoxTakesTheFinestStepAtWhichTheBoxFits)
{
    const geo::Box_t box{Degrees(47.02, 8.03), Degrees(47.0, 8.0)};
    scale_.ShowBox(box);
    const ProjectorIntf_t& projector = scale_.GetProjector();
    EXPECT_TRUE(projector.GetMapBox().Contains(box.GetNorthEast()));
    EXPECT_TRUE(projector.GetMapBox().Contains(box.GetSouthWest()));
    const geo::Box_t shown = projector.GetMapBox();
    // One step further in must lose a corner, which proves that ShowBox did not settle for a wider
    // step than needed.
    scale_.ZoomIn();
    const geo::Box_t finer = scale_.GetProjector().GetMapBox();
    EXPECT_FALSE(finer.Contains(box.GetNorthEast()) && finer.Contains(box.GetSouthWest()));

    scale_.ZoomOutFully();
    scale_.ShowMapBox(GenericMapBox_t{box});
    EXPECT_EQ(scale_.GetProjector().GetMapBox(), shown) << "a four-corner box shows the same";
}

TEST_F(ScaleTest, ZoomAboutKeepsThePositionAtItsPlaceOnTheScreen)
{
    scale_.SetScaleIndex(15);
    scale_.SetCentre(Degrees(47, 8));
    // The place is 100 pixels right of the centre and 90 above it, so a zoom that kept the centre
    // would move the position.
    const gdi::PointF place{300, 60};
    const geo::Position_t position = scale_.GetProjector().ScreenToMap(place);
    scale_.ZoomInAbout(position);
    EXPECT_EQ(scale_.GetScaleIndex(), 16U);
    gdi::PointF after = scale_.GetProjector().MapToScreen(position);
    EXPECT_NEAR(after.x, place.x, 0.5);
    EXPECT_NEAR(after.y, place.y, 0.5);
    scale_.ZoomOutAbout(position);
    after = scale_.GetProjector().MapToScreen(position);
    EXPECT_NEAR(after.x, place.x, 0.5);
    EXPECT_NEAR(after.y, place.y, 0.5);

    // Outside the view, the centre stays.
    const geo::Position_t centre = scale_.GetCentre();
    scale_.ZoomInAbout(Degrees(-40, -100));
    EXPECT_EQ(scale_.GetCentre(), centre);
}

TEST_F(ScaleTest, SetViewTakesTheNearestStep)
{
    const double resolution = scale_.GetTable()[10].GetResolution();
    scale_.SetView({resolution * 1.1, Degrees(10, 20), 0});
    EXPECT_EQ(scale_.GetScaleIndex(), 10U);
    EXPECT_EQ(scale_.GetCentre(), Degrees(10, 20));
}

TEST_F(ScaleTest, OtherUnitsTakeTheirNearestStep)
{
    // 2 km is 1.24 miles, for which 1.2 mi is the nearest statute step.
    scale_.SetScaleIndex(17); // 2 km
    scale_.SetTable(GetZoomTable(mat::DistUnitsTypes_t::Statute));
    EXPECT_EQ(scale_.GetTable()[scale_.GetScaleIndex()].GetLabel(), L"1.2 mi");
}

} // namespace
} // namespace map

namespace map {
namespace {

TEST(GenericMapBox, AScreenRectangleGivesItsFourCornersAndANorthUpBoxItsHeight)
{
    const CosProjector_t projector{100, Degrees(0, 0), Screen, 0.0};
    const auto box = projector.ScreenRectToGenericMapBox(Screen);
    ASSERT_FALSE(box.IsEmpty());
    EXPECT_FALSE(box.IsRotated());
    EXPECT_EQ(box.GetNorthWest(), projector.ScreenToMap({0, 0}));
    EXPECT_EQ(box.GetSouthEast(), projector.ScreenToMap({400, 300}));
    // 300 pixels at 100 semicircles each; the tolerance of 2 leaves one for the rounding of either
    // edge.
    EXPECT_NEAR(static_cast<double>(box.GetHeight()), 300 * 100, 2);
    EXPECT_EQ(box.GetBoundingBox(), projector.GetMapBox());

    // The corners form an upright square of one degree, so it is the last argument that marks the
    // box as turned and makes its height throw.
    const GenericMapBox_t turned{Degrees(1, 0), Degrees(1, 1), Degrees(0, 1), Degrees(0, 0), true};
    EXPECT_THROW((void)turned.GetHeight(), glo::OutOfRange_t);
    EXPECT_TRUE(GenericMapBox_t{}.IsEmpty());
    EXPECT_TRUE(GenericMapBox_t{}.GetBoundingBox().IsEmpty());
}

TEST(GenericMapBox, ASearchCircleAndTheOppositeMeridianFollowTheProjection)
{
    const CosProjector_t projector{100, Degrees(10, 20), Screen, 0.0};
    const auto circle = projector.MakeSearchCircle({200, 150}, 14);
    EXPECT_EQ(circle.centre, projector.ScreenToMap({200, 150}));
    EXPECT_DOUBLE_EQ(circle.radius, 1400);

    EXPECT_NEAR(projector.GetOppositeMeridian(), Degrees(0, -160).GetLongitude(), 2) << "half a turn from 20 east";
    EXPECT_FALSE(projector.ShowsOppositeMeridian());
    // A view 400 pixels wide at 2^24 semicircles a pixel spans more than the world.
    const CosProjector_t world{16777216.0, Degrees(0, 0), Screen, 0.0};
    EXPECT_TRUE(world.ShowsOppositeMeridian());
    // Half a turn from 0 is 2^31, one more than a signed 32-bit integer holds, so the meridian
    // comes out as -2^31, which is the same longitude.
    EXPECT_EQ(world.GetOppositeMeridian(), std::numeric_limits<std::int32_t>::min());
}

TEST(ZoomSteps, LabelsFollowTheUnitsAndTheLocalesDecimalSign)
{
    // Steps are found by length to within a metre, since miles and feet give no whole metres. A
    // step missing from the table gives an empty label, which fails the comparison.
    const auto labelOf = [](mat::DistUnitsTypes_t units, double metres) {
        for (const ZoomStep_t& step : GetZoomTable(units))
            if (std::abs(step.metres - metres) < 1)
                return step.GetLabel();
        return std::wstring{};
    };
    using enum mat::DistUnitsTypes_t;
    const struct {
        mat::DistUnitsTypes_t units;
        double metres;
        const wchar_t* english;
        const wchar_t* german;
    } cases[]{
        {Metric, 1200, L"1.2 km", L"1,2 km"},          {Metric, 800, L"800 m", L"800 m"},
        {Metric, 5000e3, L"5000 km", L"5000 km"},      {Statute, 0.8 * 1609.344, L"0.8 mi", L"0,8 mi"},
        {Statute, 500 * 0.3048, L"500 ft", L"500 ft"}, {NauticalMeters, 0.12 * 1852, L"0.12 nm", L"0,12 nm"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(labelOf(c.units, c.metres), c.english);
    for (const char* locale : support::OtherLocales) {
        const support::ScopedLocale_t local{locale};
        for (const auto& c : cases)
            EXPECT_EQ(labelOf(c.units, c.metres), c.german) << locale;
    }
    // Metric steps never pass through miles, nor statute ones through kilometres.
    for (const ZoomStep_t& step : GetZoomTable(Metric))
        EXPECT_TRUE(step.unit == ScaleUnit_t::Metre || step.unit == ScaleUnit_t::Kilometre) << step.metres;
    for (const ZoomStep_t& step : GetZoomTable(Statute))
        EXPECT_TRUE(step.unit == ScaleUnit_t::Mile || step.unit == ScaleUnit_t::Foot) << step.metres;
}

} // namespace
} // namespace map
