/*
 * Tests the R-tree on its own, then the spatial index that finds map items by their boxes. The
 * tree tests fix what a caller can observe: when a node splits, the order in which a search meets
 * the entries, and what Search and Remove return. The index tests keep the items in a std::map and
 * hand its iterators to the index, which asks Rule_t for each item's box. The results of Find are
 * then compared with a plain scan by Overlaps, or counted for an item that crosses the 180 degree
 * meridian.
 */
#include "mat/SpatialIndex.h"

#include "geo/Semicircles.h"
#include "glo/Exception.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <vector>

namespace mat {
namespace {

using Tree_t = RTree_t<int>;

// Search returns how often it called the callback, and returning true lets it go on, so the result
// is the number of entries that overlap the box.
int Count(const Tree_t& tree, std::int32_t minX, std::int32_t minY, std::int32_t maxX, std::int32_t maxY)
{
    const std::int32_t min[2] = {minX, minY};
    const std::int32_t max[2] = {maxX, maxY};
    return tree.Search(
        min, max, [](const int&, void*) { return true; }, nullptr);
}

void Insert(Tree_t& tree, int data, std::int32_t x, std::int32_t y)
{
    const std::int32_t point[2] = {x, y};
    tree.Insert(point, point, data);
}

TEST(RTreeTest, SplitsTheNinthEntryIntoTwoLeavesUnderANewRoot)
{
    Tree_t tree;
    EXPECT_EQ(Count(tree, -1000, -1000, 1000, 1000), 0);
    for (int i = 0; i < 8; ++i)
        Insert(tree, i, i * 10, i * 10);
    EXPECT_EQ(tree.GetHeight(), 0);
    // Eight entries still fit in a single leaf at height 0. The query box ends exactly on the
    // first and the last point, and both count.
    Insert(tree, 8, 80, 80);
    EXPECT_EQ(tree.GetHeight(), 1);
    EXPECT_EQ(Count(tree, 0, 0, 80, 80), 9);
}

TEST(RTreeTest, EdgesTouchingCountAsOverlapAStopCountsItsCallAndNoCallbackCountsNothing)
{
    Tree_t tree;
    const std::int32_t min[2] = {0, 0};
    const std::int32_t max[2] = {10, 10};
    tree.Insert(min, max, 1);
    tree.Insert(min, max, 2);
    EXPECT_EQ(Count(tree, 10, 10, 20, 20), 2);
    EXPECT_EQ(Count(tree, 11, 0, 20, 20), 0);
    EXPECT_EQ(tree.Search(
                  min, max, [](const int&, void*) { return false; }, nullptr),
              1);
    EXPECT_EQ(tree.Search(min, max, nullptr, nullptr), 0) << "without a callback nothing is called, so nothing counts";
}

TEST(RTreeTest, ASplitSeedsWithTheLastPairOfEqualWasteAndFillsTheFirstGroupFirst)
{
    // Every pair of nine equal points wastes nothing: the last pair (7, 8) seeds the two groups, the others go to
    // the first group in order until it holds five, and the rest to the second.
    Tree_t tree;
    for (int i = 0; i < 9; ++i)
        Insert(tree, i, 5, 5);
    std::vector<int> order;
    const std::int32_t min[2] = {0, 0};
    const std::int32_t max[2] = {10, 10};
    tree.Search(
        min, max,
        [](const int& data, void* context) {
            // The lambda captures nothing, so the vector reaches it through the context pointer.
            static_cast<std::vector<int>*>(context)->push_back(data);
            return true;
        },
        &order);
    // Within a group the entries keep their old order, so seed 7 comes after 0 to 3 rather than
    // before them.
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 7, 4, 5, 6, 8}));
}

TEST(RTreeTest, RemovalReinsertsUnderfullLeavesAndReportsAMissingEntry)
{
    Tree_t tree;
    for (int i = 0; i < 40; ++i)
        Insert(tree, i, i * 7 % 50, i * 13 % 50);
    const std::int32_t point[2] = {0, 0};
    // False means that the entry was found and removed, true that it was not there, so the same
    // call gives first one and then the other.
    EXPECT_FALSE(tree.Remove(point, point, 0));
    EXPECT_TRUE(tree.Remove(point, point, 0));
    for (int i = 1; i < 40; ++i) {
        const std::int32_t at[2] = {i * 7 % 50, i * 13 % 50};
        EXPECT_FALSE(tree.Remove(at, at, i)) << i;
    }
    EXPECT_EQ(tree.GetHeight(), 0);
    EXPECT_EQ(Count(tree, -100, -100, 100, 100), 0);
}

// A box in semicircles. An east smaller than the west means that it crosses the 180 degree
// meridian.
struct Item_t {
    std::int32_t north;
    std::int32_t east;
    std::int32_t south;
    std::int32_t west;
};
using Items_t = std::map<int, Item_t>;

struct Rule_t {
    IndexBox_t operator()(Items_t::iterator item) const
    {
        return {item->second.north, item->second.east, item->second.south, item->second.west};
    }
};

