#include "map/MapContent.h"

#include "tdb/Product.h"

#include <mutex>

namespace map {

namespace {

std::mutex sourceMutex;
std::shared_ptr<const MapSourceIntf_t> source;

} // namespace

void SetMapSource(std::shared_ptr<const MapSourceIntf_t> newSource)
{
    std::lock_guard lock{sourceMutex};
    source = std::move(newSource);
}

std::shared_ptr<const MapSourceIntf_t> GetMapSource()
{
    std::lock_guard lock{sourceMutex};
    return source;
}

namespace {

glo::Optional_t<geo::Box_t> OwnMapBounds(const tdb::Product_t& product)
{
    const auto current = GetMapSource();
    return current ? current->GetBounds(product.GetProductId()) : geo::Box_t::World();
}

} // namespace

geo::Box_t GetProductBounds(const tdb::Product_t& product)
{
    return product.GetBounds(OwnMapBounds(product));
}

double GetProductReferenceLatitude(const tdb::Product_t& product)
{
    return product.GetReferenceLatitude(OwnMapBounds(product));
}

} // namespace map
