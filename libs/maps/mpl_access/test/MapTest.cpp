/*
 * Checks `Map_t` from end to end: tiles are described in code, written to a folder or to memory,
 * opened through a maps database and searched. Most tests first select the 24-bit level, because
 * the features lie on the finest level and a search reads the level it is given. Criteria, level,
 * box and circle are state of the map, so their order matters: what is set before a search shapes
 * it. Expected distances are in metres and follow from about 111.2 km to a degree near the
 * equator.
 */
#include "mpl_access/Map.h"

#include "glo/win/Path.h"
#include "mdb/Labels.h"
#include "mdb/testing/Tile.h"
#include "mpl/Convert.h"
#include "mpl/Errors.h"
#include "mpl/Units.h"
#include "support/Sandbox.h"

#include <fmt/format.h>

#include <gtest/gtest.h>

#include <clocale>

#include <algorithm>
#include <map>

namespace mpl {
namespace {

using mapfixture::Feature_t;
using mapfixture::Kind_t;
using mapfixture::ToSemicircles;

// Latitude comes first here and in the tile features, as in the engine's position type.
scposn_type At(double latitude, double longitude)
{
    return {ToSemicircles(latitude), ToSemicircles(longitude)};
}

/// A tile of 0.4 degrees square around (0, 0): three points, a road and a lake, all on the finest level.
mapfixture::Tile_t Sample()
{
    mapfixture::Tile_t tile;
    tile.name = "00004711";
    tile.mapId = 4711;
    // Bit 28 of the tree flags is what `HasUpdateFlag` reports; the header test expects it to be
    // set.
    tile.treeFlags = 1u << 28;
    const auto point = [](std::uint32_t type, std::string label, double latitude, double longitude) {
        Feature_t feature;
        feature.type = type;
        feature.label = std::move(label);
        feature.points = {{latitude, longitude}};
        return feature;
    };
    tile.features.push_back(point(0x2A, "HARBOUR INN", 0.01, 0.01));
    tile.features.push_back(point(0x2A, "HILL INN", 0.05, 0.05));
    tile.features.push_back(point(0x2B, "HOTEL NORD", 0.02, 0.0));
    Feature_t road;
    road.kind = Kind_t::Line;
    road.type = 0x06;
    road.label = "MAIN STREET";
    road.points = {{-0.1, -0.1}, {-0.1, 0.1}};
    tile.features.push_back(road);
    Feature_t lake;
    lake.kind = Kind_t::Area;
    lake.type = 0x3C;
    lake.label = "BLUE LAKE";
    lake.points = {{0.11, 0.11}, {0.11, 0.16}, {0.16, 0.16}, {0.16, 0.11}};
    tile.features.push_back(lake);
    return tile;
}

// Writes the sample tile to a new folder for each test, so a test that changes its map cannot
// disturb another.
class MapTest : public ::testing::Test {
protected:
    MapTest()
    {
        const auto folder = support::MakeFolder() / "tile";
        mapfixture::WriteFiles(mapfixture::WriteTile(Sample()).files, folder);
        database_ = OpenFolderDatabase(win::FromSystemPath(folder.string()));
    }

