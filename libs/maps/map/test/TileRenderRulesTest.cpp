#include "map/MapRenderer.h"

#include "FlushCounter.h"

#include "gdi/Layer.h"
#include "glo/Nonfatal.h"
#include "map/Projector.h"
#include "map/RenderAborted.h"
#include "map/Tile.h"
#include "map/TileFactory.h"
#include "map/TileManager.h"
#include "map/testing/GeneratedMap.h"

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

#include <stdexcept>

#include <climits>

// The parts of a render that follow settings, map data and product styles: raster image areas, symbol sizes,
// light sectors, coverage areas, the family's label looks and the chart variants of some product codes.
namespace map {
namespace {

using testing::At;

constexpr std::uint32_t Red = 0xFFFF0000;
constexpr std::uint32_t Ground = 0xFFFFFFE6;
constexpr float Width = 200;
constexpr float Height = 100;

std::vector<std::uint8_t> RedPng()
{
    QImage image{4, 4, QImage::Format_ARGB32};
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer{&bytes};
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return {bytes.begin(), bytes.end()};
}

/// Renders the maps onto a 200 by 100 canvas, 5 pixels a degree, centred on the position.
class Render_t {
public:
    explicit Render_t(geo::Position_t centre, std::int32_t chartKind = 2)
        : projector_{40.0 / 180 * 2147483648.0 / Width, centre, {0, 0, Width, Height}},
          layer_{TileLayerFactory_t::Instance().CreateLayer({Width, Height})},
          labeler_{{0, 0, Width, Height}, {}},
          chartKind_(chartKind)
    {
    }

    RenderContext_t Context()
    {
        RenderContext_t context{layer_->GetRenderer(), labeler_, projector_, maps, orders_};
        context.chartKind = chartKind_;
        return context;
    }

    std::uint8_t Run(const RenderContext_t& context, bool compose = false, bool shade = false)
    {
        return CreateMapRenderer(chartKind_, context)->Render(compose, shade);
    }

    std::uint32_t Pixel(int x, int y) const { return gdi::Layer_t::From(*layer_).GetDibSection().PixelAt(x, y); }
    int Count(std::uint32_t argb) const
    {
        const auto& pixels = gdi::Layer_t::From(*layer_).GetDibSection();
        int count = 0;
        for (int y = 0; y < pixels.GetHeight(); ++y)
            for (int x = 0; x < pixels.GetWidth(); ++x)
                count += pixels.PixelAt(x, y) == argb ? 1 : 0;
        return count;
    }
    /// Pixels that are mostly cyan, also where a thin line blends with what lies under it.
    int CountCyan() const
    {
        const auto& pixels = gdi::Layer_t::From(*layer_).GetDibSection();
        int count = 0;
        for (int y = 0; y < pixels.GetHeight(); ++y)
            for (int x = 0; x < pixels.GetWidth(); ++x) {
                const auto argb = pixels.PixelAt(x, y);
                count += (argb >> 16 & 0xFF) < 0x80 && (argb >> 8 & 0xFF) > 0xA0 && (argb & 0xFF) > 0xA0 ? 1 : 0;
            }
        return count;
    }
    /// Pixels that are neither clear nor ground.
    int CountDrawn() const
    {
        const auto& pixels = gdi::Layer_t::From(*layer_).GetDibSection();
        int count = 0;
        for (int y = 0; y < pixels.GetHeight(); ++y)
            for (int x = 0; x < pixels.GetWidth(); ++x)
                count += pixels.PixelAt(x, y) != Ground && pixels.PixelAt(x, y) != 0 ? 1 : 0;
        return count;
    }
    SimpleLabeler_t& GetLabeler() { return labeler_; }
    const ProjectorIntf_t& GetProjector() const { return projector_; }

