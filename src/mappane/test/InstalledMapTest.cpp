#include "mappane/MapDialog.h"
#include "mappane/MapWindow.h"

#include "afx/core/Guard.h"
#include "fdb/track/FitnessTrack.h"
#include "fdi/testing/DatabaseTest.h"
#include "glo/win/Folders.h"
#include "glo/win/Path.h"
#include "map/Assembler.h"
#include "map/Tile.h"
#include "mdb/testing/Product.h"
#include "mdb/testing/Typ.h"
#include "shell/Document.h"
#include "shell/MapProducts.h"
#include "support/FreshProcess.h"
#include "tdb/ProductDir.h"
#include "tdb/ProductSelection.h"
#include "thr/MessageLoop.h"

#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QCursor>
#include <QImage>
#include <QMenu>
#include <QMouseEvent>
#include <QPrinter>
#include <QProcess>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>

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
constexpr const char* LakeName = "KORRI LAKE";
constexpr const char* RoadName = "MAIN ROAD";
constexpr const char* SpringName = "SPRING & WELL";
/// On the grid of the 18-bit level, as the road is.
constexpr mapfixture::Degrees_t SpringPlace{67 * 16384 * 180.0 / 2147483648.0, 73 * 16384 * 180.0 / 2147483648.0};

geo::Position_t Degrees(double latitude, double longitude)
{
    return {mapfixture::ToSemicircles(latitude), mapfixture::ToSemicircles(longitude)};
}

