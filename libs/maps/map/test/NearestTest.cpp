#include "map/Nearest.h"

#include "RoadTiles.h"

#include "gdi/QtImage.h"
#include "glo/Exception.h"
#include "glo/win/Folders.h"
#include "glo/win/Path.h"
#include "map/NearestResult.h"
#include "map/Symbols.h"
#include "mat/Units.h"
#include "mdb/testing/Product.h"
#include "mdb/testing/Tile.h"
#include "mdb/testing/Typ.h"
#include "mpl/Callbacks.h"
#include "mpl/MapsDatabase.h"
#include "mpl/Units.h"
#include "mpl_access/MapsDatabase.h"
#include "support/FreshProcess.h"
#include "support/Sandbox.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace map {
namespace {

using mapfixture::Degrees_t;
using mapfixture::Feature_t;
using mapfixture::Kind_t;
using mapfixture::ToSemicircles;

geo::Position_t At(double latitude, double longitude)
{
    return {ToSemicircles(latitude), ToSemicircles(longitude)};
}

geo::Position_t At(const mapfixture::Semicircles_t& p)
{
    return {p.latitude, p.longitude};
}

/// Roads X (type 5, which the engine lists first) and Y crossing at (0.02, 0.05); a lake in the north-east; a park
/// (type 20) holding a pond (type 60) in the south-west; two land contours and a river in the south-east; a row of
/// points in the north-west: an exit labelled 12 at (0.1, -0.1), a spot height without a value, and three shops north
/// of them.
mapfixture::Tile_t Sample()
{
    mapfixture::Tile_t tile = testing::CrossingTile(40);
    const auto add = [&](Kind_t kind, std::uint32_t type, std::string label, std::vector<Degrees_t> points) {
        tile.features.push_back(testing::Feature(kind, type, std::move(label), std::move(points)));
    };
    add(Kind_t::Area, 0x3C, "Open Lake", {{0.11, 0.11}, {0.11, 0.17}, {0.17, 0.17}, {0.17, 0.11}});
    add(Kind_t::Area, 0x14, "Green Park", {{-0.18, -0.18}, {-0.18, -0.08}, {-0.08, -0.08}, {-0.08, -0.18}});
    add(Kind_t::Area, 0x3C, "Duck Pond", {{-0.15, -0.15}, {-0.15, -0.11}, {-0.11, -0.11}, {-0.11, -0.15}});
    add(Kind_t::Area, 0x3C, "", {{-0.19, 0.0}, {-0.19, 0.01}, {-0.18, 0.01}, {-0.18, 0.0}});
    add(Kind_t::Line, 0x20, "100", {{-0.15, 0.1}, {-0.15, 0.18}});
    add(Kind_t::Line, 0x20, "200", {{-0.1493, 0.1}, {-0.1493, 0.18}});
    add(Kind_t::Line, 0x18, "Brook", {{-0.1494, 0.1}, {-0.1494, 0.18}});
    add(Kind_t::Point, 0x21, "12", {{0.1, -0.1}});
    add(Kind_t::Point, 0x63, "", {{0.1, -0.1 + 256 / 11930464.7}});
    for (int i = 1; i <= 3; ++i)
        add(Kind_t::Point, 0x2E, "SHOP " + std::to_string(i), {{0.1 + i * 256 / 11930464.7, -0.1}});
    return tile;
}

class NearestTest : public ::testing::Test {
protected:
    NearestTest()
    {
        written_ = mapfixture::WriteTile(Sample());
        map_ = testing::OpenTile(written_, "00000040");
    }

    NearestSearch_t Search(const geo::Position_t& centre, std::uint32_t radius)
    {
        return NearestSearch_t(centre, radius, {NearestMap_t{map_}}, 24);
    }

    /// Where the feature of the description lies after the move to its grid.
    geo::Position_t Placed(std::size_t feature) const { return At(written_.placed[feature].points.front()); }

    static std::vector<std::wstring> Names(const NearestResultQueue_t& results)
    {
        std::vector<std::wstring> names;
        for (const auto* result : results)
            names.push_back(result->GetName());
        return names;
    }

