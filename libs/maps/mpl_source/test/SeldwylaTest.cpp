#include "mpl_source/ProductMapSource.h"

#include "gdi/Layer.h"
#include "gdi_intf/RenderIntf.h"
#include "geo/Geodesy.h"
#include "glo/Nonfatal.h"
#include "glo/win/RegKey.h"
#include "glo/win/RegValue.h"
#include "map/Assembler.h"
#include "map/DemShader.h"
#include "map/Display.h"
#include "map/DisplayCollection.h"
#include "map/DisplaySettings.h"
#include "map/MapRenderer.h"
#include "map/Projector.h"
#include "map/Tile.h"
#include "map/TileManager.h"
#include "map/TileQueue.h"
#include "map/ZoomScales.h"
#include "mdb/Dem.h"
#include "mdb/WorkArea.h"
#include "mpl/Convert.h"
#include "mpl_access/DemTileCache.h"
#include "support/FreshProcess.h"
#include "support/Sandbox.h"
#include "support/Seldwyla.h"
#include "tdb/ProductDir.h"
#include "thr/MessageLoop.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <map>
#include <numbers>
#include <set>

// The map product of a small invented town that an independent map compiler wrote, read and drawn as a user's
// installed product. Its notes (tests/maps/seldwyla/README.md) say what it holds; expected.json lists every feature.
namespace mpl {
namespace {

namespace fs = std::filesystem;

constexpr std::uint32_t SeldwylaProduct = 0x18B40001;
constexpr std::uint32_t SeldwylaTile = 63240001;

/// The format's resolution at 24 bits, in degrees, and a little more.
constexpr double Resolution = 360.0 / (1 << 24) * 1.01;

std::int32_t Semicircles(double degrees)
{
    return static_cast<std::int32_t>(std::lround(degrees / 180 * 2147483648.0));
}

double ToDegrees(std::int32_t semicircles)
{
    return semicircles * 180.0 / 2147483648.0;
}

geo::Position_t Degrees(double latitude, double longitude)
{
    return {Semicircles(latitude), Semicircles(longitude)};
}

bool Near(const scposn_type& at, double latitude, double longitude, double tolerance = Resolution)
{
    return std::abs(ToDegrees(at.lat) - latitude) <= tolerance && std::abs(ToDegrees(at.lon) - longitude) <= tolerance;
}

/// A name as the compiler stores it: in capitals, and letters beyond the code page as their base letter.
std::wstring Stored(const QString& name)
{
    std::wstring out;
    for (const QChar c : name.toUpper()) {
        if (c.unicode() < 0x100) {
            out.push_back(static_cast<wchar_t>(c.unicode()));
        } else if (c == QChar(0x141)) {
            out.push_back(L'L');
        } else {
            const auto base = c.decomposition();
            out.push_back(static_cast<wchar_t>(base.isEmpty() ? c.unicode() : base.at(0).unicode()));
        }
    }
    return out;
}

std::wstring Stored(const QJsonValue& name)
{
    return Stored(name.toString());
}

QJsonObject Expected()
{
    QFile file{QString::fromStdString((support::SourceFolder() / "tests/maps/seldwyla/expected.json").string())};
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return QJsonDocument::fromJson(file.readAll()).object();
}

/// The ground that the product's notes describe: a plain at 420 m with one round hill of 300 m, 0.6 km spread,
/// at 47.308 N, 8.496 E. In metres.
double GroundHeight(double latitude, double longitude)
{
    constexpr double MetresPerDegree = 40075016.7 / 360;
    const double north = (latitude - 47.308) * MetresPerDegree;
    const double east = (longitude - 8.496) * MetresPerDegree * std::cos(47.308 * std::numbers::pi / 180);
    return 420 + 300 * std::exp(-(north * north + east * east) / (2 * 600.0 * 600.0));
}

/// The product, or one of its variants, installed as its notes say.
using Installed_t = support::InstalledSeldwyla_t;

const geo::Box_t TileBox{Degrees(47.320089, 8.536034), Degrees(47.297945, 8.491917)};

/// The product's detail tile, opened as the renderers open it, at its finest level.
std::shared_ptr<const MapContent_t> OpenTile(const ProductMapSource_t& source)
{
    for (const auto& content : source.OpenMaps(SeldwylaProduct, TileBox, 24, true))
        if (content->GetMapId() == SeldwylaTile)
            return std::dynamic_pointer_cast<const MapContent_t>(content);
    ADD_FAILURE() << "no detail tile";
    return nullptr;
}

/// The product as the compiler wrote it, and its variants without points of interest and without relief.
std::string VariantName(const ::testing::TestParamInfo<std::string>& info)
{
    return info.param.empty() ? "Whole" : info.param == "nopoi" ? "WithoutPoints" : "WithoutPointsOrRelief";
}

const auto Variants = ::testing::Values("", "nopoi", "nopoi-nodem");

class SeldwylaEngine : public ::testing::TestWithParam<std::string> {};

TEST_P(SeldwylaEngine, TheEngineReadsEveryFeatureOfTheTown)
{
    const Installed_t installed{GetParam()};
    support::InFreshProcess([] {
        // The variants lack the points of interest, and the points that name the lake and the forest.
        const bool points = GetParam().empty();
        const bool relief = GetParam() != "nopoi-nodem";
        const ProductMapSource_t source;
        const auto tile = OpenTile(source);
        ASSERT_TRUE(tile);
        auto& map = tile->GetMap();
        const auto expected = Expected();
        auto search = map.GetPointSearchParameters();
        search.box = FromBox(TileBox);

        const auto found = map.SearchPoints(search);
        const auto named = [&](const QJsonObject& feature) {
            for (const auto& point : found)
                if (map.GetPointLabel(point, 0) == Stored(feature["name"]) &&
                    Near(point.position, feature["lat"].toDouble(), feature["lon"].toDouble()))
                    return true;
            return false;
        };
        for (const auto& poi : expected["pois"].toArray())
            EXPECT_EQ(named(poi.toObject()), points) << poi.toObject()["name"].toString().toStdString();
        for (const auto& place : expected["places"].toArray())
            EXPECT_TRUE(named(place.toObject())) << place.toObject()["name"].toString().toStdString();

        // A street may be drawn by several lines of its name; together they run from its one end to its other.
        const auto lines = map.SearchLines(search);
        for (const auto& value : expected["streets"].toArray()) {
            const auto street = value.toObject();
            const auto name = street["name"].toString().toStdString();
            const auto from = street["from"].toArray();
            const auto to = street["to"].toArray();
            bool fromFound = false, toFound = false, oneWay = false;
            for (const auto& line : lines) {
                if (map.GetLineLabel(line, 0) != Stored(street["name"]))
                    continue;
                oneWay = oneWay || line.oneWay;
                for (const auto& at : line.points) {
                    fromFound = fromFound || Near(at, from[0].toDouble(), from[1].toDouble());
                    toFound = toFound || Near(at, to[0].toDouble(), to[1].toDouble());
                }
            }
            EXPECT_TRUE(fromFound && toFound) << name;
            EXPECT_EQ(oneWay, street["oneway"].toString() == "yes") << name;
        }
        for (const auto& value : expected["lines"].toArray()) {
            const auto river = value.toObject();
            for (const auto& point : river["points"].toArray()) {
                const auto at = point.toArray();
                EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const Line_t& line) {
                    return map.GetLineLabel(line, 0) == Stored(river["name"]) &&
                           std::any_of(line.points.begin(), line.points.end(), [&](const scposn_type& p) {
                               return Near(p, at[0].toDouble(), at[1].toDouble());
                           });
                })) << river["name"].toString().toStdString();
            }
        }

