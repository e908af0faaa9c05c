#pragma once

#include "geo/Box.h"
#include "geo/ScreenRegion.h"
#include "glo/AutoPtr.h"
#include "glo/NonCopyable.h"
#include "glo/Optional.h"
#include "mpl_access/MapCaching.h"
#include "mpl_access/MapFactory.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace tdb {
class Product_t;
}
namespace thr {
class CancelRequested_t;
}

// Which opened maps of the selected product cover a view. A display never opens maps itself: it states the view on
// its map factory, then `Prepare`s its cache with the product and level, and `Update`s it; the cache keeps the maps
// that still cover the view, opens the new ones once, and hands them out as references. A screen cache turns the
// references into screen geometry for one projector: the part of the screen each map covers, which maps are visible
// at the level, and what no map covers. One thread each: the window's cache on the user-interface thread, each tile
// worker's own (`ForCurrentThread`) on that worker.
namespace map {

class ProjectorIntf_t;

/// What a cache tells those who listen to it.
class MapCacheListener_t {
public:
    virtual ~MapCacheListener_t() = default;
    virtual void OnCleared() = 0;
    virtual void OnMapRemoved(mpl::MapReference_t& reference) = 0;
    virtual void OnMapAdded(mpl::MapReference_t& reference) = 0;
    virtual void OnUpdated(const tdb::Product_t& product, std::uint8_t level) = 0;
};

/// The caching of tile rendering: four released references, and no maps kept open of its own accord.
class MapCachingTile_t final : public mpl::MapCachingBase_t {
public:
    static constexpr std::size_t Capacity = 4;
    explicit MapCachingTile_t(mpl::MapFactory_t factory) : MapCachingBase_t(std::move(factory), Capacity) {}
};

struct ReferencePointerLess_t {
    bool operator()(const mpl::MapReference_t* a, const mpl::MapReference_t* b) const;
};
using ReferenceSet_t = std::set<mpl::MapReference_t*, ReferencePointerLess_t>;

class MapCache_t : glo::NonCopyable_t {
public:
    /// 0: the tile caching (four released references); 1: the window caching (40 maps kept open, 50 released, the
    /// product directory followed). Another kind asserts.
    static constexpr int TileKind = 0;
    static constexpr int WindowKind = 1;

    /// On the calling thread's map factory.
    explicit MapCache_t(int kind);
    MapCache_t(mpl::MapFactory_t factory, int kind);
    virtual ~MapCache_t();

    /// The calling thread's cache of the tile kind, made on first call and kept while the thread runs.
    static MapCache_t* ForCurrentThread();

    /// States the level: the references that still cover the factory's view stay, the others leave (listeners
    /// hear `OnMapRemoved`), and the ids left to open are pending. Opens nothing.
    void Prepare(const tdb::Product_t& product, std::uint8_t level);
    /// Opens the pending maps (a map that cannot be opened is skipped) and tells the listeners. Throws
    /// `RenderAborted_t` when cancelled: the maps opened so far stay.
    virtual void Update(thr::CancelRequested_t& cancel);
    /// `Update` without cancel, when ids are pending.
    void Refresh();
    virtual bool IsUnrestricted() const { return false; }
    bool IsEmpty() const;

    /// A reference on the map of the id: a released one again, else newly opened; null when it cannot be opened.
    /// The id must cover the view.
    mpl::MapReference_t* OpenMap(const tdb::Product_t& product, std::uint32_t mapId, std::uint8_t level);
    /// The references of the maps that cover the box (opened now when the cache opens on demand).
    ReferenceSet_t GetMapsCovering(const geo::Box_t& box);

    /// Forgets the view, then drops every reference.
    virtual void Clear();
    /// Listeners hear `OnCleared`; the references are released (they stay for reuse); level 0; nothing pending.
    void DropAll();
    /// Clears, and frees the released references of the product. The factory's product, or none when it was that.
    glo::Optional_t<std::uint32_t> OnProductRemoved(std::uint32_t productId);

    /// Not owned. The listener hears `OnMapAdded` for each active reference at once.
    void AddListener(MapCacheListener_t* listener);
    void RemoveListener(MapCacheListener_t* listener);

    virtual const std::map<std::uint32_t, mpl::MapData_t>& GetViewMapIds() const;