/// The fixture's product in the user's bundle folder, with a lake north of a major road in one of its tiles, on both
/// of its levels, and a road of the base map between them.
class InstalledMap : public fdi::DatabaseTest_t {
protected:
    /// `drawStyles`: the bytes of the family's draw-style file; empty writes none.
    /// `named`: the lake, the road and a spring in the lake carry names.
    static void Install(const std::string& drawStyles = {}, bool named = false)
    {
        auto product = mapfixture::AdjoiningProduct();
        auto& tile = product.tiles.at(1); // 0 to 0.2 degrees north and east
        tile.features.clear();
        for (const std::size_t level : {0, 1}) {
            tile.features.push_back({Kind_t::Area,
                                     0x3C,
                                     -1,
                                     named ? LakeName : "",
                                     {{0.09, 0.05}, {0.09, 0.15}, {0.15, 0.15}, {0.15, 0.05}},
                                     level});
            tile.features.push_back(
                {Kind_t::Line, 0x01, -1, named ? RoadName : "", {{RoadLatitude, 0.05}, {RoadLatitude, 0.15}}, level});
        }
        if (named)
            for (const std::size_t level : {0, 1})
                tile.features.push_back({Kind_t::Point, 0x65, 0, SpringName, {SpringPlace}, level});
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

    /// Installs the product, as `Install` takes `drawStyles` and `named`, and shows its lake on the map page in a
    /// fresh process; `look` then checks the page.
    static void OnThePage(const std::string& drawStyles, bool named,
                          const std::function<void(MapDialog_t& page)>& look);
    /// The colours of the map page at a place in the lake, on land south of it and on the road.
    static void ExpectTheLakeAndTheRoad(MapDialog_t& page, std::uint32_t lake, std::uint32_t road);
    /// Shows the product on the page around the lake's south shore, once every tile has come.
    static void ShowTheLake(MapDialog_t& page);
    /// Installs the product with the spring's picture and names, shows the lake in a fresh process and centres the
    /// page on the spring; `look` then checks its window.
    static void AtTheSpring(const std::function<void(MapWindow_t& window, const geo::Position_t& spring)>& look);
};

TEST_F(InstalledMap, ThePageDrawsTheFeaturesOfAnInstalledProductFromItsFiles)
{
    OnThePage({}, false, [](MapDialog_t& page) { ExpectTheLakeAndTheRoad(page, Lake, MajorRoad); });
}

TEST_F(InstalledMap, TheFamilysOwnDrawStylesWinOverTheNumberedOnes)
{
    mapfixture::Typ_t styles;
    styles.polygons.push_back({.code = 0x3C, .day = {0x0000FF}}); // stored as blue, green, red: red
    styles.lines.push_back({.code = 0x01, .day = {0xFF0000, 0x000000}, .width = 5, .border = 1});
    OnThePage(mapfixture::WriteTyp(styles), false,
              [](MapDialog_t& page) { ExpectTheLakeAndTheRoad(page, 0xFFFF0000, 0xFF0000FF); });
}

TEST_F(InstalledMap, APageMadeWhileTheProductsAreFoundShowsNoMapUntilTheyAreThere)
{
    Install();
    support::InFreshProcess([] {
        std::promise<void> pageMade;
        BeforeProductScan().Set([made = pageMade.get_future().share()] { made.wait_for(60s); });
        OpenMapProductsInBackground({});
        Document_t document;
        MapDialog_t page;
        page.Create();
        auto& window = page.GetMapWindow();
        EXPECT_EQ(window.GetProductSelection().GetProduct().GetProductId(), tdb::GetNullProduct().GetProductId());
        EXPECT_FALSE(window.LostItsProducts());
        EXPECT_EQ(page.GetProductCombo().count(), 0);

        pageMade.set_value();
        const auto deadline = std::chrono::steady_clock::now() + 60s;
        while (tdb::IsProductScanPending() && std::chrono::steady_clock::now() < deadline) {
            QCoreApplication::processEvents();
            thr::PumpMessagesUntil(std::chrono::steady_clock::now() + 10ms);
        }
        EXPECT_EQ(window.GetProductSelection().GetProduct().GetProductId(), mapfixture::AdjoiningProduct().ProductId());
        EXPECT_EQ(page.GetProductCombo().count(), 1);
        WaitForMapProducts();
    });
}

/// The family's draw styles: the spring, which has no built-in symbol, gets a red square of 8 pixels.
std::string SpringStyles()
{
    mapfixture::Typ_t styles;
    mapfixture::TypPoint_t spring;
    spring.code = 0x65;
    spring.image = mapfixture::TypImage_t{8, 8, {0, {0x0000FF}, std::vector<std::uint32_t>(64, 0), 0}, {}};
    styles.points = {spring};
    return mapfixture::WriteTyp(styles);
}

void InstalledMap::OnThePage(const std::string& drawStyles, bool named,
                             const std::function<void(MapDialog_t& page)>& look)
{
    Install(drawStyles, named);
    support::InFreshProcess([&look] {
        OpenMapProducts();
        Document_t document;
        MapDialog_t page;
        ASSERT_NO_FATAL_FAILURE(ShowTheLake(page));
        look(page);
    });
}

void InstalledMap::AtTheSpring(const std::function<void(MapWindow_t& window, const geo::Position_t& spring)>& look)
{
    OnThePage(SpringStyles(), true, [&look](MapDialog_t& page) {
        auto& window = page.GetMapWindow();
        const auto place = Degrees(SpringPlace.latitude, SpringPlace.longitude);
        window.GetScale().SetCentre(place);
        look(window, place);
    });
}

TEST_F(InstalledMap, APointTypeThatTheFamilyGivesAPictureIsDrawnWithIt)
{
    AtTheSpring([](MapWindow_t& window, const geo::Position_t& place) {
        const auto at = window.GetProjector().MapToScreen(place);
        std::uint32_t colour = 0;
        const auto deadline = std::chrono::steady_clock::now() + 30s;
        do {
            thr::PumpMessagesUntil(std::chrono::steady_clock::now() + 20ms);
            const QImage shot = window.grab().toImage().convertToFormat(QImage::Format_ARGB32);
            const double ratio = shot.devicePixelRatio();
            colour = static_cast<std::uint32_t>(
                shot.pixel(static_cast<int>((at.x + 2) * ratio), static_cast<int>((at.y - 2) * ratio)));
        } while (colour != 0xFFFF0000 && std::chrono::steady_clock::now() < deadline);
        EXPECT_EQ(colour, 0xFFFF0000) << std::hex << colour;
    });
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

void InstalledMap::ExpectTheLakeAndTheRoad(MapDialog_t& page, std::uint32_t lake, std::uint32_t road)
{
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

/// Whether the popups of the window show a box whose text holds the words, without regard to case.
bool PopupsName(::map::Window_t& window, const QString& words)
{
    for (const auto& popup : window.GetPopups().GetPopups())
        if (const auto* box = dynamic_cast<const ::map::PopupWindow_t*>(popup.get()))
            if (QString::fromStdWString(box->GetText()).contains(words, Qt::CaseInsensitive))
                return true;
    return false;
}

/// The pointer moves to the point and rests there until the popups come, or some seconds pass.
void RestAt(QWidget& window, const gdi::PointF& at, const std::function<bool()>& done)
{
    QMouseEvent move{QEvent::MouseMove, QPointF{at.x, at.y}, window.mapToGlobal(QPointF{at.x, at.y}),
                     Qt::NoButton,      Qt::NoButton,        Qt::NoModifier};
    QApplication::sendEvent(&window, &move);
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!done() && std::chrono::steady_clock::now() < deadline) {
        // The rest is timed by the toolkit's timers, the maps are read through the thread's messages.
        QTest::qWait(10);
        thr::PumpMessagesUntil(std::chrono::steady_clock::now() + 10ms);
    }
}

TEST_F(InstalledMap, APointerAtRestNamesTheFeaturesUnderIt)
{
    OnThePage({}, true, [](MapDialog_t& page) {
        auto& window = page.GetMapWindow();
        const auto& projector = window.GetProjector();

        RestAt(window, projector.MapToScreen(Degrees(RoadLatitude, 0.1)),
               [&] { return !window.GetPopups().IsEmpty(); });
        EXPECT_TRUE(PopupsName(window, "Main Road"));
        if (const char* path = std::getenv("KORRIMO_TEST_HOVER"))
            window.grab().save(path);

        // Away from the road, in the lake: the popups of the road go, and the lake is named.
        RestAt(window, projector.MapToScreen(Degrees(0.0915, 0.1)), [&] { return PopupsName(window, "Korri Lake"); });
        EXPECT_TRUE(PopupsName(window, "Korri Lake"));
        EXPECT_FALSE(PopupsName(window, "Main Road"));

        // A change of view takes them away.
        window.GetScale().ZoomIn();
        EXPECT_TRUE(window.GetPopups().IsEmpty());
    });
}

TEST_F(InstalledMap, TheHandHeldStillOverAFeatureMovesTheMapWithoutPopups)
{
    OnThePage({}, true, [](MapDialog_t& page) {
        auto& window = page.GetMapWindow();
        window.SetTool(&window.GetHandTool());
        // Just off the road, so that the popups' anchor on the road differs from the pointer: the hand, holding
        // the map, takes the view there when the pointer comes to rest, and the popups go with the old view.
        const auto road = window.GetProjector().MapToScreen(Degrees(RoadLatitude, 0.1));
        const QPointF at{road.x, road.y + 4};
        const auto before = window.GetProjector().GetCentre();
        const auto send = [&](QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons buttons) {
            QMouseEvent event{type, at, window.mapToGlobal(at), button, buttons, Qt::NoModifier};
            QApplication::sendEvent(&window, &event);
        };
        send(QEvent::MouseMove, Qt::NoButton, Qt::NoButton);
        send(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton);
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while (window.GetProjector().GetCentre() == before && std::chrono::steady_clock::now() < deadline) {
            QTest::qWait(10);
            thr::PumpMessagesUntil(std::chrono::steady_clock::now() + 10ms);
        }
        EXPECT_NE(window.GetProjector().GetCentre(), before);
        EXPECT_TRUE(window.GetPopups().IsEmpty());
        EXPECT_NO_THROW(afx::RethrowCarried()) << "what the rest of the pointer raised";
        send(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton);
    });
}

/// Plays the user in front of the next popup menus: notes the items of each and chooses the one with the text that
/// is next in line, or dismisses the menu when it has none.
class MenuChoice_t {
public:
    explicit MenuChoice_t(QStringList choices) : choices_(std::move(choices)) { Arm(); }
    explicit MenuChoice_t(const char* choice) : MenuChoice_t(QStringList{choice}) {}
    ~MenuChoice_t() { *alive_ = false; }
    MenuChoice_t(const MenuChoice_t&) = delete;
    MenuChoice_t& operator=(const MenuChoice_t&) = delete;
    /// The items of the first menu.
    const QStringList& GetItems() const { return menus_.empty() ? none_ : menus_.front(); }
    const std::vector<QStringList>& GetMenus() const { return menus_; }

private:
    void Arm()
    {
        // The timer may outlive a choice whose menu never came.
        QTimer::singleShot(20, [this, alive = alive_] {
            if (!*alive)
                return;
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu || menu == last_) {
                Arm();
                return;
            }
            last_ = menu;
            if (const char* path = std::getenv("KORRIMO_TEST_MENU"); path && menu->parentWidget())
                menu->parentWidget()->grab().save(path);
            QAction* chosen = nullptr;
            QStringList& items = menus_.emplace_back();
            const QString choice = choices_.isEmpty() ? QString{} : choices_.takeFirst();
            for (QAction* action : menu->actions()) {
                if (action->isSeparator())
                    continue;
                items << action->text();
                if (!choice.isEmpty() && action->text().contains(choice, Qt::CaseInsensitive))
                    chosen = action;
            }
            if (!choices_.isEmpty())
                Arm();
            if (chosen) {
                menu->setActiveAction(chosen);
                QTest::keyClick(menu, Qt::Key_Return);
            } else {
                menu->close();
            }
        });
    }

    QStringList choices_;
    std::vector<QStringList> menus_;
    QStringList none_;
    const QMenu* last_ = nullptr;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

TEST_F(InstalledMap, ThePopupsOfAPointShowTheSymbolThatTheMapDrawsForIt)
{
    AtTheSpring([](MapWindow_t& window, const geo::Position_t& place) {
        thr::PumpMessagesUntil(std::chrono::steady_clock::now() + 100ms);
        RestAt(window, window.GetProjector().MapToScreen(place),
               [&] { return PopupsName(window, "Spring & Well") && PopupsName(window, "Korri Lake"); });
        if (const char* path = std::getenv("KORRIMO_TEST_HOVER"))
            window.grab().save(path);
        const auto& popups = window.GetPopups().GetPopups();
        ASSERT_EQ(popups.size(), 3u) << "the marker and two boxes";
        EXPECT_NE(dynamic_cast<const ::map::IconPipWindow_t*>(popups[0].get()), nullptr)
            << "the marker holds the spring's symbol";
        const auto* lake = dynamic_cast<const ::map::PopupWindow_t*>(popups[1].get());
        const auto* spring = dynamic_cast<const ::map::PopupWindow_t*>(popups[2].get());
        ASSERT_TRUE(lake && spring);
        EXPECT_FALSE(lake->HasIcon()) << "an area has no symbol";
        ASSERT_TRUE(spring->HasIcon());

        // What the user sees: the red square in the spring's box, left of its name.
        const QImage shot = window.grab().toImage().convertToFormat(QImage::Format_ARGB32);
        const double ratio = shot.devicePixelRatio();
        const auto& box = spring->GetRect();
        int red = 0;
        for (int y = static_cast<int>(box.y); y < static_cast<int>(box.y + box.height); ++y)
            for (int x = static_cast<int>(box.x); x < static_cast<int>(box.x + 20); ++x)
                red += shot.pixel(static_cast<int>(x * ratio), static_cast<int>(y * ratio)) == 0xFFFF0000 ? 1 : 0;
        EXPECT_GE(red, 36) << "the 8-pixel square, perhaps less its edges";
    });
}

/// The menu key, with the pointer resting at the point.
void PressMenuKey(QWidget& window, const QPoint& at)
{
    QCursor::setPos(window.mapToGlobal(at));
    QContextMenuEvent key{QContextMenuEvent::Keyboard, at, window.mapToGlobal(at), Qt::NoModifier};
    QApplication::sendEvent(&window, &key);
}

TEST_F(InstalledMap, ThePointerLeavingForTheFeatureMenuLeavesTheToolAsItWas)
{
    OnThePage({}, true, [](MapDialog_t& page) {
        auto& window = page.GetMapWindow();
        window.SetTool(&window.GetHandTool());
        const auto spring = Degrees(SpringPlace.latitude, SpringPlace.longitude);
        window.GetScale().SetCentre(spring);
        const gdi::PointF place = window.GetProjector().MapToScreen(spring);
        const QPoint at{static_cast<int>(place.x), static_cast<int>(place.y)};
        QMouseEvent move{QEvent::MouseMove, at, window.mapToGlobal(at), Qt::NoButton, Qt::NoButton, {}};
        QApplication::sendEvent(&window, &move);
        ASSERT_TRUE(window.GetHandTool().IsMouseInside());

        // The open menu takes the pointer from the window; the tool still works where the menu was asked for.
        glo::Optional_t<bool> insideWhileOpen;
        QTimer::singleShot(5, &window, [&] {
            QEvent leave{QEvent::Leave};
            QApplication::sendEvent(&window, &leave);
            insideWhileOpen = window.GetHandTool().IsMouseInside();
        });
        MenuChoice_t menus{QStringList{}};
        PressMenuKey(window, at);
        ASSERT_FALSE(menus.GetMenus().empty());
        ASSERT_TRUE(insideWhileOpen.IsPresent());
        EXPECT_TRUE(*insideWhileOpen);

        // Once the menu is gone, a leave is the tool's again.
        QEvent leave{QEvent::Leave};
        QApplication::sendEvent(&window, &leave);
        EXPECT_FALSE(window.GetHandTool().IsMouseInside());
    });
}

TEST_F(InstalledMap, TheFeatureMenuFindsWhatLiesUnderThePointerAndShowsAPointOnTheMap)
{
    OnThePage({}, true, [](MapDialog_t& page) {
        auto& window = page.GetMapWindow();
        window.SetTool(&window.GetHandTool());
        const auto& projector = window.GetProjector();
        const auto spring = Degrees(SpringPlace.latitude, SpringPlace.longitude);
        const auto pointAt = [&](const geo::Position_t& place) {
            const gdi::PointF at = projector.MapToScreen(place);
            return QPoint{static_cast<int>(at.x), static_cast<int>(at.y)};
        };

        // The tools have the right button: the hand ignores it, and no menu comes.
        window.GetScale().SetCentre(spring);
        QTest::mouseClick(&window, Qt::RightButton, Qt::NoModifier, pointAt(spring));
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);

        // The menu key: two candidates, the spring with its ampersand shown, then the lake. "Show On Map" centres
        // the spring, and the menu's result goes with the menu.
        auto& scale = window.GetScale();
        MenuChoice_t menus{{"Spring && Well", "Show On Map"}};
        PressMenuKey(window, pointAt(spring));
        ASSERT_EQ(menus.GetMenus().size(), 2u) << menus.GetItems().join(" / ").toStdString();
        const QStringList& candidates = menus.GetMenus()[0];
        ASSERT_GE(candidates.size(), 2);
        EXPECT_TRUE(candidates[0].contains("\"Spring && Well\"", Qt::CaseInsensitive)) << candidates[0].toStdString();
        EXPECT_TRUE(candidates.last().contains("Korri Lake", Qt::CaseInsensitive)) << candidates.last().toStdString();
        EXPECT_EQ(menus.GetMenus()[1], QStringList{"Show On Map"});
        EXPECT_NEAR(projector.GetCentre().GetLatitude(), spring.GetLatitude(), 2 * projector.GetScale());
        EXPECT_TRUE(window.GetFeatureLabel().IsEmpty());
        EXPECT_TRUE(window.GetFoundFeature().IsEmpty());
        EXPECT_TRUE(window.GetPickedFeature().IsEmpty());

        // Closer than the step of its kind, off the middle: the view comes to the spring at that step. The lake
        // that the spring lies in is a candidate there too, at the finest level as well.
        const std::size_t springStep = scale.GetScaleIndex();
        ASSERT_LT(springStep, scale.GetTable().size() - 1) << "the spring's step is not the closest one";
        scale.SetScaleIndex(scale.GetTable().size() - 1);
        scale.SetCentre(Degrees(SpringPlace.latitude + 0.0001, SpringPlace.longitude));
        MenuChoice_t again{{"Spring && Well", "Show On Map"}};
        PressMenuKey(window, pointAt(spring));
        ASSERT_EQ(again.GetMenus().size(), 2u) << again.GetItems().join(" / ").toStdString();
        EXPECT_TRUE(again.GetItems().last().contains("Korri Lake", Qt::CaseInsensitive));
        EXPECT_NEAR(projector.GetCentre().GetLatitude(), spring.GetLatitude(), 2 * projector.GetScale());
        EXPECT_EQ(scale.GetScaleIndex(), springStep) << "a closer view comes out to the step of the point's kind";

        // A road is no point: nothing to show on the map, and no menu.
        scale.ShowBox(geo::Box_t{Degrees(0.09, 0.105), Degrees(0.08, 0.095)});
        MenuChoice_t none{QStringList{}};
        PressMenuKey(window, pointAt(Degrees(RoadLatitude, 0.098)));
        EXPECT_TRUE(none.GetMenus().empty());
        EXPECT_TRUE(window.GetPickedFeature().IsEmpty()) << "picked only while the menu is open";
    });
}

/// The first and last rows of the map window that hold dark pixels (the names) away from the scale bar at its
/// left edge.
std::pair<int, int> NameRows(::map::Window_t& window)
{
    const QImage shot = window.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    std::pair<int, int> rows{-1, -1};
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 150; x < shot.width() - 30; ++x) {
            const QRgb colour = shot.pixel(x, y);
            if (qRed(colour) < 60 && qGreen(colour) < 60 && qBlue(colour) < 60) {
                if (rows.first < 0)
                    rows.first = y;
                rows.second = y;
                break;
            }
        }
    return rows;
}

