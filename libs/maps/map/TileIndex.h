#pragma once

#include "map/Tile.h"
#include "mat/SpatialIndex.h"

#include <map>
#include <vector>

namespace map {

/// Shared tiles by descriptor, with an R-tree of their boxes for the questions of which lie in an area. A box
/// across the 180th meridian goes into the tree in two parts. One thread.
class TileIndex_t {
public:
    using Map_t = std::map<TileDescriptor_t, TilePtr_t>;
    using Entry_t = Map_t::iterator;

    TileIndex_t() = default;
    TileIndex_t(const TileIndex_t&) = delete;
    TileIndex_t& operator=(const TileIndex_t&) = delete;
    ~TileIndex_t();

    /// Keeps the tile already held under an equal descriptor; `second` tells whether this one went in.
    std::pair<Entry_t, bool> Insert(const TileDescriptor_t& descriptor, TilePtr_t tile);
    /// False when the descriptor is not held.
    bool Remove(const TileDescriptor_t& descriptor);
    /// The entries whose box meets the box, touching included; an entry may come twice.
    std::vector<Entry_t> FindOverlapping(const geo::Box_t& box);
    void Clear();

    std::size_t GetCount() const { return entries_.size(); }
    const Map_t& GetEntries() const { return entries_; }

private:
    using Tree_t = mat::RTree_t<Entry_t>;

    void ForEachRect(const geo::Box_t& box,
                     const std::function<void(const Tree_t::Point_t&, const Tree_t::Point_t&)>& act) const;

    Map_t entries_;
    // The tree and its results are held here rather than through `mat::SpatialIndex_t`, whose rule must give every
    // item a box with edges: a descriptor may come without a box, and is then held with no rectangle at all.
    Tree_t tree_;
    std::vector<Entry_t> results_;
};

} // namespace map
