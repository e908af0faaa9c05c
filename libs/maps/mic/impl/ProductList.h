#pragma once

#include "glo/Encoding.h"
#include "zgb/Map.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>

namespace dsk {
class Directory_t;
}
namespace zgb {
class Database_t;
}

// The product list "OSTRELPK.OPK" of a map image: records of one type letter and a 16-bit length each, with no
// header. 'L' per tile (its product, tile id, texts and the ids of its maps), 'P' per product (whether all its maps
// are there), 'V' per map-set name and 'F' per product (its family's name), in that order. Texts are in the code
// page of their product, the map-set name in the user's ANSI code page.

namespace mic {

inline constexpr std::wstring_view ProductListName = L"OSTRELPK.OPK";

/// A tile copied into an image, by the image name of its main subfile (its first map and ".TRE", or ".GMP" for a
/// product of containers): the store's entry with the ids of the maps found in the tile.
using TileRecords_t = std::map<std::wstring, zgb::Map_t>;

struct ProductText_t {
    glo::CodePage_t codePage = glo::DefaultCodePage;
    std::wstring familyName;
};

/// By product key, for the products of the selected tiles.
using ProductTable_t = std::map<std::uint32_t, ProductText_t>;

/// By product key, the ids of the maps of that product in the image.
using ProductMaps_t = std::map<std::uint32_t, std::set<std::uint32_t>>;

/// The product list of the tiles found in the image's root directory, to the host file at `path`. Fills
/// `productMaps`. Throws glo::Exception_t when the file cannot be written, glo::OutOfRange_t for a record of 64 KiB
/// or more, and what `mpl::GetFamilyMapIndex` throws.
void WriteProductList(const std::wstring& path, const dsk::Directory_t& root, const TileRecords_t& tiles,
                      const ProductTable_t& products, ProductMaps_t& productMaps, const zgb::Database_t& store);

/// A product list of the same size or nearly, from the store alone, opening no tile. Throws as `WriteProductList`,
/// and `tdb::ProductNotFound_t` for a tile of a product that is not installed.
void WriteProductListEstimate(const zgb::Database_t& store, const std::wstring& path);

/// Whether the family map index lists exactly these maps of the product, in the index's order, passing over its
/// entries without a tile: false for a family without an index file, true for one whose file holds no entries.
bool IsProductComplete(std::uint32_t productKey, const std::set<std::uint32_t>& mapIds);

} // namespace mic