        // The lake and the forest: every vertex of their rings, and a point of their name inside.
        const auto areas = map.SearchAreas(search);
        for (const auto& value : expected["areas"].toArray()) {
            const auto area = value.toObject();
            const auto name = area["name"].toString().toStdString();
            for (const auto& vertex : area["ring"].toArray()) {
                const auto at = vertex.toArray();
                EXPECT_TRUE(std::any_of(areas.begin(), areas.end(), [&](const Area_t& candidate) {
                    return candidate.type != 0x4B &&
                           std::any_of(candidate.points.begin(), candidate.points.end(), [&](const scposn_type& p) {
                               return Near(p, at[0].toDouble(), at[1].toDouble());
                           });
                })) << name;
            }
            EXPECT_EQ(
                std::any_of(found.begin(), found.end(),
                            [&](const Point_t& point) { return map.GetPointLabel(point, 0) == Stored(area["name"]); }),
                points)
                << name;
        }

        // Heights over the tile, against the ground that the product was made from.
        auto& workArea = map.GetWorkArea();
        if (!relief) {
            EXPECT_NE(MDB_read_dem_header(&workArea, 0), MDB_ok);
            return;
        }
        ASSERT_EQ(MDB_read_dem_header(&workArea, 0), MDB_ok);
        std::vector<std::uint8_t> buffer(MDB_dem_buffer_size(&workArea, 0));
        ASSERT_EQ(
            MDB_prepare_dem_level(&workArea, 0, buffer.data(), static_cast<std::uint32_t>(buffer.size()), nullptr),
            MDB_ok);
        DemTileCache_t cache{64};
        for (int row = 0; row < 9; ++row)
            for (int column = 0; column < 9; ++column) {
                const double latitude = 47.2995 + row * 0.0025;
                const double longitude = 8.4935 + column * 0.005;
                const scposn_type at{Semicircles(latitude), Semicircles(longitude)};
                std::int32_t height = 0;
                ASSERT_EQ(MDB_dem_elevation_at(cache.Get(), &workArea, &at, &height, true), MDB_ok);
                EXPECT_NEAR(height / 256.0, GroundHeight(latitude, longitude), 1.5) << latitude << ", " << longitude;
            }
    });
}

