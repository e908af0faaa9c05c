#pragma once

#include "geo/Box.h"
#include "glo/Assert.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

// An R-tree (Guttman, 1984, with the quadratic split) and the index of a keyed collection built on it.
//
// The tree owns its nodes and nothing else: an entry's data is a small value, in every use an iterator into the
// collection that the tree indexes. Neither class has a lock; one thread at a time uses a tree.
namespace mat {

/// The single-precision pi, widened: the area measure of every tree uses it, so that the trees split as they always
/// have.
inline constexpr double RTreeUnitCircleArea = 3.1415929794311523;

template <class Data, class Coord = std::int32_t, int Dims = 2, class Real = double, int MaxNodes = 8, int MinNodes = 4>
class RTree_t {
    static_assert(MinNodes > 0 && MinNodes * 2 <= MaxNodes + 1);

public:
    /// Return false to stop the search.
    using Callback_t = bool (*)(const Data& data, void* context);
    using Point_t = Coord[Dims];

    RTree_t() : root_(NewNode(0)) {}
    RTree_t(const RTree_t&) = delete;
    RTree_t& operator=(const RTree_t&) = delete;
    virtual ~RTree_t() = default;

    /// Bounds are inclusive. Returns whether the root was split.
    bool Insert(const Point_t& min, const Point_t& max, const Data& data)
    {
        Branch_t branch;
        branch.rect = MakeRect(min, max);
        branch.data = data;
        return InsertBranch(branch, root_, 0);
    }

    /// Removes one entry with this data that lies under a rectangle overlapping this one. False when one was
    /// removed, true when none was found.
    bool Remove(const Point_t& min, const Point_t& max, const Data& data)
    {
        std::vector<Node_t*> removed;
        if (RemoveFrom(MakeRect(min, max), data, root_, removed))
            return true;
        // The node removed last comes first.
        for (auto node = removed.rbegin(); node != removed.rend(); ++node) {
            for (int i = 0; i < (*node)->count; ++i)
                InsertBranch((*node)->Get(i), root_, (*node)->level);
            FreeNode(*node);
        }
        if (root_->count == 1 && !root_->IsLeaf()) {
            Node_t* child = root_->children[0];
            FreeNode(root_);
            root_ = child;
        }
        return false;
    }

    /// Calls back with every entry that overlaps the rectangle, and returns the number of calls, the one at which the
    /// callback stopped included. Without a callback it calls nothing and returns 0: only calls count, as the store's
    /// indexes have always counted, and the tile and overlay indexes share this one tree with them.
    int Search(const Point_t& min, const Point_t& max, Callback_t callback, void* context) const
    {
        int found = 0;
        SearchIn(root_, MakeRect(min, max), found, callback, context);
        return found;
    }

    void RemoveAll()
    {
        blocks_.clear();
        free_.clear();
        used_ = BlockSize;
        root_ = NewNode(0);
    }

    /// For tests of the tree's shape: the level of the root, 0 for a leaf.
    int GetHeight() const { return root_->level; }

private:
    struct Rect_t {
        Coord min[Dims];
        Coord max[Dims];
    };
    struct Node_t;
    struct Branch_t {
        Rect_t rect{};
        Node_t* child = nullptr;
        Data data{};
    };
    /// The rectangles lie together, apart from the children and the data, so that a search reads few cache lines
    /// of the nodes it passes.
    struct Node_t {
        int count = 0;
        int level = -1;
        Rect_t rects[MaxNodes]{};
        Node_t* children[MaxNodes]{};
        Data data[MaxNodes]{};

        bool IsLeaf() const { return level == 0; }
        Branch_t Get(int i) const
        {
            Branch_t branch;
            branch.rect = rects[i];
            branch.child = children[i];
            branch.data = data[i];
            return branch;
        }
        void Set(int i, const Branch_t& branch)
        {
            rects[i] = branch.rect;
            children[i] = branch.child;
            data[i] = branch.data;
        }
    };
    struct Partition_t {
        Branch_t branches[MaxNodes + 1];
        int group[MaxNodes + 1];
        bool taken[MaxNodes + 1];
        int total = MaxNodes + 1;
        int minFill = MinNodes;
        int count[2] = {0, 0};
        Rect_t cover[2]{};
        Real area[2] = {0, 0};
        Rect_t coverAll{};
        Real areaAll = 0;
    };

