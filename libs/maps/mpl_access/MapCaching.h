#pragma once

#include "geo/Box.h"
#include "glo/Optional.h"
#include "mpl_access/MapFactory.h"
#include "tdb/ProductDir.h"

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <set>
#include <vector>

// The maps that a display draws: each one a reference that a caching object owns. A reference opens its map
// when made and again on first use after the caching closed it; the caching keeps the references of the view
// active, the others in a released list of bounded length from which they come back without being read again.
// One thread: the thread of the factory handle.

namespace mpl {

class MapCachingIntf_t;

class MapReference_t {
public:
    /// Opens the map. Throws what opening throws (`MdbException_t`, `MapException_t`, `dsk::BadStream_t`...).
    MapReference_t(MapCachingIntf_t& owner, std::uint32_t productId, const MapData_t& data, std::uint8_t levelBits);
    MapReference_t(const MapReference_t&) = delete;
    MapReference_t& operator=(const MapReference_t&) = delete;

    std::uint32_t GetMapId() const { return data_.mapId; }
    std::uint32_t GetProductId() const { return productId_; }
    const MapData_t& GetData() const { return data_; }
    bool IsTransparent() const { return header_.transparent; }
    std::uint8_t GetBand() const { return data_.band; }
    /// The coarsest resolution bits that the map is drawn at: its top level.
    std::uint8_t GetMinimumLevel() const { return topBits_; }
    std::uint8_t GetLevel() const { return levelBits_; }
    bool HasDemData() const { return hasDem_; }
    /// Whether the map carries a coverage outline of its own besides its box. Our maps have none.
    bool HasCoverageData() const { return false; }
    /// Drawn after the others of its band (transparent maps are).
    bool IsDrawnLast() const { return header_.transparent; }

    /// The map, opened again when the caching closed it.
    Map_t& GetMap();
    bool IsMapOpen() const { return map_.IsOpen(); }
    /// Closes the map; the next `GetMap` opens it again.
    void CloseMap() { map_.Close(); }

    /// Selects the level on the map when it differs from the level applied last.
    void SetLevel(std::uint8_t bits);
    void ApplyLevel() { SetLevel(levelBits_); }

    /// The outline of the map's coverage inside the box (the box of its header, cut to the one given).
    std::vector<std::vector<scposn_type>> GetCoveragePolygons(const MDB_rect_type& box) const;

    /// Transparent maps after the others, then by priority, band, product code and map id.
    friend bool operator<(const MapReference_t& a, const MapReference_t& b);

private:
    MapCachingIntf_t& owner_;
    std::uint32_t productId_;
    MapData_t data_;
    Map_t map_;
    MapHeader_t header_;
    std::uint8_t topBits_ = 0;
    std::uint8_t levelBits_ = 0;
    std::uint8_t appliedBits_ = 0;
    bool hasDem_ = false;
};

struct ReferenceOrder_t {
    bool operator()(const std::unique_ptr<MapReference_t>& a, const std::unique_ptr<MapReference_t>& b) const
    {
        return *a < *b;
    }
};

/// Owns a cache's references.
class MapCachingIntf_t {
public:
    using Active_t = std::multiset<std::unique_ptr<MapReference_t>, ReferenceOrder_t>;

    virtual ~MapCachingIntf_t() = default;

    virtual MapFactory_t GetFactory() const = 0;
    /// Moves the reference from the active set to the front of the released list, first freeing the back of the
    /// list while it holds more than the capacity.
    virtual void Release(MapReference_t& reference) = 0;
    /// Frees the released references of the product; when the factory serves it, sets the factory's product to
    /// none and returns none, else returns the factory's product.
    virtual glo::Optional_t<std::uint32_t> RemoveProduct(std::uint32_t productId) = 0;
    virtual void ReleaseAll() = 0;
    /// Takes the reference into the active set.
    virtual Active_t::iterator Adopt(std::unique_ptr<MapReference_t> reference, bool keepOpen) = 0;
    /// The first released reference of the map in the factory's product, moved back into the active set; null
    /// when there is none.
    virtual MapReference_t* Reactivate(std::uint32_t mapId) = 0;
    virtual Active_t::const_iterator begin() const = 0;
    virtual Active_t::const_iterator end() const = 0;
    virtual bool IsEmpty() const = 0;

    /// The maps kept open: a reference opened its map, was used, left the cache; close all that are kept.
    virtual void NoteOpened(MapReference_t& reference) = 0;
    virtual void NoteUsed(MapReference_t& reference) = 0;
    virtual void NoteFreed(MapReference_t& reference) = 0;
    virtual void CloseKept() = 0;
};

/// The common caching: the factory handle, the active set, the released list and its capacity. Keeps no map open
/// beyond what its references do.
class MapCachingBase_t : public MapCachingIntf_t {
public:
    MapCachingBase_t(MapFactory_t factory, std::size_t capacity);
    ~MapCachingBase_t() override;

    MapFactory_t GetFactory() const override { return factory_; }
    void Release(MapReference_t& reference) override;
    glo::Optional_t<std::uint32_t> RemoveProduct(std::uint32_t productId) override;
    void ReleaseAll() override;
    Active_t::iterator Adopt(std::unique_ptr<MapReference_t> reference, bool keepOpen) override;
    MapReference_t* Reactivate(std::uint32_t mapId) override;
    Active_t::const_iterator begin() const override { return active_.begin(); }
    Active_t::const_iterator end() const override { return active_.end(); }
    bool IsEmpty() const override { return active_.empty(); }

    void NoteOpened(MapReference_t&) override {}
    void NoteUsed(MapReference_t&) override {}
    void NoteFreed(MapReference_t&) override {}
    void CloseKept() override {}

    std::size_t GetReleasedCount() const { return released_.size(); }
    std::size_t GetCapacity() const { return capacity_; }

protected:
    /// Called before a reference is destroyed.
    void Free(std::unique_ptr<MapReference_t> reference);

    MapFactory_t factory_;
    Active_t active_;
    std::list<std::unique_ptr<MapReference_t>> released_;
    std::size_t capacity_;
};

/// The caching of the map window: 50 released references, at most `openLimit` maps open (the least recently
/// used closed first), and the maps of a product that leaves the product directory dropped.
class MapCaching_t : public MapCachingBase_t, private tdb::ProductDirListener_t {
public:
    static constexpr std::size_t ReleasedCapacity = 50;
    static constexpr std::size_t DefaultOpenLimit = 40;

    explicit MapCaching_t(MapFactory_t factory, std::size_t openLimit = DefaultOpenLimit);
    ~MapCaching_t() override;

    void NoteOpened(MapReference_t& reference) override;
    void NoteUsed(MapReference_t& reference) override;
    void NoteFreed(MapReference_t& reference) override;
    void CloseKept() override;

    std::size_t GetOpenCount() const { return open_.size(); }

private:
    void OnProductsChanged() override {}
    void OnProductRemoved(const std::uint32_t& productId) override;

    std::size_t openLimit_;
    std::list<MapReference_t*> open_; ///< most recently used first
};

} // namespace mpl
