/*
 * Tests how type filters combine and how the search catalog's tree answers queries. The criteria
 * tests merge filters of equal and opposite modes and look at the subtype bits that remain. The
 * catalog tests walk from the root groups to their leaves, as a caller building a list would, and
 * then probe single keys and types whose numbers are fixed by the map data.
 */
#include "mpl/Criteria.h"
#include "mpl/Layout.h"
#include "mpl/SearchParameters.h"

#include "glo/Exception.h"

#include <gtest/gtest.h>

#include <array>
#include <set>

namespace mpl {
namespace {

TEST(Criteria, MergeWidensWithTheSameModeAndTakesAwayWithTheOther)
{
    Criteria_t shown(TypeFilter_t::OfSubtype(0x2A, 1), Criteria_t::Exclude);
    shown.Merge(Criteria_t(TypeFilter_t::OfSubtype(0x2A, 3), Criteria_t::Exclude));
    // Subtype n is bit n of the mask, so subtypes 1 and 3 give 0b0010 | 0b1000 = 0b1010.
    EXPECT_EQ(shown.Entries().at(0x2A), 0b1010u);

    const std::array<std::uint8_t, 2> subtypes{1, 5};
    // The modes differ, so bits 1 and 5 are cleared from 0b1010, which leaves only bit 3.
    const auto result = shown.Merge(Criteria_t(TypeFilter_t::OfSubtypes(0x2A, subtypes), Criteria_t::Include));
    EXPECT_EQ(result.Entries().at(0x2A), 0b1000u) << "subtype 1 taken away, 5 was never there";
    // A filter built from a type alone stands for its whole range of subtypes, so it clears the
    // last bit too.
    shown.Merge(Criteria_t(TypeFilter_t{0x2A}, Criteria_t::Include));
    EXPECT_TRUE(shown.IsEmpty()) << "a type left without subtypes leaves the list";

    // Both ends belong to the range: types 3, 4 and 5.
    const Criteria_t range(3, 5, Criteria_t::Include);
    EXPECT_EQ(range.Count(), 3u);
    EXPECT_EQ(range.GetFirstFilter().type, 3u);
    EXPECT_FALSE(range.Accepts(6, 0));
    EXPECT_THROW(Criteria_t{}.GetFirstFilter(), glo::Assert_t);
}

TEST(Criteria, TheDefaultLeavesOutTheFourTypesOfNoInterest)
{
    const auto& criteria = DefaultFeatureCriteria();
    EXPECT_EQ(criteria.GetMode(), Criteria_t::Exclude);
    for (const std::uint32_t type : {256u, 313u, 314u})
        EXPECT_FALSE(criteria.Accepts(type, 7)) << type;
    // Type 264 is left out only in part: subtype 1 is hidden while subtype 2 still shows.
    EXPECT_FALSE(criteria.Accepts(264, 1));
    EXPECT_TRUE(criteria.Accepts(264, 2));
    EXPECT_TRUE(criteria.Accepts(0x2A, 0));
}

TEST(SearchCatalog, EveryEntryHasCriteriaAsTheDisplaySettingsAskForThem)
{
    const MdbSearchParameters_t catalog;
    SearchEntries_t groups, leaves;
    catalog.GetRootItemResult(groups, leaves);
    ASSERT_FALSE(groups.empty());
    EXPECT_TRUE(leaves.empty());
    std::set<std::uint32_t> kinds;
    for (const auto& group : groups) {
        kinds.insert(group.kind);
        // Keys tell the two levels apart: groups go up to 270 and leaves start above it.
        EXPECT_LE(group.key, 270) << group.key;
        EXPECT_FALSE(group.name.empty());
        const auto key = static_cast<std::uint32_t>(group.key);
        // A group asked for itself must give the types of its items too, or choosing the whole
        // group would find nothing.
        EXPECT_FALSE(catalog.GetCriteria(key, key).IsEmpty()) << key;
        SearchEntries_t subgroups, children;
        catalog.GetItemResult(key, subgroups, children);
        ASSERT_FALSE(children.empty()) << key;
        for (const auto& child : children) {
            EXPECT_GT(child.key, 270);
            EXPECT_EQ(child.kind, group.kind);
            const auto criteria = catalog.GetCriteria(key, static_cast<std::uint32_t>(child.key));
            EXPECT_EQ(criteria.GetMode(), Criteria_t::Include);
            EXPECT_FALSE(criteria.IsEmpty()) << child.key;
        }
    }
    EXPECT_EQ(kinds, (std::set<std::uint32_t>{layout::CatalogPoints, layout::CatalogLines, layout::CatalogAreas}));
}

TEST(SearchCatalog, HoldsTheDepthAndPhotoPointsAndTheGroupOfAllTypes)
{
    const MdbSearchParameters_t catalog;
    SearchEntries_t groups, leaves;
    catalog.GetItemResult(layout::MarinePointsGroup, groups, leaves);
    const auto named = [&](std::int32_t key) {
        for (const auto& entry : leaves)
            if (entry.key == key)
                return entry.name;
        return std::wstring{};
    };
    EXPECT_EQ(named(326), L"Depth");
    EXPECT_EQ(named(379), L"Photo Point");
    EXPECT_TRUE(catalog.GetCriteria(226, 326).Accepts(98, 0));
    EXPECT_TRUE(catalog.GetCriteria(226, 226).Accepts(layout::PhotoPointType, 0));
    // Leaf 326 lies below group 226, so asking for it through group 201 fails the ancestry check.
    EXPECT_TRUE(catalog.GetCriteria(201, 326).IsEmpty()) << "a key outside the group has nothing";

    // For the all-types group the second key is not looked up, so one that the catalog lacks does
    // no harm here.
    const auto all = catalog.GetCriteria(207, 12345);
    EXPECT_EQ(all.Count(), 315u);
    // Subtype 31 is the highest bit of a 32-bit mask.
    EXPECT_TRUE(all.Accepts(1, 0) && all.Accepts(315, 31));
    EXPECT_FALSE(all.Accepts(316, 0));

    EXPECT_EQ(catalog.GetTypeDescription(layout::CatalogPoints, 98, 0), L"Depth");
    EXPECT_EQ(catalog.GetTypeDescription(layout::CatalogLines, 73, 4), L"Depth Contours");
    EXPECT_EQ(catalog.GetTypeDescription(layout::CatalogLines, 0x7F, 0), L"");
    EXPECT_THROW(catalog.GetItemResult(9999, groups, leaves), glo::Assert_t);
}

} // namespace
} // namespace mpl
