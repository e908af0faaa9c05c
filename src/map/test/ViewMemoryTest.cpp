/*
 * Checks, through the stored settings and then a second window, that the centre and scale of a map
 * window outlive it.
 */
#include "map/MapWindow.h"

#include "fdi/testing/DatabaseTest.h"
#include "tdb/ProductDir.h"
#include "tdb/ProductSettings.h"

#include <gtest/gtest.h>

namespace ko {
namespace {

/// As the program starts with nothing installed: the pane shows the null product.
class ViewMemory : public fdi::DatabaseTest_t {
protected:
    ViewMemory() { tdb::SetNullProductAllowed(true); }

    static void Show(MapWindow_t& window)
    {
        window.resize(400, 300);
        window.show();
    }
};

TEST_F(ViewMemory, ThePaneComesBackWhereItWasLeft)
{
    const geo::Position_t centre{500'000'000, 100'000'000};
    std::size_t scaleIndex = 0;
    {
        // The inner scope destroys this window before the settings are read, so the second window
        // can only learn the view from what was stored.
        MapWindow_t before;
        Show(before);
        before.GetScale().SetScaleIndex(14);
        before.SetCentre(centre);
        // Read back instead of relying on 14, so the last check holds even if the scale settles on
        // another index.
        scaleIndex = before.GetScale().GetScaleIndex();
    }
    const auto stored = tdb::ProductSettings_t::Instance().GetMapView(0);
    ASSERT_TRUE(stored) << "the view of the null product is kept like any other";
    EXPECT_EQ(stored->center, centre);

    MapWindow_t after;
    Show(after);
    EXPECT_EQ(after.GetProjector().GetCentre(), centre);
    EXPECT_EQ(after.GetScale().GetScaleIndex(), scaleIndex);
}

} // namespace
} // namespace ko
