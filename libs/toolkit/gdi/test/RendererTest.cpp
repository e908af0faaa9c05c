/*
 * Draws small figures on off-screen surfaces and checks single pixels, pixel counts, returned
 * values and exceptions. The fixtures share one 200 x 200 layer and its renderer: tests on
 * EitherRenderer run once for each layer kind, while the other two fixtures fix the kind for
 * behaviour that is checked on one alone. Plain tests build their own surface, cache or layer.
 * Probe points are chosen so that a wrong order, offset or rounding would change the pixel read.
 */
#include "gdi/Descriptors.h"
#include "gdi/Exception.h"
#include "gdi/GdiPlusRenderer.h"
#include "gdi/GdiRenderer.h"
#include "gdi/Layer.h"
#include "gdi/impl/LruCache.h"
#include "gdi/test/Pixels.h"
#include "geo/Polygon.h"
#include "glo/Exception.h"

#include <QImage>
#include <gtest/gtest.h>

#include <cmath>

namespace gdi {
namespace {

/// A transparent layer of 200 x 200.
class OnLayer : public testing::Test {
protected:
    explicit OnLayer(LayerKind_t kind) : layer{{200, 200}, kind} {}

    Color At(int x, int y) const { return {layer.GetDibSection().PixelAt(x, y)}; }
    bool IsPainted(int x, int y) const { return At(x, y).Alpha() != 0; }
    bool IsBlank() const { return CountPixels(layer.GetDibSection(), Transparent) == 200 * 200; }

