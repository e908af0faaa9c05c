#pragma once

#include "glo/Host.h"
#include "tdb/Product.h"
#include "tdb/ProductDir.h"

#include <cstdint>
#include <string_view>
#include <vector>

// Which installed map products to remind the user to update. A product line is the products that share a product
// code; only the newest version of each line counts, and only when its first map asks for updates. A product is
// listed once its description file is a year old, and then every 30 days after it was last listed.

namespace tdb {

/// The page of the maker's web site where map updates are sold.
inline constexpr std::wstring_view MapUpdatePage = L"https://" GLO_MAKER_HOST "/mapupdates/";

/// Whether the product's first map (its smallest installed tile, or its smallest region) carries the update flag.
/// False when that map cannot be opened or read (its medium gone, its image damaged), and for a product without a
/// first map.
bool HasUpdatableMap(const Product_t& product);

/// Appends the ids of the products of the directory due for the notice: at most one of each product line, in
/// ascending product code. A product listed before whose next time lies beyond the range of times has now stored
/// as its time instead. Settings errors pass to the caller. User-interface thread. It lives here rather than on the
/// directory because it opens maps, which the directory's own library lies below.
void FindProductsDueForUpdate(const ProductDir_t& directory, std::vector<std::uint32_t>& out);

} // namespace tdb