    mapfixture::Written_t written_;
    mpl::Map_t map_;
};

struct Queue_t : NearestResultQueue_t {
    ~Queue_t() { ClearResults(*this); }
};

TEST_F(NearestTest, AtACrossingTheIntersectionStandsForItsRoads)
{
    auto search = Search(At(0.0201, 0.0501), 20000);
    Queue_t results;
    CollectNearest(search, search.GetCentre(), results, {}, {}, {});
    ASSERT_EQ(Names(results), std::vector<std::wstring>{L"X and Y"});
    const auto* crossing = dynamic_cast<const MapIntersectionNearestResult_t*>(results.front());
    ASSERT_NE(crossing, nullptr);
    EXPECT_EQ(crossing->GetFeatureIndex(), 0xFFFFFFFFu);
    EXPECT_EQ(crossing->GetFeatureType(), 0);
    EXPECT_FALSE(crossing->GetDepth());
    EXPECT_FALSE(crossing->HasProperties());
    EXPECT_THROW(crossing->GetIcon(), glo::Assert_t);
    EXPECT_TRUE(crossing->GetFeatureId().IsSet());
    EXPECT_NEAR(crossing->GetPosition()->GetLatitude(), ToSemicircles(0.02), 256);

    // Without the intersection the roads are listed, each name once.
    const auto lines = search.FindLines(true, {});
    std::vector<std::wstring> names;
    names.reserve(lines.size());
    for (const auto& line : lines)
        names.push_back(line.name);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::wstring>{L"X", L"Y"}));
}

TEST_F(NearestTest, OverOpenWaterOnlyTheAreaIsFound)
{
    auto search = Search(At(0.14, 0.14), 20000);
    Queue_t results;
    CollectNearest(search, search.GetCentre(), results, {}, {}, {});
    ASSERT_EQ(Names(results), std::vector<std::wstring>{L"Open Lake"});
    const auto* lake = dynamic_cast<const MapAreaNearestResult_t*>(results.front());
    ASSERT_NE(lake, nullptr);
    EXPECT_EQ(lake->GetFeatureType(), 0x3C);
    EXPECT_EQ(*lake->GetPosition(), search.GetCentre()) << "the spot the user pointed at";
    EXPECT_FALSE(lake->HasIcon());

    // Away from everything nothing is found, and an empty map list finds nothing anywhere.
    auto nowhere = Search(At(-0.19, 0.19), 2000);
    Queue_t none;
    CollectNearest(nowhere, nowhere.GetCentre(), none, {}, {}, {});
    EXPECT_TRUE(none.empty());
    NearestSearch_t empty(At(0.14, 0.14), 20000, {}, 24);
    CollectInRadius(empty, empty.GetCentre(), none, {}, {}, {});
    EXPECT_TRUE(none.empty());
}

TEST_F(NearestTest, PointsAreSearchedInDoublingPassesAndFoundOnce)
{
    auto search = Search(Placed(10), 1000);
    const auto points = search.FindPoints({}, {}, 25);
    EXPECT_EQ(search.GetPointPasses(), (std::vector<std::uint32_t>{46, 92, 184, 368, 736, 1000}));
    std::vector<std::wstring> names;
    std::set<std::uint32_t> ids;
    for (const auto& point : points) {
        names.push_back(point.name);
        ids.insert(point.record.id);
    }
    EXPECT_EQ(ids.size(), points.size()) << "each point once";
    ASSERT_EQ(names.size(), 5u);
    EXPECT_EQ(names[0], L"Exit 12");
    EXPECT_EQ(std::count(names.begin(), names.end(), L"Invalid Elevation"), 1);
    for (std::size_t i = 1; i < points.size(); ++i)
        EXPECT_LE(points[i - 1].distance, points[i].distance);
    EXPECT_EQ(points[0].ref.type, 0x21);
    EXPECT_EQ(points[0].ref.id.words[2] & 0xFF, 8u) << "type 33 is of kind 8";

    // Below the first radius there is one pass; with the maximum reached at once, exactly one more.
    auto close = Search(Placed(10), 30);
    close.FindPoints({}, {}, 25);
    EXPECT_EQ(close.GetPointPasses(), std::vector<std::uint32_t>{30});
    auto dense = Search(Placed(10), 1000);
    EXPECT_EQ(dense.FindPoints({}, {}, 1).size(), 1u);
    EXPECT_EQ(dense.GetPointPasses(), (std::vector<std::uint32_t>{46, 92}));
    // The maximum holds for each map and pass: two maps give two points where one was asked for.
    NearestSearch_t twice(Placed(10), 1000, {NearestMap_t{map_}, NearestMap_t{map_}}, 24);
    EXPECT_EQ(twice.FindPoints({}, {}, 1).size(), 2u);
}