    /// Nodes come from blocks of their own, so that the nodes that a search passes lie close together.
    Node_t* NewNode(int level)
    {
        Node_t* node = nullptr;
        if (!free_.empty()) {
            node = free_.back();
            free_.pop_back();
        } else {
            if (used_ == BlockSize) {
                blocks_.push_back(std::make_unique<Node_t[]>(BlockSize));
                used_ = 0;
            }
            node = &blocks_.back()[used_++];
        }
        *node = Node_t{};
        node->level = level;
        return node;
    }
    void FreeNode(Node_t* node) { free_.push_back(node); }

    static Rect_t MakeRect(const Point_t& min, const Point_t& max)
    {
        Rect_t rect;
        for (int d = 0; d < Dims; ++d) {
            rect.min[d] = min[d];
            rect.max[d] = max[d];
        }
        return rect;
    }

    /// The area of the circle round the rectangle.
    static Real Area(const Rect_t& rect)
    {
        Real sum = 0;
        for (int d = 0; d < Dims; ++d) {
            const Real half = (static_cast<Real>(rect.max[d]) - static_cast<Real>(rect.min[d])) * Real(0.5);
            sum += half * half;
        }
        const Real radius = std::sqrt(sum);
        return radius * radius * static_cast<Real>(RTreeUnitCircleArea);
    }

    static Rect_t Combine(const Rect_t& a, const Rect_t& b)
    {
        Rect_t rect;
        for (int d = 0; d < Dims; ++d) {
            rect.min[d] = std::min(a.min[d], b.min[d]);
            rect.max[d] = std::max(a.max[d], b.max[d]);
        }
        return rect;
    }

    static bool Overlap(const Rect_t& a, const Rect_t& b)
    {
        for (int d = 0; d < Dims; ++d)
            if (a.min[d] > b.max[d] || b.min[d] > a.max[d])
                return false;
        return true;
    }

    static Rect_t Cover(const Node_t* node)
    {
        if (node->count == 0)
            return Rect_t{};
        Rect_t rect = node->rects[0];
        for (int i = 1; i < node->count; ++i)
            rect = Combine(rect, node->rects[i]);
        return rect;
    }

    /// Inserts at the level and grows a new root when the old one splits.
    bool InsertBranch(const Branch_t& branch, Node_t*& root, int level)
    {
        Node_t* sibling = nullptr;
        if (!InsertInto(branch, root, sibling, level))
            return false;
        Node_t* newRoot = NewNode(root->level + 1);
        Branch_t first;
        first.rect = Cover(root);
        first.child = root;
        AddBranch(first, newRoot, nullptr);
        Branch_t second;
        second.rect = Cover(sibling);
        second.child = sibling;
        AddBranch(second, newRoot, nullptr);
        root = newRoot;
        return true;
    }

    /// True when the node was split; the new sibling is in `sibling`.
    bool InsertInto(const Branch_t& branch, Node_t* node, Node_t*& sibling, int level)
    {
        if (node->level > level) {
            const int index = PickBranch(branch.rect, node);
            Node_t* childSibling = nullptr;
            if (!InsertInto(branch, node->children[index], childSibling, level)) {
                node->rects[index] = Combine(branch.rect, node->rects[index]);
                return false;
            }
            node->rects[index] = Cover(node->children[index]);
            Branch_t added;
            added.rect = Cover(childSibling);
            added.child = childSibling;
            return AddBranch(added, node, &sibling);
        }
        if (node->level == level)
            return AddBranch(branch, node, &sibling);
        return false;
    }

    static int PickBranch(const Rect_t& rect, const Node_t* node)
    {
        int best = 0;
        Real bestIncrease = 0;
        Real bestArea = 0;
        for (int i = 0; i < node->count; ++i) {
            const Real area = Area(node->rects[i]);
            const Real increase = Area(Combine(rect, node->rects[i])) - area;
            if (i == 0 || increase < bestIncrease || (increase == bestIncrease && area < bestArea)) {
                best = i;
                bestIncrease = increase;
                bestArea = area;
            }
        }
        return best;
    }

    /// True when the node was full and has been split.
    bool AddBranch(const Branch_t& branch, Node_t* node, Node_t** sibling)
    {
        if (node->count < MaxNodes) {
            node->Set(node->count++, branch);
            return false;
        }
        glo::Assert(sibling != nullptr);
        SplitNode(node, branch, *sibling);
        return true;
    }