INSTANTIATE_TEST_SUITE_P(Variants, SeldwylaEngine, Variants, VariantName);

/// The zoom level of the step of the metric zoom table whose scale bar stands for `metres`, counted from the
/// finest step as tiles count them.
std::uint32_t LevelOf(double metres)
{
    const auto table = map::GetZoomTable(mat::DistUnitsTypes_t::Metric);
    for (std::size_t i = 0; i < table.size(); ++i)
        if (table[i].metres == metres)
            return static_cast<std::uint32_t>(table.size() - 1 - i);
    ADD_FAILURE() << "no such zoom step";
    return 0;
}

/// The streets' box, a little wider.
const geo::Box_t TownBox{Degrees(47.3190, 8.5265), Degrees(47.3005, 8.5005)};

struct Drawn_t {
    std::set<std::wstring> pointLabels;
    std::set<std::wstring> lineLabels;
    std::size_t tiles = 0;
    std::size_t blank = 0;
    /// Points of interest whose place is drawn over by something that the tile without points lacks.
    std::set<std::wstring> symbols;
    /// Points of interest that the map shows at the tiles' level.
    std::set<std::wstring> shownPoints;
    std::set<std::wstring> shownLines;
};

/// Draws the tiles of a zoom step over the town as the map page asks for them, and tells what they hold. With
/// `places`, only the tiles that hold one of them.
Drawn_t DrawTown(double step, const std::vector<geo::Position_t>& places = {})
{
    const auto source = std::make_shared<ProductMapSource_t>();
    map::SetMapSource(source);
    const auto level = LevelOf(step);
    const auto& product = tdb::ProductDir_t::Instance().GetProduct(SeldwylaProduct);
    const auto bounds = map::GetProductBounds(product);
    const auto latitude = map::GetProductReferenceLatitude(product);
    std::vector<map::TileDescriptor_t> descriptors;
    map::ComputeTileDescriptors(TownBox, map::GetLevelResolution(level), level, 0, SeldwylaProduct, bounds, latitude,
                                descriptors);
    const auto orders = map::BuildDrawOrders(false);
    auto withoutPoints = orders;
    withoutPoints.points = Criteria_t{0, 0x1FF, Criteria_t::Exclude};
    Drawn_t drawn;
    for (auto descriptor : descriptors) {
        if (!places.empty() && std::none_of(places.begin(), places.end(), [&](const geo::Position_t& place) {
                return descriptor.box.Contains(place);
            }))
            continue;
        descriptor.compose = true;
        map::Tile_t tile{descriptor, map::TileLayerFactory_t::Instance()};
        tile.Render({.orders = &orders, .referenceLatitude = latitude, .productBounds = bounds});
        ++drawn.tiles;
        if (tile.GetContent() == 0 || !tile.HasImage()) {
            ++drawn.blank;
            continue;
        }
        const auto& pixels = gdi::Layer_t::From(tile.GetImage()).GetDibSection();
        for (const auto& record : tile.GetLabeler().GetPoints())
            drawn.pointLabels.insert(record.text);
        for (const auto& record : tile.GetLabeler().GetLinesAndAreas())
            drawn.lineLabels.insert(record.text);

        // What the detail tile shows at the level that the tile was drawn at.
        const auto maps = source->OpenMaps(SeldwylaProduct, descriptor.box, tile.GetContent(), true);
        const map::CosProjector_t projector{map::GetLevelResolution(level), descriptor.centre,
                                            gdi::RectF{0, 0, descriptor.pixelWidth, descriptor.pixelHeight}, latitude};
        std::vector<std::pair<std::wstring, gdi::PointF>> places;
        for (const auto& content : maps) {
            if (content->GetMapId() != SeldwylaTile)
                continue;
            content->SearchPoints(descriptor.box, {}, [&](const map::MapPointFeature_t& point) {
                const auto text = content->GetLabelAndId(point.point, 2).first;
                if (point.point.type >= 0x2A && point.point.type <= 0x30 && descriptor.box.Contains(point.position)) {
                    drawn.shownPoints.insert(text);
                    places.emplace_back(text, projector.MapToScreen(point.position));
                }
            });
            content->SearchLines(descriptor.box, {}, [&](const map::MapFeature_t& line) {
                drawn.shownLines.insert(
                    content->GetLineLabelAndId({line.type, line.subtype, line.labelId, line.id, line.roadOffset})
                        .first);
            });
        }
        if (places.empty())
            continue;
        map::Tile_t bare{descriptor, map::TileLayerFactory_t::Instance()};
        bare.Render({.orders = &withoutPoints, .referenceLatitude = latitude, .productBounds = bounds});
        const auto& barePixels = gdi::Layer_t::From(bare.GetImage()).GetDibSection();
        for (const auto& [text, at] : places)
            for (int dy = -2; dy <= 2; ++dy)
                for (int dx = -2; dx <= 2; ++dx) {
                    const int x = static_cast<int>(at.x) + dx, y = static_cast<int>(at.y) + dy;
                    if (x >= 0 && y >= 0 && x < pixels.GetWidth() && y < pixels.GetHeight() &&
                        pixels.PixelAt(x, y) != barePixels.PixelAt(x, y))
                        drawn.symbols.insert(text);
                }
    }
    map::SetMapSource(nullptr);
    return drawn;
}

