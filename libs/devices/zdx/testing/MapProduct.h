#pragma once

// An installed map product for the map sends of the tests: two adjoining tiles of the fixture product as family 7,
// with a search index and a sort table, and junction views when they are asked for.

#include <cstdint>
#include <string>
#include <vector>

namespace simunit {
class Unit_t;
}
namespace zgb {
class Database_t;
}

namespace zdx::testing {

inline constexpr std::uint32_t FixtureProductKey = std::uint32_t{7} << 16 | 1;
inline constexpr std::uint32_t FixtureTiles[] = {10000001, 10000002};

struct FixtureOptions_t {
    bool junctionViews = false; ///< A family file of junction views, which a map send leaves out.
};

/// Into the maker's map folder of the sandbox.
void InstallFixtureProduct(FixtureOptions_t options = {});

/// Both tiles, selected in the store.
void InsertFixtureMaps(zgb::Database_t& store);

/// The subfiles of the map image that a simulated unit was sent into its map region, read from the region's data
/// packets put in their places.
std::vector<std::string> ListUploadedSubfiles(const simunit::Unit_t& unit);

} // namespace zdx::testing
