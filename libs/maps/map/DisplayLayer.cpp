/*
 * Keeps the layers of a display sorted as they are added, so that walking the list from its start
 * gives the drawing order.
 */
#include "map/DisplayLayer.h"

#include "glo/Assert.h"

#include <algorithm>

namespace map {
namespace {

bool Before(const DisplayLayerIntf_t& a, const DisplayLayerIntf_t& b)
{
    if (a.GetPlane() != b.GetPlane())
        return a.GetPlane() < b.GetPlane();
    return a.GetOrder() < b.GetOrder();
}

} // namespace

void DisplayList_t::Add(glo::AutoPtr_t<DisplayLayerIntf_t> layer)
{
    glo::Assert(layer.Get() != nullptr);
    // The place is found once: a layer whose plane or order changed later would stay put and break
    // the sorting that this search needs.
    const auto place = std::upper_bound(layers_.begin(), layers_.end(), layer,
                                        [](const auto& a, const auto& b) { return Before(*a, *b); });
    layers_.insert(place, std::move(layer));
}

void DisplayList_t::Remove(const DisplayLayerIntf_t& layer)
{
    std::erase_if(layers_, [&layer](const auto& held) { return held.Get() == &layer; });
}

} // namespace map