/// The relief on the ground at a place: the grey of the ground over a tiny canvas drawn without shading and with
/// it, and the alpha that the shading's formula gives for the ground's slope there.
struct Relief_t {
    int unshaded = 0;
    int shaded = 0;
    int formula = 0;
};

Relief_t DrawRelief(double step, double latitude, double longitude)
{
    const ProductMapSource_t source;
    const auto& product = tdb::ProductDir_t::Instance().GetProduct(SeldwylaProduct);
    const map::CosProjector_t projector{map::GetLevelResolution(LevelOf(step)), Degrees(latitude, longitude),
                                        gdi::RectF{0, 0, 64, 64}, map::GetProductReferenceLatitude(product)};
    const auto bits = map::ComputeResolutionBits(projector, 0);
    const auto maps = source.OpenMaps(SeldwylaProduct, projector.GetMapBox(), bits, true);
    const auto orders = map::BuildDrawOrders(false);
    Relief_t relief;
    for (const bool shade : {false, true}) {
        gdi::Layer_t layer{{64, 64}, gdi::LayerKind_t::Software};
        map::SimpleLabeler_t labeler{{0, 0, 64, 64}, {}};
        map::RenderContext_t context{layer.GetRenderer(), labeler, projector, maps, orders};
        context.resolutionBits = bits;
        context.productBounds = map::GetProductBounds(product);
        EXPECT_GT(map::CreateMapRenderer(2, context)->Render(true, shade), 0);
        (shade ? relief.shaded : relief.unshaded) =
            static_cast<int>(layer.GetDibSection().PixelAt(32, 32) >> 16 & 0xFF);
    }

    // The slope of the ground, east and north, and the normal of the shading in its units: the differences across
    // the samples against their spacing, stretched by the divisor of the detail map's level.
    constexpr double Step = 1e-5;
    constexpr double MetresPerDegree = 40075016.7 / 360;
    const double east = (GroundHeight(latitude, longitude + Step) - GroundHeight(latitude, longitude - Step)) /
                        (2 * Step * MetresPerDegree * std::cos(latitude * std::numbers::pi / 180));
    const double north = (GroundHeight(latitude + Step, longitude) - GroundHeight(latitude - Step, longitude)) /
                         (2 * Step * MetresPerDegree);
    const auto divisor = map::ShadeVerticalDivisor(maps.back()->GetResolutionBits());
    constexpr double Unit = 1 << 12;
    const map::Vector3_t normal{static_cast<std::int32_t>(std::lround(-east * Unit)),
                                static_cast<std::int32_t>(std::lround(-north * Unit)),
                                static_cast<std::int32_t>(std::lround(Unit * 256 / divisor))};
    relief.formula = map::ShadeAlpha(normal, map::GetShadeLight());
    return relief;
}

