/*
 * Checks how the features found round a point are sorted into lists and then joined into one. The
 * test builds a small tile of two crossing roads and their surroundings, opens it as a map, runs a
 * nearest search at the crossing and hands the search to FeatureCandidates_t. It then reads the
 * separate lists, the joined list with its order, names and symbols, and at last the rule that
 * decides which line classes an intersection replaces.
 */
#include "map/FeatureCandidates.h"

#include "RoadTiles.h"

#include "map/Symbols.h"
#include "mdb/testing/Tile.h"
#include "mpl/MapsDatabase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ranges>

namespace map {
namespace {

using mapfixture::Kind_t;

geo::Position_t At(double latitude, double longitude)
{
    return {mapfixture::ToSemicircles(latitude), mapfixture::ToSemicircles(longitude)};
}

/// Roads X and Y crossing at (0.02, 0.05), with an alley (a road of the class that intersections keep) and a brook
/// beside the crossing, a spring near it and a lake round it all.
mapfixture::Tile_t Crossing()
{
    mapfixture::Tile_t tile = testing::CrossingTile(41);
    const auto add = [&](Kind_t kind, std::uint32_t type, std::string label,
                         std::vector<mapfixture::Degrees_t> points) {
        tile.features.push_back(testing::Feature(kind, type, std::move(label), std::move(points)));
    };
    add(Kind_t::Line, 0x07, "BACK ALLEY", {{0.0201, 0.04}, {0.0201, 0.06}});
    add(Kind_t::Line, 0x18, "BROOK", {{0.0199, 0.04}, {0.0199, 0.06}});
    add(Kind_t::Area, 0x3C, "BIG LAKE", {{-0.1, -0.1}, {-0.1, 0.2}, {0.2, 0.2}, {0.2, -0.1}});
    // Just north of the crossing.
    add(Kind_t::Point, 0x2E, "KIOSK", {{0.0201, 0.05}});
    return tile;
}

TEST(FeatureCandidatesTest, AnIntersectionTakesThePlaceOfItsRoadsAndEveryListKeepsItsOrder)
{
    NearestSearch_t search{At(0.02, 0.05), 20000, {NearestMap_t{testing::OpenTile(Crossing())}}, 24};
    const FeatureCandidates_t candidates{search, mpl::Criteria_t{mpl::Criteria_t::Exclude}};

    ASSERT_TRUE(candidates.GetIntersection().IsPresent());
    std::vector<std::wstring> lines;
    for (const auto& line : candidates.GetLines())
        lines.push_back(line.name);
    // Sorted here because the names are checked, not the order in which the lines were found.
    std::ranges::sort(lines);
    EXPECT_EQ(lines, (std::vector<std::wstring>{L"Back Alley", L"Brook"})) << "roads X and Y are the intersection";
    ASSERT_EQ(candidates.GetPoints().size(), 1u);
    EXPECT_TRUE(candidates.GetFixedPoints().empty());
    ASSERT_EQ(candidates.GetAreas().size(), 1u);

    const auto features = candidates.GetFeatures();
    // One point, one intersection, two lines and one area make five. The points come first and the
    // areas last, so the kiosk is at the front and the lake at the back.
    ASSERT_EQ(features.size(), candidates.Count());
    EXPECT_EQ(features.size(), 5u);
    EXPECT_EQ(features.front().kind, FeatureKind_t::Point);
    EXPECT_EQ(features[1].kind, FeatureKind_t::Intersection);
    EXPECT_EQ(features[1].name, L"X and Y");
    // The kiosk shows the symbol that the map draws for it; nothing else has one.
    const auto& symbols = ImageList_t::Instance();
    const auto kiosk = symbols.GetSymbolIndex(0x2E, 0);
    // Index 0 would mean that no symbol was found, and the comparisons below would then prove
    // nothing.
    ASSERT_NE(kiosk, 0u);
    EXPECT_EQ(features.front().imageList, &symbols.GetSymbols());
    EXPECT_EQ(features.front().imageIndex, static_cast<int>(kiosk));
    EXPECT_EQ(&symbols.GetSymbols().GetItem(kiosk)->GetBitmap(), symbols.GetImage(kiosk));
    EXPECT_TRUE(std::ranges::none_of(features | std::views::drop(1),
                                     [](const NrstFeature_t& feature) { return feature.imageList != nullptr; }));
    EXPECT_EQ(features.back().kind, FeatureKind_t::Area);
    EXPECT_EQ(features.back().name, L"Big Lake");
    ASSERT_TRUE(features.back().shape.IsPresent());
    // The ring has the four corners it was stored with; the first is not repeated at the end.
    EXPECT_EQ(features.back().shape->front().size(), 4u);

    // Class 7 is that of the alley above, which is why the alley stays among the lines beside the
    // intersection.
    for (const auto& [lineClass, named] : std::vector<std::pair<int, bool>>{
             {0, false}, {1, true}, {3, true}, {6, true}, {7, false}, {11, true}, {12, false}, {45, false}})
        EXPECT_EQ(FeatureCandidates_t::IsNamedByIntersection(lineClass), named) << lineClass;
}

} // namespace
} // namespace map