TEST_F(NearestTest, APointOffTheAxesIsFoundOnceWhateverPassReachesIt)
{
    // A point off the axes lies, for some pass, in a corner of the previous circle's bounding square but outside
    // that circle: the pass that reaches it must not leave it out as searched ground.
    const auto exit = Placed(10);
    struct Case_t {
        double north, east; // degrees from the search centre to the exit
    };
    for (const auto [north, east] : {Case_t{0.0001, 0.0001}, Case_t{-0.0001, 0.0001}, Case_t{0.00003, -0.00004},
                                     Case_t{-0.0007, -0.0007}, Case_t{0.0001, 0.0}}) {
        const geo::Position_t centre{exit.GetLatitude() - ToSemicircles(north),
                                     exit.GetLongitude() - ToSemicircles(east)};
        for (const std::uint32_t radius : {1000u, 20000u}) {
            auto search = Search(centre, radius);
            const auto points = search.FindPoints({}, {}, 25);
            std::multiset<std::uint32_t> ids;
            for (const auto& point : points)
                ids.insert(point.record.id);
            EXPECT_EQ(std::set<std::uint32_t>(ids.begin(), ids.end()).size(), ids.size())
                << "each point once; " << north << ", " << east << " at " << radius;
            const auto found = std::find_if(points.begin(), points.end(),
                                            [](const NearestPoint_t& point) { return point.name == L"Exit 12"; });
            const double metres = std::hypot(north, east) * 111319.49;
            if (metres / MetresPerPositionUnit < radius * 0.99)
                EXPECT_NE(found, points.end()) << north << ", " << east << " at " << radius;
            if (radius == 20000)
                EXPECT_EQ(points.size(), 5u) << north << ", " << east;
        }
    }
}

TEST_F(NearestTest, TheTopAreaFollowsTheDrawOrderAndTheCallersTypes)
{
    auto search = Search(At(-0.13, -0.13), 2000);
    auto areas = search.FindAreas({});
    ASSERT_EQ(areas.size(), 1u);
    EXPECT_EQ(areas[0].name, L"Duck Pond");
    EXPECT_EQ(areas[0].ref.type, 60);

    const mpl::Criteria_t park{mpl::TypeFilter_t{20}, mpl::Criteria_t::Include};
    areas = search.FindAreas(park);
    ASSERT_EQ(areas.size(), 1u);
    EXPECT_EQ(areas[0].name, L"Green Park");

    // A caller's type that no level holds finds nothing rather than everything.
    areas = search.FindAreas(mpl::Criteria_t{mpl::TypeFilter_t{0x7E}, mpl::Criteria_t::Include});
    EXPECT_TRUE(areas.empty());

    // The display's exclusions (a kind of water switched off) take their types out of the draw order.
    const mpl::Criteria_t noPonds{mpl::TypeFilter_t{60}, mpl::Criteria_t::Exclude};
    areas = search.FindAreas(noPonds);
    ASSERT_EQ(areas.size(), 1u);
    EXPECT_EQ(areas[0].name, L"Green Park");
}

TEST_F(NearestTest, OfTwoLandContoursOnlyTheNearerIsListedLastByItsHeight)
{
    auto search = Search(At(-0.1496, 0.14), 8000);
    Queue_t results;
    CollectNearest(search, search.GetCentre(), results, {}, {}, {});
    const auto names = Names(results);
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[0], L"Brook");
    const auto* contour = dynamic_cast<const MapLineNearestResult_t*>(results.back());
    ASSERT_NE(contour, nullptr);
    ASSERT_TRUE(contour->GetElevation());
    EXPECT_NEAR(*contour->GetElevation(), 200 * 0.3048, 1e-6) << "the contour at 200 feet lies nearer";
    EXPECT_EQ(names[1], FormatHeightLabel(200 * 0.3048));
    EXPECT_TRUE(names[1].ends_with(L" height"));
}

TEST(NearestCriteria, IntersectionKeepsTheFirstsFiltersOfTheSecondsTypes)
{
    mpl::Criteria_t first{mpl::Criteria_t::Include};
    first.AddFilter(mpl::TypeFilter_t::OfSubtype(137, 3));
    first.AddType(20);
    const mpl::Criteria_t second{mpl::TypeFilter_t::OfSubtype(137, 5), mpl::Criteria_t::Include};
    const auto both = IntersectCriteria(first, second);
    EXPECT_EQ(both.Count(), 1u);
    EXPECT_TRUE(both.Accepts(137, 3));
    EXPECT_EQ(IntersectCriteria(first, mpl::Criteria_t{mpl::Criteria_t::Include}), first);
    EXPECT_THROW(IntersectCriteria(first, mpl::Criteria_t{mpl::TypeFilter_t{1}, mpl::Criteria_t::Exclude}),
                 glo::Assert_t);
}

/// Types with all their subtypes, and types with some.
struct Level_t {
    std::vector<std::uint32_t> types;
    std::map<std::uint32_t, std::set<std::uint32_t>> some;