class SeldwylaRelief : public ::testing::TestWithParam<std::string> {};

TEST_P(SeldwylaRelief, TheReliefOfTheTownsGentleSlopeIsShadedAsItsFormulaSays)
{
    const Installed_t installed{GetParam()};
    support::InFreshProcess([] {
        const bool relief = GetParam() != "nopoi-nodem";
        // A block of the town with nothing in it, on a slope of about 5 % that falls to the east.
        constexpr double Latitude = 47.30545, Longitude = 8.51596;
        for (const double step : {500, 200, 80, 50, 20}) {
            SCOPED_TRACE(std::to_string(static_cast<int>(step)) + " m");
            const auto shade = DrawRelief(step, Latitude, Longitude);
            if (relief)
                EXPECT_NEAR(shade.shaded, shade.unshaded * (255 - shade.formula) / 255.0, 10)
                    << shade.unshaded << " shaded with alpha " << shade.formula;
            else
                EXPECT_EQ(shade.shaded, shade.unshaded) << "without relief nothing is shaded";
        }
    });
}

INSTANTIATE_TEST_SUITE_P(Variants, SeldwylaRelief, Variants, VariantName);

class SeldwylaTiles : public ::testing::TestWithParam<std::string> {};

TEST_P(SeldwylaTiles, EveryTileOfTheTownIsDrawnWithTheSymbolsAndNamesThatItsLevelShows)
{
    const Installed_t installed{GetParam()};
    support::InFreshProcess([] {
        const bool points = GetParam().empty();
        const auto expected = Expected();
        // Close in, the tiles that hold a point of interest, the ends and the middle of a street or the town's
        // name: the whole town would take hundreds.
        std::set<std::wstring> pois, streets;
        std::map<std::wstring, double> lengths;
        std::vector<geo::Position_t> places;
        for (const auto& value : expected["pois"].toArray()) {
            const auto poi = value.toObject();
            pois.insert(Stored(poi["name"]));
            places.push_back(Degrees(poi["lat"].toDouble(), poi["lon"].toDouble()));
        }
        for (const auto& value : expected["streets"].toArray()) {
            const auto street = value.toObject();
            streets.insert(Stored(street["name"]));
            const auto from = Degrees(street["from"][0].toDouble(), street["from"][1].toDouble());
            const auto to = Degrees(street["to"][0].toDouble(), street["to"][1].toDouble());
            lengths[Stored(street["name"])] = geo::Distance(from, to);
            places.insert(places.end(), {from, to,
                                         Degrees((street["from"][0].toDouble() + street["to"][0].toDouble()) / 2,
                                                 (street["from"][1].toDouble() + street["to"][1].toDouble()) / 2)});
        }
        // Shading has a test of its own, and takes long.
        win::RegValue_t<bool>{win::ApplicationSettingsKey(), L"DemShading", true}.Set(false);
        std::vector<std::wstring> failures;
        glo::SetNonfatalLog([&](const glo::NonfatalError_t& error) { failures.push_back(error.message); });
        for (const double step : {500, 200, 80, 50, 20}) {
            SCOPED_TRACE(std::to_string(static_cast<int>(step)) + " m");
            const bool close = step <= 50;
            const auto drawn = DrawTown(step, close ? places : std::vector<geo::Position_t>{});
            // A street not much longer on the screen than a line's shortest label may take none.
            const double metresPerPixel = step / map::ScaleBarPixels;
            EXPECT_GT(drawn.tiles, 0u);
            EXPECT_EQ(drawn.blank, 0u);
            for (const auto& poi : pois) {
                SCOPED_TRACE(QString::fromStdWString(poi).toStdString());
                if (!points)
                    EXPECT_FALSE(drawn.shownPoints.contains(poi)) << "a variant without points";
                if (!drawn.shownPoints.contains(poi))
                    continue;
                EXPECT_TRUE(drawn.symbols.contains(poi)) << "its symbol";
                EXPECT_TRUE(drawn.pointLabels.contains(poi)) << "its label";
            }
            for (const auto& street : streets) {
                SCOPED_TRACE(QString::fromStdWString(street).toStdString());
                if (drawn.shownLines.contains(street) &&
                    lengths[street] / metresPerPixel >= 2 * map::Labeler_t::MinimumLineLabelPixels)
                    EXPECT_TRUE(drawn.lineLabels.contains(street)) << "its name";
            }
            if (points && step == 20)
                EXPECT_EQ(drawn.shownPoints, pois) << "every point shows at the finest level";
            if (step == 20)
                EXPECT_TRUE(
                    std::includes(drawn.shownLines.begin(), drawn.shownLines.end(), streets.begin(), streets.end()))
                    << "every street shows at the finest level";
        }
        EXPECT_TRUE(failures.empty()) << QString::fromStdWString(failures.empty() ? L"" : failures[0]).toStdString();
        support::ResetSettings();
    });
}

