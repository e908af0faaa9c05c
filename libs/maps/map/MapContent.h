#pragma once

#include "gdi_intf/Color.h"
#include "geo/Box.h"
#include "geo/Position.h"
#include "map/DemShader.h"
#include "map/Label.h"
#include "map/Labeler.h"
#include "mpl/Criteria.h"

#include <functional>
#include <memory>
#include <vector>

namespace tdb {
class Product_t;
}

// What the tile renderers read of a map product. The map product access provides it over opened maps; with no
// source set, as when no product is installed, nothing is drawn.
namespace map {

/// A line or an area of a map, in map positions.
struct MapFeature_t {
    std::uint16_t type = 0;
    std::uint8_t subtype = 0;
    std::uint32_t labelId = 0;
    std::vector<geo::Position_t> points;
    /// Marine data stored with the feature: a colour index of the map colour table, or -1.
    int colorIndex = -1;
    /// Marine style: 5 fills an area in its colour index.
    int marineStyle = 0;
    /// Lines drawn in a colour index: 1 dotted, 2 dash-dot, 3 dashed, 4 to 30 a pattern picture, other solid.
    int patternKind = 0;
    /// Marine areas: the colour code of the chart's own colours, 0 to 38, or -1.
    int marineColorCode = -1;
    /// Lines drawn in a colour index: marks along them, 1 on one side, 2 on the other, 3 across; 0 none.
    int tickKind = 0;
    /// Raster image areas: the index of the image in the map (`MapContentIntf_t::GetRasterImage`), or -1.
    std::int64_t imageIndex = -1;
    /// The box that the image fills, in semicircles as the map stores it (east may lie west of west).
    std::int32_t imageNorth = 0;
    std::int32_t imageEast = 0;
    std::int32_t imageSouth = 0;
    std::int32_t imageWest = 0;
    /// Where the map keeps the feature and, for a road of a routable map, its road record, which holds its names.
    std::uint32_t id = NoMapReference;
    std::uint32_t roadOffset = NoMapReference;
};

/// One sector of a light: bearings in tenths of a degree, its colour kind and its range.
struct LightSector_t {
    std::uint16_t start = 0;
    std::uint16_t end = 0;
    std::uint8_t colorKind = 0;
    std::uint8_t range = 0;
};

/// A point of a map.
struct MapPointFeature_t {
    LabelPoint_t point;
    geo::Position_t position;
    /// Marine points: the object class (7 a light, 15 a bearing point); whether the map indexes the point as a
    /// navaid record, whose topmark code (0 none) it then has; its light sectors (of an indexed navaid, those of
    /// its first light); and the bearing of a wedge in semicircles when it has one.
    int objectClass = 0;
    bool navaid = false;
    std::uint32_t topmark = 0;
    std::vector<LightSector_t> sectors;
    glo::Optional_t<std::int32_t> wedgeBearing;
};

/// One opened map. Its searches call back in the map's own order; the callbacks may throw to stop them.
/// One thread at a time.
class MapContentIntf_t : public LabelSourceIntf_t {
public:
    virtual std::uint32_t GetMapId() const = 0;
    /// The resolution of its data, in bits.
    virtual std::uint8_t GetResolutionBits() const = 0;
    /// The box that its data covers.
    virtual geo::Box_t GetBounds() const { return geo::Box_t::World(); }
    /// The product code of its header: maps of codes 29 and 31 draw some chart classes in styles of their own.
    virtual std::uint16_t GetProductCode() const { return 0; }
    /// What a chart fills under its detail map's features, as its header says: 0 nothing, 1 white, 2 the chart's
    /// ground.
    virtual std::uint8_t GetBackgroundKind() const { return 2; }
    /// Whether the map carries an outline of its coverage besides its box; such a detail map lays the product
    /// background under itself. Our maps carry none.
    virtual bool HasCoverageOutline() const { return false; }
    /// A chart's detail map that lies over its neighbours (a transparent map) draws its areas and lines after
    /// theirs.
    virtual bool IsDrawnLast() const { return false; }