    std::vector<std::shared_ptr<const MapContentIntf_t>> maps;

private:
    CosProjector_t projector_;
    glo::AutoPtr_t<gdi::LayerIntf_t> layer_;
    SimpleLabeler_t labeler_;
    std::int32_t chartKind_;
    DrawOrders_t orders_ = BuildDrawOrders(chartKind_ == 0 || chartKind_ == 1);
};

MapFeature_t ImageArea(std::int64_t index, double north, double east, double south, double west)
{
    MapFeature_t area{0x86, 19, 0, {At(5, 172), At(5, 176), At(-5, 176), At(-5, 172)}};
    area.imageIndex = index;
    area.imageNorth = At(north, 0).GetLatitude();
    area.imageSouth = At(south, 0).GetLatitude();
    area.imageEast = At(0, east).GetLongitude();
    area.imageWest = At(0, west).GetLongitude();
    return area;
}

TEST(RasterImageAreaTest, ThePictureFillsItsBoxUpToTheMeridianAndABadOneDrawsNothing)
{
    // The view is centred on the 180 degree meridian, from 160 east to 160 west.
    const geo::Position_t meridian{0, INT32_MIN};
    struct Case_t {
        const char* what;
        MapFeature_t area;
        std::vector<std::uint8_t> bytes;
        bool drawn;
    };
    const Case_t cases[] = {
        {"a picture across the meridian", ImageArea(0, 5, -170, -5, 170), RedPng(), true},
        {"a box without height", ImageArea(0, 5, -170, 5, 170), RedPng(), false},
        {"bytes that are no picture", ImageArea(0, 5, -170, -5, 170), {1, 2, 3, 4}, false},
        {"an index without a picture", ImageArea(5, 5, -170, -5, 170), RedPng(), false},
    };
    for (const auto& c : cases) {
        auto map = std::make_shared<testing::GeneratedMap_t>();
        map->AddArea(c.area).AddImage(0, c.bytes);
        Render_t render{meridian};
        render.maps = {map};
        render.Run(render.Context());
        EXPECT_EQ(render.Pixel(60, 50) == Red, c.drawn) << c.what << ": at 172 degrees east";
        EXPECT_NE(render.Pixel(40, 50), Red) << c.what << ": west of the box";
        EXPECT_NE(render.Pixel(140, 50), Red) << c.what << ": east of the meridian, where the picture stops";
        EXPECT_NE(render.Pixel(60, 10), Red) << c.what << ": north of the box";
    }

    // Charts draw no image areas.
    auto map = std::make_shared<testing::GeneratedMap_t>();
    map->AddArea(cases[0].area).AddImage(0, RedPng());
    Render_t chart{meridian, 1};
    chart.maps = {map};
    chart.Run(chart.Context());
    EXPECT_EQ(chart.Count(Red), 0);
}

TEST(FeatureRendererTest, ImagesTakeTheSizeAskedOrTheirOwnAndOnlyCanvasNumbersZeroAndOne)
{
    gdi::DibSection_t image{4, 2};
    std::ranges::fill(image.GetPixels(), Red);
    Render_t render{At(0, 0)};
    const auto context = render.Context();
    MdbRenderer_t features{context, false};
    features.DrawImage(image, 10, 10, -1, -1, MdbRenderer_t::AreaCanvas);
    EXPECT_EQ(render.Count(Red), 8) << "natural size";
    features.DrawImage(image, 30, 10, 8, -1, MdbRenderer_t::LineCanvas);
    EXPECT_EQ(render.Count(Red), 8 + 32) << "the height follows the width";
    features.DrawImage(image, 60, 10, -1, 6, MdbRenderer_t::AreaCanvas);
    EXPECT_EQ(render.Count(Red), 8 + 32 + 72) << "the width follows the height";
    features.DrawImage(image, 100, 10, 5, 5, MdbRenderer_t::AreaCanvas);
    EXPECT_EQ(render.Count(Red), 8 + 32 + 72 + 25);
    EXPECT_THROW(features.DrawImage(image, 0, 0, -1, -1, 2), glo::OutOfRange_t);
    EXPECT_EQ(render.Count(Red), 8 + 32 + 72 + 25);
}

TEST(FeatureRendererTest, TheBackgroundFillsItsRegionInsideTheClipAndChartsFillNothingForKindZero)
{
    const auto region = [](float x, float y, float width, float height) {
        return geo::ScreenRegion_t{geo::ScreenRect_t{x, y, width, height}};
    };
    Render_t render{At(0, 0)};
    const auto context = render.Context();
    MdbRenderer_t land{context, false};
    land.BeginClip(region(0, 0, 100, 100));
    land.FillBackground(region(0, 0, Width, Height));
    EXPECT_EQ(render.Count(Ground), 100 * 100) << "only inside the clip";
    EXPECT_EQ(render.Pixel(150, 50), 0u);
    land.EndClip();
    land.FillBackground(region(150, 0, 10, 10));
    EXPECT_EQ(render.Count(Ground), 100 * 100 + 10 * 10) << "the whole canvas once the clip has ended";

    Render_t chart{At(0, 0), 1};
    const auto chartContext = chart.Context();
    MdbRenderer_t marine{chartContext, true};
    marine.FillBackground(region(0, 0, Width, Height), 0);
    EXPECT_EQ(chart.Count(0), static_cast<int>(Width * Height));
    marine.FillBackground(region(0, 0, Width, Height), 1);
    EXPECT_EQ(chart.Count(0), 0);
}

TEST(PointSymbolTest, SymbolsFollowIconSizeAndLightsShowSectorsOnlyWhenAsked)
{
    auto map = std::make_shared<testing::GeneratedMap_t>();
    map->AddPoint({{0x01, 0, 0}, At(0, 0)});
    const auto drawn = [&](int iconSize) {
        Render_t render{At(0, 0)};
        render.maps = {map};
        auto context = render.Context();
        context.iconSize = iconSize;
        render.Run(context);
        return render.CountDrawn();
    };
    const int half = drawn(-1), natural = drawn(1), larger = drawn(3);
    EXPECT_GT(half, 0);
    EXPECT_LT(half, natural);
    EXPECT_LT(natural, larger);
    EXPECT_NEAR(static_cast<double>(larger) / natural, 2.25, 0.5) << "one and a half times as wide and high";

    auto chart = std::make_shared<testing::GeneratedMap_t>();
    MapPointFeature_t light{{0x16, 2, 0}, At(0, 0)};
    light.objectClass = 7;
    light.sectors = {{0, 900, 1, 10}};
    chart->AddPoint(light);
    // A bearing point of its own class shows its wedge, in cyan, while the switch is on.
    MapPointFeature_t bearing{{263, 13, 0}, At(0, 0)};
    bearing.objectClass = 15;
    bearing.wedgeBearing = 0;
    chart->AddPoint(bearing);
    for (const bool wedges : {true, false}) {
        Render_t render{At(0, 0), 1};
        render.maps = {chart};
        auto context = render.Context();
        context.bearingWedges = wedges;
        render.Run(context);
        EXPECT_EQ(render.CountCyan() > 0, wedges) << "bearing wedges " << wedges;
    }
    for (const bool sectors : {true, false}) {
        Render_t render{At(0, 0), 1};
        render.maps = {chart};
        auto context = render.Context();
        context.displaySectors = sectors;
        render.Run(context);
        EXPECT_EQ(render.Count(Red) > 0, sectors) << "DisplaySectors " << sectors;
    }
}

TEST(PointSymbolTest, ALightOfManySectorsIsCancelledBetweenThem)
{
    /// Counts how often it is asked, and answers that a cancel is wanted from the given ask on.
    class CountedCancel_t : public thr::CancelRequested_t {
    public:
        explicit CountedCancel_t(int cancelFrom) : cancelFrom_(cancelFrom) {}
        void RequestCancel() override {}
        void Reset() override {}
        bool IsCancelRequested() const override { return ++asked >= cancelFrom_; }
        thr::WaitResult_t WaitForAny(std::span<const win::Event_t>, std::chrono::milliseconds) const override
        {
            return {};
        }
        std::unique_ptr<thr::CancelRequested_t> Clone() override { return nullptr; }
        std::unique_ptr<const thr::CancelRequested_t> CloneConst() const override { return nullptr; }

        mutable int asked = 0;

    private:
        int cancelFrom_;
    };
    // A navaid's light of 30 sectors around a point; a cancel wanted while they are drawn stops the render before
    // the rest of them.
    const auto render = [](int sectors, int cancelFrom, int& asked) {
        auto chart = std::make_shared<testing::GeneratedMap_t>();
        MapPointFeature_t light{{0x104, 0, 0}, At(0, 0)};
        light.navaid = true;
        for (int i = 0; i < sectors; ++i)
            light.sectors.push_back({static_cast<std::uint16_t>(i * 120), static_cast<std::uint16_t>(i * 120 + 120),
                                     static_cast<std::uint8_t>(i % 2 + 1), 10});
        chart->AddPoint(light);
        Render_t render{At(0, 0), 1};
        render.maps = {chart};
        CountedCancel_t cancel{cancelFrom};
        auto context = render.Context();
        context.cancel = &cancel;
        bool aborted = false;
        try {
            render.Run(context);
        } catch (const RenderAborted_t&) {
            aborted = true;
        }
        asked = cancel.asked;
        return aborted ? render.Count(Red) : -1;
    };
    int withoutSectors = 0;
    int withSectors = 0;
    EXPECT_EQ(render(0, INT_MAX, withoutSectors), -1);
    EXPECT_EQ(render(30, INT_MAX, withSectors), -1);
    EXPECT_EQ(withSectors - withoutSectors, 30) << "once before each sector";
    // Cancelled at the ask before the third sector: the first, red, is drawn, nothing after the second.
    int asked = 0;
    const int firstOnly = render(30, withoutSectors + 2, asked);
    EXPECT_GT(firstOnly, 0);
    EXPECT_LT(firstOnly * 10, render(30, withoutSectors + 29, asked));
}

TEST(PointSymbolTest, NoDetailMapCoversTheSymbolsOfAnother)
{
    // The second detail map's lake lies over the first one's town: all areas come before any point.
    auto own = std::make_shared<testing::GeneratedMap_t>(1);
    auto first = std::make_shared<testing::GeneratedMap_t>(2);
    auto second = std::make_shared<testing::GeneratedMap_t>(3);
    first->AddPoint({{0x01, 0, 0}, At(0, 0)});
    second->AddArea({0x3C, 0, 0, {At(5, -5), At(5, 5), At(-5, 5), At(-5, -5)}});
    Render_t render{At(0, 0)};
    render.maps = {own, first, second};
    render.Run(render.Context(), true);
    EXPECT_EQ(render.Pixel(100, 50), 0xFFFFFFFFu) << "the town's white dot";
    EXPECT_EQ(render.Pixel(115, 50), 0xFF97AFD5u) << "the lake";
}

TEST(OwnMapKeepsTest, UnderDetailMapsTheOwnMapDrawsOnlyTheClassesThatTheProductKeeps)
{
    // The own map's lake, river and town lie in the west half; a detail map covers the east half. The product's
    // flags say what the own map keeps (1 areas, 2 lines, 4 points) where detail maps are drawn; with none drawn,
    // as when a tile is not composed, the own map is all there is and keeps everything.
    struct Case_t {
        std::uint8_t keeps;
        bool compose;
        bool lake;
        bool river;
        bool town;
    };
    for (const auto& c :
         {Case_t{7, true, true, true, true}, Case_t{3, true, true, true, false}, Case_t{5, true, true, false, true},
          Case_t{6, true, false, true, true}, Case_t{0, false, true, true, true}}) {
        auto own = std::make_shared<testing::GeneratedMap_t>(1);
        own->AddArea({0x3C, 0, 0, {At(3, -18), At(3, -12), At(-3, -12), At(-3, -18)}});
        own->AddLine({0x1F, 0, 0, {At(6.1, -19), At(6.1, -11)}});
        own->AddPoint({{0x01, 0, 0}, At(-6, -15)});
        auto detail = std::make_shared<testing::GeneratedMap_t>(2);
        detail->SetBounds(geo::Box_t{At(10, 20), At(-10, 0)});
        Render_t render{At(0, 0)};
        render.maps = {own, detail};
        RenderContext_t context = render.Context();
        context.ownMapKeeps = c.keeps;
        render.Run(context, c.compose);
        const auto name = ::testing::Message() << "keeps " << int{c.keeps} << (c.compose ? "" : ", not composed");
        EXPECT_EQ(render.Pixel(25, 50) == 0xFF97AFD5u, c.lake) << name << ": the lake";
        EXPECT_EQ(render.Pixel(25, 19) == 0xFF3C9DFFu || render.Pixel(25, 20) == 0xFF3C9DFFu, c.river)
            << name << ": the river";
        EXPECT_EQ(render.Pixel(25, 80) == 0xFFFFFFFFu, c.town) << name << ": the town's white dot";
    }
}

TEST(OwnMapKeepsTest, UnderDetailMapsTheOwnMapNamesNothing)
{
    // A detail map covers the east half of the view, or only its north-east quarter, where the own map has a lake
    // and a road; the own map's second lake lies in the free west. Only that one is named, on land maps and charts.
    struct Case_t {
        std::int32_t chartKind;
        double south;
    };
    for (const auto& c : {Case_t{2, -10}, Case_t{2, 0}, Case_t{1, -10}, Case_t{1, 0}}) {
        auto own = std::make_shared<testing::GeneratedMap_t>(1);
        own->AddArea({0x3C, 0, 1, {At(8, 5), At(8, 12), At(3, 12), At(3, 5)}});
        own->AddLine({0x06, 0, 2, {At(6, 2), At(6, 18)}});
        own->AddArea({0x3C, 0, 3, {At(3, -18), At(3, -12), At(-3, -12), At(-3, -18)}});
        own->AddLabel(1, L"BASE LAKE").AddLabel(2, L"BASE ROAD").AddLabel(3, L"WEST LAKE");
        auto detail = std::make_shared<testing::GeneratedMap_t>(2);
        detail->SetBounds(geo::Box_t{At(10, 20), At(c.south, 0)});
        Render_t render{At(0, 0), c.chartKind};
        render.maps = {own, detail};
        render.Run(render.Context(), true);
        std::vector<std::uint32_t> named;
        for (const auto& record : render.GetLabeler().GetLinesAndAreas())
            named.push_back(record.id);
        EXPECT_EQ(named, std::vector<std::uint32_t>{3}) << "chart kind " << c.chartKind << ", south " << c.south;
    }
}

TEST(OwnMapKeepsTest, WhereDetailMapsAreDrawnTheOwnMapKeepsItsClassesWhereverTheyLie)
{
    // The product keeps the own map's lines and points under detail maps, not its areas. Whether a detail chart
    // lies in the view, 3 pixels beyond it or nowhere, a view that uses detail maps draws none of the own map's
    // areas; a view that does not, all of them.
    struct Case_t {
        const char* name;
        bool compose;
        int detail; ///< 0 none, 1 covering the east half, 2 beginning 3 pixels beyond the view
        bool lake;
    };
    for (const auto& c : {Case_t{"covering", true, 1, false}, Case_t{"beyond", true, 2, false},
                          Case_t{"none", true, 0, false}, Case_t{"not composed", false, 2, true}}) {
        auto own = std::make_shared<testing::GeneratedMap_t>(1);
        own->AddArea({0x3C, 0, 0, {At(3, -18), At(3, -12), At(-3, -12), At(-3, -18)}});
        auto detail = std::make_shared<testing::GeneratedMap_t>(2);
        detail->SetBounds(c.detail == 1 ? geo::Box_t{At(10, 20), At(-10, 0)} : geo::Box_t{At(10, 30), At(-10, 20.6)});
        Render_t render{At(0, 0), 1};
        render.maps = {own};
        if (c.detail != 0)
            render.maps.push_back(detail);
        RenderContext_t context = render.Context();
        context.ownMapKeeps = 6;
        render.Run(context, c.compose);
        EXPECT_EQ(render.Pixel(25, 50) != render.Pixel(25, 90), c.lake) << c.name;
    }
}

TEST(PointSymbolTest, PointsAreSearchedBeyondTheViewByTheirMargins)
{
    struct Case_t {
        bool marine;
        bool own;
        int iconSize;
        int margin;
    };
    for (const auto& c : {Case_t{false, true, 0, 17}, Case_t{false, true, 3, 17}, Case_t{false, false, 0, 11},
                          Case_t{false, false, 1, 14}, Case_t{false, false, 2, 17}, Case_t{false, false, 3, 14},
                          Case_t{false, false, -1, 14}, Case_t{true, true, 2, 90}, Case_t{true, false, 2, 100}})
        EXPECT_EQ(UnifiedMapRenderer_t::GetSymbolMargin(c.marine, c.own, c.iconSize), c.margin)
            << c.marine << c.own << c.iconSize;
}

TEST(PointSymbolTest, PointTypesThatNoMapShowsStayHiddenOnLandMapsAndCharts)
{
    // Types 256, 313 and 314, and type 264 with subtype 1, are never drawn; their neighbours are.
    auto map = std::make_shared<testing::GeneratedMap_t>();
    const std::pair<std::uint16_t, std::uint8_t> types[] = {{256, 0}, {313, 2}, {314, 0},
                                                            {264, 1}, {264, 0}, {0x04, 0}};
    std::uint32_t id = 0;
    for (const auto& [type, subtype] : types) {
        map->AddPoint({{type, subtype, ++id}, At(0, 0)});
        map->AddLabel(id, L"P" + std::to_wstring(type) + L"/" + std::to_wstring(subtype));
    }
    for (const std::int32_t chartKind : {2, 1}) {
        Render_t render{At(0, 0), chartKind};
        render.maps = {map};
        render.Run(render.Context());
        std::vector<std::wstring> texts;
        for (const auto& record : render.GetLabeler().GetPoints())
            texts.push_back(record.text);
        std::ranges::sort(texts);
        EXPECT_EQ(texts, (std::vector<std::wstring>{L"P264/0", L"P4/0"})) << "chart kind " << chartKind;
    }
}

MapFeature_t Square(double north, double east, double south, double west)
{
    return {0x4A, 0, 0, {At(north, west), At(north, east), At(south, east), At(south, west)}};
}

/// A square filled in a colour of the map colour table.
MapFeature_t Coloured(int colorIndex, double north, double east, double south, double west)
{
    auto area = Square(north, east, south, west);
    area.marineStyle = 5;
    area.colorIndex = colorIndex;
    return area;
}

TEST(CoverageAreaTest, AMapsDefinitionAndBackgroundAreasStayWithinItsBounds)
{
    // The map lies from 10 west to 10 east and 5 south to 5 north, 50 to 150 and 25 to 75 pixels; its outlined
    // definition area and its background area, as a coarse level gives them, reach further: neither their fill nor
    // their outline shows beyond the bounds.
    for (const std::uint16_t type : {0x4A, 0x4B}) {
        auto map = std::make_shared<testing::GeneratedMap_t>();
        auto area = Square(8, 15, -8, -15);
        area.type = type;
        map->SetBounds({At(5, 10), At(-5, -10)}).AddArea(area);
        Render_t render{At(0, 0)};
        render.maps = {map};
        render.Run(render.Context());
        const auto beyond = render.Pixel(5, 50);
        if (type == 0x4B)
            EXPECT_NE(render.Pixel(100, 50), beyond) << "the background inside the bounds";
        for (const auto& [x, y] : {std::pair{30, 50}, {25, 50}, {100, 10}, {174, 89}})
            EXPECT_EQ(render.Pixel(x, y), beyond) << type << " at " << x << ", " << y;
    }
}

TEST(ChartDetailMapTest, DetailChartsFillTheGroundTheirHeadersAskForAndTransparentOnesDrawLast)
{
    // The detail chart covers the view's eastern half. Its ground shows at 10 degrees east, 150 pixels right; a
    // small background area in its north-east corner is what tells the renderer that it has a ground.
    const MapFeature_t background{0x4B, 0, 0, {At(9.5, 19), At(9.5, 19.5), At(9, 19.5)}};
    struct Case_t {
        const char* what;
        std::uint8_t kind;
        bool hasBackground;
        std::uint32_t ground;
    };
    for (const auto& c : {Case_t{"the chart's ground", 2, true, 0xFFE8E064}, Case_t{"white", 1, true, 0xFFFFFFFF},
                          Case_t{"none", 0, true, 0}, Case_t{"no background area", 2, false, 0}}) {
        auto own = std::make_shared<testing::GeneratedMap_t>(1);
        auto detail = std::make_shared<testing::GeneratedMap_t>(2);
        detail->SetBounds({At(10, 20), At(-10, 0)}).SetBackgroundKind(c.kind);
        if (c.hasBackground)
            detail->AddArea(background);
        Render_t render{At(0, 0), 1};
        render.maps = {own, detail};
        render.Run(render.Context(), true);
        EXPECT_EQ(render.Pixel(150, 50), c.ground) << c.what;
        EXPECT_EQ(render.Pixel(50, 50), 0xFFE8E064u) << c.what << ": the own map's ground west of the detail chart";
    }

    // A transparent chart draws its areas over its neighbour's, though it comes first; its points still come after
    // every area.
    auto own = std::make_shared<testing::GeneratedMap_t>(1);
    auto over = std::make_shared<testing::GeneratedMap_t>(2);
    auto under = std::make_shared<testing::GeneratedMap_t>(3);
    over->SetDrawnLast(true).AddArea(Coloured(1, 5, 15, -5, 5));
    under->AddArea(Coloured(6, 5, 15, -5, 5)).AddPoint({{0x01, 0, 0}, At(0, 10)});
    for (const bool last : {true, false}) {
        over->SetDrawnLast(last);
        Render_t render{At(0, 0), 1};
        render.maps = {own, over, under};
        render.Run(render.Context(), true);
        EXPECT_EQ(render.Pixel(140, 50), last ? GetMapColor(1).argb : GetMapColor(6).argb) << last;
        EXPECT_EQ(render.Pixel(150, 50), 0xFFFFFFFFu) << "the town's white dot over both";
    }
}

TEST(LineLookTest, RiversTrailsBoundariesAndFerriesDrawInTheirOwnPens)
{
    // A line across the view's middle row: how many of that row's pixels take the pen's colour, over the ground.
    struct Case_t {
        const char* what;
        std::uint16_t type;
        std::uint32_t colour;
        bool dashed;
    };
    for (const auto& c : {Case_t{"a river", 0x1F, 0xFF3C9DFF, false}, Case_t{"a stream", 0x18, 0xFF3C9DFF, false},
                          Case_t{"a shore", 0x15, 0xFF3C9DFF, false},
                          Case_t{"a trail, white between its dashes", 0x16, 0xFFFFFFFF, true},
                          Case_t{"a boundary", 0x1C, 0xFF000000, true}, Case_t{"a ferry", 0x1A, 0xFF3C9DFF, true}}) {
        auto map = std::make_shared<testing::GeneratedMap_t>();
        map->AddLine({c.type, 0, 0, {At(0.1, -30), At(0.1, 30)}});
        Render_t render{At(0, 0)};
        render.maps = {map};
        render.Run(render.Context());
        int inColour = 0;
        for (int x = 0; x < 200; ++x)
            for (int y = 48; y <= 50; ++y)
                inColour += render.Pixel(x, y) == c.colour ? 1 : 0;
        if (c.dashed)
            EXPECT_TRUE(inColour > 40 && inColour < 160) << c.what << ": " << inColour;
        else
            EXPECT_GE(inColour, 190) << c.what;
    }
}

TEST(LineLookTest, MarksAlongALineKeepTheirPlacesWhereverTheLineStarts)
{
    // A railway from 100 pixels left of the canvas to 100 right of it along the middle row: every 8 pixels from
    // 4 pixels after its start, so at x = 0, 8, 16 and so on, its marks 3 pixels up and down, however far off the
    // canvas it starts.
    auto map = std::make_shared<testing::GeneratedMap_t>();
    map->AddLine({0x14, 0, 0, {At(0, -40), At(0, 40)}});
    Render_t render{At(0, 0)};
    render.maps = {map};
    render.Run(render.Context());
    for (int x = 8; x < 200; x += 8) {
        EXPECT_NE(render.Pixel(x - 1, 48), Ground) << "a mark centred on " << x;
        EXPECT_EQ(render.Pixel(x + 1, 48), Ground) << "between the marks at " << x << " and " << x + 8;
    }
}

TEST(ChartDetailMapTest, TheSymbolsOfAChartJustBeyondTheViewReachIntoIt)
{
    // The view ends at 20 degrees east; the detail chart begins half a degree, 2.5 pixels, beyond, with a town
    // whose dot reaches back over the edge.
    auto own = std::make_shared<testing::GeneratedMap_t>(1);
    auto beyond = std::make_shared<testing::GeneratedMap_t>(2);
    auto inside = std::make_shared<testing::GeneratedMap_t>(3);
    beyond->SetBounds({At(10, 30), At(-10, 20.5)}).AddPoint({{0x01, 0, 0}, At(0, 20.6)});
    inside->SetBounds({At(10, 20.5), At(-10, 10)});
    Render_t render{At(0, 0), 1};
    render.maps = {own, inside, beyond};
    render.Run(render.Context(), true);
    EXPECT_EQ(render.Pixel(199, 50), 0xFFFFFFFFu);
}

TEST(ReliefTest, OverlappingDetailMapsShadeAPlaceOnce)
{
    // Both detail maps have elevation over the whole view; together they must darken it no more than one does.
    const auto shaded = [](int withElevation) {
        Render_t render{At(0, 0)};
        render.maps = {std::make_shared<testing::GeneratedMap_t>(1)};
        for (int i = 0; i < 2; ++i) {
            auto detail = std::make_shared<testing::GeneratedMap_t>(2 + i);
            if (i < withElevation)
                detail->SetSlope(4000, -4000);
            render.maps.push_back(detail);
        }
        render.Run(render.Context(), true, true);
        return render.Pixel(100, 50);
    };
    const auto plain = shaded(0), once = shaded(1), twice = shaded(2);
    EXPECT_NE(once, plain) << "the slope darkens the ground";
    EXPECT_EQ(twice, once);
}

TEST(ReliefTest, ElevationBeyondTheMapsLeavesThePlaceUnshaded)
{
    // The elevation grid of each map reaches over the whole view, though the own map lies only west of 10 east
    // and its detail map only west of 0: east of them the ground stays as it is, inside them it is shaded.
    for (const bool compose : {false, true}) {
        Render_t render{At(0, 0)};
        auto own = std::make_shared<testing::GeneratedMap_t>(1);
        own->SetBounds({At(10, 10), At(-10, -20)}).SetSlope(4000, -4000);
        render.maps = {own};
        if (compose) {
            auto detail = std::make_shared<testing::GeneratedMap_t>(2);
            detail->SetBounds({At(10, 0), At(-10, -20)}).SetSlope(4000, -4000);
            render.maps.push_back(detail);
        }
        render.Run(render.Context(), compose, true);
        EXPECT_EQ(render.Pixel(190, 50), Ground) << compose;
        EXPECT_NE(render.Pixel(compose ? 125 : 110, 50), Ground) << compose;
        EXPECT_NE(render.Pixel(50, 50), Ground) << compose;
    }
}

TEST(ReliefTest, DetailChartsThatDrawNothingLayNoRelief)
{
    // A detail chart with elevation but without bounds is not drawn: its relief must not cover the own map's view.
    const auto centre = [](bool shade) {
        Render_t render{At(0, 0), 1};
        auto detail = std::make_shared<testing::GeneratedMap_t>(2);
        detail->SetBounds(geo::Box_t{}).SetSlope(4000, -4000);
        render.maps = {std::make_shared<testing::GeneratedMap_t>(1), detail};
        EXPECT_GT(render.Run(render.Context(), true, shade), 0);
        return render.Pixel(100, 50);
    };
    EXPECT_EQ(centre(true), centre(false));
}

TEST(ReliefTest, ADetailMapWithoutElevationTakesNoReliefFromItsNeighbour)
{
    // Two detail maps side by side at 0 degrees, only the western one with elevation, whose grid reaches over the
    // whole view: the eastern map stays as it is.
    Render_t render{At(0, 0)};
    auto west = std::make_shared<testing::GeneratedMap_t>(2);
    west->SetBounds({At(10, 0), At(-10, -20)}).SetSlope(4000, -4000);
    auto east = std::make_shared<testing::GeneratedMap_t>(3);
    east->SetBounds({At(10, 20), At(-10, 0)});
    render.maps = {std::make_shared<testing::GeneratedMap_t>(1), west, east};
    render.Run(render.Context(), true, true);
    EXPECT_NE(render.Pixel(50, 50), Ground);
    EXPECT_EQ(render.Pixel(150, 50), Ground);
}

TEST(ReliefTest, AChartCoveredWholeByItsDetailChartsStillLaysItsReliefAndCounts)
{
    // The detail chart covers the view but draws nothing there: the own chart's relief shows through, and the
    // own chart's finer bits are the result. Land maps leave the own map out altogether.
    for (const std::int32_t kind : {1, 2}) {
        Render_t render{At(0, 0), kind};
        auto own = std::make_shared<testing::GeneratedMap_t>(1, 20);
        own->SetSlope(4000, -4000);
        render.maps = {own, std::make_shared<testing::GeneratedMap_t>(2, 18)};
        const auto bits = render.Run(render.Context(), true, true);
        if (kind == 1) {
            EXPECT_EQ(bits, 20);
            EXPECT_NE(render.Pixel(100, 50), 0u) << "shaded";
        } else {
            EXPECT_EQ(bits, 18);
        }
    }
}

TEST(CoverageAreaTest, ACardProductDrawsTheCoverageThatMeetsTheViewOverTheChart)
{
    // Class 22 areas fill clear and draw their outline in pen 6. The view spans 20 degrees east and west and 10
    // north and south; the squares' east sides lie at 5 degrees east, 25 pixels right of the centre.
    auto chart = std::make_shared<testing::GeneratedMap_t>();
    struct Case_t {
        const char* what;
        std::vector<MapFeature_t> areas;
        bool card;
        bool drawn;
    };
    const Case_t cases[] = {
        {"corners in the view", {Square(5, 5, -5, -5)}, true, true},
        {"corners beyond the view, sides across it", {Square(30, 5, -30, -5)}, true, true},
        {"no card product", {Square(5, 5, -5, -5)}, false, false},
        {"one point is no outline", {{0x4A, 0, 0, {At(0, 5)}}}, true, false},
    };
    Render_t plain{At(0, 0), 1};
    plain.maps = {chart};
    plain.Run(plain.Context());
    for (const auto& c : cases) {
        Render_t render{At(0, 0), 1};
        render.maps = {chart};
        auto context = render.Context();
        if (c.card)
            context.coverageAreas = &c.areas;
        render.Run(context);
        bool changed = false;
        for (int x = 123; x <= 127; ++x)
            changed = changed || render.Pixel(x, 50) != plain.Pixel(x, 50);
        EXPECT_EQ(changed, c.drawn) << c.what;
        EXPECT_EQ(render.Pixel(110, 50), plain.Pixel(110, 50)) << c.what << ": inside the outline";
    }
}

class Styles_t final : public CustomDrawTypesIntf_t {
public:
    glo::Optional_t<CustomAreaStyle_t> FindAreaStyle(std::uint16_t type, std::uint8_t) const override
    {
        if (type != 0x3C)
            return {};
        return CustomAreaStyle_t{gdi::Color{0xFF00FF00}, {}, LabelStyle_t{2, gdi::Color{0xFF0000FF}}};
    }
    glo::Optional_t<CustomLineStyle_t> FindLineStyle(std::uint16_t type, std::uint8_t) const override
    {
        if (type != 0x01)
            return {};
        CustomLineStyle_t style;
        style.lineColor = gdi::Color{0xFF0000FF};
        style.lineWidth = 3;
        style.label = LabelStyle_t{4, gdi::Color{0xFF00FF00}};
        return style;
    }
    glo::Optional_t<CustomPointStyle_t> FindPointStyle(std::uint16_t type, std::uint8_t) const override
    {
        if (type != 0x01)
            return {};
        return CustomPointStyle_t{LabelStyle_t{4, gdi::Color{Red}}};
    }
};

TEST(CustomStyleTest, TheFamilysStylesGiveLabelsTheirLookAndChartLinesTheirLabels)
{
    auto map = std::make_shared<testing::GeneratedMap_t>();
    map->AddPoint({{0x01, 0, 1}, At(0, 0)}).AddPoint({{0x04, 0, 2}, At(1, 1)});
    map->AddLine({0x01, 0, 3, {At(-5, -15), At(-5, 15)}}).AddLine({0x02, 0, 4, {At(5, -15), At(5, 15)}});
    map->AddArea({0x3C, 0, 5, {At(9, -19), At(9, -11), At(6, -11), At(6, -19)}});
    map->AddLabel(1, L"STYLED").AddLabel(2, L"PLAIN").AddLabel(3, L"STYLED ROAD").AddLabel(4, L"PLAIN ROAD");
    map->AddLabel(5, L"STYLED LAKE");
    const Styles_t styles;
    for (const std::int32_t chartKind : {2, 1}) {
        Render_t render{At(0, 0), chartKind};
        render.maps = {map};
        auto context = render.Context();
        context.customTypes = &styles;
        context.variant = 1; // charts of this variant label no lines of their own
        CreateMapRenderer(chartKind, context)->Render(false, false);
        std::map<std::wstring, const FeatureRecord_t*> byText;
        for (const auto& record : render.GetLabeler().GetPoints())
            byText[record.text] = &record;
        for (const auto& record : render.GetLabeler().GetLinesAndAreas())
            byText[record.text] = &record;
        ASSERT_TRUE(byText.contains(L"STYLED")) << chartKind;
        EXPECT_EQ(byText[L"STYLED"]->sizeCode, 4u);
        EXPECT_EQ(byText[L"STYLED"]->color.argb, Red);
        ASSERT_TRUE(byText.contains(L"PLAIN"));
        EXPECT_EQ(byText[L"PLAIN"]->labelKind == 16, false) << "a point without a style keeps its class's font";
        ASSERT_TRUE(byText.contains(L"STYLED ROAD")) << chartKind << ": styled lines are labelled in any variant";
        EXPECT_EQ(byText[L"STYLED ROAD"]->sizeCode, 4u);
        EXPECT_EQ(byText[L"STYLED ROAD"]->color.argb, 0xFF00FF00u);
        EXPECT_EQ(byText.contains(L"PLAIN ROAD"), chartKind == 2);
        ASSERT_TRUE(byText.contains(L"STYLED LAKE"));
        EXPECT_EQ(byText[L"STYLED LAKE"]->sizeCode, 2u);
        EXPECT_EQ(byText[L"STYLED LAKE"]->color.argb, 0xFF0000FFu);
    }
}

TEST(ChartVariantTest, ChartsOfCodes29And31DrawSomeClassesTheirOwnWay)
{
    struct Case_t {
        int areaClass;
        std::uint8_t subtype;
        bool own;
        int plain;
        int coded;
    };
    for (const auto& c : {Case_t{2, 0, false, 1, 42}, Case_t{4, 0, false, 18, 19}, Case_t{14, 0, true, 13, 34},
                          Case_t{21, 0, false, 12, 34}, Case_t{13, 0, true, 13, 13}, Case_t{29, 0, false, 5, 68},
                          Case_t{32, 1, false, 37, 35}, Case_t{32, 2, false, 38, 36}, Case_t{32, 3, false, 41, 41},
                          Case_t{33, 1, false, 22, 28}, Case_t{33, 6, false, 27, 33}, Case_t{33, 7, false, 1, 1}}) {
        EXPECT_EQ(static_cast<int>(FindAreaLook(c.areaClass, c.subtype, true, c.own, false).brush), c.plain)
            << c.areaClass << "/" << int{c.subtype};
        EXPECT_EQ(static_cast<int>(FindAreaLook(c.areaClass, c.subtype, true, c.own, true).brush), c.coded)
            << c.areaClass << "/" << int{c.subtype};
    }
    EXPECT_EQ(FindAreaLook(4, 0, false, false, true).brush, Brush::Runway) << "land maps keep theirs";

    struct LineCase_t {
        int lineClass;
        bool marine;
        bool coded;
        int pen;
    };
    for (const auto& c :
         {LineCase_t{24, true, true, 90}, LineCase_t{25, true, true, 89}, LineCase_t{26, true, true, 88},
          LineCase_t{24, true, false, 2}, LineCase_t{26, false, true, 2}, LineCase_t{29, true, false, 1},
          LineCase_t{35, true, false, 1}, LineCase_t{29, false, false, 93}, LineCase_t{35, false, false, 91}})
        EXPECT_EQ(static_cast<int>(FindLineLook(c.lineClass, 0, -1, 0, {}, c.marine, c.coded).pen), c.pen)
            << c.lineClass << " marine " << c.marine << " coded " << c.coded;

    // Drawn: a chart area of class 4 takes its brush by the map's product code.
    for (const std::uint16_t code : {0, 29, 31}) {
        auto chart = std::make_shared<testing::GeneratedMap_t>();
        chart->SetProductCode(code).AddArea(Square(5, 5, -5, -5)).AddArea({0x0E, 0, 0, Square(5, 5, -5, -5).points});
        Render_t render{At(0, 0), 1};
        render.maps = {chart};
        render.Run(render.Context());
        EXPECT_EQ(render.Pixel(100, 50), code == 0 ? 0xFF808080u : 0xFFFC3840u) << code;
    }
}

TEST(TileFactoryListenersTest, ChangedSymbolsDiscardEveryTileAndChangedOverlaysNone)
{
    testing::FlushCounter_t counter;
    auto& factory = TileFactory_t::Instance();
    ImageList_t::Instance().NotifyChanged();
    EXPECT_EQ(counter.flushes, 1);

    // An overlay change reaches the factory and leaves its caches.
    auto tile = glo::MakeSmart<Tile_t>(
        TileDescriptor_t{TileKey_t{.productId = 7, .level = 6}, geo::Box_t{At(1, 1), At(0, 0)}, 512, 512},
        TileLayerFactory_t::Instance());
    tile->CreateLayers();
    factory.DeliverTile(tile, true);
    const auto held = factory.GetMemoryCount();
    ASSERT_GT(held, 0u);
    OverlayManager_t::Instance().RemoveZjxOverlay({});
    static_cast<OverlayManager_t::Listener_t&>(factory).OnOverlaysChanged({geo::Box_t{At(1, 1), At(0, 0)}});
    EXPECT_EQ(factory.GetMemoryCount(), held);
    EXPECT_EQ(counter.flushes, 1);

    // A font change whose flush fails is logged, and the failure goes no further.
    class Failing_t : public TileFactoryListener_t {
    public:
        void OnTilesFlushed() override { throw glo::Exception_t{L"cannot draw again"}; }
    } failing;
    std::vector<std::wstring> logged;
    const auto previous =
        glo::SetNonfatalLog([&](const glo::NonfatalError_t& error) { logged.push_back(error.message); });
    factory.AddListener(&failing);
    EXPECT_NO_THROW(factory.OnFontChanged());
    factory.RemoveListener(&failing);
    glo::SetNonfatalLog(previous);
    EXPECT_EQ(logged, std::vector<std::wstring>{L"cannot draw again"});
    // A failure of any other type is not one of ours: it is logged as unknown.
    class Foreign_t : public TileFactoryListener_t {
    public:
        void OnTilesFlushed() override { throw std::runtime_error{"vector too long"}; }
    } foreign;
    const auto kept = glo::SetNonfatalLog([&](const glo::NonfatalError_t& error) { logged.push_back(error.message); });
    factory.AddListener(&foreign);
    EXPECT_NO_THROW(factory.OnFontChanged());
    factory.RemoveListener(&foreign);
    glo::SetNonfatalLog(kept);
    EXPECT_EQ(logged.back(), L"Caught unknown exception");
    factory.Flush();
}

} // namespace
} // namespace map
