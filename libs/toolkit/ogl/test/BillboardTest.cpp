/*
 * Draws small two-coloured pictures as billboards into a 64 by 64 off-screen frame buffer and
 * checks the pixels, the quad corners and the number of texture uploads. The fixture makes the
 * context and loads a projection in which a scene unit is a pixel, so expected places can be
 * worked out by hand. The scale and plane tests need no context, because they look at computed
 * values alone. They build a projector by hand, wrap it in a scale and ask a marker for its size
 * factor and whether it is far.
 */
#include "ogl/Billboard.h"
#include "gdi/DibSection.h"
#include "glo/Exception.h"
#include "ogl/testing/Context.h"
#include "ogl/testing/PixelView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace ogl {
namespace {

using Anchor_t = Billboard_t::Anchor_t;

// Written as 0xAARRGGBB, the packing that ReadPixel returns, so that pixels compare directly.
constexpr std::uint32_t Red = 0xFFFF0000;
constexpr std::uint32_t Blue = 0xFF0000FF;
constexpr std::uint32_t Black = 0xFF000000;

// The north-east corner comes first and the south-west second, latitude before longitude.
const geo::Region_t Everywhere{
    geo::Box_t(geo::Position_t(1 << 30, 0x7FFFFFFF), geo::Position_t(-(1 << 30), -0x7FFFFFFF))};

// A picture whose top half is red and bottom half blue.
gdi::DibSection_t TopRed(int width, int height)
{
    // The half is an integer division: a height of 3 gives one red row and two blue ones.
    gdi::DibSection_t picture(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            picture.PixelAt(x, y) = y < height / 2 ? Red : Blue;
    }
    return picture;
}

// A billboard of a picture with the anchor offset given, counting its texture uploads.
class Picture_t : public Billboard_t {
public:
    // The picture is kept by reference, so it must outlive the billboard; a temporary passed here
    // would dangle by the time Draw uploads it.
    Picture_t(const testing::PixelView_t& view, const gdi::DibSection_t& picture, Anchor_t anchor,
              const Vector3_t& position, const Vector3_t& offset = {})
        : Billboard_t(testing::UnitPixelScaleValue, *view.scale, anchor, false, position, {}, offset, true),
          picture_(picture)
    {
    }

    int uploads = 0;

protected:
    // Reached through the base class's Draw, which is why the count tells whether and how often a
    // draw made the texture.
    void CreateTexture() override
    {
        ++uploads;
        Texture().Upload(gdi::MakeBitmapData(picture_), picture_.GetWidth(), picture_.GetHeight());
    }

private:
    const gdi::DibSection_t& picture_;
};

// Vertices are stored as x, y, z. Dropping z leaves eight numbers for a quad, in the order bottom
// left, bottom right, top left, top right.
std::vector<double> Corners(const Billboard_t& billboard)
{
    std::vector<double> xy;
    const auto& vertices = billboard.GetQuad().GetVertices();
    for (std::size_t i = 0; i < vertices.size(); i += 3)
        xy.insert(xy.end(), {vertices[i], vertices[i + 1]});
    return xy;
}

class BillboardTest : public ::testing::Test {
protected:
    // Declared before the view and owned by the fixture, so it is current before SetUp makes its
    // first OpenGL call and outlives the billboards local to a test body.
    testing::Context_t context_{64, 64};
    testing::PixelView_t view_ = testing::MakePixelView(64, 64, 1, Everywhere);

