#include "map/MapDialog.h"
#include "map/MapWindow.h"

#include "fdi/testing/DatabaseTest.h"
#include "map/Assembler.h"
#include "map/Tile.h"
#include "shell/Document.h"
#include "shell/MapProducts.h"
#include "support/FreshProcess.h"
#include "tdb/ProductSelection.h"
#include "tests/mapfixture/Product.h"
#include "tests/mapfixture/Typ.h"
#include "thr/MessageLoop.h"
#include "win/Folders.h"
#include "win/Path.h"

#include <QComboBox>
#include <QImage>
#include <QPrinter>
#include <QProcess>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>

namespace ko {
namespace {

using namespace std::chrono_literals;
using mapfixture::Kind_t;

constexpr std::uint32_t Lake = 0xFF97AFD5;
constexpr std::uint32_t MajorRoad = 0xFFFAAA2D;
/// The road's latitude lies on the grid of the tile's 18-bit level (62 steps of 2^14 semicircles), so that it is
/// drawn where it is stored whichever level the view reads.
constexpr double RoadLatitude = 62 * 16384 * 180.0 / 2147483648.0;
/// A road of the base map two steps north, under the tile: the tile hides it.
constexpr double BaseRoadLatitude = 64 * 16384 * 180.0 / 2147483648.0;
constexpr std::uint32_t Ground = 0xFFFFFFE6;

geo::Position_t Degrees(double latitude, double longitude)
{
    return {mapfixture::ToSemicircles(latitude), mapfixture::ToSemicircles(longitude)};
}

/// The fixture's product in the user's bundle folder, with a lake north of a major road in one of its tiles, on both
/// of its levels, and a road of the base map between them.
class InstalledMap : public fdi::DatabaseTest_t {
protected:
    /// `drawStyles`: the bytes of the family's draw-style file; empty writes none.
    static void Install(const std::string& drawStyles = {})
    {
        auto product = mapfixture::AdjoiningProduct();
        auto& tile = product.tiles.at(1); // 0 to 0.2 degrees north and east
        tile.features.clear();
        for (const std::size_t level : {0, 1}) {
            tile.features.push_back(
                {Kind_t::Area, 0x3C, -1, "", {{0.09, 0.05}, {0.09, 0.15}, {0.15, 0.15}, {0.15, 0.05}}, level});
            tile.features.push_back({Kind_t::Line, 0x01, -1, "", {{RoadLatitude, 0.05}, {RoadLatitude, 0.15}}, level});
        }
        product.baseMap.features.push_back(
            {Kind_t::Line, 0x01, -1, "", {{BaseRoadLatitude, 0.05}, {BaseRoadLatitude, 0.15}}});
        product.drawStyles = drawStyles;
        mapfixture::WriteProduct(product, win::ToSystemPath(win::GetMakerAppDataFolder(L"Maps")));
        // Tiles kept on disk by an earlier test show the same product in other styles.
        std::filesystem::remove_all(::map::GetTileCacheFolder());
    }

    ~InstalledMap() override
    {
        // The other tests of the program count the products they install.
        std::filesystem::remove_all(std::filesystem::path{win::ToSystemPath(win::GetMakerAppDataFolder(L"Maps"))} /
                                    mapfixture::AdjoiningProduct().folderName);
    }

    static ::map::Assembler_t& AssemblerOf(::map::Display_t& display)
    {
        for (const auto& layer : display.GetDisplayList().GetLayers())
            if (auto* tiles = dynamic_cast<::map::TileDisplayLayer_t*>(layer.get()))
                return tiles->GetAssembler();
        throw std::logic_error{"no tile layer"};
    }

