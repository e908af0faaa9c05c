#pragma once

#include "glo/win/MemoryManager.h"
#include "map/DisplaySettings.h"
#include "map/MapFont.h"
#include "map/Overlays.h"
#include "map/Symbols.h"
#include "map/TileIndex.h"
#include "map/TileQueue.h"
#include "mat/Units.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <list>
#include <map>
#include <memory>
#include <set>

namespace map {

/// Waits for tiles; told on the user-interface thread.
class TileRequester_t {
public:
    virtual ~TileRequester_t() = default;
    virtual void OnTileReady(const TilePtr_t& tile) = 0;
};

/// Hears that every tile was discarded, so that it asks again.
class TileFactoryListener_t {
public:
    virtual ~TileFactoryListener_t() = default;
    virtual void OnTilesFlushed() = 0;
};

/// A least-recently-used cache of payloads by descriptor, from the least recently used to the most.
template <class Payload>
class TileLruCache_t {
public:
    using Evict_t = std::function<void(const TileDescriptor_t&, Payload&)>;

    explicit TileLruCache_t(Evict_t evict) : evict_(std::move(evict)) {}

    /// Makes it the most recent; null when not held.
    Payload* Touch(const TileDescriptor_t& descriptor);
    /// Evicts the least recent first when full; indexes nothing when the limit is 0.
    void Insert(const TileDescriptor_t& descriptor, Payload payload);
    void EvictOne();
    void Shrink(std::size_t count);
    /// Forgets everything without evicting.
    void Clear();

    void SetLimit(std::size_t limit) { limit_ = limit; }
    std::size_t GetLimit() const { return limit_; }
    std::size_t GetCount() const { return map_.size(); }

private:
    using List_t = std::list<std::pair<TileDescriptor_t, Payload>>;
    List_t list_;
    std::map<TileDescriptor_t, typename List_t::iterator> map_;
    std::size_t limit_ = 0;
    Evict_t evict_;
};

/// The process-wide source of tiles: a memory cache with its tile index, the index of the tile files on disk, the
/// requesters waiting for each missing tile, and the render requests for them. It discards every tile when the
/// display settings, the map font, the images or the units change. User-interface thread only.
class TileFactory_t : public DisplaySettingsListener_t,
                      public FontListener_t,
                      public ImageListener_t,
                      public OverlayManager_t::Listener_t,
                      public mat::UnitsListener_t,
                      public win::MemoryManagerListener_t {
public:
    static TileFactory_t& Instance();

    /// A tile in memory is delivered at once; a missing one is requested once, 50 places ahead with compose.
    void RequestTile(const TileRequest_t& request, TileRequester_t* requester, std::int32_t priority);
    /// The tile in memory, made the most recent in both caches.
    TilePtr_t LookupTile(const TileDescriptor_t& descriptor);
    /// Called by the queue with a finished tile; `keep` false for the empty tile of a failed render.
    void DeliverTile(const TilePtr_t& tile, bool keep = true);
    /// The requester no longer waits; the last one to go withdraws the request.
    void CancelRequest(const TileDescriptor_t& descriptor, TileRequester_t* requester);

    /// Asserts a listener; listeners are not owned.
    void AddListener(TileFactoryListener_t* listener);
    void RemoveListener(TileFactoryListener_t* listener) { listeners_.erase(listener); }

    /// Discards every tile in memory and on disk and tells the listeners.
    void Flush();
    /// At program exit: lets go of everything, deleting no file.
    void Release();

    /// How many flushes there have been; a tile begun before the last one is stale. Any thread.
    static std::uint64_t GetFlushCount() { return flushes_.load(); }

    /// The cache limits of a machine: memory tiles from its physical memory, tile files from the free space of the
    /// cache's drive and the setting "DiskTileCacheSize" when present.
    static std::size_t ComputeMemoryLimit(std::uint64_t physicalKilobytes);
    static std::size_t ComputeDiskLimit(std::uint64_t freeBytes, glo::Optional_t<std::uint32_t> setting);
    /// The setting "DiskTileCacheSize", read afresh: four bytes of binary, low first; absent when it has another
    /// type or size.
    static glo::Optional_t<std::uint32_t> ReadDiskCacheSetting();

    std::size_t GetMemoryCount() const { return memory_.GetCount(); }
    std::size_t GetDiskCount() const { return disk_.GetCount(); }
    std::size_t GetDiskLimit() const { return disk_.GetLimit(); }
    std::size_t GetPendingCount() const { return pending_.size(); }
    void SetMemoryLimit(std::size_t limit) { memory_.SetLimit(limit); }
    void SetDiskLimit(std::size_t limit) { disk_.SetLimit(limit); }

    void OnDisplaySettingsChanged() override { Flush(); }
    /// A flush that fails is logged and left where it failed.
    void OnFontChanged() override;
    void OnImagesChanged() override { Flush(); }
    /// Overlays are drawn over the tiles, not into them: no tile is drawn again, and the tile managers hear it too.
    /// The tiles held under the areas are marked again by whether overlays lie in their boxes.
    void OnOverlaysChanged(const std::vector<geo::Box_t>& areas) override;
    void OnUnitsChanged() override { Flush(); }
    bool ReleaseSome() override;
    bool ReleaseAll() override;
    bool Trim() override;

private:
    TileFactory_t();
    ~TileFactory_t() override;

    void ScanTileCache();
    static void RemoveOldTileCache();

    static inline std::atomic<std::uint64_t> flushes_{0};

    TileLruCache_t<std::filesystem::path> disk_;
    TileIndex_t index_;
    TileLruCache_t<TilePtr_t> memory_;
    std::map<TileDescriptor_t, std::set<TileRequester_t*>> pending_;
    std::set<TileFactoryListener_t*> listeners_;
    bool registered_ = false;
};

/// At program exit, before the statics go: lets go of the factory's caches, then stops the tile workers, waiting
/// at most 20 seconds for them to register and 3 for them to leave.
void ShutdownMapTiles();

} // namespace map
