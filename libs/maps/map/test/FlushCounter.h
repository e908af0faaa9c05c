#pragma once

#include "map/TileFactory.h"

namespace map::testing {

/// Counts the times the tile factory discards every tile, from its making to its end.
class FlushCounter_t : public TileFactoryListener_t {
public:
    FlushCounter_t() { TileFactory_t::Instance().AddListener(this); }
    ~FlushCounter_t() override { TileFactory_t::Instance().RemoveListener(this); }
    FlushCounter_t(const FlushCounter_t&) = delete;
    FlushCounter_t& operator=(const FlushCounter_t&) = delete;

    void OnTilesFlushed() override { ++flushes; }

    int flushes = 0;
};

} // namespace map::testing
