/*
 * Asks a render context for renderers of various sizes and checks the surface, the pixel view and
 * the requested size kept in the calling thread's slot. A surface is reused while drawings fit and
 * replaced when one does not. The requested size is tracked apart from the surface size and
 * decides what pixel views and copies cover. The last tests check the rule for texture sides,
 * including its probe in a real context.
 */
#include "ogl/RenderContext.h"
#include "glo/Exception.h"
#include "ogl/TextureSizeRule.h"
#include "ogl/testing/Context.h"

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <thread>

namespace ogl {
namespace {

// A first width of 0 means that no earlier request is made and the surface is new.
struct Sizing_t {
    bool powerOfTwo;
    int firstWidth, firstHeight;
    int width, height;
    int surfaceWidth, surfaceHeight;
};

class RenderContextSizing : public ::testing::TestWithParam<Sizing_t> {};

TEST_P(RenderContextSizing, ASurfaceIsMadeAnewOnlyWhenTheDrawingDoesNotFit)
{
    const Sizing_t& sizing = GetParam();
    RenderContext_t context(sizing.powerOfTwo);
    if (sizing.firstWidth > 0)
        context.GetRenderer(sizing.firstWidth, sizing.firstHeight);
    context.GetRenderer(sizing.width, sizing.height);
    const RenderSlot_t& slot = context.GetSlot();
    ASSERT_TRUE(slot.surface);
    EXPECT_EQ(slot.surface->GetWidth(), sizing.surfaceWidth);
    EXPECT_EQ(slot.surface->GetHeight(), sizing.surfaceHeight);
    EXPECT_EQ(slot.requestedWidth, sizing.width);
    EXPECT_EQ(slot.requestedHeight, sizing.height);
}

// Without powers of two a side is at least 256, so 300 by 20 gets 300 by 256. A surface that
// replaces one too small gets 10 more in width: 260 becomes 270, and 600 becomes 610 and then
// 1024. The last case fits the existing surface and leaves it as it is.
INSTANTIATE_TEST_SUITE_P(Sizes, RenderContextSizing,
                         ::testing::Values(Sizing_t{false, 0, 0, 300, 20, 300, 256},
                                           Sizing_t{true, 0, 0, 300, 20, 512, 32},
                                           Sizing_t{false, 10, 10, 260, 100, 270, 256},
                                           Sizing_t{true, 300, 20, 600, 10, 1024, 32},
                                           Sizing_t{false, 300, 20, 40, 10, 300, 256}));

TEST(RenderContextTest, TheSameSizeKeepsThePixelViewAndAnotherDropsIt)
{
    RenderContext_t context(false);
    agg::Renderer_t& first = context.GetRenderer(40, 10);
    // Not to be used after the request for another size below, when the slot drops this view.
    const gdi::BitmapData_t* pixels = &context.GetPixels();
    EXPECT_EQ(pixels->width, 40);
    EXPECT_EQ(pixels->height, 10);
    EXPECT_EQ(&context.GetRenderer(40, 10), &first);
    EXPECT_TRUE(context.GetSlot().pixels);

    context.GetRenderer(40, 11);
    EXPECT_FALSE(context.GetSlot().pixels);
    EXPECT_EQ(&context.GetRenderer(40, 11), &first);
    EXPECT_EQ(context.GetPixels().height, 11);
    // The stride is the width of the surface in pixels, not the 40 requested: row 1 starts at
    // pixel 256.
    EXPECT_EQ(context.GetPixels().stride, 256);
}

TEST(RenderContextTest, TheDefaultRendererIsMadeOnlyForAThreadWithoutSurface)
{
    RenderContext_t context(false);
    // Makes a surface without recording a request, so the requested width stays 0.
    context.GetDefaultRenderer();
    EXPECT_EQ(context.GetSlot().surface->GetWidth(), 256);
    EXPECT_EQ(context.GetSlot().requestedWidth, 0);

    // 300 does not fit the default 256, so the surface is replaced by one of 300 + 10 = 310. The
    // default renderer is then this same one, and asking for it leaves the recorded request alone.
    agg::Renderer_t& sized = context.GetRenderer(300, 20);
    EXPECT_EQ(&context.GetDefaultRenderer(), &sized);
    EXPECT_EQ(context.GetSlot().requestedWidth, 300);
    EXPECT_EQ(context.GetSlot().surface->GetWidth(), 310);
}

TEST(RenderContextTest, ADrawingTooLargeForAnySurfaceFailsAndLeavesNone)
{
    for (const bool powerOfTwo : {false, true}) {
        RenderContext_t context(powerOfTwo);
        // Three thousand million is above the largest signed 32 bit number, 2147483647, and the
        // next power of two, 4294967296, does not fit 32 bits even unsigned.
        EXPECT_THROW(context.GetRenderer(3'000'000'000U, 10), glo::Exception_t);
        EXPECT_FALSE(context.GetSlot().surface);
        context.GetRenderer(20, 20);
        // Here a working surface exists beforehand. The failure drops it too, so the slot is left
        // empty and not with a renderer for the old size.
        EXPECT_THROW(context.GetRenderer(20, 3'000'000'000U), glo::Exception_t);
        EXPECT_FALSE(context.GetSlot().renderer);
    }
}

TEST(RenderContextTest, PixelsNeedASurfaceAndACopyNeedsNone)
{
    RenderContext_t context(false);
    // Asking for pixels before any renderer breaks a precondition and throws, while a copy reports
    // the same state by an empty result.
    EXPECT_THROW(context.GetPixels(), glo::Assert_t);
    EXPECT_FALSE(context.CopyImage());
}

TEST(RenderContextTest, ACopyHoldsTheRequestedAreaGrownToPowersOfTwoWhenTexturesNeedThem)
{
    for (const bool powerOfTwo : {false, true}) {
        RenderContext_t context(powerOfTwo);
        context.GetRenderer(20, 5).Clear(gdi::Color{0xFF112233});
        const auto image = context.CopyImage();
        ASSERT_TRUE(image);
        EXPECT_EQ(image->GetWidth(), powerOfTwo ? 32 : 20);
        EXPECT_EQ(image->GetHeight(), powerOfTwo ? 8 : 5);
        // The last pixel of the requested 20 by 5 area, so the copy reaches its far corner in both
        // variants.
        EXPECT_EQ(image->PixelAt(19, 4), 0xFF112233U);
    }
}

TEST(RenderContextTest, EachThreadHasASlotOfItsOwn)
{
    RenderContext_t context(false);
    RenderSlot_t* mine = &context.GetSlot();
    // Joined in the same statement, so the locals captured by reference outlive the thread. The
    // width is exactly 500, without the 10 extra, because this is the first surface of that
    // thread's slot.
    std::thread([&] {
        context.GetRenderer(500, 20);
        EXPECT_NE(&context.GetSlot(), mine);
        EXPECT_EQ(context.GetSlot().surface->GetWidth(), 500);
    }).join();
    EXPECT_FALSE(mine->surface);
    // The system often gives a new thread the id of one just ended: its slot ended with that thread all the same.
    std::thread([&] { EXPECT_FALSE(context.GetSlot().surface); }).join();
}

TEST(TextureSizeRuleTest, NextPowerOfTwo)
{
    // Zero gives 1, a power of two stays as it is and 17 goes up to 32.
    for (const auto& [n, side] : {std::pair{0, 1}, {1, 1}, {2, 2}, {16, 16}, {17, 32}, {255, 256}, {256, 256}})
        EXPECT_EQ(TextureSizeRule_t::NextPowerOfTwo(n), side) << n;
}

TEST(TextureSizeRuleTest, TheSoftwareDriverTakesAnySideAndTheProbeLeavesNoError)
{
    testing::Context_t context;
    EXPECT_FALSE(TextureSizeRule_t::Instance().NeedsPowerOfTwo());
    EXPECT_EQ(glGetError(), GL_NO_ERROR);
    // A new context usually gives 1 as its first texture name, so a texture left over from the
    // probe would show here.
    EXPECT_FALSE(glIsTexture(1));
}

} // namespace
} // namespace ogl