    MapsDatabase_t database_;
};

TEST_F(MapTest, OpensATileAndTellsWhatItsHeaderSays)
{
    Map_t map(0x01360001, database_, "00004711");
    ASSERT_TRUE(map.IsOpen());
    EXPECT_EQ(map.GetProductId(), 0x01360001u);
    EXPECT_EQ(map.GetMapId(), 4711u);
    EXPECT_EQ(map.GetHeader().mapId, 4711u);
    EXPECT_TRUE(map.HasUpdateFlag());
    EXPECT_FALSE(map.HasDemData());
    EXPECT_EQ(map.GetTopLevelBits(), 16);
    EXPECT_EQ(map.GetFinestLevelBits(), 24);
    EXPECT_EQ(map.GetLocale(), 1033u);
    const auto bounds = map.GetBounds();
    EXPECT_NEAR(bounds.GetNorthEast().GetLatitudeDegrees(), 0.2, 1e-4);
    EXPECT_NEAR(bounds.GetSouthWest().GetLongitudeDegrees(), -0.2, 1e-4);

    map.Close();
    EXPECT_FALSE(map.IsOpen());
    // Reading a closed map is an error of the caller and therefore asserts, unlike a missing tile,
    // which throws an error of the map layer.
    EXPECT_THROW(map.GetMapId(), glo::Assert_t);
    EXPECT_THROW(map.GetBounds(), glo::Assert_t);
}

TEST(MapHeaderFlags, TheGroundKindAndTheDrawnLastMarkAreReadApart)
{
    struct Case_t {
        std::uint32_t treeFlags;
        int backgroundKind;
        bool drawnLast;
    };
    // The two lowest bits give the ground kind, and bit 1 wins over bit 0, so 0x3 gives 2 just as
    // 0x2 does. Bit 2 alone marks a map drawn last: 0x6 gives kind 2 and the mark.
    for (const auto& [flags, kind, last] : {Case_t{0x0, 0, false}, Case_t{0x1, 1, false}, Case_t{0x2, 2, false},
                                            Case_t{0x3, 2, false}, Case_t{0x4, 0, true}, Case_t{0x6, 2, true}}) {
        auto tile = Sample();
        tile.treeFlags = flags;
        const auto folder = support::MakeFolder() / "tile";
        mapfixture::WriteFiles(mapfixture::WriteTile(tile).files, folder);
        Map_t map(1, OpenFolderDatabase(win::FromSystemPath(folder.string())), "00004711");
        EXPECT_EQ(map.GetBackgroundKind(), kind) << flags;
        EXPECT_EQ(map.GetHeader().transparent, last) << flags;
    }
}

TEST_F(MapTest, AMissingTileOrDatabaseIsAnErrorOfTheMapLayer)
{
    // The folder exists but lacks this tile, so the failure comes from opening it and is reported
    // as an engine error.
    EXPECT_THROW(Map_t(1, database_, "00000001"), MdbException_t);
    EXPECT_THROW(Map_t(1, MapsDatabase_t{}, "00004711"), MapException_t);
    EXPECT_THROW(OpenFolderDatabase(L"/no/such/folder"), MapException_t);
}

TEST_F(MapTest, SearchesReadTheLevelBoxAndCriteriaTheyAreGivenAndLeaveTheMapsOwn)
{
    Map_t map(1, database_, "00004711");
    map.SelectLevelByBits(24);
    // The parameters are a copy filled from the map's current state, here the level just selected.
    // Changing them affects only the searches they are passed to.
    auto search = map.GetPointSearchParameters();
    EXPECT_EQ(search.levelBits, 24);
    EXPECT_EQ(map.SearchPoints(search).size(), 3u);

    search.criteria = Criteria_t(TypeFilter_t{0x2A}, Criteria_t::Include);
    const auto inns = map.SearchPoints(search);
    ASSERT_EQ(inns.size(), 2u);
    EXPECT_TRUE(std::all_of(inns.begin(), inns.end(), [](const Point_t& p) { return p.type == 0x2A; }));
    EXPECT_EQ(map.GetPointLabel(inns[0], 0).substr(0, 1), L"H");
    EXPECT_TRUE(map.GetPointCriteria().IsEmpty()) << "the map's own criteria are unchanged";

    // Clearing the criteria lets the hotel count again, so that the next result depends on the box
    // alone.
    search.criteria = {};
    // The box runs from (0.0, -0.01) to (0.03, 0.03). Its western side lies beyond 0 so that the
    // hotel, at longitude 0, is inside and not on the edge.
    search.box = FromBox(geo::Box_t{geo::Position_t{At(0.03, 0.03).lat, At(0.03, 0.03).lon},
                                    geo::Position_t{At(0.0, -0.01).lat, At(0.0, -0.01).lon}});
    const auto inBox = map.SearchPoints(search);
    EXPECT_EQ(inBox.size(), 2u) << "the inn on the hill lies outside";

    const auto lines = map.SearchLines(map.GetLineSearchParameters());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].points.size(), 2u);
    EXPECT_EQ(map.GetLineLabel(lines[0], 0), L"MAIN STREET");
    // Reading the line again by its id must give the same points as the search did.
    EXPECT_EQ(map.GetLine(lines[0].id).points, lines[0].points);
    EXPECT_TRUE(map.HasLines());
    EXPECT_TRUE(map.HasAreas());
    // Type 0x01 occurs nowhere in the tile, so `HasLines` turning false shows that it respects the
    // map's criteria and does not just look for line data.
    map.SetLineCriteria(Criteria_t(TypeFilter_t{0x01}, Criteria_t::Include));
    EXPECT_FALSE(map.HasLines());
    // An id that names no point throws; no empty point is returned.
    EXPECT_THROW(map.GetPoint(0x7FFF0001), MdbException_t);
}

