#include "mpl_access/MapCache.h"

#include "mpl_access/impl/ProductRemoval.h"

namespace mpl {

MapCache_t& MapCache_t::Instance()
{
    static MapCache_t cache;
    return cache;
}

namespace {

/// Lets go of the maps of its thread when the thread ends, so that no later thread given the same id finds them.
struct ThreadEnd_t {
    ~ThreadEnd_t() { MapCache_t::Instance().RemoveThread(std::this_thread::get_id()); }
};

} // namespace

std::shared_ptr<CachedMap_t> MapCache_t::Get(std::uint32_t productId, std::uint32_t mapId,
                                             const std::function<Map_t()>& open)
{
    impl::WatchProductRemovals();
    thread_local const ThreadEnd_t threadEnd;
    const auto thread = std::this_thread::get_id();
    const auto matches = [&](const Entry_t& entry) {
        return entry.thread == thread && entry.productId == productId && entry.mapId == mapId;
    };
    {
        const glo::Lock_t guard{lock_};
        for (auto entry = maps_.begin(); entry != maps_.end(); ++entry)
            if (matches(*entry)) {
                maps_.splice(maps_.begin(), maps_, entry);
                return maps_.front().map;
            }
    }
    // Opened without the lock: other threads may ask for their maps meanwhile.
    auto cached = std::make_shared<CachedMap_t>();
    cached->map = open();
    std::list<Entry_t> dropped;
    {
        const glo::Lock_t guard{lock_};
        maps_.push_front({thread, productId, mapId, cached});
        while (maps_.size() > Capacity)
            dropped.splice(dropped.end(), maps_, std::prev(maps_.end()));
    }
    // The dropped maps close outside the lock.
    return cached;
}

std::list<MapCache_t::Entry_t> MapCache_t::TakeOut(const std::function<bool(const Entry_t&)>& leaves)
{
    std::list<Entry_t> gone;
    const glo::Lock_t guard{lock_};
    for (auto entry = maps_.begin(); entry != maps_.end();) {
        const auto next = std::next(entry);
        if (leaves(*entry))
            gone.splice(gone.end(), maps_, entry);
        entry = next;
    }
    return gone;
}

void MapCache_t::RemoveProduct(std::uint32_t productId)
{
    // The maps close outside the lock, as the list that holds them ends.
    TakeOut([&](const Entry_t& entry) { return entry.productId == productId; });
}

void MapCache_t::RemoveThread(std::thread::id thread)
{
    TakeOut([&](const Entry_t& entry) { return entry.thread == thread; });
}

void MapCache_t::Clear()
{
    std::list<Entry_t> gone;
    {
        const glo::Lock_t guard{lock_};
        gone.swap(maps_);
    }
    // The maps close outside the lock.
}

std::size_t MapCache_t::GetSize() const
{
    const glo::Lock_t guard{lock_};
    return maps_.size();
}

} // namespace mpl