    bool Accepts(std::uint32_t type, std::uint32_t subtype) const
    {
        if (std::ranges::find(types, type) != types.end())
            return true;
        const auto found = some.find(type);
        return found != some.end() && found->second.contains(subtype);
    }
};

std::vector<std::uint32_t> TypeRun(std::uint32_t first, std::uint32_t last)
{
    std::vector<std::uint32_t> run;
    for (std::uint32_t value = first; value <= last; ++value)
        run.push_back(value);
    return run;
}

template <class... Runs_t>
std::vector<std::uint32_t> Joined(const Runs_t&... runs)
{
    std::vector<std::uint32_t> joined;
    (joined.insert(joined.end(), runs.begin(), runs.end()), ...);
    return joined;
}

void ExpectSameTypes(const mpl::Criteria_t& criteria, const Level_t& expected, const std::string& what)
{
    EXPECT_EQ(criteria.GetMode(), mpl::Criteria_t::Include) << what;
    for (std::uint32_t type = 0; type < 256; ++type)
        for (std::uint32_t subtype = 0; subtype < 32; ++subtype)
            ASSERT_EQ(criteria.Accepts(type, subtype), expected.Accepts(type, subtype))
                << what << ": type " << type << " subtype " << subtype;
}

TEST(NearestCriteria, TheDefaultDrawOrderAndTheMarineAreasHoldTheTypesOfTheirTables)
{
    const auto seven = TypeRun(0, 7);
    const std::vector<Level_t> levels{
        {{}, {{129, {5}}}},
        {{}, {{134, {1, 10, 18}}}},
        {{}, {{137, {15}}}},
        {{14}, {{137, {11}}, {142, {0, 1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 14, 15, 16}}}},
        {Joined(std::vector<std::uint32_t>{40, 50}, TypeRun(60, 68), TypeRun(70, 73),
                std::vector<std::uint32_t>{76, 139}),
         {}},
        {Joined(TypeRun(4, 13), std::vector<std::uint32_t>{19}), {{137, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}}}},
        {{80}, {{140, {3}}}},
        {Joined(TypeRun(20, 26), TypeRun(30, 32), std::vector<std::uint32_t>{138}), {{137, {12, 13, 14}}}},
        {{1, 2, 3, 136}, {}},
        {{}, {{129, {0, 1, 2, 3}}}},
        {{}, {{131, std::set<std::uint32_t>(seven.begin(), seven.end())}}},
    };
    ASSERT_EQ(DefaultAreaOrder().size(), levels.size());
    for (std::size_t level = 0; level < levels.size(); ++level)
        ExpectSameTypes(DefaultAreaOrder()[level], levels[level], "level " + std::to_string(level + 1));

    ExpectSameTypes(MarineAreaCriteria(),
                    {{77, 78, 79, 81, 82, 83, 132, 133},
                     {{140, {0, 1, 2, 4, 5, 6}},
                      {135, {1, 2, 3, 4}},
                      {134, {0, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13, 14, 15, 16, 17}},
                      {129, {4}},
                      {147, {7, 8, 9, 10}}}},
                    "marine areas");
}

} // namespace
} // namespace map

