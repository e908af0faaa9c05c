#pragma once

#include "map/Overlays.h"
#include "map/TileFactory.h"
#include "map/TileIndex.h"
#include "tdb/ProductSelection.h"

#include <set>
#include <vector>

namespace map {

class Scale_t;

using DescriptorSet_t = std::set<TileDescriptor_t>;

/// Hears what the tiles of a display did.
class TileManagerListener_t : public TileRequester_t {
public:
    virtual void OnTilesChanged(const DescriptorSet_t& released, const DescriptorSet_t& arrived) = 0;
    virtual void OnTilesCleared() = 0;
    virtual void OnTilesDirty(const DescriptorSet_t& descriptors) = 0;
    virtual void OnAllTilesReady() = 0;
};

/// A changed area of overlays: tiles under it are drawn again, at the levels of the range when it applies.
struct OverlayChange_t {
    geo::Box_t box;
    std::uint32_t lowestLevel = 0;
    std::uint32_t highestLevel = 0;
    bool levelsApply = false;
};

/// Which tiles one display needs: it holds those it has, asks the tile factory for the others, nearest the view
/// centre first and compose tiles before all, and withdraws requests that the view no longer needs. With no
/// product, or no map source, it holds and asks for nothing. User-interface thread only.
class TileManager_t : public TileRequester_t {
public:
    /// Nothing is owned. `layers` makes the layers of the tiles.
    TileManager_t(TileManagerListener_t& listener, tdb::ProductSelection_t& selection, Scale_t& scale,
                  gdi::LayerFactoryIntf_t& layers, std::int32_t variant = 0);
    ~TileManager_t() override;
    TileManager_t(const TileManager_t&) = delete;
    TileManager_t& operator=(const TileManager_t&) = delete;

    /// Recomputes the tiles of the view; unless forced, nothing happens while the covered box and the resolution
    /// stay the same.
    void Update(bool force);
    void OnProductSelectionChanged();
    void OnViewChanged();
    /// The factory discarded its tiles: everything is asked for again.
    void Reload();
    /// Every held tile is to be drawn again.
    void RefreshAll();
    void OnOverlaysChanged(const std::vector<OverlayChange_t>& changes);
    void CancelAll();

    void OnTileReady(const TilePtr_t& tile) override;

    /// 100 with no tiles at all; otherwise the share of the needed tiles that are held.
    std::uint32_t GetProgress() const;
    const TileIndex_t::Map_t& GetHeldTiles() const { return held_.GetEntries(); }
    const geo::Box_t& GetCoveredBox() const { return covered_; }
    std::size_t GetPendingCount() const { return pending_.size(); }
    /// The tiles asked for and not yet come.
    const DescriptorSet_t& GetPending() const { return pending_; }

private:
    void ClearAll();
    /// Whether the view asks for detail maps: "DrawDetailedMaps" is on and the base map alone is too coarse or the
    /// product's detail threshold is reached.
    bool DetailedMapsApply() const;
    /// `DetailedMapsApply`, and for a product that asks for it, one of its detail maps opens. Throws
    /// `DetailedMapCheckFailed_t` when their medium is gone.
    bool CheckDetailedMaps();

    TileManagerListener_t& listener_;
    tdb::ProductSelection_t& selection_;
    Scale_t& scale_;
    gdi::LayerFactoryIntf_t& layers_;
    std::int32_t variant_;
    TileIndex_t held_;
    DescriptorSet_t pending_;
    geo::Box_t covered_;
    double lastResolution_ = 0;
    bool detailCheckPending_ = false;
    std::uint8_t baseTopBits_ = 0;

    /// Hears the overlay manager: tiles under a changed overlay are drawn again at every level.
    class OverlayListener_t final : public OverlayManager_t::Listener_t {
    public:
        explicit OverlayListener_t(TileManager_t& manager) : manager_(manager) {}
        void OnOverlaysChanged(const std::vector<geo::Box_t>& areas) override;

    private:
        TileManager_t& manager_;
    } overlays_{*this};
};

} // namespace map
