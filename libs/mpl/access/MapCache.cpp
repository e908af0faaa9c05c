#include "mpl/access/MapCache.h"

#include "mpl/access/impl/ProductRemoval.h"

namespace mpl {

MapCache_t& MapCache_t::Instance()
{
    static MapCache_t cache;
    return cache;
}

std::shared_ptr<CachedMap_t> MapCache_t::Get(std::uint32_t productId, std::uint32_t mapId,
                                             const std::function<Map_t()>& open)
{
    impl::WatchProductRemovals();
    const auto key = std::uint64_t{productId} << 32 | mapId;
    {
        const std::lock_guard guard(lock_);
        for (auto entry = maps_.begin(); entry != maps_.end(); ++entry)
            if (entry->first == key) {
                maps_.splice(maps_.begin(), maps_, entry);
                return maps_.front().second;
            }
    }
    // Opened without the lock: another thread may ask for other maps meanwhile.
    auto cached = std::make_shared<CachedMap_t>();
    cached->map = open();
    const std::lock_guard guard(lock_);
    for (const auto& [present, map] : maps_)
        if (present == key)
            return map;
    maps_.emplace_front(key, cached);
    while (maps_.size() > Capacity)
        maps_.pop_back();
    return cached;
}

void MapCache_t::RemoveProduct(std::uint32_t productId)
{
    const std::lock_guard guard(lock_);
    maps_.remove_if([&](const auto& entry) { return entry.first >> 32 == productId; });
}

void MapCache_t::Clear()
{
    const std::lock_guard guard(lock_);
    maps_.clear();
}

std::size_t MapCache_t::GetSize() const
{
    const std::lock_guard guard(lock_);
    return maps_.size();
}

} // namespace mpl