INSTANTIATE_TEST_SUITE_P(Variants, SeldwylaTiles, Variants, VariantName);

/// The tile layer of a display.
map::TileDisplayLayer_t& TilesOf(map::Display_t& display)
{
    for (const auto& layer : display.GetDisplayList().GetLayers())
        if (auto* tiles = dynamic_cast<map::TileDisplayLayer_t*>(layer.get()))
            return *tiles;
    throw std::logic_error{"no tile layer"};
}

TEST(Seldwyla, ZoomingInStepByStepShowsEveryTilePixelForPixel)
{
    const Installed_t installed{""};
    support::InFreshProcess([] {
        using namespace std::chrono_literals;
        win::RegValue_t<bool>{win::ApplicationSettingsKey(), L"DemShading", true}.Set(false);
        map::SetMapSource(std::make_shared<ProductMapSource_t>());
        constexpr gdi::RectF Screen{0, 0, 800, 600};
        map::DisplayCollection_t collection;
        map::Display_t display{collection, [](const gdi::SizeF& size) {
                                   return glo::MakeAuto<gdi::Layer_t>(size, gdi::LayerKind_t::Software);
                               }};
        collection.AddDisplay(display);
        display.Initialise(Screen);
        auto& scale = collection.GetScale();
        const auto table = map::GetZoomTable(mat::DistUnitsTypes_t::Metric);
        scale.SetTable(table);
        const auto stepOf = [&](double metres) {
            return static_cast<std::size_t>(std::ranges::find(table, metres, &map::ZoomStep_t::metres) - table.begin());
        };
        scale.SetScaleIndex(stepOf(300));
        collection.SetProduct(
            SeldwylaProduct, map::View_t{scale.GetProjector().GetScale(), Degrees(47.3082, 8.5121), 0},
            map::GetProductReferenceLatitude(tdb::ProductDir_t::Instance().GetProduct(SeldwylaProduct)));
        auto& tiles = TilesOf(display);
        auto& assembler = tiles.GetAssembler();
        gdi::Layer_t target{{Screen.width, Screen.height}, gdi::LayerKind_t::Software};
        for (const double step : {300, 200, 120, 80, 50, 30, 20}) {
            SCOPED_TRACE(std::to_string(static_cast<int>(step)) + " m");
            scale.SetScaleIndex(stepOf(step));
            tiles.Draw(target.GetRenderer());
            const auto deadline = std::chrono::steady_clock::now() + 60s;
            while (assembler.GetProgress() < 100 && std::chrono::steady_clock::now() < deadline)
                thr::PumpMessagesUntil(std::min(deadline, std::chrono::steady_clock::now() + 20ms));
            ASSERT_EQ(assembler.GetProgress(), 100u);
            target.GetRenderer().Clear(gdi::Color{0xFFFF00FF});
            tiles.Draw(target.GetRenderer());

            // No stretched picture of the step before, no seam, no pixel that no tile gave.
            const auto& shown = target.GetDibSection();
            std::size_t pixels = 0, differing = 0;
            for (const auto& [descriptor, tile] : assembler.GetManager().GetHeldTiles()) {
                ASSERT_NE(tile->GetContent(), 0u);
                const auto& drawn = gdi::Layer_t::From(tile->GetImage()).GetDibSection();
                const auto at = map::BoxToScreenRect(descriptor.box, scale.GetProjector());
                const int left = static_cast<int>(std::round(at.x)), top = static_cast<int>(std::round(at.y));
                for (int y = std::max(0, top); y < std::min(shown.GetHeight(), top + drawn.GetHeight()); ++y)
                    for (int x = std::max(0, left); x < std::min(shown.GetWidth(), left + drawn.GetWidth()); ++x) {
                        // Past the product's edge a tile is clear, and the view's background shows.
                        const auto pixel = drawn.PixelAt(x - left, y - top);
                        if (pixel >> 24 != 0xFF)
                            continue;
                        ++pixels;
                        differing += shown.PixelAt(x, y) != pixel;
                    }
            }
            EXPECT_GT(pixels, static_cast<std::size_t>(Screen.width * Screen.height / 2)) << "the town fills the view";
            EXPECT_EQ(differing, 0u);
        }
        collection.RemoveDisplay(display);
        map::SetMapSource(nullptr);
        map::TileQueueManager_t::Instance().Shutdown();
        support::ResetSettings();
    });
}

