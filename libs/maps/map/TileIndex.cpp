#include "map/TileIndex.h"

#include <limits>

namespace map {

namespace {

constexpr std::int32_t MinLongitude = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t MaxLongitude = std::numeric_limits<std::int32_t>::max();

} // namespace

TileIndex_t::~TileIndex_t()
{
    try {
        Clear();
    } catch (...) {
        // Nothing may escape a destructor; the index goes anyway.
    }
}

void TileIndex_t::ForEachRect(const geo::Box_t& box,
                              const std::function<void(const Tree_t::Point_t&, const Tree_t::Point_t&)>& act) const
{
    // A descriptor without a box has no rectangle: it is held, but no area meets it, where taking its edges would
    // raise a range error after the entry went in.
    if (box.IsEmpty())
        return;
    if (box.GetEast() < box.GetWest()) {
        const Tree_t::Point_t min1{box.GetSouth(), box.GetWest()}, max1{box.GetNorth(), MaxLongitude};
        const Tree_t::Point_t min2{box.GetSouth(), MinLongitude}, max2{box.GetNorth(), box.GetEast()};
        act(min1, max1);
        act(min2, max2);
    } else {
        const Tree_t::Point_t min{box.GetSouth(), box.GetWest()}, max{box.GetNorth(), box.GetEast()};
        act(min, max);
    }
}

std::pair<TileIndex_t::Entry_t, bool> TileIndex_t::Insert(const TileDescriptor_t& descriptor, TilePtr_t tile)
{
    auto inserted = entries_.emplace(descriptor, std::move(tile));
    if (inserted.second) {
        const auto entry = inserted.first;
        ForEachRect(entry->first.box,
                    [&](const Tree_t::Point_t& min, const Tree_t::Point_t& max) { tree_.Insert(min, max, entry); });
    }
    return inserted;
}

bool TileIndex_t::Remove(const TileDescriptor_t& descriptor)
{
    const auto entry = entries_.find(descriptor);
    if (entry == entries_.end())
        return false;
    ForEachRect(entry->first.box,
                [&](const Tree_t::Point_t& min, const Tree_t::Point_t& max) { tree_.Remove(min, max, entry); });
    entries_.erase(entry);
    return true;
}

std::vector<TileIndex_t::Entry_t> TileIndex_t::FindOverlapping(const geo::Box_t& box)
{
    results_.clear();
    // An empty box meets no tile, as it meets nothing else; its edges would raise a range error.
    if (box.IsEmpty())
        return {};
    auto collect = [](const Entry_t& entry, void* context) {
        glo::Assert(context != nullptr);
        static_cast<std::vector<Entry_t>*>(context)->push_back(entry);
        return true;
    };
    if (box.GetEast() < box.GetWest()) {
        const Tree_t::Point_t min1{box.GetSouth(), box.GetWest()}, max1{box.GetNorth(), MaxLongitude};
        const Tree_t::Point_t min2{box.GetSouth(), MinLongitude + 1}, max2{box.GetNorth(), box.GetEast()};
        tree_.Search(min1, max1, collect, &results_);
        tree_.Search(min2, max2, collect, &results_);
    } else {
        const Tree_t::Point_t min{box.GetSouth(), box.GetWest()}, max{box.GetNorth(), box.GetEast()};
        tree_.Search(min, max, collect, &results_);
    }
    return results_;
}

void TileIndex_t::Clear()
{
    tree_.RemoveAll();
    results_.clear();
    entries_.clear();
}

} // namespace map
