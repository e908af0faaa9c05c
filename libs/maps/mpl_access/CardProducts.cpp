/*
 * Reads a memory card's product cache in stream order, version, family, count and then product
 * headers, and looks products up by id. Each step that fails returns what has been gathered so
 * far.
 */
#include "mpl_access/CardProducts.h"

#include "mpl/Layout.h"
#include "tdb/Errors.h"

#include <algorithm>

namespace mpl {

namespace {

/// The fewest bytes that a product header takes: its fixed fields, with every text empty.
constexpr std::size_t SmallestHeader = 16;

} // namespace

const tdb::Product_t& CardProductCache_t::GetProduct(std::uint32_t productId) const
{
    const auto found = std::find_if(products.begin(), products.end(),
                                    [&](const tdb::Product_t& p) { return p.GetProductId() == productId; });
    if (found == products.end())
        throw tdb::ProductNotFound_t(productId);
    // The reference points into the vector, so changing the list can invalidate it.
    return *found;
}

CardProductCache_t ReadCardProductCache(bin::istream& stream, const std::wstring& defaultBaseMap)
{
    CardProductCache_t cache;
    if (!(stream >> cache.version) || cache.version != layout::CardCacheVersion)
        return cache;
    cache.family.Read(stream);
    std::uint32_t count = 0;
    // A count of 3 calls for at least 3 * 16 = 48 bytes.
    if (!(stream >> count) || !stream.Require(count, SmallestHeader))
        return cache;
    for (std::uint32_t i = 0; i < count; ++i) {
        tdb::Product_t product{0u};
        product.ReadHeader(stream, defaultBaseMap);
        // Checked before storing, so a half-read product is dropped.
        if (!stream)
            break;
        cache.products.push_back(std::move(product));
    }
    return cache;
}

} // namespace mpl
