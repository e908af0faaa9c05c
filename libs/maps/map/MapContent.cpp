/*
 * Shares one map source between threads under a mutex, and passes its box for a product to that
 * product's bounds and latitude queries.
 */
#include "map/MapContent.h"

#include "glo/ThreadSafety.h"
#include "tdb/Product.h"

namespace map {

namespace {

glo::Mutex_t sourceMutex;
std::shared_ptr<const MapSourceIntf_t> source GLO_GUARDED_BY(sourceMutex);

} // namespace

void SetMapSource(std::shared_ptr<const MapSourceIntf_t> newSource)
{
    const glo::Lock_t lock{sourceMutex};
    source = std::move(newSource);
}

std::shared_ptr<const MapSourceIntf_t> GetMapSource()
{
    const glo::Lock_t lock{sourceMutex};
    return source;
}

namespace {

glo::Optional_t<geo::Box_t> OwnMapBounds(const tdb::Product_t& product)
{
    // This shared copy keeps the source alive if another replaces it, and the mutex is already
    // free when the source is asked.
    const auto current = GetMapSource();
    return current ? current->GetBounds(product.GetProductId()) : geo::Box_t::World();
}

} // namespace

geo::Box_t GetProductBounds(const tdb::Product_t& product)
{
    // The argument is worked out first, so the source is asked even for a product that states its
    // bounds.
    return product.GetBounds(OwnMapBounds(product));
}

double GetProductReferenceLatitude(const tdb::Product_t& product)
{
    return product.GetReferenceLatitude(OwnMapBounds(product));
}

} // namespace map