TEST_F(MapTest, NearestPointsComeNearestFirstWithinTheCircleAndByTheBeginningOfTheirName)
{
    Map_t map(1, database_, "00004711");
    map.SelectLevelByBits(24);
    // The radius is in metres. The nearest searches below use this circle as their limit.
    map.SetSearchCircle(At(0, 0), 5000);
    // The number of slots is the most that can be returned. Slots left over have the id 0, so a
    // caller stops at the first of those.
    std::vector<Nearest_t> slots(4);
    ASSERT_TRUE(map.FindNearestPoints(At(0, 0), slots));
    EXPECT_EQ(map.GetPointLabel(map.GetPoint(slots[0].id), 0), L"HARBOUR INN");
    EXPECT_EQ(map.GetPointLabel(map.GetPoint(slots[1].id), 0), L"HOTEL NORD");
    // The inn is 0.01 degrees north and 0.01 degrees east, 1112 m each way, and 1112 times the
    // square root of 2 is about 1572. The hotel follows at 0.02 degrees, about 2224 m.
    EXPECT_NEAR(slots[0].distance, 1572, 20);
    EXPECT_EQ(slots[2].id, 0u) << "the inn on the hill lies 7.9 km away, beyond the circle";

    // The text is matched without regard to case, so "hot" finds "HOTEL NORD". The nearer inn is
    // passed over, and the hotel moves up to the first slot.
    ASSERT_TRUE(map.FindNearestPoints(At(0, 0), slots, L"hot"));
    EXPECT_EQ(map.GetPointLabel(map.GetPoint(slots[0].id), 0), L"HOTEL NORD");
    EXPECT_EQ(slots[1].id, 0u);
    EXPECT_FALSE(map.FindNearestPoints(At(0, 0), slots, L"motel"));

    // The centre lies 0.01 degrees south of the road at latitude -0.1, so the distance to the line
    // is about 1112 m, though its end points are much further away.
    map.SetSearchCircle(At(-0.11, 0), 5000);
    std::vector<Nearest_t> lines(2);
    ASSERT_TRUE(map.FindNearestLines(At(-0.11, 0), lines));
    EXPECT_NEAR(lines[0].distance, 1112, 15);
    EXPECT_EQ(lines[1].id, 0u);
}

TEST_F(MapTest, AnAreaIsFoundWhereItContainsTheCentre)
{
    Map_t map(1, database_, "00004711");
    map.SelectLevelByBits(24);
    const auto areas = map.SearchAreas(map.GetAreaSearchParameters());
    ASSERT_EQ(areas.size(), 1u);
    ASSERT_EQ(areas[0].points.size(), 4u);
    Area_t lake;
    // The lake spans 0.11 to 0.16 degrees both ways, so (0.12, 0.12) is inside it.
    ASSERT_TRUE(map.FindAreaAt(At(0.12, 0.12), lake));
    EXPECT_EQ(lake.type, 0x3C);
    EXPECT_EQ(map.GetAreaLabel(lake, 0), L"BLUE LAKE");
    // This point is 0.005 degrees south of the shore. Being close is not enough; the area must
    // contain the point.
    EXPECT_FALSE(map.FindAreaAt(At(0.105, 0.12), lake));
}

TEST_F(MapTest, ACopyOpensTheTileAgainWithTheSameStateAndTheSaverPutsTheStateBack)
{
    Map_t map(1, database_, "00004711");
    map.SelectLevelByBits(24);
    map.SetPointCriteria(Criteria_t(TypeFilter_t{0x2B}, Criteria_t::Include));
    const Map_t copy = map;
    // Each map has a work area of its own, so the copy can be searched or changed without moving
    // the state of the first.
    EXPECT_NE(&copy.GetWorkArea(), &map.GetWorkArea());
    EXPECT_EQ(copy.GetPointCriteria(), map.GetPointCriteria());
    EXPECT_EQ(copy.GetCurrentLevelBits(), 24);
    {
        // The saver changes the map itself, and the end of this block puts back everything it
        // changed. The block must therefore close before the checks that follow it.
        MapStateSaver_t saver(map);
        saver.SetLevel(16);
        saver.SetPointCriteria(Criteria_t(Criteria_t::Exclude));
        saver.SetBox(*MDB_empty_rect());
        EXPECT_EQ(map.GetCurrentLevelBits(), 18) << "a level without data of its own is not chosen";
    }
    EXPECT_EQ(map.GetCurrentLevelBits(), 24);
    // The copy was made before the saver and not touched since, so it serves as the record of the
    // earlier state.
    EXPECT_EQ(map.GetPointCriteria(), copy.GetPointCriteria());
    EXPECT_EQ(map.GetSearchBox(), copy.GetSearchBox());
}

