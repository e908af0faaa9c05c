#pragma once

#include "map/MapContent.h"
#include "mpl_access/DemTileCache.h"
#include "mpl_access/Map.h"

#include <cstdint>
#include <memory>
#include <vector>

// What the tile renderers read of the installed map products, over the maps that this layer opens.

namespace mpl {

/// One opened map, as the renderers read it: its searches at the level chosen for the render. One thread.
class MapContent_t : public map::MapContentIntf_t {
public:
    /// Takes the opened map and selects its level for the bits.
    MapContent_t(Map_t map, std::uint8_t resolutionBits);

    std::uint32_t GetMapId() const override;
    std::uint8_t GetResolutionBits() const override;
    geo::Box_t GetBounds() const override;
    std::uint16_t GetProductCode() const override { return productCode_; }
    std::uint8_t GetBackgroundKind() const override { return backgroundKind_; }
    bool IsDrawnLast() const override { return drawnLast_; }
    void SearchAreas(const geo::Box_t& box, const Criteria_t& criteria,
                     const std::function<void(const map::MapFeature_t&)>& visit) const override;
    void SearchLines(const geo::Box_t& box, const Criteria_t& criteria,
                     const std::function<void(const map::MapFeature_t&)>& visit) const override;
    void SearchPoints(const geo::Box_t& box, const Criteria_t& criteria,
                      const std::function<void(const map::MapPointFeature_t&)>& visit) const override;

    std::wstring FindLabel(std::uint32_t id, bool extended) const override;
    std::pair<std::wstring, std::uint32_t> GetLabelAndId(const map::LabelPoint_t& point,
                                                         std::uint32_t flags) const override;
    std::pair<std::wstring, std::uint32_t> GetLineLabelAndId(const map::LabelLine_t& line) const override;
    std::uint32_t GetLocale() const override;
    /// Throws `MdbException_t` when the map's image table is damaged.
    std::vector<std::uint8_t> GetRasterImage(std::uint32_t index) const override;
    bool HasDem() const override { return map_.HasDemData(); }
    /// The slopes of the map's elevation data, from its level whose samples lie no closer than the grid's; false
    /// when the map has none. Throws `MdbException_t` when the engine fails.
    bool QueryDem(const geo::Box_t& box, std::int32_t columns, std::int32_t rows,
                  const std::function<void(const map::DemBand_t&)>& band) const override;

    /// Selects the level for the bits when they differ from the last ones.
    void SetResolution(std::uint8_t bits) const;
    Map_t& GetMap() const { return map_; }

private:
    MapSearch_t Search(const geo::Box_t& box, const Criteria_t& criteria) const;

    /// Makes the level of the elevation data that fits the spacing current; false when there is none.
    bool PrepareDem(double spacing) const;

    mutable Map_t map_;
    mutable std::uint8_t bits_ = 0;
    std::uint16_t productCode_ = 0;
    std::uint8_t backgroundKind_ = 2;
    bool drawnLast_ = false;
    mutable std::unique_ptr<DemTileCache_t> demTiles_;
    mutable std::vector<std::uint8_t> demLevelBuffer_;
    mutable int demLevel_ = -1;
    mutable std::vector<std::int32_t> demBlock_;
    mutable std::vector<std::int32_t> demValues_;
};

/// The installed products' maps for the tile renderers. Each worker thread opens the maps it reads and keeps them
/// until it lets go of the product; any number of threads may call at once.
class ProductMapSource_t : public map::MapSourceIntf_t {
public:
    /// The product's base map first, then, with `compose`, the detail tiles that meet the box and show at those bits
    /// (their coarsest level is no finer than the bits). Maps that cannot be opened are left out.
    std::vector<std::shared_ptr<const map::MapContentIntf_t>>
    OpenMaps(std::uint32_t productId, const geo::Box_t& box, std::uint8_t resolutionBits, bool compose) const override;
    std::uint32_t CountMaps(std::uint32_t productId, const geo::Box_t& box) const override;
    /// The box of the product's base map; the world when it has none or it cannot be opened.
    geo::Box_t GetBounds(std::uint32_t productId) const override;
    /// Of the product's base map; 0 when it has none or it cannot be opened.
    std::uint8_t GetTopLevelBits(std::uint32_t productId) const override;
    std::uint8_t GetTopDataLevelBits(std::uint32_t productId) const override;
    /// Opens the product's detail tiles in the description's order until one opens; a tile that fails as a map is
    /// passed over, a medium that is gone ends the check.
    map::DetailMapCheck_t CheckDetailMaps(std::uint32_t productId) const override;
    /// The family's draw styles as the calling thread opened them; null without a draw-style file or when it
    /// cannot be read.
    std::shared_ptr<const map::CustomDrawTypesIntf_t> GetCustomDrawTypes(std::uint32_t productId) const override;
    std::uint32_t GetThreadProductId() const override;
    void ReleaseProduct(std::uint32_t productId) const override;
    /// Keeps the `KeptThreadMaps` maps that the calling thread used last open, and closes its others.
    void ReleaseThreadMaps() const override;
    static constexpr std::size_t KeptThreadMaps = 4;
};

} // namespace mpl
