/*
 * Keeps one map source for the whole program behind a mutex; callers get a shared pointer, so a
 * replaced source outlives its replacement while they hold it.
 */
#include "map/MapContent.h"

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

} // namespace map
