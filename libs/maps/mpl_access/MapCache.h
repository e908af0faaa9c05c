#pragma once

#include "glo/ThreadSafety.h"
#include "mpl_access/Map.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <string_view>
#include <thread>

// The process's cache of opened maps, by product and map id, for the readers that name maps by number (the search
// index's map list). Any thread may call. A work area serves one thread at a time, so each thread is handed maps
// of its own, which it alone uses. The maps of a product that leaves the product directory leave the cache. A map
// that leaves the cache closes after the cache's lock is let go, since closing it may reach the cache again.

namespace mpl {

/// A map of the cache.
struct CachedMap_t {
    Map_t map;
};

class MapCache_t {
public:
    static constexpr std::size_t Capacity = 40;

    static MapCache_t& Instance();

    /// The calling thread's map, opened through `open` and kept when the cache lacks it; the least recently asked of
    /// more than `Capacity` maps are dropped (their holders keep them). Throws what `open` throws.
    std::shared_ptr<CachedMap_t> Get(std::uint32_t productId, std::uint32_t mapId, const std::function<Map_t()>& open);

    /// Drops the maps of the product.
    void RemoveProduct(std::uint32_t productId);
    /// Drops the maps that a thread was handed; done by itself when that thread ends.
    void RemoveThread(std::thread::id thread);
    void Clear();
    std::size_t GetSize() const;

private:
    MapCache_t() = default;
    mutable glo::Mutex_t lock_;
    struct Entry_t {
        std::thread::id thread;
        std::uint32_t productId;
        std::uint32_t mapId;
        std::shared_ptr<CachedMap_t> map;
    };
    std::list<Entry_t> maps_ GLO_GUARDED_BY(lock_); ///< most recent first

    /// Takes the entries that `leaves` picks out of the cache; their maps close when the caller lets the list go,
    /// after the lock.
    std::list<Entry_t> TakeOut(const std::function<bool(const Entry_t&)>& leaves) GLO_EXCLUDES(lock_);
};

} // namespace mpl