namespace map {
namespace {

TEST_F(NearestTest, AnUnnamedAreaIsNamedByItsMarineValues)
{
    auto search = Search(At(-0.185, 0.005), 2000);
    const auto found = search.FindTopArea(DefaultAreaOrder());
    ASSERT_TRUE(found);
    const auto& area = found->area;
    EXPECT_EQ(found->name, L"Lake") << "an unnamed area takes its type's name";
    // A product whose draw styles give the type no name leaves the marine values to name it.
    struct NoTypeNames_t {
        NoTypeNames_t()
        {
            mpl::SetTypeNameSource(
                [](const MDB_work_area_tag_type*, std::uint32_t, std::uint32_t, std::uint32_t, std::wstring& name) {
                    name.clear();
                    return true;
                });
        }
        ~NoTypeNames_t() { mpl::SetTypeNameSource(nullptr); }
    } const noTypeNames;
    struct Case_t {
        MarineAreaValues_t marine;
        std::wstring name;
    };
    const auto depth = [](double metres) {
        return mat::Units_t::Get().GetDepthConverter()->FormatWithUnits(metres, true, 1);
    };
    const Case_t cases[] = {
        {{13, mpl::MdbUnitsConverter::Metres, 5, 20}, depth(5) + L" - " + depth(20)},
        {{3, mpl::MdbUnitsConverter::Metres, 7, 0}, depth(7)},
        {{2, mpl::MdbUnitsConverter::Metres, 9, 0}, depth(9) + L" max depth"},
        {{7, 0, 1, 2}, L""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AreaLabel(area, c.marine, map_), c.name) << int{c.marine.kind};
}

} // namespace
} // namespace map

namespace map {
namespace {

/// The restaurant at (0.1, 0.1) of one grid tile, in a product whose draw styles give restaurants a picture of
/// 2 x 2 pixels: green and blue on the diagonals.
std::uint32_t InstallStyledProduct()
{
    constexpr std::uint16_t Family = 330;
    const std::filesystem::path bundle{win::ToSystemPath(win::GetMakerAppDataFolder(L"Maps"))};
    auto product = mapfixture::GridProduct(1, 1);
    product.folderName = "Pictured.zmap";
    product.familyId = Family;
    mapfixture::Typ_t styles;
    mapfixture::TypPoint_t restaurant;
    restaurant.code = 0x2A;
    restaurant.image = mapfixture::TypImage_t{2, 2, {0, {0x00FF00, 0xFF0000}, {0, 1, 1, 0}, 0}, {}};
    styles.points = {restaurant};
    product.drawStyles = mapfixture::WriteTyp(styles);
    mapfixture::WriteProduct(product, bundle);
    return product.ProductId();
}

TEST(NearestPointSymbol, APointTakesThePictureThatItsProductsDrawStylesGiveItsType)
{
    const auto productId = InstallStyledProduct();
    support::InFreshProcess([productId] {
        mpl::Map_t map(productId, mpl::OpenMapsDatabase(productId, "20000000"), "20000000");
        NearestSearch_t search(At(0.1, 0.1), 2000, {NearestMap_t{map}}, 24);
        Queue_t results;
        CollectInRadius(search, search.GetCentre(), results, {}, {}, {});
        ASSERT_FALSE(results.empty());
        const auto* restaurant = dynamic_cast<const MapPointNearestResult_t*>(results.front());
        ASSERT_NE(restaurant, nullptr);
        ASSERT_EQ(restaurant->GetFeatureType(), 0x2A);
        ASSERT_TRUE(restaurant->HasIcon());
        const auto& list = ImageList_t::Instance();
        EXPECT_EQ(list.GetCustomSymbolMap(), productId) << "the lookup keeps the map's symbols at hand";
        EXPECT_NE(restaurant->GetSymbolIndex(), list.GetSymbolIndex(0x2A, 0)) << "the product's own picture";
        const auto picture = gdi::ViewOf(restaurant->GetIcon());
        ASSERT_EQ(picture.size(), QSize(2, 2));
        EXPECT_EQ(picture.pixelColor(0, 0), QColor(0, 255, 0));
        EXPECT_EQ(picture.pixelColor(1, 0), QColor(0, 0, 255));
        EXPECT_EQ(restaurant->GetIconRect().width, 2);

        // The picture joins the list once; a type that the styles leave alone keeps its built-in symbol.
        const auto pictures = list.GetSymbols().GetCount();
        EXPECT_EQ(list.GetCustomSymbol(map, restaurant->GetPoint()), restaurant->GetSymbolIndex());
        EXPECT_EQ(list.GetSymbols().GetCount(), pictures);
        mpl::Point_t town = restaurant->GetPoint();
        town.type = 0x0B;
        EXPECT_FALSE(list.GetCustomSymbol(map, town));
        EXPECT_EQ(list.GetPointSymbol(map, town), list.GetSymbolIndex(0x0B, 0));
        EXPECT_FALSE(list.GetCustomSymbol(map, town)) << "known to have none";
        EXPECT_EQ(list.GetSymbols().GetCount(), pictures);
    });
}

TEST_F(NearestTest, APointOfAMapOfNoInstalledProductKeepsItsBuiltInSymbol)
{
    const auto points = Search(Placed(10), 1000).FindPoints({}, {}, 25);
    ASSERT_FALSE(points.empty());
    const auto& list = ImageList_t::Instance();
    EXPECT_FALSE(list.GetCustomSymbol(map_, points.front().record));
    const MapPointNearestResult_t exit(map_, points.front().name, points.front().record, {}, {}, {});
    EXPECT_EQ(exit.GetSymbolIndex(), list.GetSymbolIndex(0x21, 0));
}

} // namespace
} // namespace map

namespace map {
namespace {

using testing::OpenTile;

Feature_t Line(std::uint32_t type, std::string label, std::vector<Degrees_t> points, int road = -1)
{
    return testing::Feature(Kind_t::Line, type, std::move(label), std::move(points), road);
}

/// Roads P (type 5), Q (type 6), another P (type 7) and an unnamed ramp (type 8, named by its type) meeting at
/// (0.0205, 0.0505).
mpl::Map_t MeetingRoads()
{
    mapfixture::Tile_t tile = testing::RoadTile(41, {"P", "Q", "P"});
    const Degrees_t meeting{0.0205, 0.0505};
    tile.features = {Line(0x05, "", {{0.0, 0.0505}, meeting}, 0), Line(0x06, "", {meeting, {0.0205, 0.09}}, 1),
                     Line(0x07, "", {meeting, {0.05, 0.0505}}, 2), Line(0x08, "", {meeting, {0.0, 0.09}})};
    return OpenTile(tile);
}

TEST_F(NearestTest, TheLastMapWithAnIntersectionInReachWinsAndEachRoadNameCountsOnce)
{
    const auto centre = At(0.0201, 0.0501);
    NearestSearch_t search(centre, 20000, {NearestMap_t{map_}, NearestMap_t{MeetingRoads()}}, 24);
    NearestSearch_t alone(centre, 20000, {NearestMap_t{MeetingRoads()}}, 24);
    ASSERT_TRUE(alone.FindIntersection());
    const auto found = search.FindIntersection();
    ASSERT_TRUE(found) << "the nearer crossing of the first map does not win";
    EXPECT_EQ(found->roadNames, (std::vector<std::wstring>{L"P", L"Q", L"Ramp"}));
    EXPECT_EQ(found->name, L"P and Q and Ramp");
    EXPECT_EQ(found->ref.map->GetMapId(), 41u);
    EXPECT_EQ(found->ref.type, 5);
    // The key's third byte holds the level searched (24) in its high half and nothing of the four roads.
    EXPECT_EQ(found->ref.id.words[2] >> 24, (24u & 0xF) << 4);

    NearestSearch_t reversed(centre, 20000, {NearestMap_t{MeetingRoads()}, NearestMap_t{map_}}, 24);
    EXPECT_EQ(reversed.FindIntersection()->name, L"X and Y");
    // A map whose lines are not searched has no intersection either.
    NearestSearch_t linesOff(centre, 20000, {NearestMap_t{map_, true, false, true}}, 24);
    EXPECT_FALSE(linesOff.FindIntersection());

    // The circle search reports no intersection and no line, only points and areas.
    Queue_t results;
    CollectInRadius(search, centre, results, {}, {}, {});
    EXPECT_TRUE(results.empty()) << Names(results).size();
}

TEST(NearestIntersection, RoadsThatCrossWithoutASharedPointMeetWhereTheyCross)
{
    mapfixture::Tile_t tile = testing::RoadTile(43, {"A", "B"});
    tile.features = {Line(0x05, "", {{0.03, 0.0}, {0.03, 0.02}}, 0), Line(0x06, "", {{0.02, 0.01}, {0.04, 0.01}}, 1)};
    NearestSearch_t search(At(0.0301, 0.0101), 20000, {NearestMap_t{OpenTile(tile)}}, 24);
    const auto found = search.FindIntersection();
    ASSERT_TRUE(found);
    EXPECT_EQ(found->name, L"A and B");
    EXPECT_NEAR(found->position.GetLatitude(), ToSemicircles(0.03), 256);
    EXPECT_NEAR(found->position.GetLongitude(), ToSemicircles(0.01), 256);
}

/// Depth contours of 10 and 20 feet and one without a depth, and a numbered road (odd numbers 1 to 21 on one
/// side only) beside them.
mpl::Map_t ContoursAndStreet()
{
    mapfixture::Tile_t tile = testing::RoadTile(42, {"MAIN ST"});
    tile.roads[0].withNumbers = true;
    tile.roads[0].numbers = {1, 21, {2, 0}};
    tile.features = {Line(0x23, "10", {{0.0, 0.1}, {0.0, 0.12}}), Line(0x23, "20", {{0.0003, 0.1}, {0.0003, 0.12}}),
                     Line(0x23, "", {{-0.0002, 0.1}, {-0.0002, 0.12}}), Line(0x06, "", {{0.1, -0.1}, {0.1, 0.0}}, 0)};
    return OpenTile(tile);
}

TEST(NearestLines, OnlyTheNearestDepthContourWithADepthIsReportedAndANumberedRoadGivesAnAddress)
{
    auto map = ContoursAndStreet();
    NearestSearch_t search(At(0.0001, 0.11), 8000, {NearestMap_t{map}}, 24);
    std::vector<std::wstring> names;
    for (const auto& line : search.FindLines(true, {}))
        names.push_back(line.name);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::wstring>{FormatDepthLabel(10 * 0.3048), FormatDepthLabel(20 * 0.3048),
                                                L"Depth Contour"}));
    Queue_t results;
    CollectNearest(search, search.GetCentre(), results, {}, {}, {});
    ASSERT_EQ(results.size(), 1u) << "one depth contour, and the one without a depth never";
    ASSERT_TRUE(results.front()->GetDepth());
    EXPECT_NEAR(*results.front()->GetDepth(), 10 * 0.3048, 1e-6);

