#pragma once

#include "glo/Assert.h"
#include "zgb/ItemIndex.h"

#include <cstdint>
#include <iterator>
#include <map>
#include <utility>

namespace zgb {

/// Where each kind of item lies for the spatial index (see the `GetIndexBox` overloads beside the records).
struct ItemBoxRule_t {
    template <class Iterator>
    mat::IndexBox_t operator()(Iterator item) const
    {
        return GetIndexBox(item->second);
    }
};

/// A kind's ordered map together with its spatial index, kept in step: add puts an item into the map and then the
/// index, erase takes it out of the index and then the map. A copy has an index of its own.
///
/// The map remembers its last addition and the gap where its last lookup found no key, for as long as it has not
/// changed since: naming an item checks a name or two before storing it, often one just after the name stored last,
/// and each check after the first, and the addition, then costs a comparison or two instead of a walk down the map.
template <class Key, class Value>
class ItemMap_t {
public:
    using Map_t = std::map<Key, Value>;
    using iterator = typename Map_t::iterator;
    using const_iterator = typename Map_t::const_iterator;
    using Index_t = ItemIndex_t<iterator, ItemBoxRule_t>;

    ItemMap_t() = default;
    ItemMap_t(const ItemMap_t& other) : map_(other.map_)
    {
        for (auto item = map_.begin(); item != map_.end(); ++item)
            index_.Insert(item);
        index_.Settle();
    }
    ItemMap_t& operator=(const ItemMap_t&) = delete;
    ~ItemMap_t() = default;

    /// The item goes into the index only when the map took it; whatever the index throws passes, and the map keeps
    /// nothing of it.
    std::pair<iterator, bool> Add(const Key& key, Value value)
    {
        std::pair<iterator, bool> added;
        if (IsInGap(key)) {
            added = {map_.emplace_hint(gap_, key, std::move(value)), true};
        } else {
            added = map_.emplace(key, std::move(value));
        }
        if (added.second) {
            ++version_;
            try {
                index_.Insert(added.first);
            } catch (...) {
                // An item that the index cannot take does not stay in the map either.
                map_.erase(added.first);
                ++version_;
                throw;
            }
            Remember(added.first, false);
        }
        return added;
    }
    void Erase(iterator item)
    {
        index_.Remove(item);
        map_.erase(item);
        ++version_;
    }
    void Clear()
    {
        index_.Clear();
        map_.clear();
        ++version_;
    }
    /// At the end of a transaction: lets the index pack what came in.
    void Settle() { index_.Settle(); }
    /// For a change of the value that keeps its box: the index is not touched.
    Value& GetValue(iterator item) { return item->second; }

    iterator find(const Key& key) { return map_.find(key); }
    const_iterator find(const Key& key) const { return map_.find(key); }
    bool contains(const Key& key) const
    {
        if (memoVersion_ == version_) {
            if (hasAdded_) {
                if (map_.key_comp()(added_->first, key)) {
                    // Just after the last addition, as the next number of a name mostly is, or a few items on
                    // where the number carries: with "Name129" stored last, "Name130" lies beyond "Name13".
                    auto after = std::next(added_);
                    for (int step = 0; step < NearbySteps; ++step, ++after) {
                        if (after == map_.end() || map_.key_comp()(key, after->first)) {
                            Remember(after, true);
                            return false;
                        }
                        if (!map_.key_comp()(after->first, key))
                            return true;
                    }
                } else if (!map_.key_comp()(key, added_->first)) {
                    return true;
                }
            }
            if (IsInGap(key))
                return false;
        }
        const auto next = map_.lower_bound(key);
        if (next != map_.end() && !map_.key_comp()(key, next->first))
            return true;
        Remember(next, true);
        return false;
    }
    iterator begin() { return map_.begin(); }
    iterator end() { return map_.end(); }
    const_iterator begin() const { return map_.begin(); }
    const_iterator end() const { return map_.end(); }
    std::size_t size() const { return map_.size(); }
    bool empty() const { return map_.empty(); }
    const Map_t& GetMap() const { return map_; }
    Index_t& GetIndex() { return index_; }

private:
    /// How many items after the last addition a lookup reads before it walks down the map.
    static constexpr int NearbySteps = 4;

    /// Whether the key would go in just before the gap's item: then the map lacks it.
    bool IsInGap(const Key& key) const
    {
        if (memoVersion_ != version_ || !hasGap_)
            return false;
        if (gap_ != map_.end() && !map_.key_comp()(key, gap_->first))
            return false;
        return gap_ == map_.begin() || map_.key_comp()(std::prev(gap_)->first, key);
    }
    void Remember(const_iterator at, bool gap) const
    {
        if (memoVersion_ != version_) {
            memoVersion_ = version_;
            hasAdded_ = false;
            hasGap_ = false;
        }
        if (gap) {
            gap_ = at;
            hasGap_ = true;
        } else {
            added_ = at;
            hasAdded_ = true;
        }
    }

    Map_t map_;
    Index_t index_;
    /// Counts the changes of the map; what is remembered holds while it stays at `memoVersion_`.
    std::uint64_t version_ = 1;
    mutable std::uint64_t memoVersion_ = 0;
    mutable const_iterator added_;
    mutable bool hasAdded_ = false;
    /// The first item after the key last looked for in vain.
    mutable const_iterator gap_;
    mutable bool hasGap_ = false;
};

} // namespace zgb
