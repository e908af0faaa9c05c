#pragma once

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

namespace gdi {

/// The values made for the last few keys. It keeps copies of the keys, so one that holds a reference keeps its
/// object from being freed and its address from being used again.
template <typename Key, typename Value>
class LruCache_t {
public:
    static constexpr std::size_t Capacity = 15;

    /// The value for the key, from `make()` when there is none yet. The reference holds until the next call.
    template <typename Make>
    const Value& Get(const Key& key, Make make)
    {
        const auto found = std::ranges::find_if(entries_, [&](const auto& entry) { return entry.first == key; });
        if (found != entries_.end()) {
            std::rotate(found, found + 1, entries_.end());
        } else {
            entries_.emplace_back(key, make());
            if (entries_.size() > Capacity)
                entries_.erase(entries_.begin());
        }
        return entries_.back().second;
    }

private:
    std::vector<std::pair<Key, Value>> entries_; ///< the most recently used last
};

} // namespace gdi