/// The map of `tile` with one point more, labelled `label`, at (0.01, 0.01), written to a folder of its own.
Map_t OpenWithOnePoint(mapfixture::Tile_t tile, const char* label)
{
    Feature_t point;
    point.type = 0x2A;
    point.label = label;
    point.points = {{0.01, 0.01}};
    // The tile was taken by value, so the added point does not reach the caller's description.
    tile.features.push_back(point);
    const auto folder = support::MakeFolder() / "tile";
    mapfixture::WriteFiles(mapfixture::WriteTile(tile).files, folder);
    return Map_t(1, OpenFolderDatabase(win::FromSystemPath(folder.string())), tile.name);
}

/// That map, of a tile of the id and code page given, searched at its finest level within 5 km of (0, 0).
Map_t SearchOnePoint(std::uint32_t mapId, std::uint16_t codePage, const char* label)
{
    mapfixture::Tile_t tile;
    // The name is the id filled up to eight digits, so 4712 gives "00004712", the name under which
    // the tile is then opened.
    tile.name = fmt::format("{:08}", mapId);
    tile.mapId = mapId;
    tile.codePage = codePage;
    Map_t map = OpenWithOnePoint(tile, label);
    map.SelectLevelByBits(24);
    map.SetSearchCircle(At(0, 0), 5000);
    return map;
}

TEST(MapLabels, ALabelPastTheBasicPlaneComesWhole)
{
    // Code page 65001 is UTF-8. C3 89 is the accented E, and the four bytes F0 9F 9A B4 are
    // U+1F6B4, which takes two units where `wchar_t` has 16 bits. A conversion that cuts between
    // them would spoil the label.
    Map_t map = SearchOnePoint(4712, 65001, "CAF\xC3\x89 \xF0\x9F\x9A\xB4");
    std::vector<Nearest_t> slots(2);
    ASSERT_TRUE(map.FindNearestPoints(At(0, 0), slots));
    EXPECT_EQ(map.GetPointLabel(map.GetPoint(slots[0].id), 0), L"CAF\u00C9 \U0001F6B4");
}

TEST(MapLabels, ANameIsSearchedInTheMapsCodePageWhateverTheLocale)
{
    // The process's locale knows no letters beyond ASCII; the map's code page does.
    const std::string locale = std::setlocale(LC_ALL, nullptr);
    // The earlier locale name is held in a string because a later `setlocale` call may overwrite
    // the text behind the pointer it returned.
    std::setlocale(LC_ALL, "C");
    Map_t cafe = SearchOnePoint(4713, 1252, "CAF\xC9 \xC9VORA");
    std::vector<Nearest_t> slots(2);
    // In code page 1252 the small accented e is 0xE9 and the label holds the capital, 0xC9. A
    // match therefore needs upper-casing by the code page, which the "C" locale cannot do.
    EXPECT_TRUE(cafe.FindNearestPoints(At(0, 0), slots, L"Caf\u00E9"));
    EXPECT_TRUE(cafe.FindNearestPoints(At(0, 0), slots, L"\u00E9vora")) << "anywhere in the name";
    // A plain e does not stand for the accented one, and the second word differs as well.
    EXPECT_FALSE(cafe.FindNearestPoints(At(0, 0), slots, L"Cafe Lac"));

    // In a double-byte code page the trail byte of katakana DI (0x83 0x61) is no letter a to upper-case: the
    // name is not katakana A (0x83 0x41).
    Map_t di = SearchOnePoint(4714, 932, "\x83\x61");
    // U+30C2 is encoded as exactly the two bytes of the label. Upper-casing single bytes would
    // turn the trail byte 0x61 into 0x41 and so match U+30A2, which the next line rules out.
    EXPECT_TRUE(di.FindNearestPoints(At(0, 0), slots, L"\u30C2"));
    EXPECT_FALSE(di.FindNearestPoints(At(0, 0), slots, L"\u30A2"));
    // The locale belongs to the whole process, so it is put back for the tests that run after this
    // one.
    std::setlocale(LC_ALL, locale.c_str());
}

} // namespace
} // namespace mpl