    void SplitNode(Node_t* node, const Branch_t& branch, Node_t*& sibling)
    {
        Partition_t partition;
        for (int i = 0; i < MaxNodes; ++i)
            partition.branches[i] = node->Get(i);
        partition.branches[MaxNodes] = branch;
        partition.coverAll = partition.branches[0].rect;
        for (int i = 1; i <= MaxNodes; ++i)
            partition.coverAll = Combine(partition.coverAll, partition.branches[i].rect);
        partition.areaAll = Area(partition.coverAll);
        const int level = node->level;
        node->count = 0;
        node->level = -1;
        sibling = NewNode(-1);

        for (int i = 0; i < partition.total; ++i) {
            partition.group[i] = -1;
            partition.taken[i] = false;
        }
        ChooseGroups(partition);

        node->level = level;
        sibling->level = level;
        for (int i = 0; i < partition.total; ++i)
            AddBranch(partition.branches[i], partition.group[i] == 0 ? node : sibling, nullptr);
    }

    static void Classify(Partition_t& partition, int index, int group)
    {
        partition.group[index] = group;
        partition.taken[index] = true;
        const Rect_t& rect = partition.branches[index].rect;
        partition.cover[group] = partition.count[group] == 0 ? rect : Combine(rect, partition.cover[group]);
        partition.area[group] = Area(partition.cover[group]);
        ++partition.count[group];
    }

    static void ChooseGroups(Partition_t& partition)
    {
        Real areas[MaxNodes + 1];
        for (int i = 0; i < partition.total; ++i)
            areas[i] = Area(partition.branches[i].rect);
        Real worst = -partition.areaAll - 1;
        int seed0 = 0;
        int seed1 = 1;
        for (int i = 0; i < partition.total - 1; ++i)
            for (int j = i + 1; j < partition.total; ++j) {
                const Real waste =
                    Area(Combine(partition.branches[i].rect, partition.branches[j].rect)) - areas[i] - areas[j];
                if (waste >= worst) {
                    worst = waste;
                    seed0 = i;
                    seed1 = j;
                }
            }
        Classify(partition, seed0, 0);
        Classify(partition, seed1, 1);

        const int limit = partition.total - partition.minFill;
        while (partition.count[0] + partition.count[1] < partition.total && partition.count[0] < limit &&
               partition.count[1] < limit) {
            Real biggest = -1;
            int chosen = 0;
            int chosenGroup = 0;
            for (int i = 0; i < partition.total; ++i) {
                if (partition.taken[i])
                    continue;
                const Rect_t& rect = partition.branches[i].rect;
                const Real growth0 = Area(Combine(rect, partition.cover[0])) - partition.area[0];
                const Real growth1 = Area(Combine(rect, partition.cover[1])) - partition.area[1];
                Real difference = growth1 - growth0;
                int group = 0;
                if (difference < 0) {
                    group = 1;
                    difference = -difference;
                }
                if (difference > biggest) {
                    biggest = difference;
                    chosen = i;
                    chosenGroup = group;
                } else if (difference == biggest && partition.count[group] < partition.count[chosenGroup]) {
                    chosen = i;
                    chosenGroup = group;
                }
            }
            Classify(partition, chosen, chosenGroup);
        }
        if (partition.count[0] + partition.count[1] < partition.total) {
            const int group = partition.count[0] >= limit ? 1 : 0;
            for (int i = 0; i < partition.total; ++i)
                if (!partition.taken[i])
                    Classify(partition, i, group);
        }
    }

    /// False when the entry was removed below this node.
    bool RemoveFrom(const Rect_t& rect, const Data& data, Node_t* node, std::vector<Node_t*>& removed)
    {
        if (!node->IsLeaf()) {
            for (int i = 0; i < node->count; ++i) {
                if (!Overlap(rect, node->rects[i]))
                    continue;
                Node_t* child = node->children[i];
                if (!RemoveFrom(rect, data, child, removed)) {
                    if (child->count >= MinNodes) {
                        node->rects[i] = Cover(child);
                    } else {
                        removed.push_back(child);
                        TakeOut(node, i);
                    }
                    return false;
                }
            }
            return true;
        }
        for (int i = 0; i < node->count; ++i)
            if (node->data[i] == data) {
                TakeOut(node, i);
                return false;
            }
        return true;
    }

    static void TakeOut(Node_t* node, int index)
    {
        node->Set(index, node->Get(node->count - 1));
        --node->count;
    }

    /// False when the callback stopped the search.
    static bool SearchIn(const Node_t* node, const Rect_t& rect, int& found, Callback_t callback, void* context)
    {
        for (int i = 0; i < node->count; ++i) {
            if (!Overlap(rect, node->rects[i]))
                continue;
            if (!node->IsLeaf()) {
                if (!SearchIn(node->children[i], rect, found, callback, context))
                    return false;
            } else if (callback) {
                ++found;
                if (!callback(node->data[i], context))
                    return false;
            }
        }
        return true;
    }

