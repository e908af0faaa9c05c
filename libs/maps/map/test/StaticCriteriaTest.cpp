/*
 * Checks the ready-made selections of map object types: that each accessor tested returns one
 * shared object, that they accept the right pairs of type and subtype, and that the chart area
 * classes keep their order.
 */
#include "map/StaticCriteria.h"

#include <gtest/gtest.h>

namespace map {
namespace {

// Addresses are compared, not contents, so a copy made for each call would fail. The count after
// the second build shows that building again adds nothing.
TEST(StaticCriteria, AreBuiltOnceAndShared)
{
    BuildStaticCriteria();
    EXPECT_EQ(&RoadCriteria(), &RoadCriteria());
    EXPECT_EQ(&ChartAreaClasses(), &ChartAreaClasses());
    BuildStaticCriteria();
    EXPECT_EQ(RoadCriteria().Count(), 20u);
}

TEST(StaticCriteria, SelectTheTypesOfTheirTable)
{
    struct Case_t {
        const mpl::Criteria_t& criteria;
        std::uint32_t type;
        std::uint32_t subtype;
        bool accepted;
    };
    // Several cases sit on both sides of a limit: roads take 72/11 but not 72/12.
    const Case_t cases[] = {
        {ExtendedTypesOnlyCriteria(), 316, 0, true},
        {ExtendedTypesOnlyCriteria(), 0, 0, false},
        {ExtendedTypesOnlyCriteria(), 315, 7, false},
        {ServicePointCriteria(), 47, 4, true},
        {ServicePointCriteria(), 47, 3, false},
        {ServicePointCriteria(), 272, 4, true},
        {ServicePointCriteria(), 43, 9, false},
        {ServicePointCriteria(), 47, 4, true},
        {RoadCriteria(), 72, 11, true},
        {RoadCriteria(), 72, 12, false},
        {RoadCriteria(), 20, 0, false},
        {DepthPointCriteria(), 259, 1, false},
        {DepthPointCriteria(), 259, 3, true},
        {Type29ACriteria(), 29, 6, true},
        {Type29ACriteria(), 29, 4, false},
        {Type29BCriteria(), 29, 8, true},
        {WindowQueryCriteria(), 65, 1, false},
        {WindowQueryCriteria(), 71, 7, true},
        {AreaClass142Criteria(), 142, 8, false},
        {AreaClass142Criteria(), 137, 11, true},
        {ChartFrameCriteria(), 134, 21, true},
        {ChartFrameCriteria(), 134, 20, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.criteria.Accepts(c.type, c.subtype), c.accepted) << c.type << "/" << c.subtype;
    // The counts notice an entry lost or added that none of the cases above touches.
    EXPECT_EQ(WindowQueryCriteria().Count(), 89u);
    EXPECT_EQ(FullLayerCriteria().Count(), 57u);
    EXPECT_EQ(ReducedLayerCriteria().Count(), 29u);
    EXPECT_EQ(ExtendedTypesOnlyCriteria().Count(), 316u);
}

TEST(StaticCriteria, ChartAreaClassesRunFromBedsToBerths)
{
    const auto& classes = ChartAreaClasses();
    // Ends the test on another size, since front, back and the fixed indices below need their
    // elements to exist.
    ASSERT_EQ(classes.size(), 15u);
    EXPECT_TRUE(classes.front().Accepts(129, 4));
    EXPECT_FALSE(classes.front().Accepts(129, 5));
    EXPECT_TRUE(classes.back().Accepts(129, 5));
    EXPECT_EQ(classes[1], AreaClass131Criteria());
    EXPECT_EQ(classes[12], AreaClass134Criteria());
}

} // namespace
} // namespace map
