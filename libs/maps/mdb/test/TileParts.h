#pragma once

#include "mdb/Features.h"
#include "mdb/WorkArea.h"
#include "mdb/testing/Tile.h"
#include "mpl/MapsDatabase.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Parts of the fixture tiles that several tests of the engine build alike.
namespace mdb::testing {

/// The object id that the readers give a feature where the writer placed it: its subdivision and index. Extended
/// features have bit 15 set besides.
inline std::uint32_t ObjectId(const mapfixture::Placed_t& placed)
{
    return std::uint32_t{placed.subdivision} << 16 | placed.index;
}

/// Byte `i` of `value`, 0 the least significant: how the files store a value little-endian.
constexpr std::uint8_t ByteOf(std::uint32_t value, int i)
{
    return static_cast<std::uint8_t>(value >> (8 * i));
}

/// The map of one fixture tile, in memory: what most fixtures of the engine's tests hold.
struct MemoryTile_t {
    /// Writes the tile and opens it as map "12345678", with the sort description of that name if one is given; the
    /// status is kept in `status` too.
    MDB_status_type Open(const char* sort = nullptr);

    std::uint32_t IdOf(std::size_t feature) const { return ObjectId(written.placed[feature]); }

    mapfixture::Tile_t tile;
    mapfixture::Written_t written;
    mpl::MemoryMapsDatabase_t database{false, 16};
    MDB_work_area_tag_type w;
    MDB_status_type status = MDB_error;
};

/// A line or area record whose points go to `storage`, as many as it holds.
inline MDB_feature_type WithRoom(std::vector<scposn_type>& storage)
{
    MDB_feature_type feature;
    feature.points = storage.data();
    feature.capacity = static_cast<std::uint32_t>(storage.size());
    return feature;
}

/// Bits most significant first, stored toward lower offsets as the shape streams are: the stream's first byte is
/// the file's last.
struct BitStream_t {
    std::string bits;
    void Put(std::uint32_t value, std::uint32_t n)
    {
        for (std::uint32_t i = n; i-- > 0;)
            bits += ((value >> i) & 1) ? '1' : '0';
    }
    void Byte(std::uint8_t value) { Put(value, 8); }
    std::string Bytes() const;
};

/// Codes 0, 10, 110 and 111 for the values 0 to 3, as record 0 of a table store.
extern const std::string CodeTable;

/// Puts the table store at the end of the region subfile and its offset and size in the subfile's header.
void AppendTableStore(std::string& rgn, const std::string& store);

/// A feature of the tile on the level given, 0 the finest.
mapfixture::Feature_t& AddFeature(mapfixture::Tile_t& tile, mapfixture::Kind_t kind, std::uint32_t type,
                                  std::string label, std::vector<mapfixture::Degrees_t> points, std::size_t level = 0);

/// Routing road 0 ("NODE RD"), which the finest level's subdivision (3) reaches by one one-byte item and which runs
/// through four nodes in two segments: the first of two node steps, the second coded with two shape points after
/// its first node. Its region subfile needs `CodeTable` for the coded segment.
void AddRoadThroughNodes(mapfixture::Tile_t& tile);

/// The routing subfile of that road: nodes at (0.001, 0.001), (0.002, 0.003), (0.004, 0.002) and (0.005, 0.005),
/// joined in that order, on one coded level of class 6.
std::string RoadThroughNodesNod();

} // namespace mdb::testing