    static constexpr std::size_t BlockSize = 256;
    std::vector<std::unique_ptr<Node_t[]>> blocks_;
    std::vector<Node_t*> free_;
    std::size_t used_ = BlockSize;
    Node_t* root_;
};

/// Where an item lies, in semicircles; west may be greater than east across the 180-degree meridian.
struct IndexBox_t {
    std::int32_t north = 0;
    std::int32_t east = 0;
    std::int32_t south = 0;
    std::int32_t west = 0;

    IndexBox_t() = default;
    IndexBox_t(std::int32_t north_, std::int32_t east_, std::int32_t south_, std::int32_t west_)
        : north(north_), east(east_), south(south_), west(west_)
    {
    }
    explicit IndexBox_t(const geo::Box_t& box)
        : north(box.GetNorth()), east(box.GetEast()), south(box.GetSouth()), west(box.GetWest())
    {
    }
};

/// The spatial index of a collection whose entries are `Iterator`s. `Rule` gives the `IndexBox_t` of the item
/// that an iterator points to; it is a stateless value object.
///
/// The owner keeps index and collection in step: it inserts into the collection and then the index, and removes
/// from the index and then the collection. The index is never copied: a copied collection builds a new one.
template <class Iterator, class Rule>
class SpatialIndex_t {
public:
    explicit SpatialIndex_t(Rule rule = {}) : rule_(rule) {}
    SpatialIndex_t(const SpatialIndex_t&) = delete;
    SpatialIndex_t& operator=(const SpatialIndex_t&) = delete;

    /// Whatever the rule throws passes before the tree is touched. An item across the 180-degree meridian is
    /// entered twice, once on each side.
    void Insert(Iterator item)
    {
        ForEachRect(rule_(item), [&](const Coord_t(&min)[2], const Coord_t(&max)[2]) { tree_.Insert(min, max, item); });
    }

    /// An item that is not in the tree, or whose box has moved away, leaves the tree as it is.
    void Remove(Iterator item)
    {
        ForEachRect(rule_(item), [&](const Coord_t(&min)[2], const Coord_t(&max)[2]) { tree_.Remove(min, max, item); });
    }

    void Clear()
    {
        tree_.RemoveAll();
        found_.clear();
    }

    /// The items whose entries overlap the box, once per matching entry; valid until the next `Find` or `Clear`.
    /// Throws `glo::OutOfRange_t` for an empty box.
    const std::vector<Iterator>& Find(const geo::Box_t& box)
    {
        found_.clear();
        if (!box.IsEmpty() && box.GetEast() < box.GetWest()) {
            Search(box.GetNorth(), MaxCoord, box.GetSouth(), box.GetWest());
            // One semicircle east of -180 degrees, as the index has always searched.
            Search(box.GetNorth(), box.GetEast(), box.GetSouth(), MinCoord + 1);
        } else {
            const geo::Position_t& southWest = box.GetSouthWest();
            const geo::Position_t& northEast = box.GetNorthEast();
            Search(northEast.GetLatitude(), northEast.GetLongitude(), southWest.GetLatitude(),
                   southWest.GetLongitude());
        }
        return found_;
    }

private:
    using Coord_t = std::int32_t;
    static constexpr Coord_t MaxCoord = 0x7FFFFFFF;
    static constexpr Coord_t MinCoord = static_cast<Coord_t>(0x80000000u);

    template <class Visit>
    static void ForEachRect(const IndexBox_t& box, Visit visit)
    {
        if (box.east >= box.west) {
            const Coord_t min[2] = {box.south, box.west};
            const Coord_t max[2] = {box.north, box.east};
            visit(min, max);
            return;
        }
        const Coord_t westMin[2] = {box.south, box.west};
        const Coord_t westMax[2] = {box.north, MaxCoord};
        visit(westMin, westMax);
        const Coord_t eastMin[2] = {box.south, MinCoord};
        const Coord_t eastMax[2] = {box.north, box.east};
        visit(eastMin, eastMax);
    }

    void Search(Coord_t north, Coord_t east, Coord_t south, Coord_t west)
    {
        const Coord_t min[2] = {south, west};
        const Coord_t max[2] = {north, east};
        tree_.Search(min, max, &Collect, this);
    }

    static bool Collect(const Iterator& item, void* context)
    {
        glo::Assert(context != nullptr);
        static_cast<SpatialIndex_t*>(context)->found_.push_back(item);
        return true;
    }

    RTree_t<Iterator> tree_;
    std::vector<Iterator> found_;
    Rule rule_;
};

} // namespace mat