TEST_F(InstalledMap, TheNamesOfTheMapStayOnTheirFeaturesWhenTheWindowGrows)
{
    OnThePage({}, true, [](MapDialog_t& page) {
        auto& window = page.GetMapWindow();
        const auto before = NameRows(window);
        ASSERT_GE(before.first, 0) << "the names are drawn";
        const int height = window.height();

        // The view keeps its centre: the map moves down by half the growth, and its names with it.
        page.resize(800, 800);
        auto& assembler = AssemblerOf(window.GetDisplay());
        const auto deadline = std::chrono::steady_clock::now() + 30s;
        do
            thr::PumpMessagesUntil(std::chrono::steady_clock::now() + 20ms);
        while (assembler.GetProgress() < 100 && std::chrono::steady_clock::now() < deadline);
        const int shift = (window.height() - height) / 2;
        ASSERT_GT(shift, 50);
        const auto after = NameRows(window);
        EXPECT_NEAR(after.first, before.first + shift, 1);
        EXPECT_NEAR(after.second, before.second + shift, 1);
    });
}

TEST_F(InstalledMap, ATrackAlongARoadLeavesItsNameReadable)
{
    OnThePage({}, true, [](MapDialog_t& page) {
        auto& window = page.GetMapWindow();
        const auto darkOnTheRoad = [&] {
            const QImage shot = window.grab().toImage().convertToFormat(QImage::Format_ARGB32);
            const int road = static_cast<int>(window.GetProjector().MapToScreen(Degrees(RoadLatitude, 0.1)).y);
            int dark = 0;
            for (int y = road - 6; y <= road + 6; ++y)
                for (int x = 150; x < shot.width() - 30; ++x) {
                    const QRgb colour = shot.pixel(x, y);
                    dark += qRed(colour) < 60 && qGreen(colour) < 60 && qBlue(colour) < 60 ? 1 : 0;
                }
            return dark;
        };
        const int named = darkOnTheRoad();
        ASSERT_GT(named, 20) << "the road's name is drawn on it";

        // A ride along the whole road, drawn over the map and under its names.
        fdb::TimedPoints_t points;
        for (int index = 0; index <= 20; ++index) {
            fdb::TrackPoint_t point;
            point.position = Degrees(RoadLatitude, 0.05 + index * 0.005);
            points.push_back({glo::Time_t{1'000'000'000 + index * 10}, point});
        }
        fdb::FitnessTrack_t track;
        track.AppendSegment(fdb::TrackSegment_t{std::move(points)});
        const geo::Position_t centre = window.GetProjector().GetCentre();
        const std::size_t step = window.GetScale().GetScaleIndex();
        window.SetTrack(track);
        window.GetScale().SetScaleIndex(step);
        window.GetScale().SetCentre(centre);
        auto& assembler = AssemblerOf(window.GetDisplay());
        const auto deadline = std::chrono::steady_clock::now() + 30s;
        do
            thr::PumpMessagesUntil(std::chrono::steady_clock::now() + 20ms);
        while (assembler.GetProgress() < 100 && std::chrono::steady_clock::now() < deadline);
        EXPECT_GE(darkOnTheRoad(), named * 9 / 10);
    });
}

TEST_F(InstalledMap, PrintingToAPdfGivesAFramedPageOfTheMap)
{
    OnThePage({}, false, [](MapDialog_t& page) {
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