    /// The colours of the map page at a place in the lake, on land south of it and on the road.
    static void ShowTheLakeAndTheRoad(std::uint32_t lake, std::uint32_t road);
    /// Shows the product on the page around the lake's south shore, once every tile has come.
    static void ShowTheLake(MapDialog_t& page);
};

TEST_F(InstalledMap, ThePageDrawsTheFeaturesOfAnInstalledProductFromItsFiles)
{
    Install();
    support::InFreshProcess([] { ShowTheLakeAndTheRoad(Lake, MajorRoad); });
}

TEST_F(InstalledMap, TheFamilysOwnDrawStylesWinOverTheNumberedOnes)
{
    mapfixture::Typ_t styles;
    styles.polygons.push_back({.code = 0x3C, .day = {0x0000FF}}); // stored as blue, green, red: red
    styles.lines.push_back({.code = 0x01, .day = {0xFF0000, 0x000000}, .width = 5, .border = 1});
    Install(mapfixture::WriteTyp(styles));
    support::InFreshProcess([] { ShowTheLakeAndTheRoad(0xFFFF0000, 0xFF0000FF); });
}

void InstalledMap::ShowTheLake(MapDialog_t& page)
{
    page.Create();
    page.resize(800, 600);
    page.show();
    auto& window = page.GetMapWindow();
    const auto id = mapfixture::AdjoiningProduct().ProductId();
    if (window.GetProductSelection().GetProduct().GetProductId() != id) {
        QComboBox& combo = page.GetProductCombo();
        const int entry = combo.findText(QString::fromStdString(mapfixture::AdjoiningProduct().productName));
        ASSERT_GE(entry, 0);
        combo.setCurrentIndex(entry);
        emit combo.activated(entry);
    }
    ASSERT_EQ(window.GetProductSelection().GetProduct().GetProductId(), id);
    window.GetScale().ShowBox(geo::Box_t{Degrees(0.09, 0.105), Degrees(0.08, 0.095)});
    window.GetScale().SetCentre(Degrees(0.085, 0.1));

    auto& assembler = AssemblerOf(window.GetDisplay());
    QImage shot;
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    do {
        thr::PumpMessagesUntil(std::chrono::steady_clock::now() + 20ms);
        shot = window.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    } while ((assembler.GetProgress() < 100 || assembler.GetManager().GetHeldTiles().empty()) &&
             std::chrono::steady_clock::now() < deadline);
    ASSERT_EQ(assembler.GetProgress(), 100u);
}

void InstalledMap::ShowTheLakeAndTheRoad(std::uint32_t lake, std::uint32_t road)
{
    OpenMapProducts();
    Document_t document;
    MapDialog_t page;
    ASSERT_NO_FATAL_FAILURE(ShowTheLake(page));
    auto& window = page.GetMapWindow();
    QImage shot = window.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    if (const char* path = std::getenv("KORRIMO_TEST_SHOT"))
        shot.save(path);

    const auto& projector = window.GetProjector();
    const auto inLake = projector.MapToScreen(Degrees(0.0915, 0.1));
    const auto onLand = projector.MapToScreen(Degrees(0.0875, 0.1));
    const auto onRoad = projector.MapToScreen(Degrees(RoadLatitude, 0.1));
    const auto pixel = [&](const gdi::PointF& at) {
        const double ratio = shot.devicePixelRatio();
        return static_cast<std::uint32_t>(shot.pixel(static_cast<int>(at.x * ratio), static_cast<int>(at.y * ratio)));
    };
    EXPECT_EQ(pixel(inLake), lake);
    EXPECT_NE(pixel(onLand), lake);
    EXPECT_EQ(pixel(projector.MapToScreen(Degrees(BaseRoadLatitude, 0.1))), Ground) << "the base map is hidden";
    EXPECT_EQ(pixel(onRoad), road);
}

TEST_F(InstalledMap, PrintingToAPdfGivesAFramedPageOfTheMap)
{
    Install();
    support::InFreshProcess([] {
        OpenMapProducts();
        Document_t document;
        MapDialog_t page;
        ASSERT_NO_FATAL_FAILURE(ShowTheLake(page));
        const QString folder = QString::fromStdWString(win::GetApplicationTempDirectory());
        const QString pdf = folder + "/map.pdf";
        QPrinter printer{QPrinter::HighResolution};
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        printer.setPageOrientation(QPageLayout::Portrait);
        ASSERT_TRUE(page.PrintOn(printer));

        QProcess convert;
        convert.start("pdftoppm", {"-png", "-r", "40", "-singlefile", pdf, folder + "/map"});
        ASSERT_TRUE(convert.waitForFinished(60000)) << "pdftoppm (poppler-utils) is needed";
        ASSERT_EQ(convert.exitCode(), 0);
        const QImage sheet = QImage{folder + "/map.png"}.convertToFormat(QImage::Format_ARGB32);
        ASSERT_FALSE(sheet.isNull());
        if (const char* path = std::getenv("KORRIMO_TEST_PRINT"))
            sheet.save(path);
        // An 800 by 600 map on a portrait page: as wide as the page's printable width, three quarters as high,
        // at the top of the printable area.
        int lake = 0, frame = 0, lowest = 0;
        for (int y = 0; y < sheet.height(); ++y)
            for (int x = 0; x < sheet.width(); ++x) {
                const auto colour = static_cast<std::uint32_t>(sheet.pixel(x, y));
                const int distance = std::abs(qRed(colour) - qRed(Lake)) + std::abs(qGreen(colour) - qGreen(Lake)) +
                                     std::abs(qBlue(colour) - qBlue(Lake));
                if (distance < 12) {
                    ++lake;
                    lowest = std::max(lowest, y);
                }
                if (qRed(colour) < 40 && qGreen(colour) < 40 && qBlue(colour) < 40)
                    ++frame;
            }
        EXPECT_GT(lake, sheet.width() * sheet.height() / 20) << "the lake fills much of the map";
        EXPECT_LT(lowest, sheet.height() * 3 / 4) << "the map keeps its proportions";
        EXPECT_GT(frame, sheet.width()) << "a black frame surrounds the map";
    });
}

} // namespace
} // namespace ko
