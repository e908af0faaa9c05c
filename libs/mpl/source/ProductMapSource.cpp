/*
 * Opens a product's base map and detail tiles for drawing, and converts the features found in them
 * to the map library's types. Each thread keeps the maps it has opened in its own table, through
 * which Open hands out shared MapContent_t objects until ReleaseProduct drops them. A MapContent_t
 * searches at its currently selected level, so a resolution is chosen before searching. The
 * queries check that the product exists first, then walk its map list, and treat a tile that
 * cannot be read as absent.
 */
#include "mpl/source/ProductMapSource.h"

#include "fil/FileError.h"
#include "glo/Assert.h"
#include "mdb/Labels.h"
#include "mpl/Convert.h"
#include "mpl/access/MapFactory.h"
#include "mpl/access/MapsDatabase.h"
#include "tdb/ProductDir.h"
#include "thr/CancelRequested.h"

#include <map>

namespace mpl {

namespace {

map::MapFeature_t ToFeature(const Feature_t& feature)
{
    map::MapFeature_t out;
    out.type = feature.type;
    out.subtype = feature.subtype;
    out.labelId = feature.labelId;
    out.points.reserve(feature.points.size());
    for (const auto& point : feature.points)
        out.points.push_back(ToPosition(point));
    return out;
}

/// The maps that the calling thread has open, by product and map id.
using Opened_t = std::map<std::pair<std::uint32_t, std::uint32_t>, std::shared_ptr<MapContent_t>>;

Opened_t& Opened()
{
    // One table per thread, so no lock is needed, but a thread can neither see nor release the
    // maps of another.
    thread_local Opened_t opened;
    return opened;
}

bool Meets(const MDB_rect_type& rect, const geo::Box_t& box)
{
    // An empty box meets nothing, so it selects no detail tiles and counts no maps.
    return !box.IsEmpty() && ToBox(rect).Intersects(box);
}

// Callers check HasProduct first, because the product is looked up here without a test.
std::shared_ptr<MapContent_t> Open(std::uint32_t productId, const MapData_t& data, std::uint8_t bits)
{
    auto& opened = Opened();
    const auto key = std::make_pair(productId, data.mapId);
    if (const auto found = opened.find(key); found != opened.end()) {
        // The content is shared within the thread, so new bits also change the level for whoever
        // got it earlier.
        found->second->SetResolution(bits);
        return found->second;
    }
    const auto& product = tdb::ProductDir_t::Instance().GetProduct(productId);
    const thr::CancelRequestedFunctor_t never;
    // Entered in the table only once it is open and has a level; if any step throws, nothing is
    // stored and the next call tries again.
    auto content = std::make_shared<MapContent_t>(
        Map_t(productId, OpenTileDatabase(product, data.name, {}, nullptr, never), data.name), bits);
    opened.emplace(key, content);
    return content;
}

} // namespace

MapContent_t::MapContent_t(Map_t map, std::uint8_t resolutionBits) : map_(std::move(map))
{
    // A level can be selected only on an open map, so this check comes before SetResolution.
    glo::Assert(map_.IsOpen());
    SetResolution(resolutionBits);
}

void MapContent_t::SetResolution(std::uint8_t bits) const
{
    if (bits == bits_)
        return;
    // The bits are noted after the level has been selected; if the selection throws, the old value
    // stays and a repeated call is not skipped.
    map_.SelectLevelByBits(bits);
    bits_ = bits;
}

std::uint32_t MapContent_t::GetMapId() const
{
    return map_.GetMapId();
}

std::uint8_t MapContent_t::GetResolutionBits() const
{
    // Reports the bits of the level the map has selected, not the bits that were asked for.
    return map_.GetCurrentLevelBits();
}

MapSearch_t MapContent_t::Search(const geo::Box_t& box, const Criteria_t& criteria) const
{
    // Searches run at the level selected last. An empty box is passed on as MDB's own empty
    // rectangle instead of being converted.
    return {map_.GetCurrentLevelBits(), box.IsEmpty() ? *MDB_empty_rect() : FromBox(box), criteria};
}

void MapContent_t::SearchAreas(const geo::Box_t& box, const Criteria_t& criteria,
                               const std::function<void(const map::MapFeature_t&)>& visit) const
{
    for (const auto& area : map_.SearchAreas(Search(box, criteria)))
        visit(ToFeature(area));
}

void MapContent_t::SearchLines(const geo::Box_t& box, const Criteria_t& criteria,
                               const std::function<void(const map::MapFeature_t&)>& visit) const
{
    for (const auto& line : map_.SearchLines(Search(box, criteria)))
        visit(ToFeature(line));
}

void MapContent_t::SearchPoints(const geo::Box_t& box, const Criteria_t& criteria,
                                const std::function<void(const map::MapPointFeature_t&)>& visit) const
{
    for (const auto& point : map_.SearchPoints(Search(box, criteria))) {
        // Built field by field because some names differ: `valueQualifier` becomes `qualifier` and
        // `valueUnit` becomes `soundingUnit`.
        map::MapPointFeature_t out;
        out.point.type = point.type;
        out.point.subtype = point.subtype;
        out.point.labelId = point.labelId;
        out.point.valueKind = point.valueKind;
        out.point.valueCode = point.valueCode;
        out.point.qualifier = point.valueQualifier;
        out.point.soundingUnit = point.valueUnit;
        out.point.value = point.value;
        out.position = ToPosition(point.position);
        visit(out);
    }
}

std::wstring MapContent_t::FindLabel(std::uint32_t id, bool extended) const
{
    return map_.FindLabel(id, extended ? MDB_label_extra : 0);
}

std::pair<std::wstring, std::uint32_t> MapContent_t::GetLabelAndId(const map::LabelPoint_t& point,
                                                                   std::uint32_t flags) const
{
    // The map takes a whole point record, so one is rebuilt from the type, subtype and label,
    // which go into both the point and its inner record. The other fields keep their defaults.
    Point_t record;
    record.type = point.type;
    record.subtype = point.subtype;
    record.labelId = point.labelId;
    record.record.type = point.type;
    record.record.subtype = point.subtype;
    record.record.label = point.labelId;
    return map_.GetLabelAndId(record, flags);
}

std::uint32_t MapContent_t::GetLocale() const
{
    return map_.GetLocale();
}

std::vector<std::shared_ptr<const map::MapContentIntf_t>> ProductMapSource_t::OpenMaps(std::uint32_t productId,
                                                                                       const geo::Box_t& box,
                                                                                       std::uint8_t resolutionBits,
                                                                                       bool compose) const
{
    std::vector<std::shared_ptr<const map::MapContentIntf_t>> maps;
    if (!tdb::ProductDir_t::Instance().HasProduct(productId))
        return maps;
    for (const auto& data : GetProductMaps(productId)) {
        // The base map is taken whatever the box; a detail map needs both `compose` and bounds
        // that meet the box.
        if (!data.isBaseMap && (!compose || !Meets(data.bounds, box)))
            continue;
        try {
            auto content = Open(productId, data, resolutionBits);
            // A detail map joins in only from its top level on: with 18 bits asked for, one whose
            // top level has 18 is added and one with 20 is left out. The test needs the map open,
            // so a map left out still stays in the thread's table.
            if (data.isBaseMap || content->GetMap().GetTopLevelBits() <= resolutionBits)
                maps.push_back(std::move(content));
        } catch (const glo::Assert_t&) {
            // Handlers are tried in order, so this one stays ahead of the general one to let
            // failed assertions out instead of skipping the tile.
            throw;
        } catch (const glo::Exception_t&) {
            // A tile that cannot be read draws nothing; the rest of the map still does.
        }
    }
    return maps;
}

std::uint32_t ProductMapSource_t::CountMaps(std::uint32_t productId, const geo::Box_t& box) const
{
    if (!tdb::ProductDir_t::Instance().HasProduct(productId))
        return 0;
    std::uint32_t count = 0;
    // Judges by the listed bounds alone and opens nothing; the base map counts too when it meets
    // the box.
    for (const auto& data : GetProductMaps(productId))
        if (Meets(data.bounds, box))
            ++count;
    return count;
}

geo::Box_t ProductMapSource_t::GetBounds(std::uint32_t productId) const
{
    // The whole world is the answer for an unknown product, for one without a base map and for one
    // whose base map cannot be read.
    if (!tdb::ProductDir_t::Instance().HasProduct(productId))
        return geo::Box_t::World();
    for (const auto& data : GetProductMaps(productId))
        if (data.isBaseMap) {
            try {
                return Open(productId, data, 0)->GetMap().GetBounds();
            } catch (const glo::Assert_t&) {
                throw;
            } catch (const glo::Exception_t&) {
                // Leaves the loop over the maps, so no second base map is tried.
                break;
            }
        }
    return geo::Box_t::World();
}

std::uint8_t ProductMapSource_t::GetTopLevelBits(std::uint32_t productId) const
{
    if (!tdb::ProductDir_t::Instance().HasProduct(productId))
        return 0;
    // Works like GetBounds: the first base map decides, and 0 stands for no answer.
    for (const auto& data : GetProductMaps(productId))
        if (data.isBaseMap) {
            try {
                return Open(productId, data, 0)->GetMap().GetTopLevelBits();
            } catch (const glo::Assert_t&) {
                throw;
            } catch (const glo::Exception_t&) {
                break;
            }
        }
    return 0;
}

map::DetailMapCheck_t ProductMapSource_t::CheckDetailMaps(std::uint32_t productId) const
{
    if (!tdb::ProductDir_t::Instance().HasProduct(productId))
        return map::DetailMapCheck_t::NoneOpenable;
    const auto& product = tdb::ProductDir_t::Instance().GetProduct(productId);
    const thr::CancelRequestedFunctor_t never;
    // Looks for the first detail map that opens. A damaged tile only moves the search on, while an
    // unavailable medium ends it at once, even if later tiles have not been tried.
    for (const auto& data : GetProductMaps(productId)) {
        if (data.isBaseMap)
            continue;
        try {
            // Opened directly rather than through Open, so the map closes again here and does not
            // enter the thread's table.
            const Map_t opened{productId, OpenTileDatabase(product, data.name, {}, nullptr, never), data.name};
            if (opened.IsOpen())
                return map::DetailMapCheck_t::Openable;
        } catch (const fil::MediaUnavailable_t&) {
            return map::DetailMapCheck_t::MediumUnavailable;
        } catch (const glo::Assert_t&) {
            throw;
        } catch (const glo::Exception_t&) {
            // This tile is missing or damaged; another may still open.
        }
    }
    return map::DetailMapCheck_t::NoneOpenable;
}

void ProductMapSource_t::ReleaseProduct(std::uint32_t productId) const
{
    // The first half of the key is the product id. Only the calling thread's entries go, and
    // content that a caller still holds stays open until it is let go.
    std::erase_if(Opened(), [&](const auto& entry) { return entry.first.first == productId; });
}

} // namespace mpl
