/*
 * Lists the maps of an installed product and keeps, for each thread, the product it shows, the
 * list of its maps, one open map and the maps that meet a view. `SetProduct` fills the list;
 * lookups by position, id or box then search that list. Handles share their thread's state through
 * a shared pointer and nothing here locks, so a handle must stay on its thread. A product has to
 * be set before a map can open, and changing it closes the open map and drops the view.
 */
#include "mpl_access/MapFactory.h"

#include "glo/Assert.h"
#include "glo/win/Path.h"
#include "mpl/Convert.h"
#include "mpl/Errors.h"
#include "mpl_access/MapsDatabase.h"
#include "tdb/ProductDir.h"
#include "tdb/Region.h"
#include "tdb/RegionDir.h"
#include "thr/CancelRequested.h"

#include <fmt/format.h>

#include <charconv>

namespace mpl {

namespace {

// Pads with zeros on the left, so 12345 gives 00012345; a number of more than eight digits keeps
// them all.
std::string TileName(std::uint32_t number)
{
    return fmt::format("{:08}", number);
}

/// The name of the base map: the last part of its path, without an extension.
std::string BaseMapName(const tdb::Product_t& product)
{
    auto path = win::ToForwardSlashes(product.GetBaseMapPath());
    // A path that ends in a slash would have an empty last part, so the slashes go first.
    // `GetTilePath` derives the base map's name in the same way and compares it with the tile name
    // it is given, so the two must change together.
    while (path.size() > 1 && path.back() == L'/')
        path.pop_back();
    return glo::ToNarrow(win::SplitPath_t(path).GetFileName(), glo::DefaultCodePage);
}

MDB_rect_type RectOf(const tdb::BoundingBox_t& box)
{
    return {box.north, box.east, box.south, box.west};
}

// Edges count as inside. Longitudes are compared as unsigned distances from the west edge, which
// wrap, so a box whose east value is below its west value works too. With west 2147483638 and east
// -2147483638 the width is 20: longitude -2147483643 lies 15 from the west edge and is inside,
// longitude 0 lies 2147483658 away and is outside.
bool Contains(const MDB_rect_type& rect, const geo::Position_t& position)
{
    const MDB_rect_type point{position.GetLatitude(), position.GetLongitude(), position.GetLatitude(),
                              position.GetLongitude()};
    return rect.south <= point.north && point.north <= rect.north &&
           static_cast<std::uint32_t>(point.east) - static_cast<std::uint32_t>(rect.west) <=
               static_cast<std::uint32_t>(rect.east) - static_cast<std::uint32_t>(rect.west);
}

// An empty box meets nothing, not even a map that covers the world.
bool Meets(const MDB_rect_type& rect, const geo::Box_t& box)
{
    return !box.IsEmpty() && ToBox(rect).Intersects(box);
}

} // namespace

std::vector<MapData_t> GetProductMaps(std::uint32_t productId)
{
    const auto& product = tdb::ProductDir_t::Instance().GetProduct(productId);
    std::vector<MapData_t> maps;
    if (!product.GetBaseMapPath().empty()) {
        MapData_t base;
        base.name = BaseMapName(product);
        base.isBaseMap = true;
        base.band = 0;
        base.bounds = MDB_world_rect;
        // Before it is opened the base map is known to cover what the product states, else its tiles.
        const auto stated = product.GetStatedBounds();
        const auto leaves = product.GetRegions().GetLeafBounds();
        if (!stated.IsEmpty())
            base.bounds = FromBox(stated);
        else if (!leaves.IsEmpty())
            base.bounds = FromBox(leaves);
        std::uint32_t number = 0;
        const auto [end, error] = std::from_chars(base.name.data(), base.name.data() + base.name.size(), number);
        // The name gives an id only when all of it is a number: 00012345 gives 12345, while 12ab,
        // an empty name or a number too large for 32 bits gives 0.
        base.mapId = error == std::errc{} && end == base.name.data() + base.name.size() ? number : 0;
        maps.push_back(std::move(base));
    }
    for (const auto& [id, region] : product.GetRegions()) {
        // Regions that are not leaves have no map of their own here.
        if (!dynamic_cast<const tdb::LeafRegion_t*>(region))
            continue;
        MapData_t tile;
        tile.mapId = id;
        tile.name = TileName(id);
        tile.bounds = RectOf(region->GetBoundingBox());
        tile.band = 1;
        maps.push_back(std::move(tile));
    }
    return maps;
}

// The list holds entries only while `productId` is set, so a caller that found its map in the list
// may call `Open`, which reads the id unchecked.
struct MapFactory_t::State_t {
    glo::Optional_t<std::uint32_t> productId;
    std::vector<MapData_t> maps;
    geo::Box_t viewBox;
    std::map<std::uint32_t, MapData_t> viewMaps;
    Map_t open;

    /// The map of the product that covers the position: a detail tile, else the base map.
    const MapData_t* Covering(const geo::Position_t& position) const
    {
        const MapData_t* base = nullptr;
        for (const auto& data : maps) {
            // The base map is only remembered, since it comes first in the list and returning it
            // at once would hide the tiles. Of overlapping tiles the first listed wins; null means
            // that neither a tile nor a base map was found.
            if (data.isBaseMap)
                base = &data;
            else if (Contains(data.bounds, position))
                return &data;
        }
        return base;
    }