    virtual void SearchAreas(const geo::Box_t& box, const mpl::Criteria_t& criteria,
                             const std::function<void(const MapFeature_t&)>& visit) const = 0;
    virtual void SearchLines(const geo::Box_t& box, const mpl::Criteria_t& criteria,
                             const std::function<void(const MapFeature_t&)>& visit) const = 0;
    virtual void SearchPoints(const geo::Box_t& box, const mpl::Criteria_t& criteria,
                              const std::function<void(const MapPointFeature_t&)>& visit) const = 0;
    /// The bytes of a raster image that the map keeps (an image file as stored); empty when it has no such image.
    /// A damaged image table throws.
    virtual std::vector<std::uint8_t> GetRasterImage(std::uint32_t /*index*/) const { return {}; }
    /// Whether the map holds elevation data.
    virtual bool HasDem() const { return false; }
    /// The slopes of the map's elevation data on a grid over the box; false when the map has none.
    virtual bool QueryDem(const geo::Box_t& /*box*/, std::int32_t /*columns*/, std::int32_t /*rows*/,
                          const std::function<void(const DemBand_t&)>& /*band*/) const
    {
        return false;
    }
};

/// A draw style of the product family's own for an area, in drawing colours: a solid fill, or a 32 by 32 picture.
struct CustomAreaStyle_t {
    gdi::Color color;
    /// Row by row; empty for a solid fill.
    std::vector<std::uint32_t> pixels;
    /// How the style's labels look.
    LabelStyle_t label;
};

/// A draw style of the product family's own for a line: a picture 32 pixels wide, or a line with an optional
/// border, widths in whole pixels.
struct CustomLineStyle_t {
    gdi::Color lineColor;
    gdi::Color borderColor;
    int lineWidth = 0;
    int borderWidth = 0;
    /// 32 pixels a row for `rows` rows; empty for a plain line.
    std::vector<std::uint32_t> pixels;
    int rows = 0;
    LabelStyle_t label;
};

/// A draw style of the product family's own for a point: how its label looks.
struct CustomPointStyle_t {
    LabelStyle_t label;
};

/// The draw styles of a product family's draw-style file, for the thread that asked for them.
class CustomDrawTypesIntf_t {
public:
    virtual ~CustomDrawTypesIntf_t() = default;
    virtual glo::Optional_t<CustomAreaStyle_t> FindAreaStyle(std::uint16_t type, std::uint8_t subtype) const = 0;
    virtual glo::Optional_t<CustomLineStyle_t> FindLineStyle(std::uint16_t type, std::uint8_t subtype) const = 0;
    virtual glo::Optional_t<CustomPointStyle_t> FindPointStyle(std::uint16_t /*type*/, std::uint8_t /*subtype*/) const
    {
        return {};
    }
};

/// What trying to open a product's detail maps found: one opens, none does, or their medium is gone.
enum class DetailMapCheck_t { Openable, NoneOpenable, MediumUnavailable };

/// Opens the maps of a product for one render. Several worker threads call it at once.
class MapSourceIntf_t {
public:
    virtual ~MapSourceIntf_t() = default;
    /// The maps to draw in the box at a resolution: the product's own map first, then, with `compose`, its detail
    /// maps that cover the box at those bits. Empty when the product has none there.
    virtual std::vector<std::shared_ptr<const MapContentIntf_t>>
    OpenMaps(std::uint32_t productId, const geo::Box_t& box, std::uint8_t resolutionBits, bool compose) const = 0;
    /// How many of the product's maps meet the box: what a compose tile costs to render.
    virtual std::uint32_t CountMaps(std::uint32_t /*productId*/, const geo::Box_t& /*box*/) const { return 0; }
    /// The bounds of the product's own map, for a product whose description states none.
    virtual geo::Box_t GetBounds(std::uint32_t /*productId*/) const { return geo::Box_t::World(); }
    /// The resolution bits of the coarsest level of the product's own map; 0 when it cannot be opened.
    virtual std::uint8_t GetTopLevelBits(std::uint32_t /*productId*/) const { return 0; }
    /// The resolution bits of the coarsest level of the product's own map that holds data; 0 when it cannot be
    /// opened. A view finer than it needs the detail maps.
    virtual std::uint8_t GetTopDataLevelBits(std::uint32_t /*productId*/) const { return 0; }
    /// Tries the product's detail maps in the order of its map index until one opens, and closes it again.
    virtual DetailMapCheck_t CheckDetailMaps(std::uint32_t /*productId*/) const { return DetailMapCheck_t::Openable; }
    /// The styles of the product family's own draw-style file for the calling thread; null when it has none.
    virtual std::shared_ptr<const CustomDrawTypesIntf_t> GetCustomDrawTypes(std::uint32_t /*productId*/) const
    {
        return nullptr;
    }
    /// The coverage areas of the maps of a card product that are installed on its card, as areas of the own map;
    /// empty when it has none installed.
    virtual std::vector<MapFeature_t> GetCoverageAreas(std::uint32_t /*productId*/) const { return {}; }
    /// The product whose map the calling thread used last, 0 when it has none open: the product that it serves.
    virtual std::uint32_t GetThreadProductId() const { return 0; }
    /// The calling thread lets go of what it opened of the product.
    virtual void ReleaseProduct(std::uint32_t /*productId*/) const {}
    /// The calling thread keeps only the few maps it used last open; a tile worker asks for it after each job.
    virtual void ReleaseThreadMaps() const {}
};

/// The bounds of a product: those its description states, else those of its own map.
geo::Box_t GetProductBounds(const tdb::Product_t& product);
/// The latitude about which the tiles of the product are projected.
double GetProductReferenceLatitude(const tdb::Product_t& product);

/// Set at start-up, before the first tile is requested; empty by default.
void SetMapSource(std::shared_ptr<const MapSourceIntf_t> source);
std::shared_ptr<const MapSourceIntf_t> GetMapSource();

} // namespace map
