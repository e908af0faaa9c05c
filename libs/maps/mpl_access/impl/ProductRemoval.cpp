/*
 * Subscribes one listener to the product directory, so that removing a product clears what three
 * process-wide caches hold of it.
 */
#include "mpl_access/impl/ProductRemoval.h"

#include "mpl_access/DrawTypes.h"
#include "mpl_access/FamilyMapIndex.h"
#include "mpl_access/MapCache.h"
#include "tdb/ProductDir.h"

#include <mutex>

namespace mpl::impl {

namespace {

class Listener_t : public tdb::ProductDirListener_t {
public:
    void OnProductsChanged() override {}
    void OnProductRemoved(const std::uint32_t& productId) override
    {
        MapCache_t::Instance().RemoveProduct(productId);
        ForgetCustomDrawTypes(productId);
        // This call takes no product id, so the index is dropped whichever product left.
        ForgetFamilyMapIndex();
    }
};

} // namespace

void WatchProductRemovals()
{
    static std::mutex lock;
    static tdb::ProductDir_t* watched = nullptr;
    // The directory may outlive any object here at exit, so the listener is never destroyed.
    static auto* const listener = new Listener_t;
    const std::lock_guard guard(lock);
    auto* directory = tdb::ProductDir_t::Find();
    // Without a directory nothing is remembered, so a later call can still register; a directory
    // already watched gets no second listener.
    if (!directory || directory == watched)
        return;
    directory->AddListener(listener);
    watched = directory;
}

} // namespace mpl::impl