namespace mpl {
namespace {

/// Main Street running north across High Street, whose two pieces meet it at (0.02, 0.05), on one subdivision a
/// level.
MapsDatabase_t Streets()
{
    mapfixture::Tile_t tile;
    tile.levels = {{24, 1, 1}, {18, 1, 1}};
    tile.roads.resize(2);
    tile.roads[0].labels = {"MAIN ST"};
    tile.roads[0].withNumbers = true;
    tile.roads[0].numbers = {1, 21, {2, 0}};
    tile.roads[1].labels = {"HIGH ST"};
    const auto add = [&](std::uint32_t type, std::vector<mapfixture::Degrees_t> points, int road) {
        Feature_t line;
        line.kind = Kind_t::Line;
        line.type = type;
        line.points = std::move(points);
        // Index into `tile.roads`: several lines may belong to one road, as the two pieces of High
        // Street do.
        line.road = road;
        tile.features.push_back(line);
    };
    // Main Street has the crossing as a middle point, while each piece of High Street has it as an
    // end point. All three lines must contain exactly (0.02, 0.05), since that shared point is the
    // intersection the tests look for.
    add(0x06, {{-0.1, 0.05}, {0.02, 0.05}, {0.1, 0.05}}, 0);
    add(0x05, {{0.02, -0.15}, {0.02, 0.05}}, 1);
    add(0x05, {{0.02, 0.05}, {0.02, 0.15}}, 1);
    auto database = std::make_shared<MemoryMapsDatabase_t>(false);
    for (const auto& [name, bytes] : mapfixture::WriteTile(tile).files)
        database->Add(name, bytes);
    return MapsDatabase_t(database);
}

TEST(MapRoads, TheNearestIntersectionListsTheRoadsThatMeetThere)
{
    Map_t map(1, Streets(), "12345678");
    map.SelectLevelByBits(24);
    Intersection_t crossing;
    ASSERT_TRUE(map.FindNearestIntersection(At(0.021, 0.049), crossing));
    // A tolerance of 256 semicircles is one coordinate step at 24 bits, 2 to the power 32 - 24, or
    // about 2.4 m.
    EXPECT_NEAR(crossing.position.lat, ToSemicircles(0.02), 256);
    EXPECT_NEAR(crossing.position.lon, ToSemicircles(0.05), 256);
    // The search starts 0.001 degrees off in both directions, about 111 m each, which makes 157 m
    // along the diagonal.
    EXPECT_NEAR(crossing.distance, 157, 10);
    // Lines are counted, not names: two pieces of High Street, type 5, come before Main Street,
    // type 6.
    ASSERT_EQ(crossing.roads.size(), 3u);
    EXPECT_EQ(crossing.roads[0].type, 5);
    EXPECT_EQ(crossing.roads[2].type, 6);

    // Both streets have other types than 0x01, so the same search from the same place now finds no
    // crossing.
    map.SetLineCriteria(Criteria_t(TypeFilter_t{0x01}, Criteria_t::Include));
    EXPECT_FALSE(map.FindNearestIntersection(At(0.021, 0.049), crossing)) << "no road of the criteria meets";
}

TEST(MapRoads, ThePositionOnTheNearestRoadComesWithItsLineAndRoad)
{
    Map_t map(1, Streets(), "12345678");
    map.SelectLevelByBits(24);
    RoadPosition_t onRoad;
    // The start is 0.001 degrees east of Main Street, which runs along longitude 0.05. The nearest
    // position therefore keeps the latitude and lies 111 m to the west, between two points of the
    // line and not on one of them.
    ASSERT_TRUE(map.GetRoadPosition(At(-0.05, 0.051), onRoad));
    EXPECT_NEAR(onRoad.position.lon, ToSemicircles(0.05), 256);
    EXPECT_NEAR(onRoad.position.lat, ToSemicircles(-0.05), 256);
    EXPECT_NEAR(onRoad.distance, 111, 10);
    EXPECT_EQ(map.GetLine(onRoad.lineId).type, 0x06);
    // The line belongs to a road of the tile, so its road offset must be present along with the
    // line id.
    EXPECT_NE(onRoad.roadOffset, MDB_none);
}

} // namespace
} // namespace mpl

