#include "geo/impl/ContourBuilder.h"

#include <utility>

namespace geo::impl {
namespace {

Chain_t& OwnerOf(Chain_t* chain)
{
    Chain_t* owner = chain;
    while (owner->mergedInto)
        owner = owner->mergedInto;
    while (chain != owner)
        chain = std::exchange(chain->mergedInto, owner);
    return *owner;
}

std::list<Vertex_t>::iterator PlaceAt(Chain_t& chain, ChainEnd_t end)
{
    return end == ChainEnd_t::Left ? chain.vertices.begin() : chain.vertices.end();
}

/// False for what a line or a spike in the input leaves behind. Such a ring covers nothing, though it can have any
/// number of vertices: kept, it would be a contour that no point lies in, and two polygons of one area would not be
/// `Equals` whenever their exclusive-or left one behind.
bool EnclosesArea(const std::list<Vertex_t>& ring)
{
    double twiceArea = 0;
    Vertex_t previous;
    for (const Vertex_t& vertex : ring) {
        const Vertex_t offset{vertex.x - ring.front().x, vertex.y - ring.front().y};
        twiceArea += previous.x * offset.y - previous.y * offset.x;
        previous = offset;
    }
    return twiceArea != 0;
}

} // namespace

Chain_t* ContourBuilder_t::Start(const Vertex_t& vertex)
{
    Chain_t& chain = chains_.emplace_front();
    chain.vertices.push_back(vertex);
    return &chain;
}

void ContourBuilder_t::Add(Chain_t* chain, ChainEnd_t end, const Vertex_t& vertex)
{
    if (!chain)
        return;
    Chain_t& owner = OwnerOf(chain);
    owner.vertices.insert(PlaceAt(owner, end), vertex);
}

void ContourBuilder_t::Merge(Chain_t* chain, Chain_t* target, ChainEnd_t end)
{
    if (!chain || !target)
        return;
    Chain_t& from = OwnerOf(chain);
    Chain_t& into = OwnerOf(target);
    into.isHole = end == ChainEnd_t::Left;
    if (&from != &into) {
        into.vertices.splice(PlaceAt(into, end), from.vertices);
        from.mergedInto = &into;
    }
}

std::vector<Contour_t> ContourBuilder_t::GetContours() const
{
    std::vector<Contour_t> contours;
    for (const Chain_t& chain : chains_) {
        if (EnclosesArea(chain.vertices))
            contours.push_back({{chain.vertices.rbegin(), chain.vertices.rend()}, chain.isHole});
    }
    return contours;
}

} // namespace geo::impl
