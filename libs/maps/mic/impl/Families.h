#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <vector>

namespace thr {
class CancelRequested_t;
}
namespace tdb {
struct Family_t;
}
namespace zgb {
class Database_t;
}

// The families of the selected tiles. The store lists tiles, one `zgb::Map_t` each (its product key and tile id),
// while the search index, the traffic table and the type files of an image go with a family; the family's map
// index tells which maps each tile holds.

namespace mic {

/// By family id, the ids of the maps that the family's map index gives for the selected tiles: per tile in the
/// store's order, in the index's order, each id once. A family is present only when its index lists a selected
/// tile.
using SelectedFamilies_t = std::map<std::uint16_t, std::vector<std::uint32_t>>;

/// Reads each family's map index once. Raises glo::ExitThread_t when a cancel is asked before a tile, and what
/// `mpl::GetFamilyMapIndex` raises for a family that is not installed or an index that cannot be read.
SelectedFamilies_t CollectSelectedFamilies(const zgb::Database_t& store, const thr::CancelRequested_t& cancel);

/// The families of the selected tiles, family 0 left out. Raises glo::ExitThread_t as `CollectSelectedFamilies`.
std::set<std::uint16_t> GetSelectedFamilyIds(const zgb::Database_t& store, const thr::CancelRequested_t& cancel);

/// The installed family of a selected tile; asserts that there is one.
const tdb::Family_t& GetInstalledFamily(std::uint16_t familyId);

inline std::uint16_t FamilyOf(std::uint32_t productKey)
{
    return static_cast<std::uint16_t>(productKey >> 16);
}

} // namespace mic
