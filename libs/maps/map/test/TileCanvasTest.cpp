/*
 * Checks that a canvas ignores holding, always wants drawing, takes its size and renderer from its
 * layer and keeps its draw rectangle as set.
 */
#include "map/TileCanvas.h"

#include "gdi/Layer.h"
#include "glo/Exception.h"

#include <gtest/gtest.h>

namespace map {
namespace {

TEST(TileCanvasTest, NeverHeldAlwaysDrawnAndKeepsItsRectangleAsSet)
{
    TileCanvas_t canvas{glo::MakeAuto<gdi::Layer_t>(gdi::SizeF{512, 256}, gdi::LayerKind_t::Software)};
    EXPECT_EQ(canvas.GetDrawRect().width, 0);
    canvas.SetHold(true);
    canvas.Invalidate();
    EXPECT_FALSE(canvas.IsHeld());
    EXPECT_TRUE(canvas.NeedsDrawing());
    EXPECT_EQ(canvas.GetSize().width, 512);
    EXPECT_EQ(canvas.GetSize().height, 256);
    EXPECT_EQ(&canvas.GetRenderer(), &canvas.GetLayer().GetRenderer());

    canvas.SetDrawRect({3, 4, 0, 0});
    EXPECT_EQ(canvas.GetDrawRect().x, 3) << "an empty rectangle is kept, not widened to the layer";
    EXPECT_EQ(canvas.GetDrawRect().width, 0);

    // A canvas can be built without a layer; the assertion comes when the layer or its size is
    // asked for.
    TileCanvas_t none{nullptr};
    EXPECT_THROW(none.GetLayer(), glo::Assert_t);
    EXPECT_THROW(none.GetSize(), glo::Assert_t);
}

} // namespace
} // namespace map
