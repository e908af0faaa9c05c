// The map page over the sample map of examples/, installed in the user's map folder as the README's tour installs
// it: the lake and the wood, larger than the map's subdivisions, are there wherever the view lies on them.

#include "mappane/MapDialog.h"
#include "mappane/MapWindow.h"

#include "fdi/testing/DatabaseTest.h"
#include "glo/win/Folders.h"
#include "glo/win/Path.h"
#include "map/Assembler.h"
#include "mat/Units.h"
#include "shell/Document.h"
#include "shell/MapProducts.h"
#include "support/FreshProcess.h"
#include "support/Sandbox.h"
#include "tdb/ProductSelection.h"
#include "thr/MessageLoop.h"

#include <QComboBox>
#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace ko {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr std::uint32_t Water = 0xFF97AFD5;
constexpr std::uint32_t Ground = 0xFFFFFFE6;

geo::Position_t Degrees(double latitude, double longitude)
{
    return geo::Position_t::FromDegrees(latitude, longitude);
}

/// Places in Merrow Lake, each half a kilometre or more from its shore: its middle and four around it.
const std::vector<geo::Position_t> InTheLake{Degrees(47.0655, 8.2712), Degrees(47.0763, 8.2712),
                                             Degrees(47.0547, 8.2712), Degrees(47.0655, 8.2870),
                                             Degrees(47.0655, 8.2554)};

/// The middle of Foxhole Wood, half a kilometre from its edge, and a place nearer its west edge.
const std::vector<geo::Position_t> InTheWood{Degrees(47.0412, 8.3104), Degrees(47.0380, 8.3110)};

class SampleArea : public fdi::DatabaseTest_t {
protected:
    static fs::path Maps() { return fs::path{win::ToSystemPath(win::GetMakerAppDataFolder(L"Maps"))}; }

    SampleArea()
    {
        fs::create_directories(Maps());
        fs::copy(support::SourceFolder() / "examples/Sample Area.zmap", Maps() / "Sample Area.zmap",
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        fs::remove_all(::map::GetTileCacheFolder());
    }

    // The other tests of the program count the products they install.
    ~SampleArea() override { fs::remove_all(Maps() / "Sample Area.zmap"); }

    /// Shows the sample map on the map page in a fresh process, in metric units; `look` then checks the page.
    static void OnThePage(const std::function<void(MapWindow_t& window)>& look)
    {
        support::InFreshProcess([&look] {
            mat::Units_t::Get().SetDistanceUnits(mat::DistUnitsTypes_t::Metric);
            OpenMapProducts();
            Document_t document;
            MapDialog_t page;
            page.Create();
            page.resize(800, 600);
            page.show();
            QComboBox& combo = page.GetProductCombo();
            const int entry = combo.findText("Sample Area");
            ASSERT_GE(entry, 0);
            if (combo.currentIndex() != entry) {
                combo.setCurrentIndex(entry);
                emit combo.activated(entry);
            }
            look(page.GetMapWindow());
        });
    }

    /// Shows the place at the step of the metric table with that many metres, once every tile has come.
    static QImage ShowAt(MapWindow_t& window, const geo::Position_t& place, double metres)
    {
        auto& scale = window.GetScale();
        const auto table = scale.GetTable();
        for (std::size_t index = 0; index < table.size(); ++index)
            if (table[index].metres == metres)
                scale.SetScaleIndex(index);
        EXPECT_EQ(table[scale.GetScaleIndex()].metres, metres);
        scale.SetCentre(place);
        ::map::Assembler_t* assembler = nullptr;
        for (const auto& layer : window.GetDisplay().GetDisplayList().GetLayers())
            if (auto* tiles = dynamic_cast<::map::TileDisplayLayer_t*>(layer.get()))
                assembler = &tiles->GetAssembler();
        EXPECT_NE(assembler, nullptr);
        QImage shot;
        const auto deadline = std::chrono::steady_clock::now() + 30s;
        do {
            thr::PumpMessagesUntil(std::chrono::steady_clock::now() + 20ms);
            shot = window.grab().toImage().convertToFormat(QImage::Format_ARGB32);
        } while (assembler && (assembler->GetProgress() < 100 || assembler->GetManager().GetHeldTiles().empty()) &&
                 std::chrono::steady_clock::now() < deadline);
        EXPECT_TRUE(assembler && assembler->GetProgress() == 100);
        return shot;
    }

    /// How many of the pixels of a square of 21 around a screen point have that colour.
    static int CountAround(const QImage& shot, const gdi::PointF& at, std::uint32_t colour)
    {
        const double ratio = shot.devicePixelRatio();
        int count = 0;
        for (int dy = -10; dy <= 10; ++dy)
            for (int dx = -10; dx <= 10; ++dx)
                count += static_cast<std::uint32_t>(shot.pixel(static_cast<int>((at.x + dx) * ratio),
                                                               static_cast<int>((at.y + dy) * ratio))) == colour;
        return count;
    }
};

constexpr int Square = 21 * 21;

TEST_F(SampleArea, TheLakeIsFoundAndDrawnAsWaterWhereverTheViewLiesInIt)
{
    OnThePage([](MapWindow_t& window) {
        for (const double metres : {3000.0, 800.0, 200.0, 80.0})
            for (const auto& place : InTheLake) {
                SCOPED_TRACE(std::to_string(static_cast<int>(metres)) + " m at " +
                             std::to_string(place.GetLatitudeDegrees()) + ", " +
                             std::to_string(place.GetLongitudeDegrees()));
                const QImage shot = ShowAt(window, place, metres);
                const auto at = window.GetProjector().MapToScreen(place);
                // The lake's name may lie over the place: water around it, and no land.
                EXPECT_GT(CountAround(shot, at, Water), Square / 2);
                EXPECT_EQ(CountAround(shot, at, Ground), 0);
                const auto features = window.FindFeaturesAt(at, true);
                EXPECT_TRUE(std::ranges::any_of(
                    features,
                    [](const ::map::NrstFeature_t& feature) {
                        return feature.kind == ::map::FeatureKind_t::Area &&
                               QString::fromStdWString(feature.name).compare("Merrow Lake", Qt::CaseInsensitive) == 0;
                    }))
                    << features.size() << " features";
            }
    });
}

TEST_F(SampleArea, TheWoodIsDrawnWhereverTheViewLiesInIt)
{
    OnThePage([](MapWindow_t& window) {
        for (const double metres : {800.0, 200.0, 80.0})
            for (const auto& place : InTheWood) {
                SCOPED_TRACE(std::to_string(static_cast<int>(metres)) + " m at " +
                             std::to_string(place.GetLatitudeDegrees()) + ", " +
                             std::to_string(place.GetLongitudeDegrees()));
                const QImage shot = ShowAt(window, place, metres);
                // The wood's texture leaves none of the bare ground's colour.
                EXPECT_LT(CountAround(shot, window.GetProjector().MapToScreen(place), Ground), Square / 3);
            }
    });
}

} // namespace
} // namespace ko