namespace mpl {
namespace {

TEST(MapValues, SpotHeightsSoundingsAndContoursGiveTheirNumbersInMetres)
{
    mapfixture::Tile_t tile;
    tile.levels = {{24, 1, 1}, {18, 1, 1}};
    // Labels are plain text here; the numbers checked below are read out of them.
    const auto add = [&](Kind_t kind, std::uint32_t type, std::string label, std::vector<mapfixture::Degrees_t> at) {
        Feature_t feature;
        feature.kind = kind;
        feature.type = type;
        feature.label = std::move(label);
        feature.points = std::move(at);
        tile.features.push_back(feature);
    };
    // The type decides what a label means: 0x63 is a height and 0x62 a depth, while the inn has no
    // number at all. The two contour lines follow the same split, 0x21 for height and 0x24 for
    // depth.
    add(Kind_t::Point, 0x63, "1000", {{0.01, 0.01}});
    add(Kind_t::Point, 0x62, "30", {{0.02, 0.01}});
    add(Kind_t::Point, 0x2A, "INN", {{0.03, 0.01}});
    add(Kind_t::Line, 0x21, "500", {{0.05, -0.1}, {0.05, 0.1}});
    add(Kind_t::Line, 0x24, "60", {{0.06, -0.1}, {0.06, 0.1}});
    auto database = std::make_shared<MemoryMapsDatabase_t>(false);
    for (const auto& [name, bytes] : mapfixture::WriteTile(tile).files)
        database->Add(name, bytes);
    Map_t map(1, MapsDatabase_t(database), "12345678");
    map.SelectLevelByBits(24);

    // Keyed by type, which works because each type occurs once; a second point of the same type
    // would replace the first and lower the count.
    std::map<std::uint16_t, Point_t> points;
    for (const auto& point : map.SearchPoints(map.GetPointSearchParameters()))
        points[point.type] = point;
    ASSERT_EQ(points.size(), 3u);
    // Label numbers count as feet of 0.3048 m: 1000 gives 304.8, and likewise 30 gives 9.144, 500
    // gives 152.4 and 60 gives 18.288.
    EXPECT_DOUBLE_EQ(*map.GetPointElevation(points[0x63]), 304.8);
    // A height gives no depth, so a caller may ask for both and use whichever is set.
    EXPECT_FALSE(map.GetPointDepth(points[0x63]));
    EXPECT_DOUBLE_EQ(*map.GetPointDepth(points[0x62]), 9.144);
    EXPECT_FALSE(map.GetPointElevation(points[0x2A]));

    std::map<std::uint16_t, Line_t> lines;
    for (const auto& line : map.SearchLines(map.GetLineSearchParameters()))
        lines[line.type] = line;
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_DOUBLE_EQ(*map.GetLineElevation(lines[0x21]), 152.4);
    EXPECT_FALSE(map.GetLineDepth(lines[0x21]));
    EXPECT_DOUBLE_EQ(*map.GetLineDepth(lines[0x24]), 18.288);

    // Made by hand and not found in the tile: such a point carries its value and unit in its own
    // fields, with no label to read.
    Point_t marine;
    marine.valueKind = 2;
    marine.valueCode = MdbUnitsConverter::Fathoms;
    marine.value = 3;
    // A fathom is 1.8288 m, so 3 of them give 5.4864.
    EXPECT_DOUBLE_EQ(*map.GetPointDepth(marine), 5.4864) << "a marine depth in its own unit";
}

} // namespace
} // namespace mpl

namespace mpl {
namespace {

TEST(MapAddresses, TheCountryOfTheMapSaysWhetherTheStreetOrTheNumberComesFirst)
{
    // The second German entry has mixed case, the country's own name for itself and a trailing
    // space, and must still be recognised. The number comes first for the United States and also
    // when no country is known.
    const struct {
        const char* country;
        const wchar_t* written;
    } cases[] = {
        {"GERMANY", L"HAUPTSTRASSE 12"},
        {"Deutschland ", L"HAUPTSTRASSE 12"},
        {"UNITED STATES", L"12 HAUPTSTRASSE"},
        {nullptr, L"12 HAUPTSTRASSE"}, // a map without countries
    };
    for (const auto& c : cases) {
        mapfixture::Tile_t tile;
        tile.name = "00000042";
        tile.mapId = 42;
        // Without an entry the country list stays empty, which covers the fallback order.
        if (c.country)
            tile.countries.push_back({c.country});
        // The point itself plays no part here; the helper is used because it writes and opens the
        // tile in one step.
        Map_t map = OpenWithOnePoint(tile, "INN");
        EXPECT_EQ(map.FormatAddress(12, 2, L"HAUPTSTRASSE"), c.written) << (c.country ? c.country : "none");
        // An empty street must leave no space behind the number, whichever order the country uses.
        EXPECT_EQ(map.FormatAddress(7, 0, L""), L"7") << "a number without a street";
    }
}

} // namespace
} // namespace mpl
