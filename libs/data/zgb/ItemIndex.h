#pragma once

#include "geo/Box.h"
#include "mat/SpatialIndex.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

namespace zgb {

/// The spatial index of one kind of the store's items: a packed R-tree over the items' rectangles, with the items
/// added since it was packed in a short list beside it. It is packed rather than grown entry by entry, as
/// `mat::SpatialIndex_t` is, so that a box search in a store of 100,000 waypoints costs less than twice one in a store
/// of 1,000.
///
/// The tree is built bottom up from every entry at once, its leaves in the order of the entries' centres along a
/// Hilbert curve, and each node covers the next `Fanout` nodes of the level below; a node thus needs no child
/// pointers, the nodes of a level lie side by side in the order of the curve, and neighbouring nodes overlap little
/// however the items came in. New entries wait in the list, which a search reads through, until it is longer than
/// the tree can carry cheaply (`Settle`, and every search and removal, pack it then). A removed entry of the tree
/// only leaves a mark until the next packing.
///
/// The owner keeps index and collection in step, as with `mat::SpatialIndex_t`, whose `Find` this one answers
/// alike: the same entries (an item across the 180-degree meridian has two), in an order of its own.
template <class Iterator, class Rule>
class ItemIndex_t {
public:
    explicit ItemIndex_t(Rule rule = {}) : rule_(rule) {}
    ItemIndex_t(const ItemIndex_t&) = delete;
    ItemIndex_t& operator=(const ItemIndex_t&) = delete;

    /// Whatever the rule throws passes before the index is touched.
    void Insert(Iterator item)
    {
        const mat::IndexBox_t box = rule_(item);
        // Room for both entries first, so that an item never goes in by halves; grown as push_back would.
        if (pending_.capacity() < pending_.size() + 2)
            pending_.reserve(std::max<std::size_t>(pending_.capacity() * 2, 16));
        ForEachRect(box, [&](const Rect_t& rect) { pending_.push_back({rect, item}); });
    }

    /// Removes one entry of the item under each of its rectangles; an item that is not in the index, or whose box
    /// has moved away, leaves the index as it is.
    void Remove(Iterator item)
    {
        const mat::IndexBox_t box = rule_(item);
        if (pending_.size() > PendingLimit())
            Pack();
        ForEachRect(box, [&](const Rect_t& rect) { RemoveEntry(rect, item); });
        if (marked_ > MarkLimit())
            Pack();
    }

    void Clear()
    {
        levels_.clear();
        items_.clear();
        removed_.clear();
        pending_.clear();
        found_.clear();
        marked_ = 0;
    }

    /// Packs the new entries into the tree once there are more of them than a search should read one by one.
    void Settle()
    {
        if (pending_.size() > PendingLimit() || marked_ > MarkLimit())
            Pack();
    }

    /// The items whose entries overlap the box, once per matching entry; valid until the next `Find` or `Clear`.
    /// Throws `glo::OutOfRange_t` for an empty box.
    const std::vector<Iterator>& Find(const geo::Box_t& box)
    {
        found_.clear();
        Settle();
        if (!box.IsEmpty() && box.GetEast() < box.GetWest()) {
            Search({box.GetSouth(), box.GetWest(), box.GetNorth(), MaxCoord});
            // One semicircle east of -180 degrees, as the index has always searched.
            Search({box.GetSouth(), MinCoord + 1, box.GetNorth(), box.GetEast()});
        } else {
            const geo::Position_t& southWest = box.GetSouthWest();
            const geo::Position_t& northEast = box.GetNorthEast();
            Search(
                {southWest.GetLatitude(), southWest.GetLongitude(), northEast.GetLatitude(), northEast.GetLongitude()});
        }
        return found_;
    }

    /// The entries, whether packed or waiting; for tests.
    std::size_t GetEntryCount() const { return items_.size() - marked_ + pending_.size(); }
    std::size_t GetPendingCount() const { return pending_.size(); }

private:
    using Coord_t = std::int32_t;
    static constexpr Coord_t MaxCoord = std::numeric_limits<Coord_t>::max();
    static constexpr Coord_t MinCoord = std::numeric_limits<Coord_t>::min();
    static constexpr std::size_t Fanout = 8;

    /// Latitude is dimension 0 and longitude dimension 1; both bounds are inclusive.
    struct Rect_t {
        Coord_t min0 = 0;
        Coord_t min1 = 0;
        Coord_t max0 = 0;
        Coord_t max1 = 0;
    };
    struct Entry_t {
        Rect_t rect;
        Iterator item;
    };

    static bool Overlap(const Rect_t& a, const Rect_t& b)
    {
        // Without early exits: the four tests are cheaper than the branches they would take.
        return (a.min0 <= b.max0) & (b.min0 <= a.max0) & (a.min1 <= b.max1) & (b.min1 <= a.max1);
    }

