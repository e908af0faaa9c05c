#pragma once

#include "mdb/WorkArea.h"
#include "mpl/access/MapCache.h"
#include "mpl/access/MapsDatabase.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// A family's search index and the maps it names. The index's readers name maps by their position in its map
// list; `MdbUseIndexedMap` makes that map current for them.

namespace mpl {

class MapDirectory_t {
public:
    /// The index `indexName` in the family's index files. Its map list is the family map index's maps in file
    /// order until a reader of the index sets its own.
    MapDirectory_t(std::uint16_t familyId, MapsDatabase_t database, std::string indexName);

    std::uint16_t GetFamilyId() const { return familyId_; }
    const MapsDatabase_t& GetDatabase() const { return database_; }
    const std::string& GetIndexName() const { return indexName_; }

    /// The index's map list: 4-byte little-endian map numbers.
    const std::string& GetMapList() const { return mapList_; }
    void SetMapList(std::string bytes) { mapList_ = std::move(bytes); }

    /// The work area of the current map; null before the first `MdbUseIndexedMap`.
    MDB_work_area_tag_type* currentMap = nullptr;

private:
    friend std::uint32_t MdbUseIndexedMap(MapDirectory_t*, std::uint32_t, std::uint32_t);
    std::uint16_t familyId_;
    MapsDatabase_t database_;
    std::string indexName_;
    std::string mapList_;
    std::shared_ptr<CachedMap_t> current_;
};

/// Makes the map at `index` of the directory's map list current: reads its number, finds the map in the process's
/// map cache (opening it through the family map index when the cache lacks it) and sets `currentMap`. 0; 3 when
/// the list has no such entry; 1 when the map cannot be opened. `flag` is not used.
std::uint32_t MdbUseIndexedMap(MapDirectory_t* directory, std::uint32_t index, std::uint32_t flag);

} // namespace mpl