    /// The active references in their order, each after `Refresh`.
    ReferenceSet_t::const_iterator begin();
    ReferenceSet_t::const_iterator end();

    mpl::MapFactory_t& GetFactory() { return factory_; }
    std::uint8_t GetLevel() const { return level_; }
    const std::set<std::uint32_t>& GetPending() const { return pending_; }
    bool IsOnDemand() const { return onDemand_; }

private:
    void Rebuild(thr::CancelRequested_t& cancel);
    const tdb::Product_t& CurrentProduct() const;

    mpl::MapFactory_t factory_;
    std::unique_ptr<mpl::MapCachingIntf_t> caching_;
    ReferenceSet_t references_;
    std::uint8_t level_ = 0;
    bool onDemand_ = false;
    std::set<std::uint32_t> pending_;
    std::set<MapCacheListener_t*> listeners_;
};

/// What of a product decides the screen geometry of its maps.
struct ScreenLayering_t {
    /// The maps' visibility is computed by layering, of this kind: 0 and 1 maps hide what lies under them, 3 shows one
    /// band of maps at a time.
    bool layered = false;
    std::int32_t kind = 0;
    /// The largest part of the screen that the maps may cover, centred on it; only both together make one.
    glo::Optional_t<std::int32_t> displayWidth;
    glo::Optional_t<std::int32_t> displayHeight;
    /// No part of the screen counts as covered.
    bool unfilled = false;

    static ScreenLayering_t Of(const tdb::Product_t& product);
};

/// The screen geometry of a cache's maps for one projector.
class ScreenMapCache_t : glo::NonCopyable_t, public MapCacheListener_t {
public:
    struct ScreenMap_t {
        mpl::MapReference_t* reference = nullptr;
        /// The part of the view that the map covers, on screen.
        geo::ScreenRegion_t coverage;
        bool visible = true;
        /// Null when the whole coverage is visible.
        std::unique_ptr<geo::ScreenRegion_t> visiblePart;
    };
    struct ScreenMapLess_t {
        bool operator()(const ScreenMap_t* a, const ScreenMap_t* b) const;
        bool operator()(const std::unique_ptr<ScreenMap_t>& a, const std::unique_ptr<ScreenMap_t>& b) const
        {
            return (*this)(a.get(), b.get());
        }
    };
    using Maps_t = std::vector<std::unique_ptr<ScreenMap_t>>; ///< in the references' order
    using MapSet_t = std::set<ScreenMap_t*, ScreenMapLess_t>;

    /// Registers with the cache, which replays its references. `unclipped` false lets the product's display size
    /// limit the uncovered region.
    ScreenMapCache_t(MapCache_t& cache, const ProjectorIntf_t& projector, bool unclipped);
    ~ScreenMapCache_t() override;

    /// The cache's `Refresh`, then the screen computation when something changed.
    void Update();
    const geo::ScreenRegion_t& GetUncoveredRegion();
    /// Set for products of layering kind 3 with chart frames on screen: the screen outside them.
    const geo::ScreenRegion_t* GetChartFrames();
    Maps_t::const_iterator begin();
    Maps_t::const_iterator end();
    bool IsEmpty() const { return cache_.IsEmpty(); }
    /// The screen maps of the maps that cover the box.
    MapSet_t GetMapsAt(const geo::Box_t& box);

    /// The next `Update` recomputes.
    virtual void Invalidate() { dirty_ = true; }

    void OnCleared() override;
    void OnMapRemoved(mpl::MapReference_t& reference) override;
    void OnMapAdded(mpl::MapReference_t& reference) override;
    void OnUpdated(const tdb::Product_t& product, std::uint8_t level) override;
    /// The computation of `OnUpdated` from what it reads of the product.
    void Recompute(const ScreenLayering_t& layering, std::uint8_t level);

private:
    Maps_t::iterator Find(const mpl::MapReference_t& reference);

    MapCache_t& cache_;
    const ProjectorIntf_t& projector_;
    Maps_t maps_;
    geo::ScreenRegion_t uncovered_;
    std::unique_ptr<geo::ScreenRegion_t> chartFrames_;
    bool unclipped_;
    bool dirty_ = true;
};

} // namespace map