    // Either side of the road: its numbers lie on one side only, and the address is given all the same.
    for (const double latitude : {0.1001, 0.0999}) {
        NearestSearch_t street(At(latitude, -0.05), 8000, {NearestMap_t{map}}, 24);
        const auto lines = street.FindLines(true, {});
        ASSERT_EQ(lines.size(), 1u) << latitude;
        EXPECT_TRUE(lines[0].hasAddress) << latitude;
        EXPECT_EQ(lines[0].streetName, L"Main St");
        EXPECT_NE(lines[0].name.find(L"Main St"), std::wstring::npos) << latitude;
        EXPECT_FALSE(lines[0].elevation);
        Queue_t addresses;
        CollectNearest(street, street.GetCentre(), addresses, {}, {}, {});
        ASSERT_EQ(addresses.size(), 1u);
        const auto* address = dynamic_cast<const MapAddressNearestResult_t*>(addresses.front());
        ASSERT_NE(address, nullptr) << latitude;
        EXPECT_EQ(address->GetFeatureIndex(), 0xFFFFFFFFu);
        EXPECT_TRUE(address->HasProperties());
        EXPECT_FALSE(street.FindLines(false, {}).front().hasAddress) << "addresses only when asked for";
    }
}

TEST(NearestLines, AStreetEndingOnAnotherRoadKeepsItsOwnHouseNumbers)
{
    // Main St (odd numbers 1 to 21) ends on Side St, which has none and comes first in the map. East of that end
    // Main St's nearest point is the end, where the road network finds Side St.
    mapfixture::Tile_t tile = testing::RoadTile(44, {"MAIN ST", "SIDE ST"});
    tile.roads[0].withNumbers = true;
    tile.roads[0].numbers = {1, 21, {2, 0}};
    tile.features = {Line(0x06, "", {{0.05, 0.0}, {0.15, 0.0}}, 1), Line(0x06, "", {{0.1, -0.1}, {0.1, 0.0}}, 0)};
    auto map = OpenTile(tile);
    NearestSearch_t search(At(0.1001, 0.0005), 8000, {NearestMap_t{map}}, 24);
    const auto lines = search.FindLines(true, {});
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].name, L"Side St");
    EXPECT_FALSE(lines[0].hasAddress);
    const auto& main = lines[1];
    ASSERT_TRUE(main.hasAddress) << "the road network's point lies on Side St";
    EXPECT_EQ(main.streetName, L"Main St");
    EXPECT_EQ(main.name, map.FormatAddress(21, main.houseNumbers->extra, L"Main St"));
    EXPECT_EQ(main.houseNumbers->number, 21u);
    EXPECT_NEAR(main.addressPosition.GetLatitude(), ToSemicircles(0.1), 256);
    EXPECT_NEAR(main.addressPosition.GetLongitude(), ToSemicircles(0.0), 256);
    EXPECT_EQ(main.ref.id,
              FeatureId_t::Make(feature_kind::Address, MDB_found_address(44, main.line.roadOffset, main.side, 21,
                                                                         main.houseNumbers->extra, 0)))
        << "kind 1, of the road link, the side and the numbers of the one stretch";
}

