#pragma once

namespace mpl::impl {

/// Makes the process-wide caches of this layer (opened maps, draw styles, the loaded family map index) drop what
/// they keep of a product that leaves the product directory. Registers once, as soon as the directory is built;
/// any thread may call.
void WatchProductRemovals();

} // namespace mpl::impl
