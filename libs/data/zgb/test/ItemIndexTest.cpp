#include "zgb/ItemIndex.h"

#include "zgb/Database.h"

#include "geo/Semicircles.h"
#include "glo/Exception.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace zgb {
namespace {

using Items_t = std::map<int, mat::IndexBox_t>;

struct Rule_t {
    mat::IndexBox_t operator()(Items_t::iterator item) const { return item->second; }
};

using Index_t = ItemIndex_t<Items_t::iterator, Rule_t>;

constexpr std::int32_t Degree = static_cast<std::int32_t>(geo::SemicirclesPerDegree);

/// Eastward longitude ranges, the one across the meridian cut in two at the ends of the coordinates.
std::vector<std::pair<std::int32_t, std::int32_t>> Ranges(std::int32_t west, std::int32_t east, std::int32_t low)
{
    if (east >= west)
        return {{west, east}};
    return {{west, INT32_MAX}, {low, east}};
}

/// How often a search of the box should name the item: once for each of its entries that each half of the box
/// meets. The box's eastern half starts one semicircle east of -180 degrees.
int Expected(const mat::IndexBox_t& item, const geo::Box_t& box)
{
    if (item.south > box.GetNorth() || box.GetSouth() > item.north)
        return 0;
    int count = 0;
    for (const auto& [w1, e1] : Ranges(item.west, item.east, INT32_MIN))
        for (const auto& [w2, e2] : Ranges(box.GetWest(), box.GetEast(), INT32_MIN + 1))
            if (w1 <= e2 && w2 <= e1)
                ++count;
    return count;
}

void ExpectAgreement(Index_t& index, Items_t& items, const geo::Box_t& box)
{
    std::map<int, int> found;
    for (const auto& item : index.Find(box))
        ++found[item->first];
    std::map<int, int> expected;
    for (const auto& [key, item] : items)
        if (const int count = Expected(item, box))
            expected[key] = count;
    EXPECT_EQ(found, expected);
}

TEST(ItemIndexTest, AgreesWithAScanWhateverWasPackedRemovedOrLeftWaiting)
{
    std::mt19937 random{56};
    std::uniform_int_distribution<std::int32_t> latitude{-(1 << 29), 1 << 29};
    std::uniform_int_distribution<std::int32_t> longitude{INT32_MIN, INT32_MAX};
    std::uniform_int_distribution<std::int32_t> size{0, 1 << 25};
    const std::vector<geo::Box_t> boxes{
        geo::Box_t{{20 * Degree, -179 * Degree}, {-20 * Degree, 179 * Degree}},
        geo::Box_t{{60 * Degree, 30 * Degree}, {-10 * Degree, -50 * Degree}},
        geo::Box_t{{2 * Degree, 2 * Degree}, {0, 0}},
        geo::Box_t::World(),
    };
    Items_t items;
    Index_t index;
    int next = 0;
    // Bursts of inserts and removals between searches, so that the searches meet waiting entries, marks of
    // removed ones and trees packed at every size; the burst that removes most empties the index now and then.
    for (int round = 0; round < 60; ++round) {
        const int inserts = static_cast<int>(random() % 400);
        const int removals = static_cast<int>(random() % 300);
        for (int i = 0; i < inserts; ++i) {
            const std::int32_t south = latitude(random);
            const std::int32_t west = longitude(random);
            const std::int32_t extent = random() % 2 ? size(random) : 0;
            const mat::IndexBox_t box{
                south + extent, static_cast<std::int32_t>(static_cast<std::uint32_t>(west) + extent), south, west};
            index.Insert(items.emplace(next++, box).first);
        }
        for (int i = 0; i < removals && !items.empty(); ++i) {
            auto victim = items.begin();
            std::advance(victim, random() % items.size());
            index.Remove(victim);
            items.erase(victim);
        }
        if (round % 3 == 0)
            index.Settle();
        for (const geo::Box_t& box : boxes)
            ExpectAgreement(index, items, box);
        ASSERT_FALSE(HasFailure()) << "round " << round;
    }
}

TEST(ItemIndexTest, RemovalGoesByTheBoxTheItemHasNow)
{
    Items_t items;
    Index_t index;
    for (int i = 0; i < 100; ++i)
        index.Insert(
            items.emplace(i, mat::IndexBox_t{i * Degree / 10, i * Degree / 10, i * Degree / 10, i * Degree / 10})
                .first);
    // A box across the meridian has an entry on each side; both go.
    const auto across = items.emplace(100, mat::IndexBox_t{Degree, -179 * Degree, -Degree, 179 * Degree}).first;
    index.Insert(across);
    index.Settle();
    EXPECT_EQ(index.GetPendingCount(), 0u);
    const geo::Box_t meridian{{2 * Degree, -178 * Degree}, {-2 * Degree, 178 * Degree}};
    EXPECT_EQ(index.Find(meridian).size(), 2u);
    index.Remove(across);
    EXPECT_TRUE(index.Find(meridian).empty());
    index.Remove(across);
    EXPECT_EQ(index.GetEntryCount(), 100u);

    // An item whose box moved before its removal keeps its entry where it was: a stale entry, as the owner was told.
    const auto moved = items.find(5);
    moved->second = mat::IndexBox_t{-50 * Degree, 0, -50 * Degree, 0};
    index.Remove(moved);
    EXPECT_EQ(index.Find(geo::Box_t{{Degree / 2, Degree / 2}, {Degree / 2, Degree / 2}}).size(), 1u);
    EXPECT_THROW(index.Find(geo::Box_t{}), glo::OutOfRange_t);
    index.Clear();
    EXPECT_EQ(index.GetEntryCount(), 0u);
}

TEST(ItemIndexTest, APackedIndexKeepsNeighboursTogether)
{
    // Points of a square grid come in row by row; packed, a search of the world names each next to the one before.
    constexpr int Side = 64;
    constexpr std::int32_t Step = Degree / 100;
    Items_t items;
    Index_t index;
    for (int row = 0; row < Side; ++row)
        for (int column = 0; column < Side; ++column)
            index.Insert(
                items
                    .emplace(row * Side + column, mat::IndexBox_t{row * Step, column * Step, row * Step, column * Step})
                    .first);
    index.Settle();
    ASSERT_EQ(index.GetPendingCount(), 0u);
    const auto& found = index.Find(geo::Box_t::World());
    ASSERT_EQ(found.size(), items.size());
    for (std::size_t i = 1; i < found.size(); ++i) {
        const int before = found[i - 1]->first;
        const int now = found[i]->first;
        ASSERT_EQ(std::abs(now / Side - before / Side) + std::abs(now % Side - before % Side), 1) << i;
    }
}

TEST(ItemMapTest, LookupsAndAdditionsAgreeWithAPlainSetWhateverWasLookedUpOrStoredBefore)
{
    // Names mostly one after the one before, as numbering makes them, now and then one far off; each is looked up,
    // then often stored, sometimes erased, so that what the map remembers is used and outdated in every way.
    Database_t::Waypoints_t map;
    std::set<std::wstring> expected;
    std::mt19937 random{17};
    int number = 0;
    for (int step = 0; step < 4000; ++step) {
        number = random() % 5 == 0 ? static_cast<int>(random() % 600) : number + 1;
        const WaypointId_t key{KeyName_t{L"Point" + std::to_wstring(number)}, 0};
        const std::wstring& folded = key.GetName().GetFolded();
        ASSERT_EQ(map.contains(key), expected.contains(folded)) << step;
        if (random() % 8 == 0)
            ASSERT_EQ(map.contains(key), expected.contains(folded)) << step;
        switch (random() % 4) {
        case 0:
        case 1:
            ASSERT_EQ(map.Add(key, Waypoint_t{}).second, expected.insert(folded).second) << step;
            break;
        case 2:
            if (const auto item = map.find(key); item != map.end()) {
                map.Erase(item);
                expected.erase(folded);
            }
            break;
        default:
            break;
        }
    }
    std::set<std::wstring> stored;
    for (const auto& [key, waypoint] : map)
        stored.insert(key.GetName().GetFolded());
    EXPECT_EQ(stored, expected);
    EXPECT_EQ(map.GetIndex().GetEntryCount(), expected.size());
}

} // namespace
} // namespace zgb