/// The town that an independent compiler mapped, with what its compiler says the map holds.
struct Town_t {
    /// The list of `key` in the expected file; empty when the file cannot be read, which each test's count finds.
    QJsonArray Expected(const char* key) const
    {
        QFile file{QString::fromStdString((folder / "expected.json").string())};
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QJsonDocument::fromJson(file.readAll()).object()[key].toArray();
    }

    const std::filesystem::path folder = support::SourceFolder() / "tests/maps/seldwyla";
    mpl::Map_t map{1, mpl::OpenImageDatabase(win::FromFilesystemPath(folder / "63240001.img")), "63240001"};
};

/// Every point of interest of the town that an independent compiler mapped is found where it stands, with its
/// name, though the names live in the label subfile's records of points of interest.
TEST(NearestOnTheTown, EveryPointOfInterestIsFoundAtItsPlaceWithItsName)
{
    Town_t town;
    auto& map = town.map;
    const QJsonArray pois = town.Expected("pois");
    ASSERT_EQ(pois.size(), 20);
    for (const auto& value : pois) {
        const QJsonObject poi = value.toObject();
        const std::wstring name = poi["name"].toString().toStdWString();
        // Within the 8 pixels of a pick at 50 m a hundred pixels: 4 m, in semicircles.
        NearestSearch_t search{At(poi["lat"].toDouble(), poi["lon"].toDouble()), 430, {NearestMap_t{map}}, 24};
        const auto points = search.FindPoints({}, {}, 5);
        const bool found = std::ranges::any_of(points, [&](const NearestPoint_t& point) {
            return QString::fromStdWString(point.name).compare(QString::fromStdWString(name), Qt::CaseInsensitive) == 0;
        });
        EXPECT_TRUE(found) << poi["name"].toString().toStdString() << ": " << points.size() << " points";
    }
}

} // namespace
} // namespace map

