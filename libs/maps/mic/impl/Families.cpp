#include "mic/impl/Families.h"

#include "glo/Assert.h"
#include "glo/Exception.h"
#include "mpl_access/FamilyMapIndex.h"
#include "tdb/ProductDir.h"
#include "thr/CancelRequested.h"
#include "zgb/Database.h"

#include <unordered_map>

namespace mic {

namespace {

void ExitIfCancelled(const thr::CancelRequested_t& cancel)
{
    if (cancel.IsCancelRequested())
        throw glo::ExitThread_t{};
}

std::uint64_t TileKey(std::uint32_t productKey, std::uint32_t tileId)
{
    return std::uint64_t{productKey} << 32 | tileId;
}

} // namespace

SelectedFamilies_t CollectSelectedFamilies(const zgb::Database_t& store, const thr::CancelRequested_t& cancel)
{
    // The tiles of each family, in the store's order, so that each map index is read and searched once.
    std::map<std::uint16_t, std::vector<const zgb::Map_t*>> tilesByFamily;
    for (const zgb::Map_t& map : store.GetMaps()) {
        ExitIfCancelled(cancel);
        tilesByFamily[FamilyOf(map.GetProductNumber())].push_back(&map);
    }

    SelectedFamilies_t families;
    for (const auto& [familyId, tiles] : tilesByFamily) {
        // Reading a family's map index is the slow part: a cancel that comes meanwhile is heard before each one.
        ExitIfCancelled(cancel);
        const std::shared_ptr<const mpl::FamilyMapIndex_t> index = mpl::GetFamilyMapIndex(familyId);
        std::unordered_map<std::uint64_t, std::vector<std::uint32_t>> mapsOfTile;
        for (const mpl::FamilyMapEntry_t& entry : *index)
            mapsOfTile[TileKey(entry.productKey, entry.tileId)].push_back(entry.mapId);

        // A map that several entries of the index give is listed once: the trimmers keep each map once, and the
        // new map tables number the kept maps by their place in this list.
        std::vector<std::uint32_t> mapIds;
        std::set<std::uint32_t> seen;
        for (const zgb::Map_t* tile : tiles) {
            const auto found = mapsOfTile.find(TileKey(tile->GetProductNumber(), tile->GetMapNumber()));
            if (found == mapsOfTile.end())
                continue;
            for (const std::uint32_t mapId : found->second) {
                if (seen.insert(mapId).second)
                    mapIds.push_back(mapId);
            }
        }
        if (!mapIds.empty())
            families.emplace(familyId, std::move(mapIds));
    }
    return families;
}

std::set<std::uint16_t> GetSelectedFamilyIds(const zgb::Database_t& store, const thr::CancelRequested_t& cancel)
{
    std::set<std::uint16_t> ids;
    for (const zgb::Map_t& map : store.GetMaps()) {
        ExitIfCancelled(cancel);
        if (const std::uint16_t id = FamilyOf(map.GetProductNumber()); id != 0)
            ids.insert(id);
    }
    return ids;
}

const tdb::Family_t& GetInstalledFamily(std::uint16_t familyId)
{
    const tdb::ProductDir_t& products = tdb::ProductDir_t::Instance();
    glo::Assert(products.HasFamily(familyId));
    return products.GetFamily(familyId);
}

} // namespace mic