    // Must stay declared before `renderer`: members are initialised in declaration order, and the
    // reference is obtained by a call on the layer.
    Layer_t layer;
    RenderIntf_t& renderer = layer.GetRenderer();
};

struct EitherRenderer : OnLayer, testing::WithParamInterface<LayerKind_t> {
    EitherRenderer() : OnLayer{GetParam()} {}
};

struct GdiPlusRenderer : OnLayer {
    GdiPlusRenderer() : OnLayer{LayerKind_t::GdiPlus} {}
};

struct SoftwareRenderer : OnLayer {
    SoftwareRenderer() : OnLayer{LayerKind_t::Software} {}
};

INSTANTIATE_TEST_SUITE_P(Kinds, EitherRenderer, testing::Values(LayerKind_t::GdiPlus, LayerKind_t::Software));

TEST_P(EitherRenderer, DrawsNothingBeforePenAndBrushAreSet)
{
    renderer.DrawLine({0, 0}, {50, 50});
    renderer.FillRectangle({0, 0, 50, 50});
    EXPECT_TRUE(IsBlank());
    EXPECT_EQ(renderer.MeasureText(L""), SizeF{});
    EXPECT_THROW(renderer.RestoreState(), glo::Assert_t);
    // The cast produces a hatch number that the renderer has to refuse with an assertion, before
    // any drawing.
    EXPECT_THROW(renderer.SetHatchBrush(static_cast<HatchKind>(6), Red, Blue), glo::Assert_t);
}

TEST_P(EitherRenderer, LaterTransformActsFirstUntilTheStateIsRestored)
{
    renderer.SetPen(Red, 4);
    {
        const ScopedState_t saved{renderer};
        // Rotation acts first although it is set last: (10, 0) turns to (0, 10) and then moves to
        // (100, 10), so the line runs down column 100. In the other order it would end at (0,
        // 110).
        renderer.Translate(100, 0);
        renderer.Rotate(90);
        renderer.DrawLine({0, 0}, {10, 0});
    }
    EXPECT_EQ(At(100, 8), Red);
    EXPECT_FALSE(IsPainted(108, 0));
    // With the old transform still in force, this line would start at (50, 0) and miss the probe
    // at (5, 50).
    renderer.DrawLine({0, 50}, {10, 50});
    EXPECT_EQ(At(5, 50), Red);
}

TEST_P(EitherRenderer, NewClipReplacesTheOld)
{
    renderer.SetClipPolygon(MakeRectPolygon({0, 0, 10, 10}));
    // The two clips have no pixel in common, so intersecting them instead of replacing the first
    // would leave the surface blank.
    renderer.SetClipPolygon(MakeRectPolygon({20, 0, 10, 10}));
    renderer.SetPen(Red, 4);
    renderer.DrawLine({0, 5}, {100, 5});
    // The image starts at row 8, below the pen's rows 3 to 7, so each probe sees one drawing only.
    // It reaches past the clip on the right and at the bottom.
    renderer.DrawImageAt({15, 8}, Filled(50, 50, Blue));
    EXPECT_EQ(At(25, 5), Red);
    EXPECT_EQ(At(25, 9), Blue);
    EXPECT_FALSE(IsPainted(5, 5) || IsPainted(35, 5) || IsPainted(25, 12));
}

TEST_P(EitherRenderer, ArcStartsAtItsBearing)
{
    renderer.SetPen(Red, 4);
    renderer.DrawCircleArc({100, 100}, 50, 0, 90, true);
    // The middle of the upper right quarter is at 100 + 50 * 0.707 = 135.4 across and 100 - 35.4 =
    // 64.6 down. The other two probes are the middles of the neighbouring quarters.
    EXPECT_EQ(At(135, 64), Red);
    EXPECT_FALSE(IsPainted(64, 64) || IsPainted(135, 135));
}

TEST_P(EitherRenderer, PartReachingPastItsImageIsCutOff)
{
    // The part begins 5 columns left of the image and 5 rows down in it. The image's column 0
    // therefore lands at x = 55, and only rows 5 to 9 are left to draw, which gives 10 x 5 pixels.
    renderer.DrawImagePart({50, 50}, {-5, 5, 100, 100}, Filled(10, 10, Blue));
    EXPECT_EQ(At(55, 50), Blue);
    EXPECT_EQ(CountPixels(layer.GetDibSection(), Blue), 10 * 5);
}

TEST_P(EitherRenderer, LayerIsDrawnBackAtWholePixels)
{
    const auto small = renderer.CreateLayer({10.9F, 20.2F});
    EXPECT_EQ(small->GetSize(), (SizeF{10.9F, 20.2F}));
    small->GetRenderer().Clear(Blue);
    // Position and size are cut toward zero: 10.7 becomes 10 and -0.5 becomes 0. Rounding -0.5
    // down to -1 would push one row off the surface and leave 190 blue pixels, not 200.
    renderer.DrawLayer(*small, {10.7F, -0.5F});
    EXPECT_EQ(At(10, 0), Blue);
    EXPECT_EQ(CountPixels(layer.GetDibSection(), Blue), 10 * 20);
}

TEST(Layer, SizeWithoutAWholePixelFailsWithTheSizeAskedFor)
{
    // The message reports the size after truncation toward zero, so -3.7 reads as -3 and both 0.9
    // and -0.5 as 0.
    const std::pair<SizeF, std::wstring> cases[] = {
        {{-3.7F, 5}, L"Width -3, Height 5"}, {{0.9F, 5}, L"Width 0, Height 5"}, {{4, -0.5F}, L"Width 4, Height 0"}};
    for (const auto& [size, message] : cases) {
        try {
            const Layer_t layer{size, LayerKind_t::Software};
            ADD_FAILURE() << size.width;
        } catch (const RenderFailed_t& failure) {
            // Only the start of the message is compared; whatever follows the size is free to
            // differ.
            EXPECT_TRUE(failure.GetMessage().starts_with(message)) << failure.GetMessage().substr(0, 30);
        }
    }
}

TEST_P(EitherRenderer, PatternPenRunsAlongTheLine)
{
    renderer.SetPenDescriptor(glo::MakeSmart<PenDescriptor_t>(Filled(8, 6, Blue)));
    renderer.DrawLine({50, 10}, {50, 190});
    // Twenty rows in a run are more than two lengths of the 8 x 6 image, so a gap between its
    // repeats would show.
    for (int y = 20; y < 40; ++y)
        EXPECT_EQ(At(50, y), Blue) << y;
    EXPECT_FALSE(IsPainted(58, 100));
}

TEST_P(EitherRenderer, FreedDescriptorDoesNotLendItsColourToTheNext)
{
    for (std::uint8_t shade = 1; shade < 40; ++shade) {
        const Color color = Color::FromArgb(Color::Opaque, shade, 0, 0);
        // The descriptor is a temporary, and a later one may be given the address of one already
        // freed. A brush looked up by address alone would then paint an earlier shade; 39 rounds
        // give that many chances to happen.
        renderer.SetBrush(glo::MakeSmart<BrushDescriptor_t>(color));
        renderer.FillRectangle({0, 0, 4, 4});
        ASSERT_EQ(At(1, 1), color);
    }
}

TEST_P(EitherRenderer, CalloutTakesTheFirstFreePlace)
{
    constexpr PointF anchor{100, 100};
    std::vector<RectF> occupied;
    const auto place = [&](const RectF& bounds) {
        return renderer.DrawCallout(anchor, L"-", bounds, occupied,
                                    {.topColor = Blue, .bottomColor = Blue, .outlineColor = Red}, Black, {});
    };
    // A box for the text does not fit into 10 x 10 pixels around the anchor, so the call must
    // report failure and leave no partial drawing.
    EXPECT_FALSE(place({95, 95, 10, 10}));
    EXPECT_TRUE(IsBlank());

    // Both calls get the same bounds, and `occupied` carries the first box over to the second
    // call, which has to avoid it. These checks are ASSERTs because the lines below index both
    // entries.
    ASSERT_TRUE(place({0, 0, 200, 200}) && place({0, 0, 200, 200}));
    ASSERT_EQ(occupied.size(), 2U);
    EXPECT_LT(occupied[0].Right(), anchor.x);
    EXPECT_LT(occupied[0].Bottom(), anchor.y);
    EXPECT_FALSE(occupied[0].Overlaps(occupied[1]));
    EXPECT_EQ(At(static_cast<int>(occupied[0].x) + 3, static_cast<int>(occupied[0].y) + 3), Blue);
    EXPECT_TRUE(IsPainted(97, 97));
}

TEST_F(GdiPlusRenderer, DashesAreSixPenWidthsAndDoNotOutlastTheCall)
{
    renderer.SetPen(Red, 3);
    renderer.DrawDashedLine({10, 10}, {190, 10});
    // Six widths of 3 are 18 pixels: the first dash covers 10 to 28 and an equal gap ends at 46,
    // between the probes at 43 and 47.
    EXPECT_TRUE(IsPainted(22, 10) && IsPainted(47, 10));
    EXPECT_FALSE(IsPainted(29, 10) || IsPainted(43, 10));
    renderer.DrawLine({10, 20}, {190, 20});
    // Column 35 lies in what was a gap above, so a dash style left on the pen would show here.
    EXPECT_EQ(At(35, 20), Red);
}

TEST_F(GdiPlusRenderer, HaloLineIsAWideFaintLineUnderANarrowFullOne)
{
    renderer.SetPen(Color{0xFF0000FF}, 1);
    renderer.DrawHaloLine({10, 10}, {190, 10});
    EXPECT_EQ(At(100, 10), Color{0xFF0000FF});
    // The faint line may spill into the row above or the row below, so whichever is painted is
    // compared. Its blue stays at full value because only alpha carries the faintness.
    EXPECT_EQ(At(100, 9).Alpha() == 0 ? At(100, 11) : At(100, 9), Color{0x640000FF});
    EXPECT_FALSE(IsPainted(100, 8) || IsPainted(100, 12));
}

TEST(DescriptorCache, KeepsTheFifteenLastUsed)
{
    LruCache_t<int, int> cache;
    int made = 0;
    // The comma operator counts the creation and then yields the value, so `made` rises on a miss
    // only.
    const auto get = [&](int key) { return cache.Get(key, [&] { return ++made, key * 10; }); };
    for (int key = 1; key <= 15; ++key)
        get(key);
    EXPECT_EQ(get(1), 10);
    EXPECT_EQ(made, 15) << "a hit makes nothing";
    get(16); // evicts 2, the least recently used now that 1 was used again
    get(1);
    EXPECT_EQ(made, 16);
    get(2);
    EXPECT_EQ(made, 17);
}

TEST_F(GdiPlusRenderer, OverlapOfContoursStaysEmpty)
{
    geo::Polygon_t polygon = MakeRectPolygon({0, 0, 20, 20});
    // Added as a second contour, not merged: (15, 15) lies inside both squares and must stay
    // unpainted, while (5, 5) lies in one.
    polygon.AddContour(MakeRectPolygon({10, 10, 20, 20}).GetContours().front().vertices);
    renderer.SetSolidBrush(Red);
    renderer.FillPolygonContours(polygon);
    EXPECT_EQ(At(5, 5), Red);
    EXPECT_FALSE(IsPainted(15, 15));
}

TEST_F(GdiPlusRenderer, SmoothPolylineHandsBackItsCurve)
{
    // The buffer is input and output: three points go in, and the points of the drawn curve come
    // back in their place.
    PointBuffer_t points{{0, 100}, {50, 0}, {100, 100}};
    renderer.DrawSmoothPolyline(points);
    ASSERT_GT(points.size(), 6U);
    EXPECT_EQ(points.back(), (PointF{100, 100}));
    const auto peak = std::ranges::find(points, PointF{50, 0});
    ASSERT_NE(peak, points.end());
    // A straight side would fall 2 pixels for each pixel across. Reading `peak[1]` is valid
    // because the last point was checked to be (100, 100), so the peak is not the last.
    EXPECT_LT(peak[1].y, peak[1].x - peak->x) << "the curve leaves its peak nearly level";
}

TEST(GdiPlusRendererScaled, GridLinesStaySharpInALayerAtAnyScreenScale)
{
    for (const double ratio : {1.0, 1.25, 1.5, 2.0}) {
        QImage screen{1, 1, QImage::Format_ARGB32};
        screen.setDevicePixelRatio(ratio);
        // The renderer that creates the layer is a temporary, gone at the end of this statement,
        // while the layer is used on.
        const auto layer = GdiPlusRenderer_t{screen}.CreateLayer({40, 40});
        layer->GetRenderer().SetPen(Red, 1);
        layer->GetRenderer().DrawLine({-5, 10.3F}, {45, 10.3F});

        const DibSection_t& image = Layer_t::From(*layer).GetDibSection();
        EXPECT_EQ(image.GetWidth(), 40 * ratio);
        // The line overshoots both sides, so it fills whole rows: at 1.5 one row of 60 pixels, at
        // 2.0 two rows of 80. The next check rules out any blended pixel.
        EXPECT_EQ(CountPixels(image, Red), image.GetWidth() * std::floor(ratio)) << ratio;
        EXPECT_EQ(CountPixels(image, Red) + CountPixels(image, Transparent), std::ssize(image.GetPixels())) << ratio;
    }
}

TEST_F(SoftwareRenderer, ColoursStayPureOnATransparentSurface)
{
    renderer.SetSolidBrush(Red.WithAlpha(128));
    renderer.FillRectangle({0, 0, 10, 10});
    EXPECT_EQ(At(5, 5), Red.WithAlpha(128));

    renderer.SetSolidBrush(Blue);
    renderer.FillRectangle({20, 0, 10.5F, 10});
    // The rectangle ends at 30.5 and covers half of pixel 30. The expected alpha is 194, not a
    // linear 128, and the blue is not darkened.
    EXPECT_EQ(At(30, 5), Blue.WithAlpha(194));

    renderer.DrawImageAt({5, 5}, Filled(1, 1, Blue.WithAlpha(128)));
    // Alpha adds up to 128 + 128 * 127 / 255 = 192, while red and blue are mixed by the source
    // alpha alone, about half of 255 each.
    EXPECT_EQ(At(5, 5), Color::FromArgb(192, 127, 0, 127));
}

TEST_F(SoftwareRenderer, AFirstPenOfWidthZeroDrawsTheLineProfileItStartsWith)
{
    // The order of the pens matters: width 0 gives a full line only while no other width has been
    // drawn. Each line lies at half a pixel, in the middle of the row it is probed in.
    renderer.SetPen(Red, 0);
    renderer.DrawLine({0, 10.5F}, {200, 10.5F});
    EXPECT_EQ(At(100, 10), Red);
    renderer.SetPen(Red, 3);
    renderer.DrawLine({0, 50.5F}, {200, 50.5F});
    renderer.SetPen(Blue, 0);
    renderer.DrawLine({0, 30.5F}, {200, 30.5F});
    EXPECT_LT(At(100, 30).Alpha(), 0x10) << "once another width was drawn, width 0 is a line of no width";
}

TEST_F(SoftwareRenderer, WindingDecidesWhetherAnOverlapIsFilled)
{
    PointBufferList_t squares{PointBuffer_t::FromRect({10, 10, 20, 20}), PointBuffer_t::FromRect({20, 20, 20, 20})};
    renderer.SetSolidBrush(Red);
    renderer.FillPolygons(squares);
    EXPECT_EQ(At(25, 25), Red);

    renderer.Clear(Transparent);
    // Squares of equal direction wind twice around (25, 25), which fills it. Reversing one makes
    // the sum 1 - 1 = 0, and the overlap stays empty.
    std::ranges::reverse(squares.back());
    renderer.FillPolygons(squares);
    EXPECT_FALSE(IsPainted(25, 25));
}

TEST_F(SoftwareRenderer, PolygonAtTheOriginDoesNotJoinTheOneBefore)
{
    renderer.SetPen(Red, 2);
    renderer.DrawPolygons({PointBuffer_t::FromRect({100, 100, 20, 20}), PointBuffer_t::FromRect({0, 0, 20, 20})});
    EXPECT_TRUE(IsPainted(10, 0));
    // This point is halfway between the first square's corner (120, 100) and the origin, where a
    // stray joining line could run.
    EXPECT_FALSE(IsPainted(60, 50));
}

TEST_F(SoftwareRenderer, ClipRectangleLimitsFillsButNotStrokes)
{
    // The negative width stands for columns 10 to 19, so the fill leaves 10 x 20 pixels. The
    // stroke at row 50 lies outside the clip and is painted all the same.
    renderer.SetClipRect({20, 0, -10, 20});
    renderer.SetSolidBrush(Blue);
    renderer.FillRectangle({0, 0, 200, 200});
    EXPECT_EQ(CountPixels(layer.GetDibSection(), Blue), 10 * 20);
    renderer.SetPen(Red, 4);
    renderer.DrawLine({0, 50}, {100, 50});
    EXPECT_EQ(At(50, 50), Red);
}

TEST_F(SoftwareRenderer, FarOffGeometryIsCutNotWalked)
{
    renderer.SetPen(Red, 4);
    renderer.SetSolidBrush(Blue);
    renderer.FillRectangle({-1e9F, -1e9F, 2e9F, 2e9F});
    renderer.DrawLine({-1e9F, 5}, {1e9F, 5});
    // No pixel of the dotted line is checked; the call only has to finish, which placing dots
    // along two billion pixels would not do in reasonable time.
    renderer.DrawDottedLine({-1e9F, 50}, {1e9F, 50});
    EXPECT_EQ(At(100, 5), Red);
    EXPECT_EQ(At(100, 100), Blue);

    renderer.SetAuxiliaryFlag(true);
    renderer.Translate(0, 0);
    EXPECT_THROW(renderer.DrawLine({0, 0}, {9, 9}), glo::Assert_t);
}

TEST_F(SoftwareRenderer, HatchTilesFromTheCornerOfTheSurface)
{
    renderer.SetHatchBrush(HatchKind::DiagonalCross, Red, Blue);
    renderer.FillRectangle({3, 3, 30, 30});
    // The points fit a tile of 8 pixels counted from (0, 0): (9, 15) is cell (1, 7), on the
    // diagonal x + y = 8. Counted from the rectangle's corner (3, 3) it would be cell (6, 4), on
    // neither diagonal.
    for (const auto& [x, y] : {std::pair{8, 8}, {15, 15}, {9, 15}, {15, 9}, {12, 12}})
        EXPECT_EQ(At(x, y), Red);
    EXPECT_EQ(At(8, 15), Blue);
}

TEST_F(SoftwareRenderer, PatternPenReadsNoRowsBeyondItsImage)
{
    const DibSection_t pattern = Filled(8, 4, Blue);
    renderer.SetPatternPen(pattern, 2);
    renderer.DrawLine({10, 50}, {190, 50});
    EXPECT_TRUE(IsBlank());
    renderer.SetPatternPen(pattern, 60);
    renderer.DrawLine({10, 50}, {190, 50});
    EXPECT_EQ(At(100, 50), Blue);
    // Even with 60 given for an image of 4 rows, the paint stays close to the line and row 55 is
    // bare.
    EXPECT_FALSE(IsPainted(100, 55));
}

TEST_F(SoftwareRenderer, ImageTurnsWithTheTransform)
{
    renderer.Translate(100, 0);
    renderer.Rotate(90);
    renderer.DrawImageAt({0, 0}, Filled(40, 10, Blue));
    // Turned by 90 degrees and then moved, the 40 x 10 image covers columns 90 to 99 and rows 0 to
    // 39. Moved without turning, it would cover (120, 5).
    EXPECT_EQ(At(95, 35), Blue);
    EXPECT_FALSE(IsPainted(120, 5));
}

TEST(GdiRenderer, TextMakesItsBoxOpaqueOrOnlyItsLetters)
{
    DibSection_t image{100, 40};
    GdiRenderer_t renderer{image};
    const auto opaquePixels = [&] {
        return static_cast<float>(
            std::ranges::count(image.GetPixels(), Color::Opaque, [](auto pixel) { return Color{pixel}.Alpha(); }));
    };
    EXPECT_EQ(renderer.GetFontHeight(), 10);
    const SizeF box = renderer.MeasureText(L"Summit");
    renderer.DrawText({10, 10}, L"Summit", true);
    // The opaque box is one pixel larger than the measured text on each side.
    EXPECT_EQ(opaquePixels(), (box.width + 2) * (box.height + 2));

    renderer.SetTextAntiAlias();
    renderer.DrawText({10, 10}, L"Summit");
    EXPECT_GT(opaquePixels(), 0);
    // The count spans the whole image, so the box made opaque by the first text must be gone by
    // now.
    EXPECT_LT(opaquePixels(), box.width * box.height);
    renderer.DrawImageAt({10, 10}, DibSection_t{80, 25});
    EXPECT_EQ(CountPixels(image, GdiRenderer_t::KeyColor), 100 * 40);
}

TEST(GdiRenderer, RotatedTextMarksItsWiderBoxAtEveryAngle)
{
    // A turned text gets a pixel more for every four letters and one all round, upright as well.
    DibSection_t image{100, 40};
    GdiRenderer_t renderer{image};
    const SizeF box = renderer.MeasureText(L"Summit");
    renderer.DrawRotatedText({10, 10}, L"Summit", 0);
    // "Summit" has six letters, which gives one extra pixel of width for the first four, and the 2
    // is one pixel on either side.
    EXPECT_EQ(std::ranges::count(image.GetPixels(), Color::Opaque, [](auto pixel) { return Color{pixel}.Alpha(); }),
              static_cast<long>((box.width + 1 + 2) * (box.height + 2)));
}

TEST(GdiRenderer, StartsWithTenPointsRoundedToWholePixels)
{
    // 10 points are 13.3 pixels at 96 dots an inch, 16.7 at 120 and 20 at 144.
    for (const auto& [dpi, pixels] : {std::pair{96, 13}, {120, 17}, {144, 20}}) {
        const auto page = [dpi] {
            QImage image{100, 40, QImage::Format_ARGB32_Premultiplied};
            image.setDotsPerMeterX(qRound(dpi / 0.0254));
            image.setDotsPerMeterY(qRound(dpi / 0.0254));
            return image;
        };
        // Both images are declared before the renderers that draw on them, so they are destroyed
        // after them.
        QImage first = page();
        QImage given = page();
        GdiRenderer_t renderer{first};
        GdiRenderer_t sized{given};
        LogFont_t font;
        font.SetFaceName(DefaultFontFace);
        font.height = pixels;
        sized.SetLogFont(font);
        // The font height reads 10 at each resolution, so the pixel size is compared through the
        // measured text.
        EXPECT_EQ(renderer.MeasureText(L"Summit"), sized.MeasureText(L"Summit")) << dpi;
        EXPECT_EQ(renderer.GetFontHeight(), 10) << dpi;
    }
}

TEST(GdiRenderer, CopiesAPartFromWhereItPutsItAndRefusesShapes)
{
    DibSection_t source = Filled(200, 200, Red);
    source.PixelAt(5, 5) = Blue.argb;
    DibSection_t image{50, 50};
    GdiRenderer_t renderer{image};
    // The source is read at the target position (5, 5), not at the part's corner (100, 100); the
    // single blue pixel proves it. The part supplies only the size.
    renderer.DrawImagePart({5, 5}, {100, 100, 20, 20}, source);
    EXPECT_EQ(image.PixelAt(5, 5), Blue.argb);
    EXPECT_EQ(CountPixels(image, Red), 20 * 20 - 1);
    EXPECT_THROW(renderer.DrawLine({0, 0}, {9, 9}), glo::Assert_t);
}

} // namespace
} // namespace gdi