namespace map {
namespace {

/// A pond (type 60, level 5 of the draw order), a bed of type 131 (level 11), and the marine areas 77 and 147/8,
/// all under (0.3, 0.3); the last two are of extended types.
mpl::Map_t MarineAreas()
{
    auto tile = testing::RoadTile(44, {});
    const std::vector<Degrees_t> square{{0.25, 0.25}, {0.25, 0.35}, {0.35, 0.35}, {0.35, 0.25}};
    const auto add = [&](Kind_t kind, std::uint32_t type, std::int32_t subtype, std::string label) {
        auto feature = testing::Feature(kind, type, std::move(label), square);
        feature.subtype = subtype;
        tile.features.push_back(std::move(feature));
    };
    add(Kind_t::Area, 0x3C, -1, "Pond");
    add(Kind_t::Area, 0x4D, -1, "Seabed");
    add(Kind_t::ExtendedArea, 0x93, 8, "harbour zone");
    add(Kind_t::ExtendedArea, 0x83, 0, "Bed");
    return testing::OpenTile(tile);
}

TEST(NearestOnTheTown, EachNumberedHouseOfHauptstrasseIsFoundOnItsStreetAlsoAtACrossing)
{
    Town_t town;
    auto& map = town.map;
    const QJsonArray houses = town.Expected("housenumbers");
    ASSERT_EQ(houses.size(), 6);
    for (const auto& value : houses) {
        const QJsonObject house = value.toObject();
        const auto number = house["number"].toString();
        // House 1 stands on the crossing with Poststrasse, where the map's numbers have not begun yet; house 9
        // stands on the crossing with Marktgasse.
        if (number == "1")
            continue;
        NearestSearch_t search{At(house["lat"].toDouble(), house["lon"].toDouble()), 2000, {NearestMap_t{map}}, 24};
        const auto lines = search.FindLines(true, {});
        const auto address = std::ranges::find(lines, L"Hauptstrasse " + number.toStdWString(), &NearestLine_t::name);
        ASSERT_NE(address, lines.end()) << number.toStdString();
        EXPECT_TRUE(address->hasAddress);
        EXPECT_EQ(address->houseNumbers->number, number.toUInt());
    }
}

TEST(NearestAreas, TheMarineAreasFollowTheTopAreaAndALevelOfExtendedTypesFindsItsAreas)
{
    auto map = MarineAreas();
    NearestSearch_t search(At(0.3, 0.3), 2000, {NearestMap_t{map}}, 24);
    const auto names = [&](const mpl::Criteria_t& criteria) {
        std::vector<std::wstring> found;
        for (const auto& area : search.FindAreas(criteria))
            found.push_back(area.name);
        return found;
    };
    using mpl::Criteria_t;
    using mpl::TypeFilter_t;
    struct Case_t {
        const char* what;
        Criteria_t criteria;
        std::vector<std::wstring> names;
    };
    const Case_t cases[] = {
        {"no filters", Criteria_t{}, {L"Pond", L"Seabed", L"HARBOUR ZONE"}},
        {"no filters, include mode", Criteria_t{Criteria_t::Include}, {L"Pond", L"Seabed", L"HARBOUR ZONE"}},
        {"ponds switched off", Criteria_t{TypeFilter_t{60}, Criteria_t::Exclude}, {L"Bed", L"Seabed", L"HARBOUR ZONE"}},
        {"only type 131", Criteria_t{TypeFilter_t{131}, Criteria_t::Include}, {L"Bed"}},
        {"only type 77", Criteria_t{TypeFilter_t{77}, Criteria_t::Include}, {L"Seabed"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(names(c.criteria), c.names) << c.what;

    const auto harbour = search.FindTopArea({Criteria_t{TypeFilter_t::OfSubtype(147, 8), Criteria_t::Include}});
    ASSERT_TRUE(harbour);
    EXPECT_EQ(harbour->name, L"Harbour Zone") << "upper case only among the marine areas";
}

} // namespace
} // namespace map