    void SetUp() override
    {
        // The matrices must be loaded before a test draws, or scene units would not fall on the
        // pixels the tests read.
        testing::LoadProjector(view_.GetProjector());
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
};

TEST_F(BillboardTest, APictureReadsBackUprightAtItsPosition)
{
    const gdi::DibSection_t picture = TopRed(16, 16);
    // Centred on (32, 32), the 16 pixel square covers 24 to 40 on both axes. Window row 26 is
    // scene row 64 - 1 - 26 = 37, in the upper half; rows 20 and 44 are scene rows 43 and 19,
    // outside the square.
    ElevationMarker_t marker(testing::UnitPixelScaleValue, *view_.scale, picture, Anchor_t::Middle, false, true,
                             {32, 32, 0}, {});
    marker.Draw();
    ASSERT_NE(marker.GetTexture().GetName(), 0U);
    // Window rows count from the top: the picture's top half lies above its position.
    EXPECT_EQ(context_.ReadPixel(32, 26), Red);
    EXPECT_EQ(context_.ReadPixel(32, 37), Blue);
    EXPECT_EQ(context_.ReadPixel(32, 20), Black);
    EXPECT_EQ(context_.ReadPixel(32, 44), Black);
    // The draw has to leave no error and no texturing or blending behind. The depth test is on
    // afterwards although a new context starts with it off.
    EXPECT_EQ(glGetError(), GL_NO_ERROR);
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
}

TEST_F(BillboardTest, ARotatedMarkerThatDoesNotFaceTheCameraTurnsItsPicture)
{
    const gdi::DibSection_t picture = TopRed(16, 16);
    // A quarter turn counter-clockwise brings the picture's top to the left.
    ElevationMarker_t marker(testing::UnitPixelScaleValue, *view_.scale, picture, Anchor_t::Middle, false, false,
                             {32, 32, 0}, {0, 0, 90});
    marker.Draw();
    // The halves now meet at x = 32 instead of y = 32, so the two samples lie left and right of
    // the position on the same row.
    EXPECT_EQ(context_.ReadPixel(26, 32), Red);
    EXPECT_EQ(context_.ReadPixel(37, 32), Blue);
}

TEST_F(BillboardTest, TheQuadFollowsTheAnchorWithIntegerHalves)
{
    // Odd sides show the truncation: half of 5 is 2 and half of 3 is 1. The Middle quad therefore
    // runs from -2 to 2 and from -1 to 1, that is 4 by 2, while the corner anchors keep the full 5
    // by 3.
    const gdi::DibSection_t odd = TopRed(5, 3);
    const struct {
        Anchor_t anchor;
        std::vector<double> corners;
    } cases[] = {
        {Anchor_t::TopLeft, {0, -3, 5, -3, 0, 0, 5, 0}},      {Anchor_t::BottomLeft, {0, 0, 5, 0, 0, 3, 5, 3}},
        {Anchor_t::Middle, {-2, -1, 2, -1, -2, 1, 2, 1}},     {Anchor_t::TopMiddle, {-2, -3, 2, -3, -2, 0, 2, 0}},
        {Anchor_t::BottomMiddle, {-2, 0, 2, 0, -2, 3, 2, 3}}, {Anchor_t::TopRight, {-5, -3, 0, -3, -5, 0, 0, 0}},
        {Anchor_t::BottomRight, {-5, 0, 0, 0, -5, 3, 0, 3}},
    };
    for (const auto& [anchor, corners] : cases) {
        Picture_t billboard(view_, odd, anchor, {32, 32, 0});
        // The base class is given no size when constructed, so the corners can be checked only
        // after the upload that Draw brings about.
        billboard.Draw();
        // At this scale value a picture pixel is a scene unit.
        std::vector<double> pixels = Corners(billboard);
        // Removes the rounding error of the scale factor before the exact comparison: 4.9999999
        // becomes 5. A result of -0.0 still equals 0.
        for (double& value : pixels)
            value = std::round(value * 1e6) / 1e6;
        EXPECT_EQ(pixels, corners) << static_cast<int>(anchor);
        // The texture coordinates span the whole picture.
        EXPECT_EQ(billboard.GetQuad().GetTextureCoordinates(), (std::vector<float>{0, 1, 1, 1, 0, 0, 1, 0}));
    }
}

TEST_F(BillboardTest, ACustomAnchorPlacesThePositionAtTheOffset)
{
    const gdi::DibSection_t picture = TopRed(16, 16);
    // The offset is half the side on both axes, so the quad runs from 0 - 8 = -8 to 16 - 8 = 8.
    Picture_t billboard(view_, picture, Anchor_t::Custom, {32, 32, 0}, {8, 8, 0});
    billboard.Draw();
    EXPECT_EQ(Corners(billboard), (std::vector<double>{-8, -8, 8, -8, -8, 8, 8, 8}));
}

TEST_F(BillboardTest, AnUnknownAnchorLeavesNoQuadAndNothingIsDrawnAgain)
{
    const gdi::DibSection_t picture = TopRed(16, 16);
    // The cast gives a value that matches no anchor, to reach the path where no corners can be
    // chosen.
    Picture_t billboard(view_, picture, static_cast<Anchor_t>(9), {32, 32, 0});
    billboard.Draw();
    EXPECT_EQ(billboard.GetQuad().GetVertexCount(), 0U);
    billboard.Draw();
    // The second draw finds the texture already made and does not upload again, even though the
    // quad is empty.
    EXPECT_EQ(billboard.uploads, 1);
    EXPECT_EQ(context_.ReadPixel(32, 32), Black);
}

TEST_F(BillboardTest, AHiddenBillboardNeverMakesItsTexture)
{
    const gdi::DibSection_t picture = TopRed(16, 16);
    Picture_t billboard(view_, picture, Anchor_t::Middle, {32, 32, 0});
    // Must come before the first Draw, since a texture made earlier would spoil both checks.
    billboard.SetHidden(true);
    billboard.Draw();
    EXPECT_EQ(billboard.uploads, 0);
    EXPECT_EQ(billboard.GetTexture().GetName(), 0U);
}

// The eye at the origin looking along +y, the target 100 units ahead, the far distance 1000.
glo::SmartPtr_t<Scale_t> SlantView(const Vector3_t& direction)
{
    auto projector = glo::MakeAuto<SceneProjector_t>();
    projector->direction = direction;
    // Latitude is the first argument and maps to y, so this is the scene point (0, 100, 0).
    projector->target = geo::Position_t(100, 0);
    projector->farDistance = 1000;
    return glo::MakeSmart<Scale_t>(testing::UnitPixelScaleValue, std::move(projector));
}

TEST(BillboardScaleTest, TheSizeGrowsWithDepthAlongTheView)
{
    const auto view = SlantView({0, 1, 0});
    const gdi::DibSection_t picture(4, 4);
    ElevationMarker_t marker(1, *view, picture, Anchor_t::Middle, false, true, {0, 200, 0}, {});
    // 200 units deep, measured against 0.8 of the 100 to the target.
    EXPECT_FLOAT_EQ(marker.GetSizeFactor(), 2.5F);
    EXPECT_FALSE(marker.IsFar());

    // The position is changed through a reference; UpdateScale then works out the size and the
    // distance again.
    marker.GetPosition() = {0, 700, 0};
    marker.UpdateScale(*view);
    EXPECT_TRUE(marker.IsFar()); // exactly at 0.7 of the far distance
}

TEST(BillboardScaleTest, AViewStraightDownKeepsTheSizeAndStillDecidesFar)
{
    const auto down = SlantView({0, 0, -1});
    const gdi::DibSection_t picture(4, 4);
    // Along (0, 0, -1) the marker is 900 deep, beyond 0.7 * 1000 = 700, so it is far. The target
    // at (0, 100, 0) has depth 0 in that direction and gives nothing to measure the size against.
    ElevationMarker_t marker(1, *down, picture, Anchor_t::Middle, false, true, {0, 0, -900}, {});
    EXPECT_EQ(marker.GetSizeFactor(), 1.0F);
    EXPECT_TRUE(marker.IsFar());

    marker.GetPosition() = {0, 200, 0};
    // The slanted view sets the factor to 200 / (0.8 * 100) = 2.5. The view down then keeps that
    // value rather than going back to 1, and finds a depth of 0, which is not far.
    marker.UpdateScale(*SlantView({0, 1, 0}));
    marker.UpdateScale(*down);
    EXPECT_FLOAT_EQ(marker.GetSizeFactor(), 2.5F);
    EXPECT_FALSE(marker.IsFar());
}

TEST(BillboardScaleTest, AnEyeOnItsTargetKeepsTheSize)
{
    auto projector = glo::MakeAuto<SceneProjector_t>();
    projector->direction = {0, 1, 0};
    // Eye and target keep their defaults and coincide, so the distance between them is 0 and
    // cannot serve as a divisor.
    const Scale_t onTarget(1, std::move(projector));
    const gdi::DibSection_t picture(4, 4);
    const ElevationMarker_t marker(1, onTarget, picture, Anchor_t::Middle, false, true, {0, 200, 0}, {});
    EXPECT_EQ(marker.GetSizeFactor(), 1.0F);
}

TEST(BillboardScaleTest, AViewWithoutProjectorFailsAnAssertion)
{
    const Scale_t view(1, nullptr);
    const gdi::DibSection_t picture(4, 4);
    // The constructor already consults the projector, so a missing one is reported there and not
    // at the first draw.
    EXPECT_THROW(ElevationMarker_t(1, view, picture, Anchor_t::Middle, false, true, {}, {}), glo::Assert_t);
}

TEST(PlaneTest, ALineMeetsAPlaneUnlessItRunsAlongIt)
{
    // The normal comes first, then a point on the plane. From z = 10 with a step of -2 the line
    // meets z = 5 after 2.5 steps; a direction at right angles to the normal gives an empty
    // result.
    const Plane_t ground{{0, 0, 1}, {0, 0, 5}};
    EXPECT_EQ(ground.Intersect({1, 2, 10}, {0, 0, -2}), (Vector3_t{1, 2, 5}));
    EXPECT_FALSE(ground.Intersect({1, 2, 10}, {1, 0, 0}));
}

} // namespace
} // namespace ogl