// The reference answer that the index must match. Edges that touch count as overlap, in latitude
// and longitude alike.
bool Overlaps(const Item_t& item, const geo::Box_t& box)
{
    const auto latitudes = item.south <= box.GetNorth() && box.GetSouth() <= item.north;
    const auto within = [](std::int32_t west, std::int32_t east, std::int32_t a, std::int32_t b) {
        // Both ranges eastward and possibly across the meridian; split them as the index does.
        std::vector<std::pair<std::int64_t, std::int64_t>> first;
        std::vector<std::pair<std::int64_t, std::int64_t>> second;
        const auto split = [](std::int32_t w, std::int32_t e, auto& out) {
            // A range such as 178 to -178 degrees runs past the largest integer, so it becomes
            // two: 178 to the maximum, and the minimum to -178.
            if (e >= w)
                out.push_back({w, e});
            else {
                out.push_back({w, INT32_MAX});
                out.push_back({INT32_MIN, e});
            }
        };
        split(west, east, first);
        split(a, b, second);
        for (const auto& [w1, e1] : first)
            for (const auto& [w2, e2] : second)
                if (w1 <= e2 && w2 <= e1)
                    return true;
        return false;
    };
    return latitudes && within(item.west, item.east, box.GetWest(), box.GetEast());
}

TEST(SpatialIndexTest, AgreesWithAScanAfterRandomInsertsAndRemovals)
{
    std::mt19937 random{28};
    // In semicircles 2^30 is 90 degrees. Souths are halved below to at most 45 degrees, so adding
    // a height of up to 2^24, about 1.4 degrees, can neither overflow nor pass a pole.
    std::uniform_int_distribution<std::int32_t> latitude{-(1 << 30), 1 << 30};
    std::uniform_int_distribution<std::int32_t> longitude{INT32_MIN, INT32_MAX};
    std::uniform_int_distribution<std::int32_t> size{0, 1 << 24};
    Items_t items;
    SpatialIndex_t<Items_t::iterator, Rule_t> index;
    for (int i = 0; i < 4000; ++i) {
        if (!items.empty() && random() % 3 == 0) {
            auto victim = items.begin();
            std::advance(victim, random() % items.size());
            // The index must let go first: Rule_t reads the box through the iterator, which erase
            // makes invalid.
            index.Remove(victim);
            items.erase(victim);
            continue;
        }
        const std::int32_t south = latitude(random) / 2;
        const std::int32_t west = longitude(random);
        // The east edge is added as unsigned, because a signed sum could overflow. It wraps
        // instead: a west at the maximum plus 1 gives the minimum, a box across the meridian.
        const Item_t item{south + size(random),
                          static_cast<std::int32_t>(static_cast<std::uint32_t>(west) + size(random)), south, west};
        index.Insert(items.emplace(i, item).first);
    }
    const std::int32_t degree = static_cast<std::int32_t>(geo::SemicirclesPerDegree);
    std::vector<geo::Box_t> boxes{
        geo::Box_t{{20 * degree, 179 * degree}, {-20 * degree, -179 * degree}},
        geo::Box_t{{60 * degree, 30 * degree}, {-10 * degree, -50 * degree}},
    };
    // A box from west 179 to east -179 degrees, across the meridian.
    boxes.push_back(geo::Box_t{{40 * degree, -179 * degree}, {-40 * degree, 179 * degree}});
    for (const geo::Box_t& box : boxes) {
        std::vector<int> found;
        for (const auto& item : index.Find(box))
            found.push_back(item->first);
        std::sort(found.begin(), found.end());
        // Find may return an item across the meridian twice, while the scan lists each key once
        // and in ascending order.
        found.erase(std::unique(found.begin(), found.end()), found.end());
        std::vector<int> expected;
        for (const auto& [key, item] : items)
            if (Overlaps(item, box))
                expected.push_back(key);
        EXPECT_EQ(found, expected);
    }
}

TEST(SpatialIndexTest, AnItemAcrossTheMeridianIsFoundOncePerEntry)
{
    Items_t items;
    SpatialIndex_t<Items_t::iterator, Rule_t> index;
    const std::int32_t degree = static_cast<std::int32_t>(geo::SemicirclesPerDegree);
    index.Insert(items.emplace(1, Item_t{degree, -178 * degree, -degree, 178 * degree}).first);
    const geo::Box_t acrossMeridian{{2 * degree, -179 * degree}, {-2 * degree, 179 * degree}};
    // Item and box both cross the meridian, and the item is found once on either side of it. The
    // single Remove below must take out both entries.
    EXPECT_EQ(index.Find(acrossMeridian).size(), 2u);
    index.Remove(items.begin());
    EXPECT_TRUE(index.Find(acrossMeridian).empty());
    EXPECT_THROW(index.Find(geo::Box_t{}), glo::OutOfRange_t);
}

} // namespace
} // namespace mat
