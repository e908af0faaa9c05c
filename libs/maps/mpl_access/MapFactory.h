#pragma once

#include "geo/Box.h"
#include "geo/Position.h"
#include "glo/Optional.h"
#include "mpl_access/Map.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

// The map factory: what one thread knows of the product it shows. Each thread has a state of its own, made on
// first use and kept until the thread ends; a handle reaches the calling thread's state and may be copied,
// but is used on that thread only.

namespace mpl {

/// One map of a product as its description lists it.
struct MapData_t {
    std::uint32_t mapId = 0;
    std::string name; ///< eight digits
    MDB_rect_type bounds;
    bool isBaseMap = false;
    std::uint8_t band = 0; ///< the product's level band of the map: 0 the base map, 1 a detail tile

    friend bool operator==(const MapData_t&, const MapData_t&) = default;
};

/// The maps of an installed product: its base map first, then its tiles in the description's order. Throws
/// `tdb::ProductNotFound_t` for a product that the directory does not hold.
std::vector<MapData_t> GetProductMaps(std::uint32_t productId);

class MapFactory_t {
public:
    /// The calling thread's state.
    static MapFactory_t GetThreadState();

    /// The product it serves, none at first.
    glo::Optional_t<std::uint32_t> CurrentProductId() const;
    /// Closes the open map and forgets the view when the product changes.
    void SetProduct(const glo::Optional_t<std::uint32_t>& productId);

    /// When no map is open and the current product is installed, opens its tile that covers the position (its
    /// base map when no tile does, or when `bits` are coarser than the tiles show). Nothing when a map is open.
    /// Throws `MapException_t`, and `fil::MediaUnavailable_t` when the product's medium is gone.
    void LoadProduct(const geo::Position_t& position, std::uint8_t bits, const std::wstring& prompt = {});
    bool IsMapLoaded() const;
    /// The open map; asserts that one is open.
    Map_t& OpenMap() const;
    /// Opens the map that covers the position for the resolution bits, in place of the open one (asserts that
    /// one is open).
    void OpenMapData(const geo::Position_t& position, std::uint8_t bits);
    /// Sets the open map's search box.
    void RestrictSearchArea(const geo::Box_t& box);
    void CloseMap();

    /// The current product's base map, and its maps in order. Empty without a product.
    glo::Optional_t<MapData_t> GetBaseMap() const;
    const std::vector<MapData_t>& GetMapIndex() const;
    /// Opens a map of the current product by its id. Throws `MapException_t` for an id that it does not list
    /// or a map that cannot be opened, and `fil::MediaUnavailable_t` when its medium is gone.
    Map_t OpenMapById(std::uint32_t mapId) const;

    /// The view: the maps of the current product whose boxes meet it, by map id.
    void SetView(const geo::Box_t& box);
    void ResetView();
    const std::map<std::uint32_t, MapData_t>& GetViewMaps() const;
    const geo::Box_t& GetViewBox() const;
    /// The ids of the current product's maps whose boxes meet the box.
    void GetMapIdsCovering(const geo::Box_t& box, std::set<std::uint32_t>& ids) const;

    /// 8 for each map of the current product that meets the box; 0 without a product.
    std::uint32_t EstimateRenderCost(const geo::Box_t& box) const;

    struct State_t;

private:
    explicit MapFactory_t(std::shared_ptr<State_t> state) : state_(std::move(state)) {}
    std::shared_ptr<State_t> state_;
};

} // namespace mpl
