/*
 * Draws meshes, uploads textures and sets colours in an off-screen context, then reads back
 * pixels, texture contents or OpenGL state to compare. Mesh tests put single points on known
 * pixels, which shows which vertices an index list reached. Texture tests follow one object
 * through upload, binding and deletion. They cover the cases where an upload leaves the old
 * texture alone and where it removes it.
 */
#include "ogl/Mesh.h"
#include "gdi/DibSection.h"
#include "ogl/Color.h"
#include "ogl/Exception.h"
#include "ogl/Scene.h"
#include "ogl/Texture.h"
#include "ogl/testing/Context.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

namespace ogl {
namespace {

constexpr GLenum NoSuchEnum = 0x7FFF;
constexpr std::uint32_t Red = 0xFFFF0000;
constexpr std::uint32_t Black = 0xFF000000;

// Scene coordinates equal window pixels of the context, y down, so that a vertex lands on a known pixel.
void UsePixelCoordinates(const testing::Context_t& context)
{
    // The swapped bottom and top of glOrtho turn y downwards, matching ReadPixel. A vertex at 10.5
    // lies in the middle of pixel 10, so rounding cannot move it to a neighbour. The current
    // colour set last is what the untextured points are drawn in.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, context.GetWidth(), context.GetHeight(), 0, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glColor4ub(255, 0, 0, 255);
}

TEST(MeshTest, AMeshWithoutIndexListsCallsNothing)
{
    testing::Context_t context;
    const Mesh_t mesh;
    // OpenGL keeps an error until glGetError reads it, so this one acts as a tripwire for the draw
    // below.
    glEnable(NoSuchEnum);
    // Any call, a check among them, would take the pending error away.
    EXPECT_NO_THROW(mesh.Draw(GL_POINTS));
    EXPECT_EQ(glGetError(), GLenum{GL_INVALID_ENUM});
}

TEST(MeshTest, EachIndexListIsDrawnAsARunOfItsOwn)
{
    testing::Context_t context;
    UsePixelCoordinates(context);
    Mesh_t mesh;
    // AddVertex returns the number of the vertex it added, which makes a list of one index per
    // point.
    for (const double x : {10.5, 20.5, 30.5})
        mesh.GetIndexLists().push_back({mesh.AddVertex({x, 5.5, 0})});
    mesh.GetIndexLists().emplace_back(); // an empty list draws nothing
    mesh.Draw(GL_POINTS);
    EXPECT_EQ(context.ReadPixel(10, 5), Red);
    EXPECT_EQ(context.ReadPixel(20, 5), Red);
    EXPECT_EQ(context.ReadPixel(30, 5), Red);
    EXPECT_EQ(context.ReadPixel(15, 5), Black);
    EXPECT_FALSE(glIsEnabled(GL_VERTEX_ARRAY));
}

TEST(MeshTest, VertexNumbersReachBeyondSixteenBits)
{
    testing::Context_t context;
    UsePixelCoordinates(context);
    Mesh_t mesh;
    // The filler takes numbers 0 to 69999, so the last vertex is 70000. Cut to sixteen bits that
    // would be 70000 - 65536 = 4464, a filler vertex, and pixel (0, 0) would turn red instead of
    // (40, 30).
    for (int i = 0; i < 70000; ++i)
        mesh.AddVertex({0.5, 0.5, 0});
    const auto last = mesh.AddVertex({40.5, 30.5, 0});
    mesh.GetIndexLists().push_back({last});
    mesh.Draw(GL_POINTS);
    EXPECT_EQ(context.ReadPixel(40, 30), Red);
    EXPECT_EQ(context.ReadPixel(0, 0), Black);
}

TEST(MeshTest, AnErrorOfTheDrawIsThrown)
{
    testing::Context_t context;
    Mesh_t mesh;
    // One index is needed for the draw call to happen at all, as a mesh without lists calls
    // nothing.
    mesh.GetIndexLists().push_back({mesh.AddVertex({0, 0, 0})});
    EXPECT_THROW(mesh.Draw(NoSuchEnum), OpenglError_t);
}

TEST(MeshTest, AQuadIsOneStripFromTopLeftToBottomRight)
{
    // Width 4, height 2 and z = 1 give corners at -2, 2 and -1, 1. The strip 2, 0, 3, 1 visits top
    // left, bottom left, top right, bottom right. The v coordinate is 0 at the top because the
    // first row uploaded is the picture's top row.
    const TexturedMesh_t quad(4, 2, 1);
    EXPECT_EQ(quad.GetVertices(), (std::vector<double>{-2, -1, 1, 2, -1, 1, -2, 1, 1, 2, 1, 1}));
    EXPECT_EQ(quad.GetTextureCoordinates(), (std::vector<float>{0, 1, 1, 1, 0, 0, 1, 0}));
    EXPECT_EQ(quad.GetIndexLists(), (std::vector<Mesh_t::IndexList_t>{{2, 0, 3, 1}}));

    // A copy as a plain mesh keeps the shape and leaves the texture behind.
    const Mesh_t copy = quad; // NOLINT(performance-unnecessary-copy-initialization): the copy is what is tested
    EXPECT_EQ(copy.GetVertices(), quad.GetVertices());
    EXPECT_EQ(copy.GetIndexLists(), quad.GetIndexLists());
    EXPECT_TRUE(copy.GetTextureCoordinates().empty());

    Mesh_t cleared = quad;
    cleared.GetTextureCoordinates() = {1, 2};
    // Clear empties the vertices and index lists but not the texture coordinates, so a mesh filled
    // again still has the old ones.
    cleared.Clear();
    EXPECT_EQ(cleared.GetVertexCount(), 0U);
    EXPECT_TRUE(cleared.GetIndexLists().empty());
    EXPECT_EQ(cleared.GetTextureCoordinates().size(), 2U);
}

gdi::BitmapData_t Whole(const gdi::DibSection_t& image)
{
    return gdi::MakeBitmapData(image);
}

TEST(TextureTest, AnUploadReadsEachRowFromItsOwnStart)
{
    testing::Context_t context;
    gdi::DibSection_t image(512, 20);
    for (int y = 0; y < 20; ++y) {
        // The red byte holds the row and the blue byte the column modulo 256, so a pixel taken
        // from the wrong row shows up as a wrong value.
        for (int x = 0; x < 512; ++x)
            image.PixelAt(x, y) =
                0xFF000000U | static_cast<std::uint32_t>(y) << 16 | static_cast<std::uint32_t>(x % 256);
    }
    Texture_t texture;
    // The view is 300 wide but its rows lie 512 pixels apart. Read without the row length, texture
    // row 19 would start at pixel 19 * 300 = 5700 of the image, which is column 68 of row 11. The
    // visible size of 290 by 18 is recorded apart from the image size.
    texture.Upload(gdi::MakeBitmapData(image, {0, 0, 300, 20}), 290, 18);
    ASSERT_NE(texture.GetName(), 0U);
    EXPECT_EQ(texture.GetImageWidth(), 300);
    EXPECT_EQ(texture.GetVisibleWidth(), 290);
    EXPECT_EQ(texture.GetVisibleHeight(), 18);
    // The upload must put the row length back to 0, or later uploads in this context would skip
    // through their data in the same way. Starting from -1 shows that the query wrote a value.
    GLint rowLength = -1;
    glGetIntegerv(GL_UNPACK_ROW_LENGTH, &rowLength);
    EXPECT_EQ(rowLength, 0);

    std::vector<std::uint32_t> read(300 * 20);
    glBindTexture(GL_TEXTURE_2D, texture.GetName());
    // This format and type pack a pixel as 0xAARRGGBB, the same as PixelAt. The rows come back
    // without gaps, hence the index y * 300 + x, up to 19 * 300 + 299 = 5999.
    glGetTexImage(GL_TEXTURE_2D, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, read.data());
    for (const auto& [x, y] : {std::pair{0, 0}, {299, 0}, {0, 19}, {123, 7}, {299, 19}})
        EXPECT_EQ(read[static_cast<std::size_t>(y * 300 + x)], image.PixelAt(x, y)) << x << ", " << y;
    texture.Delete();
    EXPECT_EQ(texture.GetName(), 0U);
}

TEST(TextureTest, AnEmptyVisibleSizeKeepsTheTextureAndAnEmptyImageLeavesNone)
{
    testing::Context_t context;
    const gdi::DibSection_t image(8, 8);
    Texture_t texture;
    texture.Upload(Whole(image), 8, 8);
    const GLuint name = texture.GetName();
    ASSERT_NE(name, 0U);

    // A zero on one side is enough for the call to change nothing: the texture and the visible
    // size of the earlier upload stay.
    texture.Upload(Whole(image), 0, 5);
    EXPECT_EQ(texture.GetName(), name);
    EXPECT_EQ(texture.GetVisibleHeight(), 8);

    // Here the visible size is valid and the image is empty, so the old texture is deleted while
    // the new visible size is still taken over.
    texture.Upload(gdi::BitmapData_t{}, 5, 4);
    EXPECT_EQ(texture.GetName(), 0U);
    EXPECT_FALSE(glIsTexture(name));
    EXPECT_EQ(texture.GetVisibleWidth(), 5);
    EXPECT_EQ(texture.GetVisibleHeight(), 4);
}

TEST(TextureTest, BindTakesOnlyTheFourEnvironmentModes)
{
    testing::Context_t context;
    const gdi::DibSection_t image(4, 4);
    Texture_t texture;
    const std::array<GLfloat, 8> coordinates{};
    EXPECT_NO_THROW(texture.Bind(coordinates.data(), NoSuchEnum)); // no texture: nothing to bind
    texture.Upload(Whole(image), 4, 4);
    texture.Bind(coordinates.data(), GL_REPLACE);
    GLint mode = 0;
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &mode);
    EXPECT_EQ(mode, GL_REPLACE);
    // The mode that passed without a texture fails now, so it is checked only when there is
    // something to bind.
    EXPECT_THROW(texture.Bind(coordinates.data(), NoSuchEnum), glo::Assert_t);
    texture.Delete();
}

TEST(ColorTest, OutlineColours)
{
    for (const auto& [index, outline] : {std::pair{0, 0xFFFFFFFFU},
                                         {1, 0xFFE0E0E0U},
                                         {7, 0xFFE0E0E0U},
                                         {8, 0xFF000000U},
                                         {9, 0xFFFFFFFFU},
                                         {10, 0xFF000000U},
                                         {16, 0xFF000000U},
                                         {17, 0xFFFFFFFFU}})
        EXPECT_EQ(OutlineColor(index).argb, outline) << index;
    // Valid indices run from 0 to 17; these are the nearest values outside on either side.
    EXPECT_THROW(OutlineColor(18), glo::Assert_t);
    EXPECT_THROW(OutlineColor(-1), glo::Assert_t);
}

TEST(ColorTest, AnotherAlphaKeepsTheColoursBytes)
{
    testing::Context_t context;
    // The alpha of 0xFF in the colour is ignored in favour of 150.
    SetColorWithAlpha(gdi::Color{0xFF102030}, 150);
    std::array<GLfloat, 4> color{};
    glGetFloatv(GL_CURRENT_COLOR, color.data());
    // OpenGL returns the colour as fractions of 1. Rounding matters, since a byte that comes back
    // as 15.9999 would be cut to 15.
    const auto byte = [](GLfloat value) { return static_cast<int>(std::lround(value * 255)); };
    EXPECT_EQ(byte(color[0]), 0x10);
    EXPECT_EQ(byte(color[1]), 0x20);
    EXPECT_EQ(byte(color[2]), 0x30);
    EXPECT_EQ(byte(color[3]), 150);
}

} // namespace
} // namespace ogl