    static Rect_t Union(const Rect_t& a, const Rect_t& b)
    {
        return {std::min(a.min0, b.min0), std::min(a.min1, b.min1), std::max(a.max0, b.max0), std::max(a.max1, b.max1)};
    }

    template <class Visit>
    static void ForEachRect(const mat::IndexBox_t& box, Visit visit)
    {
        if (box.east >= box.west) {
            visit(Rect_t{box.south, box.west, box.north, box.east});
            return;
        }
        visit(Rect_t{box.south, box.west, box.north, MaxCoord});
        visit(Rect_t{box.south, MinCoord, box.north, box.east});
    }

    /// A search reads the waiting entries one by one: at most a few hundred, fewer for a small tree.
    std::size_t PendingLimit() const
    {
        return std::max<std::size_t>(32, static_cast<std::size_t>(std::sqrt(static_cast<double>(items_.size()))));
    }
    std::size_t MarkLimit() const { return std::max<std::size_t>(32, items_.size() / 4); }

    void RemoveEntry(const Rect_t& rect, const Iterator& item)
    {
        for (std::size_t i = 0; i < pending_.size(); ++i)
            if (pending_[i].item == item && Overlap(rect, pending_[i].rect)) {
                pending_[i] = pending_.back();
                pending_.pop_back();
                return;
            }
        if (levels_.empty())
            return;
        auto take = [&](std::size_t i) {
            if (removed_[i] || !(items_[i] == item))
                return true;
            removed_[i] = 1;
            ++marked_;
            return false;
        };
        VisitAll(rect, take);
    }

    void Search(const Rect_t& rect)
    {
        for (const Entry_t& entry : pending_)
            if (Overlap(rect, entry.rect))
                found_.push_back(entry.item);
        if (levels_.empty())
            return;
        if (marked_ == 0) {
            auto collect = [&](std::size_t i) {
                found_.push_back(items_[i]);
                return true;
            };
            VisitAll(rect, collect);
        } else {
            auto collect = [&](std::size_t i) {
                if (!removed_[i])
                    found_.push_back(items_[i]);
                return true;
            };
            VisitAll(rect, collect);
        }
    }

    template <class Hit>
    void VisitAll(const Rect_t& rect, Hit& hit) const
    {
        const std::size_t top = levels_.size() - 1;
        Visit(top, 0, levels_[top].size(), rect, hit);
    }

    /// Calls `hit` with the index of every entry under the nodes [first, last) of the level whose rectangle
    /// overlaps; false from `hit` stops the walk, and so does the result.
    template <class Hit>
    bool Visit(std::size_t level, std::size_t first, std::size_t last, const Rect_t& rect, Hit& hit) const
    {
        const std::vector<Rect_t>& rects = levels_[level];
        for (std::size_t i = first; i < last; ++i) {
            if (!Overlap(rect, rects[i]))
                continue;
            if (level == 0) {
                if (!hit(i))
                    return false;
            } else if (!Visit(level - 1, i * Fanout, std::min((i + 1) * Fanout, levels_[level - 1].size()), rect,
                              hit)) {
                return false;
            }
        }
        return true;
    }

    /// The position of a point along the Hilbert curve that fills a square of 2^16 cells on a side. Each step
    /// reflects and swaps by masks rather than branches, which the points of a store would mostly mispredict.
    static std::uint32_t HilbertKey(std::uint32_t x, std::uint32_t y)
    {
        std::uint32_t key = 0;
        for (std::uint32_t side = 1u << 15; side > 0; side >>= 1) {
            const std::uint32_t rx = (x & side) ? 1 : 0;
            const std::uint32_t ry = (y & side) ? 1 : 0;
            key += side * side * ((3 * rx) ^ ry);
            const std::uint32_t below = side - 1;
            x &= below;
            y &= below;
            // In the lower half the quadrant is reflected when on the right, side - 1 - v being below ^ v, and
            // then turned by swapping the two.
            const std::uint32_t lower = ry - 1;
            const std::uint32_t reflect = below & lower & (0u - rx);
            x ^= reflect;
            y ^= reflect;
            const std::uint32_t swap = (x ^ y) & lower;
            x ^= swap;
            y ^= swap;
        }
        return key;
    }

