/*
 * Turns a position in an index's map list into an open map. The constructor packs the family's map
 * numbers into the list, and MdbUseIndexedMap unpacks one, looks up its product and tile in the
 * same family index and takes the map from the process's cache.
 */
#include "mpl/access/IndexedMap.h"

#include "fil/FileError.h"
#include "mdb/Readers.h"
#include "mpl/Errors.h"
#include "mpl/access/FamilyMapIndex.h"

#include <fmt/format.h>

namespace mpl {

MapDirectory_t::MapDirectory_t(std::uint16_t familyId, MapsDatabase_t database, std::string indexName)
    : familyId_(familyId), database_(std::move(database)), indexName_(std::move(indexName))
{
    // Family 0 is not looked up, so its list stays empty until SetMapList.
    FamilyMapIndex_t fromIndex;
    if (familyId_ != 0)
        fromIndex = *GetFamilyMapIndex(familyId_);
    for (const auto& entry : fromIndex)
        for (int shift = 0; shift < 32; shift += 8)
            mapList_.push_back(static_cast<char>(entry.mapId >> shift & 0xFF));
}

std::uint32_t MdbUseIndexedMap(MapDirectory_t* directory, std::uint32_t index, std::uint32_t)
{
    if (!directory)
        return MDB_error;
    const auto& list = directory->mapList_;
    if (index >= list.size() / 4)
        return MDB_not_found;
    // The lowest byte is stored first, so the bytes 04 03 02 01 give 0x01020304.
    std::uint32_t number = 0;
    for (int i = 3; i >= 0; --i)
        number = number << 8 | static_cast<unsigned char>(list[index * 4 + static_cast<std::uint32_t>(i)]);
    // Failed assertions and unavailable media leave as exceptions; other glo exceptions become
    // MDB_error.
    try {
        const auto familyIndex = GetFamilyMapIndex(directory->familyId_);
        const auto* entry = FindFamilyMap(*familyIndex, number);
        if (!entry)
            return MDB_error;
        const auto productKey = entry->productKey;
        const auto tileName = fmt::format("{:08}", entry->tileId);
        auto cached = MapCache_t::Instance().Get(
            productKey, number, [&] { return Map_t(productKey, OpenMapsDatabase(productKey, tileName), tileName); });
        // Taken before the move empties `cached`; `current_` then keeps the work area alive even
        // if the cache drops the map.
        directory->currentMap = &cached->map.GetWorkArea();
        directory->current_ = std::move(cached);
        return MDB_ok;
    } catch (const glo::Assert_t&) {
        throw;
    } catch (const fil::MediaUnavailable_t&) {
        throw;
    } catch (const glo::Exception_t&) {
        return MDB_error;
    }
}

} // namespace mpl
