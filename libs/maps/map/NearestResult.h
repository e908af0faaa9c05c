#pragma once

#include "gdi/DibSection.h"
#include "geo/Position.h"
#include "glo/Optional.h"
#include "glo/RefCounter.h"
#include "map/Nearest.h"
#include "mpl_access/Map.h"

#include <cstdint>
#include <string>
#include <vector>

// The things that a nearest search found, each behind one interface: a name, perhaps a position, a depth or an
// elevation, a symbol, the feature's identity, and its properties. Counted (not across threads): the queue of the
// search owns them until a holder takes a `glo::SmartPtr_t` on one.
namespace map {

/// A rectangle of a symbol picture: its left, top, width and height in pixels.
struct IconRect_t {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
};

class NearestResultIntf_t : public virtual glo::RefCounter_t {
public:
    virtual glo::Optional_t<double> GetDepth() const = 0;
    /// Shows the feature's properties through the application's provider; asserts for a result that has none to
    /// show (ask `HasProperties` first).
    virtual void ShowProperties() const = 0;
    virtual glo::Optional_t<double> GetElevation() const = 0;
    virtual bool HasProperties() const = 0;
    virtual bool HasIcon() const = 0;
    /// Both assert for a result without a symbol (ask `HasIcon` first).
    virtual const gdi::DibSection_t& GetIcon() const = 0;
    virtual IconRect_t GetIconRect() const = 0;
    virtual std::wstring GetName() const = 0;
    virtual glo::Optional_t<geo::Position_t> GetPosition() const = 0;
};

class MapNearestResultIntf_t : public NearestResultIntf_t {
public:
    /// -1, 0 and 0 for a result that is no single feature of a map.
    virtual std::uint32_t GetFeatureIndex() const = 0;
    virtual std::uint16_t GetFeatureType() const = 0;
    virtual std::uint8_t GetFeatureSubtype() const = 0;
    virtual FeatureId_t GetFeatureId() const = 0;
};

/// Shows the properties of what the map window found; the application registers one. Calls of the
/// `PropertiesDisplay_t` without one do nothing and answer false.
class PropertiesDisplayProviderIntf_t {
public:
    virtual ~PropertiesDisplayProviderIntf_t() = default;
    virtual void ShowAddress(const std::wstring& name, const MDB_address_side_type& houseNumbers, const mpl::Map_t& map,
                             const geo::Position_t& position) = 0;
    virtual void ShowPoint(const std::wstring& name, const mpl::Point_t& point, const mpl::Map_t& map) = 0;
    virtual void ShowLine(const std::wstring& name, const mpl::Line_t& line, const mpl::Map_t& map,
                          const geo::Position_t& position) = 0;
    virtual void ShowArea(const std::wstring& name, const mpl::Area_t& area, const mpl::Map_t& map,
                          const geo::Position_t& position) = 0;
    virtual bool HasPointProperties(const mpl::Point_t& point, const mpl::Map_t& map) = 0;
    virtual bool HasLineProperties(const mpl::Line_t& line, const mpl::Map_t& map) = 0;
    virtual bool HasAreaProperties(const mpl::Area_t& area, const mpl::Map_t& map) = 0;
};

/// The process-wide properties display; user-interface thread only. A missing medium while a provider reads the
/// map is swallowed.
class PropertiesDisplay_t {
public:
    static PropertiesDisplay_t& Instance();

    /// Not owned; null unregisters.
    void SetProvider(PropertiesDisplayProviderIntf_t* provider) { provider_ = provider; }
    PropertiesDisplayProviderIntf_t* GetProvider() const { return provider_; }

    void ShowAddress(const std::wstring& name, const MDB_address_side_type& houseNumbers, const mpl::Map_t& map,
                     const geo::Position_t& position) const;
    void ShowPoint(const std::wstring& name, const mpl::Point_t& point, const mpl::Map_t& map) const;
    void ShowLine(const std::wstring& name, const mpl::Line_t& line, const mpl::Map_t& map,
                  const geo::Position_t& position) const;
    void ShowArea(const std::wstring& name, const mpl::Area_t& area, const mpl::Map_t& map,
                  const geo::Position_t& position) const;
    bool HasPointProperties(const mpl::Point_t& point, const mpl::Map_t& map) const;
    bool HasLineProperties(const mpl::Line_t& line, const mpl::Map_t& map) const;
    bool HasAreaProperties(const mpl::Area_t& area, const mpl::Map_t& map) const;

private:
    PropertiesDisplayProviderIntf_t* provider_ = nullptr;
};

class MapAddressNearestResult_t final : public MapNearestResultIntf_t {
public:
    MapAddressNearestResult_t(const mpl::Map_t& map, const std::wstring& name,
                              const MDB_address_side_type& houseNumbers, const geo::Position_t& position,
                              const FeatureId_t& id);

    glo::Optional_t<double> GetDepth() const override { return {}; }
    void ShowProperties() const override;
    glo::Optional_t<double> GetElevation() const override { return {}; }
    bool HasProperties() const override { return true; }
    bool HasIcon() const override { return false; }
    const gdi::DibSection_t& GetIcon() const override;
    IconRect_t GetIconRect() const override;
    std::wstring GetName() const override { return name_; }
    glo::Optional_t<geo::Position_t> GetPosition() const override { return position_; }
    std::uint32_t GetFeatureIndex() const override { return 0xFFFFFFFF; }
    std::uint16_t GetFeatureType() const override { return 0; }
    std::uint8_t GetFeatureSubtype() const override { return 0; }
    FeatureId_t GetFeatureId() const override { return id_; }