    /// Builds the tree anew from its live entries and the waiting ones. The new tree is made apart and then takes
    /// the old one's place, so that an allocation that fails leaves the index as it was.
    void Pack()
    {
        // Without a tree yet, as after a store's first filling, the waiting entries are all there is and are read
        // where they wait.
        std::vector<Entry_t> gathered;
        if (!items_.empty()) {
            gathered.reserve(items_.size() - marked_ + pending_.size());
            for (std::size_t i = 0; i < items_.size(); ++i)
                if (!removed_[i])
                    gathered.push_back({levels_[0][i], items_[i]});
            gathered.insert(gathered.end(), pending_.begin(), pending_.end());
        }
        const std::vector<Entry_t>& entries = items_.empty() ? pending_ : gathered;

        std::vector<std::vector<Rect_t>> levels;
        std::vector<Iterator> items;
        if (!entries.empty()) {
            const std::vector<std::uint64_t> order = HilbertOrder(entries);
            levels.emplace_back();
            std::vector<Rect_t>& leaves = levels.back();
            leaves.reserve(entries.size());
            items.reserve(entries.size());
            for (const std::uint64_t key : order) {
                const Entry_t& entry = entries[key & 0xFFFFFFFFu];
                leaves.push_back(entry.rect);
                items.push_back(entry.item);
            }
            while (levels.back().size() > Fanout) {
                const std::vector<Rect_t>& below = levels.back();
                std::vector<Rect_t> level;
                level.reserve((below.size() + Fanout - 1) / Fanout);
                for (std::size_t first = 0; first < below.size(); first += Fanout) {
                    Rect_t cover = below[first];
                    for (std::size_t i = first + 1; i < std::min(first + Fanout, below.size()); ++i)
                        cover = Union(cover, below[i]);
                    level.push_back(cover);
                }
                levels.push_back(std::move(level));
            }
        }
        std::vector<std::uint8_t> removed(items.size(), 0);
        levels_.swap(levels);
        items_.swap(items);
        removed_.swap(removed);
        pending_.clear();
        marked_ = 0;
    }

    /// The entries' places along the curve in the high half of each key, their positions in the low half, sorted.
    static std::vector<std::uint64_t> HilbertOrder(const std::vector<Entry_t>& entries)
    {
        // The centres, twice over so that nothing is lost to halving, scaled to the square of the curve.
        const auto centre0 = [](const Rect_t& r) { return std::int64_t{r.min0} + r.max0; };
        const auto centre1 = [](const Rect_t& r) { return std::int64_t{r.min1} + r.max1; };
        std::int64_t low0 = centre0(entries[0].rect);
        std::int64_t high0 = low0;
        std::int64_t low1 = centre1(entries[0].rect);
        std::int64_t high1 = low1;
        for (const Entry_t& entry : entries) {
            low0 = std::min(low0, centre0(entry.rect));
            high0 = std::max(high0, centre0(entry.rect));
            low1 = std::min(low1, centre1(entry.rect));
            high1 = std::max(high1, centre1(entry.rect));
        }
        const std::int64_t span0 = std::max<std::int64_t>(high0 - low0, 1);
        const std::int64_t span1 = std::max<std::int64_t>(high1 - low1, 1);
        const auto scale = [](std::int64_t offset, std::int64_t span) {
            // The span is below 2^33, so the product stays below 2^49.
            return static_cast<std::uint32_t>(offset * 0xFFFF / span);
        };
        std::vector<std::uint64_t> order(entries.size());
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const std::uint32_t key = HilbertKey(scale(centre1(entries[i].rect) - low1, span1),
                                                 scale(centre0(entries[i].rect) - low0, span0));
            order[i] = (std::uint64_t{key} << 32) | i;
        }
        SortByHighHalf(order);
        return order;
    }

    /// Sorts keys whose low halves ascend by their high halves, in three passes of 11, 11 and 10 bits from the
    /// lowest: each pass keeps the order of equal digits, so the keys end up in the order of their whole values, in
    /// time that grows with their number alone. One reading of the keys counts the digits of all three passes.
    static void SortByHighHalf(std::vector<std::uint64_t>& keys)
    {
        constexpr int DigitBits = 11;
        constexpr std::size_t Digits = std::size_t{1} << DigitBits;
        constexpr int Passes = 3;
        std::vector<std::size_t> starts(Passes * (Digits + 1), 0);
        const auto digit = [](std::uint64_t key, int pass) {
            return static_cast<std::size_t>((key >> (32 + pass * DigitBits)) & (Digits - 1));
        };
        for (const std::uint64_t key : keys)
            for (int pass = 0; pass < Passes; ++pass)
                ++starts[pass * (Digits + 1) + digit(key, pass) + 1];
        std::vector<std::uint64_t> sorted;
        for (int pass = 0; pass < Passes; ++pass) {
            std::size_t* const start = starts.data() + pass * (Digits + 1);
            if (start[digit(keys.front(), pass) + 1] == keys.size())
                continue; // One digit for all: the pass would change nothing.
            for (std::size_t i = 1; i <= Digits; ++i)
                start[i] += start[i - 1];
            sorted.resize(keys.size());
            for (const std::uint64_t key : keys)
                sorted[start[digit(key, pass)]++] = key;
            keys.swap(sorted);
        }
    }

    /// The levels of the tree from the entries up; the last has at most `Fanout` nodes.
    std::vector<std::vector<Rect_t>> levels_;
    /// The items of the entries of level 0, and which of them have been removed since the packing.
    std::vector<Iterator> items_;
    std::vector<std::uint8_t> removed_;
    std::size_t marked_ = 0;
    std::vector<Entry_t> pending_;
    std::vector<Iterator> found_;
    Rule rule_;
};

} // namespace zgb
