/*
 * Opens a family's search index and makes the maps it names current when the engine asks. The
 * engine calls UseMap with a place in the map list; the number read there is looked up in the
 * family map index, and the map comes from the shared cache, opened on a miss. The directory holds
 * a share of the current map, so its work area lasts until another is chosen.
 */
#include "mpl_access/IndexedMap.h"

#include "glo/fil/FileError.h"
#include "mdb/Readers.h"
#include "mpl/Errors.h"
#include "mpl_access/FamilyMapIndex.h"

#include <fmt/format.h>

namespace mpl {

namespace {

constexpr int MapListSection = 1;

MDB_status_type UseMap(MDB_map_directory_type* directory, std::uint32_t mapIndex)
{
    return MdbUseIndexedMap(static_cast<MapDirectory_t*>(directory), mapIndex, 0);
}

} // namespace

MapDirectory_t::MapDirectory_t(std::uint16_t familyId, MapsDatabase_t database, const std::string& indexName,
                               const std::string& sortName)
    : familyId_(familyId), database_(std::move(database))
{
    useMap = UseMap;
    const auto status =
        MDB_open_map_directory(this, indexName.c_str(), sortName.empty() ? nullptr : sortName.c_str(), database_.Get());
    if (status != MDB_ok)
        throw MdbException_t(status, L"Cannot open the search index " + glo::ToWide(indexName, glo::DefaultCodePage));
}

MapDirectory_t::~MapDirectory_t()
{
    MDB_close_map_directory(this);
}

std::uint32_t MdbUseIndexedMap(MapDirectory_t* directory, std::uint32_t mapIndex, std::uint32_t)
{
    if (!directory)
        return MDB_error;
    const auto& list = directory->sections[MapListSection];
    if (mapIndex == 0 || mapIndex > list.count || list.recordSize < 4)
        return MDB_not_found;
    std::uint8_t entry[4] = {};
    // Computed in 64 bits so that it cannot wrap before the range test: place 3 in a list at
    // offset 100 with records of 4 bytes lies at 108.
    const auto at = static_cast<std::uint64_t>(list.offset) + std::uint64_t{mapIndex - 1} * list.recordSize;
    if (at > 0x7FFFFFFF)
        return MDB_error;
    if (const auto status = MdbFileRead(directory->file, static_cast<std::int32_t>(at), entry, sizeof entry))
        return static_cast<std::uint32_t>(status);
    const std::uint32_t number = entry[0] | entry[1] << 8 | entry[2] << 16 | static_cast<std::uint32_t>(entry[3]) << 24;
    try {
        const auto familyIndex = GetFamilyMapIndex(directory->familyId_);
        const auto* found = FindFamilyMap(*familyIndex, number);
        if (!found)
            return MDB_error;
        const auto productKey = found->productKey;
        const auto tileName = fmt::format("{:08}", found->tileId);
        auto cached = MapCache_t::Instance().Get(
            productKey, number, [&] { return Map_t(productKey, OpenMapsDatabase(productKey, tileName), tileName); });
        // The new work area is set before the move lets go of the former map, so currentMap is not
        // left pointing at a released one.
        directory->currentMap = &cached->map.GetWorkArea();
        directory->current_ = std::move(cached);
        return MDB_ok;
    } catch (const glo::Assert_t&) {
        throw;
    } catch (const fil::MediaUnavailable_t&) {
        throw;
    } catch (const glo::Exception_t&) {
        // Other library failures become a status, which is what the engine's readers expect from
        // this callback.
        return MDB_error;
    }
}

} // namespace mpl
