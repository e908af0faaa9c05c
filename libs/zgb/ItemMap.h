#pragma once

#include "glo/Assert.h"
#include "mat/SpatialIndex.h"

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
template <class Key, class Value>
class ItemMap_t {
public:
    using Map_t = std::map<Key, Value>;
    using iterator = typename Map_t::iterator;
    using const_iterator = typename Map_t::const_iterator;
    using Index_t = mat::SpatialIndex_t<iterator, ItemBoxRule_t>;

    ItemMap_t() = default;
    ItemMap_t(const ItemMap_t& other) : map_(other.map_)
    {
        for (auto item = map_.begin(); item != map_.end(); ++item)
            index_.Insert(item);
    }
    ItemMap_t& operator=(const ItemMap_t&) = delete;
    ~ItemMap_t()
    {
        try {
            index_.Clear();
        } catch (...) {
            // Nothing may escape a destructor; the index goes with the map anyway.
        }
    }

    /// The item goes into the index only when the map took it; whatever the index throws passes, and the map keeps
    /// nothing of it.
    std::pair<iterator, bool> Add(const Key& key, Value value)
    {
        auto added = map_.emplace(key, std::move(value));
        if (added.second) {
            try {
                index_.Insert(added.first);
            } catch (...) {
                // An item that the index cannot take does not stay in the map either.
                map_.erase(added.first);
                throw;
            }
        }
        return added;
    }
    void Erase(iterator item)
    {
        index_.Remove(item);
        map_.erase(item);
    }
    void Clear()
    {
        index_.Clear();
        map_.clear();
    }
    /// For a change of the value that keeps its box: the index is not touched.
    Value& GetValue(iterator item) { return item->second; }

    iterator find(const Key& key) { return map_.find(key); }
    const_iterator find(const Key& key) const { return map_.find(key); }
    bool contains(const Key& key) const { return map_.contains(key); }
    iterator begin() { return map_.begin(); }
    iterator end() { return map_.end(); }
    const_iterator begin() const { return map_.begin(); }
    const_iterator end() const { return map_.end(); }
    std::size_t size() const { return map_.size(); }
    bool empty() const { return map_.empty(); }
    const Map_t& GetMap() const { return map_; }
    Index_t& GetIndex() { return index_; }

private:
    Map_t map_;
    Index_t index_;
};

} // namespace zgb
