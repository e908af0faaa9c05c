#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The family map index (`mpl/Layout.h` says where it lies and how): which product and tile hold each map of a
// family, so that a reader that names a map by its id finds its files.

namespace mpl {

struct FamilyMapEntry_t {
    std::uint32_t mapId = 0;
    std::uint32_t productKey = 0; ///< family << 16 | product number
    std::uint32_t tileId = 0;     ///< the tile's number, which names its files

    friend bool operator==(const FamilyMapEntry_t&, const FamilyMapEntry_t&) = default;
};

using FamilyMapIndex_t = std::vector<FamilyMapEntry_t>;

/// Reads an index file, of our own layout or as the mapping application installs it (behind its "Midx" header).
/// Throws `MapException_t` naming the file when it cannot be read or its length is not a whole number of entries.
FamilyMapIndex_t ReadFamilyMapIndex(const std::wstring& path);

/// The bytes of an index, for the writers of products.
std::string EncodeFamilyMapIndex(const FamilyMapIndex_t& index);

/// Where the family's index lies: the installed map index that the family's settings name, else beside the own
/// folder of its first product.
std::wstring GetFamilyMapIndexPath(std::uint16_t familyId);

/// The family's index, in file order; empty for family 0 or a family without an index file. One family is kept
/// loaded at a time, and forgotten when a product leaves the product directory; any thread may call. Throws
/// `MapException_t` ("Looking for Family ID: " and the id) when the family is not installed, and as
/// `ReadFamilyMapIndex`.
std::shared_ptr<const FamilyMapIndex_t> GetFamilyMapIndex(std::uint16_t familyId);

/// The entry of a map id; null when the index has none.
const FamilyMapEntry_t* FindFamilyMap(const FamilyMapIndex_t& index, std::uint32_t mapId);

/// Forgets the loaded index, so that the next call reads the file again.
void ForgetFamilyMapIndex();

} // namespace mpl