// Each house number is the street's number beside the house. A house at a crossing may be numbered instead by the
// stretch of no length that the compiler puts at the crossing's node, where the stretches on both sides of the
// crossing carry no number for it: that house is then the first number of a stretch of the street's road.
TEST(Seldwyla, EveryHouseNumberIsTheStreetsNumberBesideTheHouse)
{
    const Installed_t installed{""};
    support::InFreshProcess([] {
        const ProductMapSource_t source;
        const auto tile = OpenTile(source);
        ASSERT_TRUE(tile);
        auto& map = tile->GetMap();
        const auto expected = Expected();
        const auto houses = expected["housenumbers"].toArray();
        const QJsonValue street = houses[0].toObject().value("street");
        double streetLatitude = 0;
        std::vector<double> crossings;
        for (const auto& value : expected["streets"].toArray()) {
            const auto other = value.toObject();
            if (other["name"] == street)
                streetLatitude = other["from"][0].toDouble();
            else if (std::abs(other["from"][1].toDouble() - other["to"][1].toDouble()) < Resolution)
                crossings.push_back(other["from"][1].toDouble());
        }

        // The numbers at the start of every stretch of the street's road.
        RoadPosition_t onStreet;
        ASSERT_TRUE(map.GetRoadPosition(
            {Semicircles(streetLatitude), Semicircles(houses[0].toObject().value("lon").toDouble() + 0.0004)},
            onStreet));
        std::vector<scposn_type> points(MDB_all_points);
        MDB_feature_type line;
        line.points = points.data();
        line.capacity = static_cast<std::uint32_t>(points.size());
        std::set<std::uint32_t> starts;
        for (std::uint16_t stretch = 0;; ++stretch) {
            MDB_road_request_type request;
            request.roadOffset = onStreet.roadOffset;
            request.stretch = stretch;
            MDB_address_type address;
            ASSERT_EQ(MDB_walk_road_position(&map.GetWorkArea(), &line, 0, 0, &request, &address), MDB_ok);
            if (address.stretch != stretch)
                break;
            starts.insert({address.sides[0].number, address.sides[1].number});
        }

        for (const auto& value : houses) {
            const auto house = value.toObject();
            const auto number = house["number"].toString().toUInt();
            const bool atCrossing = std::any_of(crossings.begin(), crossings.end(), [&](double longitude) {
                return std::abs(longitude - house["lon"].toDouble()) < Resolution;
            });
            // Asked a step past the house too, where the street is the nearest at a corner.
            std::set<std::uint32_t> found;
            for (const double step : {-0.00004, 0.00004, 0.0001, 0.0002}) {
                RoadPosition_t position;
                ASSERT_TRUE(map.GetRoadPosition(
                    {Semicircles(streetLatitude + 0.00001), Semicircles(house["lon"].toDouble() + step)}, position));
                EXPECT_EQ(map.GetLineLabel(map.GetLine(position.lineId), 0), Stored(house["street"]));
                found.insert({position.address.sides[0].number, position.address.sides[1].number});
            }
            EXPECT_TRUE(found.contains(number) || (atCrossing && starts.contains(number)))
                << number << " beside the house: " << ::testing::PrintToString(found)
                << ", at the starts of the stretches: " << ::testing::PrintToString(starts);
        }
    });
}

} // namespace
} // namespace mpl