    const MDB_address_side_type& GetHouseNumbers() const { return houseNumbers_; }
    const mpl::Map_t& GetMap() const { return map_; }

private:
    mpl::Map_t map_;
    std::wstring name_;
    MDB_address_side_type houseNumbers_;
    geo::Position_t position_;
    FeatureId_t id_;
};

class MapPointNearestResult_t final : public MapNearestResultIntf_t {
public:
    MapPointNearestResult_t(const mpl::Map_t& map, const std::wstring& name, const mpl::Point_t& point,
                            const glo::Optional_t<double>& elevation, const glo::Optional_t<double>& depth,
                            const FeatureId_t& id);

    glo::Optional_t<double> GetDepth() const override { return depth_; }
    void ShowProperties() const override;
    glo::Optional_t<double> GetElevation() const override { return elevation_; }
    bool HasProperties() const override;
    /// Whether the point has a symbol of its own.
    bool HasIcon() const override { return symbol_ != 0; }
    const gdi::DibSection_t& GetIcon() const override;
    IconRect_t GetIconRect() const override;
    std::wstring GetName() const override { return name_; }
    glo::Optional_t<geo::Position_t> GetPosition() const override;
    std::uint32_t GetFeatureIndex() const override { return point_.id; }
    std::uint16_t GetFeatureType() const override { return point_.type; }
    std::uint8_t GetFeatureSubtype() const override { return point_.subtype; }
    FeatureId_t GetFeatureId() const override { return id_; }

    const mpl::Point_t& GetPoint() const { return point_; }
    const mpl::Map_t& GetMap() const { return map_; }
    std::uint32_t GetSymbolIndex() const { return symbol_; }

private:
    mpl::Map_t map_;
    mpl::Point_t point_;
    std::wstring name_;
    glo::Optional_t<double> elevation_;
    glo::Optional_t<double> depth_;
    FeatureId_t id_;
    std::uint32_t symbol_ = 0;
    const gdi::DibSection_t* image_ = nullptr;
};

class MapIntersectionNearestResult_t final : public MapNearestResultIntf_t {
public:
    /// Named by the road names joined by " and ".
    MapIntersectionNearestResult_t(const std::vector<std::wstring>& roadNames, const geo::Position_t& position,
                                   const FeatureId_t& id);

    glo::Optional_t<double> GetDepth() const override { return {}; }
    void ShowProperties() const override;
    glo::Optional_t<double> GetElevation() const override { return {}; }
    bool HasProperties() const override { return false; }
    bool HasIcon() const override { return false; }
    const gdi::DibSection_t& GetIcon() const override;
    IconRect_t GetIconRect() const override;
    std::wstring GetName() const override { return name_; }
    glo::Optional_t<geo::Position_t> GetPosition() const override { return position_; }
    std::uint32_t GetFeatureIndex() const override { return 0xFFFFFFFF; }
    std::uint16_t GetFeatureType() const override { return 0; }
    std::uint8_t GetFeatureSubtype() const override { return 0; }
    FeatureId_t GetFeatureId() const override { return id_; }

private:
    std::wstring name_;
    geo::Position_t position_;
    FeatureId_t id_;
};

/// What a result that is an area or a line of a map holds and tells; each kind adds how its properties are shown.
class MapFeatureNearestResult_t : public MapNearestResultIntf_t {
public:
    MapFeatureNearestResult_t(const mpl::Map_t& map, const std::wstring& name, const mpl::Feature_t& feature,
                              const geo::Position_t& position, const glo::Optional_t<double>& elevation,
                              const glo::Optional_t<double>& depth, const FeatureId_t& id)
        : map_(map), name_(name), feature_(feature), position_(position), elevation_(elevation), depth_(depth), id_(id)
    {
    }

    glo::Optional_t<double> GetDepth() const override { return depth_; }
    glo::Optional_t<double> GetElevation() const override { return elevation_; }
    bool HasIcon() const override { return false; }
    const gdi::DibSection_t& GetIcon() const override;
    IconRect_t GetIconRect() const override;
    std::wstring GetName() const override { return name_; }
    glo::Optional_t<geo::Position_t> GetPosition() const override { return position_; }
    std::uint32_t GetFeatureIndex() const override { return feature_.id; }
    std::uint16_t GetFeatureType() const override { return feature_.type; }
    std::uint8_t GetFeatureSubtype() const override { return feature_.subtype; }
    FeatureId_t GetFeatureId() const override { return id_; }

    const mpl::Map_t& GetMap() const { return map_; }

protected:
    mpl::Map_t map_;
    std::wstring name_;
    mpl::Feature_t feature_;
    geo::Position_t position_;
    glo::Optional_t<double> elevation_;
    glo::Optional_t<double> depth_;
    FeatureId_t id_;
};

/// `position` is where the user searched, not a point of the area.
class MapAreaNearestResult_t final : public MapFeatureNearestResult_t {
public:
    using MapFeatureNearestResult_t::MapFeatureNearestResult_t;

    void ShowProperties() const override;
    bool HasProperties() const override;

    const mpl::Area_t& GetArea() const { return feature_; }
};

/// `position` is the point of the line nearest where the user searched.
class MapLineNearestResult_t final : public MapFeatureNearestResult_t {
public:
    using MapFeatureNearestResult_t::MapFeatureNearestResult_t;

    void ShowProperties() const override;
    bool HasProperties() const override;

    const mpl::Line_t& GetLine() const { return feature_; }
};

} // namespace map
