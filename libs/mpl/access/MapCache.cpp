/*
 * Keeps recently used open maps in one list for the process, the latest first, where an entry
 * serves just the thread that opened it. Get searches under the lock, opens a missing map without
 * it and then adds the map at the front, while RemoveProduct and Clear drop the entries of all
 * threads.
 */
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
    const auto thread = std::this_thread::get_id();
    const auto matches = [&](const Entry_t& entry) {
        return entry.thread == thread && entry.productId == productId && entry.mapId == mapId;
    };
    {
        const std::lock_guard guard(lock_);
        for (auto entry = maps_.begin(); entry != maps_.end(); ++entry)
            if (matches(*entry)) {
                // Moves the hit to the front, so that eviction from the back takes the least
                // recently used map.
                maps_.splice(maps_.begin(), maps_, entry);
                return maps_.front().map;
            }
    }
    // Opened without the lock: other threads may ask for their maps meanwhile.
    auto cached = std::make_shared<CachedMap_t>();
    // If opening throws, the list has not been touched yet.
    cached->map = open();
    const std::lock_guard guard(lock_);
    maps_.push_front({thread, productId, mapId, cached});
    // An evicted map stays open for as long as a caller holds its pointer.
    while (maps_.size() > Capacity)
        maps_.pop_back();
    return cached;
}

void MapCache_t::RemoveProduct(std::uint32_t productId)
{
    const std::lock_guard guard(lock_);
    maps_.remove_if([&](const Entry_t& entry) { return entry.productId == productId; });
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
