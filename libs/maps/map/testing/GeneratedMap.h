#pragma once

#include "glo/Optional.h"
#include "map/DemShader.h"
#include "map/MapContent.h"

#include <atomic>
#include <map>
#include <memory>
#include <vector>

// Maps made in memory from a plain list of features, for the tests and measurements of the tile renderers.
namespace map::testing {

/// Degrees to semicircles.
geo::Position_t At(double latitude, double longitude);

/// One map of generated features; its searches return what meets the box and passes the criteria.
class GeneratedMap_t final : public MapContentIntf_t {
public:
    explicit GeneratedMap_t(std::uint32_t mapId = 1, std::uint8_t bits = 24) : mapId_(mapId), bits_(bits) {}

    GeneratedMap_t& AddArea(MapFeature_t area);
    GeneratedMap_t& AddLine(MapFeature_t line);
    GeneratedMap_t& AddPoint(MapPointFeature_t point);
    GeneratedMap_t& AddLabel(std::uint32_t id, std::wstring text);
    /// The bytes of a raster image by index.
    GeneratedMap_t& AddImage(std::uint32_t index, std::vector<std::uint8_t> bytes);
    GeneratedMap_t& SetProductCode(std::uint16_t code);
    GeneratedMap_t& SetBounds(const geo::Box_t& bounds);
    GeneratedMap_t& SetBackgroundKind(std::uint8_t kind);
    GeneratedMap_t& SetDrawnLast(bool last);
    /// Elevation of one slope everywhere: every sample of a grid gets these slope components.
    GeneratedMap_t& SetSlope(std::int32_t east, std::int32_t north);

    std::uint32_t GetMapId() const override { return mapId_; }
    std::uint8_t GetResolutionBits() const override { return bits_; }
    void SearchAreas(const geo::Box_t& box, const mpl::Criteria_t& criteria,
                     const std::function<void(const MapFeature_t&)>& visit) const override;
    void SearchLines(const geo::Box_t& box, const mpl::Criteria_t& criteria,
                     const std::function<void(const MapFeature_t&)>& visit) const override;
    void SearchPoints(const geo::Box_t& box, const mpl::Criteria_t& criteria,
                      const std::function<void(const MapPointFeature_t&)>& visit) const override;
    std::wstring FindLabel(std::uint32_t id, bool extended) const override;
    std::pair<std::wstring, std::uint32_t> GetLabelAndId(const LabelPoint_t& point, std::uint32_t flags) const override;
    std::uint32_t GetLocale() const override { return 1033; }
    std::uint16_t GetProductCode() const override { return productCode_; }
    geo::Box_t GetBounds() const override { return bounds_; }
    std::uint8_t GetBackgroundKind() const override { return backgroundKind_; }
    bool IsDrawnLast() const override { return drawnLast_; }
    std::vector<std::uint8_t> GetRasterImage(std::uint32_t index) const override;
    bool HasDem() const override { return slope_.IsPresent(); }
    bool QueryDem(const geo::Box_t& box, std::int32_t columns, std::int32_t rows,
                  const std::function<void(const DemBand_t&)>& band) const override;

private:
    std::uint32_t mapId_;
    std::uint8_t bits_;
    std::uint16_t productCode_ = 0;
    geo::Box_t bounds_ = geo::Box_t::World();
    std::uint8_t backgroundKind_ = 2;
    bool drawnLast_ = false;
    glo::Optional_t<std::pair<std::int32_t, std::int32_t>> slope_;
    std::map<std::uint32_t, std::vector<std::uint8_t>> images_;
    std::vector<MapFeature_t> areas_;
    std::vector<MapFeature_t> lines_;
    std::vector<MapPointFeature_t> points_;
    std::map<std::uint32_t, std::wstring> labels_;
};

/// The maps of products by id. Counts the maps it opened, so that a test sees whether tiles were rendered.
class GeneratedSource_t final : public MapSourceIntf_t {
public:
    void Add(std::uint32_t productId, std::shared_ptr<const GeneratedMap_t> map);
    /// The coverage areas of a card product's installed maps.
    void SetCoverageAreas(std::uint32_t productId, std::vector<MapFeature_t> areas);

    std::vector<std::shared_ptr<const MapContentIntf_t>> OpenMaps(std::uint32_t productId, const geo::Box_t& box,
                                                                  std::uint8_t bits, bool compose) const override;

    std::vector<MapFeature_t> GetCoverageAreas(std::uint32_t productId) const override;
    /// 0 unless set: every compose tile then draws the detail maps.
    void SetTopDataLevelBits(std::uint8_t bits) { topDataBits_ = bits; }
    std::uint8_t GetTopDataLevelBits(std::uint32_t) const override { return topDataBits_; }

    std::uint32_t GetOpenCount() const { return opens_.load(); }
    void ReleaseThreadMaps() const override { ++releases_; }
    /// How often a thread let go of its maps.
    std::uint32_t GetReleaseCount() const { return releases_.load(); }

private:
    std::map<std::uint32_t, std::vector<MapFeature_t>> coverage_;
    std::map<std::uint32_t, std::vector<std::shared_ptr<const GeneratedMap_t>>> products_;
    mutable std::atomic<std::uint32_t> opens_{0};
    mutable std::atomic<std::uint32_t> releases_{0};
    std::uint8_t topDataBits_ = 0;
};

} // namespace map::testing
