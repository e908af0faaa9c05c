#pragma once

#include "glo/NonCopyable.h"
#include "mdb/Mdr.h"
#include "mpl_access/MapCache.h"
#include "mpl_access/MapsDatabase.h"

#include <cstdint>
#include <memory>
#include <string>

// A family's search index and the maps it names. The index's readers name a map by its 1-based place in the
// index's map list; `MdbUseIndexedMap` makes that map current for them, finding its product and tile through the
// family map index.

namespace mpl {

/// An opened search index; the engine's readers take it as their directory, and reach the maps through it.
class MapDirectory_t : public MDB_map_directory_type, glo::NonCopyable_t {
public:
    /// Opens "<indexName>.MDR" of the database (the family's index files), with the sort description
    /// "<sortName>.SRT" when one is named. Throws `MdbException_t` with the engine's status when it cannot.
    MapDirectory_t(std::uint16_t familyId, MapsDatabase_t database, const std::string& indexName,
                   const std::string& sortName = {});
    ~MapDirectory_t();

    std::uint16_t GetFamilyId() const { return familyId_; }
    const MapsDatabase_t& GetDatabase() const { return database_; }

private:
    friend std::uint32_t MdbUseIndexedMap(MapDirectory_t*, std::uint32_t, std::uint32_t);
    std::uint16_t familyId_;
    MapsDatabase_t database_;
    std::shared_ptr<CachedMap_t> current_;
};

/// Makes the map at 1-based `mapIndex` of the directory's map list current: reads its 4-byte number, finds the map
/// in the process's map cache (opening it through the family map index when the cache lacks it) and sets
/// `currentMap`. 0; 3 for an index beyond the list; 1 when the entry cannot be read or the map cannot be opened.
/// `flag` is not used.
std::uint32_t MdbUseIndexedMap(MapDirectory_t* directory, std::uint32_t mapIndex, std::uint32_t flag = 0);

} // namespace mpl
