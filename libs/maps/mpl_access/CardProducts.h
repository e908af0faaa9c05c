#pragma once

#include "glo/bin/istream.h"
#include "tdb/Family.h"
#include "tdb/Product.h"

#include <cstdint>
#include <string>
#include <vector>

// The map products of a memory card, as the card's product cache describes them (its layout is in mpl/Layout.h).
namespace mpl {

struct CardProductCache_t {
    std::uint32_t version = 0;
    tdb::Family_t family;
    std::vector<tdb::Product_t> products;

    /// The product of that id. Throws `tdb::ProductNotFound_t` for one that the cache does not hold.
    const tdb::Product_t& GetProduct(std::uint32_t productId) const;
};

/// Reads a card's product cache. `defaultBaseMap` is the base map of the products whose origin asks for the
/// default one. A cache of another version holds no products; a stream that ends early keeps the products read
/// whole before it. A count beyond what the stream can hold is not trusted.
CardProductCache_t ReadCardProductCache(bin::istream& stream, const std::wstring& defaultBaseMap);

} // namespace mpl