    Map_t Open(const MapData_t& data, const std::wstring& prompt) const
    {
        const auto& product = tdb::ProductDir_t::Instance().GetProduct(*productId);
        // Without a prompter, a missing medium ends in an exception instead of a wait for it.
        const thr::CancelRequestedFunctor_t never;
        return Map_t(*productId, OpenTileDatabase(product, data.name, prompt, nullptr, never), data.name);
    }
};

MapFactory_t MapFactory_t::GetThreadState()
{
    // The thread's own: it ends with the thread, so that a later thread given the same id starts afresh.
    thread_local std::shared_ptr<State_t> state;
    if (!state)
        state = std::make_shared<State_t>();
    return MapFactory_t(state);
}

glo::Optional_t<std::uint32_t> MapFactory_t::CurrentProductId() const
{
    return state_->productId;
}

void MapFactory_t::SetProduct(const glo::Optional_t<std::uint32_t>& productId)
{
    // Setting the same product again keeps the open map and the view, and does not read the list
    // anew.
    if (state_->productId == productId)
        return;
    state_->open.Close();
    state_->maps.clear();
    ResetView();
    // The id is kept even when the product is not installed; the list then stays empty.
    state_->productId = productId;
    if (productId && tdb::ProductDir_t::Instance().HasProduct(*productId))
        state_->maps = GetProductMaps(*productId);
}

void MapFactory_t::LoadProduct(const geo::Position_t& position, std::uint8_t bits, const std::wstring& prompt)
{
    // Returning here is no error, so a caller learns from `IsMapLoaded` whether a map is open.
    if (state_->open.IsOpen() || !state_->productId || !tdb::ProductDir_t::Instance().HasProduct(*state_->productId))
        return;
    const auto* data = state_->Covering(position);
    if (!data)
        throw MapException_t(L"The product has no map at the position");
    state_->open = state_->Open(*data, prompt);
    state_->open.SelectLevelByBits(bits);
}

bool MapFactory_t::IsMapLoaded() const
{
    return state_->open.IsOpen();
}

Map_t& MapFactory_t::OpenMap() const
{
    glo::Assert(state_->open.IsOpen());
    return state_->open;
}

void MapFactory_t::OpenMapData(const geo::Position_t& position, std::uint8_t bits)
{
    glo::Assert(state_->open.IsOpen());
    const auto* data = state_->Covering(position);
    if (!data)
        throw MapException_t(L"The product has no map at the position");
    // A move within one map costs only the level selection. The new map is opened before it
    // replaces the old one, so when `Open` throws, the old one stays open.
    if (data->name != state_->open.GetMapName())
        state_->open = state_->Open(*data, {});
    state_->open.SelectLevelByBits(bits);
}

void MapFactory_t::RestrictSearchArea(const geo::Box_t& box)
{
    OpenMap().SetSearchBox(box);
}

void MapFactory_t::CloseMap()
{
    state_->open.Close();
}

glo::Optional_t<MapData_t> MapFactory_t::GetBaseMap() const
{
    for (const auto& data : state_->maps)
        if (data.isBaseMap)
            return data;
    return {};
}

// The reference is to the state's own list, which `SetProduct` empties when the product changes.
const std::vector<MapData_t>& MapFactory_t::GetMapIndex() const
{
    return state_->maps;
}

// The caller gets a map of its own, apart from the one the state keeps open. Without a product the
// list is empty, so every id throws.
Map_t MapFactory_t::OpenMapById(std::uint32_t mapId) const
{
    for (const auto& data : state_->maps)
        if (data.mapId == mapId)
            return state_->Open(data, {});
    throw MapException_t(L"The product has no map " + std::to_wstring(mapId));
}

// Picks copies from the current list, so the view must be set again after the product changes. Of
// maps that share an id, the first listed is kept.
void MapFactory_t::SetView(const geo::Box_t& box)
{
    state_->viewBox = box;
    state_->viewMaps.clear();
    for (const auto& data : state_->maps)
        if (Meets(data.bounds, box))
            state_->viewMaps.emplace(data.mapId, data);
}

void MapFactory_t::ResetView()
{
    state_->viewBox = geo::Box_t{};
    state_->viewMaps.clear();
}

const std::map<std::uint32_t, MapData_t>& MapFactory_t::GetViewMaps() const
{
    return state_->viewMaps;
}

const geo::Box_t& MapFactory_t::GetViewBox() const
{
    return state_->viewBox;
}

// Adds to `ids` without clearing it, so one set can gather the maps of several boxes.
void MapFactory_t::GetMapIdsCovering(const geo::Box_t& box, std::set<std::uint32_t>& ids) const
{
    for (const auto& data : state_->maps)
        if (Meets(data.bounds, box))
            ids.insert(data.mapId);
}

// A box that meets the base map and two tiles costs 24.
std::uint32_t MapFactory_t::EstimateRenderCost(const geo::Box_t& box) const
{
    constexpr std::uint32_t CostOfAMap = 8;
    if (!state_->productId)
        return 0;
    std::uint32_t cost = 0;
    for (const auto& data : state_->maps)
        if (Meets(data.bounds, box))
            cost += CostOfAMap;
    return cost;
}

} // namespace mpl
