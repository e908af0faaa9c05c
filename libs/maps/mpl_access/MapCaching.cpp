/*
 * Hands out map tiles whose engine maps open and close behind lasting references. A reference in
 * use sits in active_, and Release moves it to released_, from which Reactivate can bring it back.
 * Apart from those two, open_ lists by raw pointer the references whose map is open, latest used
 * first, and NoteOpened closes maps from its back once openLimit_ is passed. GetMap opens a closed
 * map again, so a closed reference stays usable.
 */
#include "mpl_access/MapCaching.h"

#include "glo/Assert.h"
#include "mpl/Convert.h"
#include "mpl_access/MapsDatabase.h"
#include "thr/CancelRequested.h"

#include <algorithm>
#include <tuple>

namespace mpl {

namespace {

Map_t OpenReferenced(std::uint32_t productId, const MapData_t& data)
{
    const auto& product = tdb::ProductDir_t::Instance().GetProduct(productId);
    const thr::CancelRequestedFunctor_t never;
    return Map_t(productId, OpenTileDatabase(product, data.name, {}, nullptr, never), data.name);
}

} // namespace

// Header, top level and elevation flag are read while the map is open, so that sorting and
// coverage need not open it again. A tile that fails to open throws before the owner lists the
// reference.
MapReference_t::MapReference_t(MapCachingIntf_t& owner, std::uint32_t productId, const MapData_t& data,
                               std::uint8_t levelBits)
    : owner_(owner),
      productId_(productId),
      data_(data),
      map_(OpenReferenced(productId, data)),
      header_(map_.GetHeader()),
      topBits_(map_.GetTopLevelBits()),
      levelBits_(levelBits),
      hasDem_(map_.HasDemData())
{
    owner_.NoteOpened(*this);
    ApplyLevel();
}

Map_t& MapReference_t::GetMap()
{
    if (!map_.IsOpen()) {
        map_ = OpenReferenced(productId_, data_);
        // The fresh map has not had this reference's level selected, so the remembered bits must
        // not count as applied.
        appliedBits_ = 0;
        owner_.NoteOpened(*this);
    } else {
        owner_.NoteUsed(*this);
    }
    ApplyLevel();
    return map_;
}

// For a closed map the bits are only stored; GetMap applies them when it opens the map again.
void MapReference_t::SetLevel(std::uint8_t bits)
{
    levelBits_ = bits;
    if (map_.IsOpen() && appliedBits_ != bits) {
        map_.SelectLevelByBits(bits);
        appliedBits_ = bits;
    }
}

std::vector<std::vector<scposn_type>> MapReference_t::GetCoveragePolygons(const MDB_rect_type& box) const
{
    const auto mine = ToBox(header_.bounds);
    const auto wanted = ToBox(box);
    if (!mine.Intersects(wanted))
        return {};
    const auto north = std::min(mine.GetNorth(), wanted.GetNorth());
    const auto south = std::max(mine.GetSouth(), wanted.GetSouth());
    // The eastward spans from the box's west edge tell which edges lie inside.
    const auto span = [&](std::int32_t longitude) {
        // Unsigned subtraction wraps at the 180th meridian. With a box from 170 to -170 degrees
        // (width 20), an edge at -175 has span 15 and lies inside, while one at 160 has span 350
        // and gives way to the box's own edge.
        return static_cast<std::uint32_t>(longitude) - static_cast<std::uint32_t>(wanted.GetWest());
    };
    const auto west = span(mine.GetWest()) <= wanted.GetWidth() ? mine.GetWest() : wanted.GetWest();
    const auto east = span(mine.GetEast()) <= wanted.GetWidth() ? mine.GetEast() : wanted.GetEast();
    return {{{north, west}, {north, east}, {south, east}, {south, west}}};
}

// Opaque maps sort before transparent ones whatever their priority: opaque with priority 9
// precedes transparent with priority 2.
bool operator<(const MapReference_t& a, const MapReference_t& b)
{
    return std::make_tuple(a.header_.transparent, a.header_.priority, a.data_.band, a.header_.productCode,
                           a.header_.mapId) < std::make_tuple(b.header_.transparent, b.header_.priority, b.data_.band,
                                                              b.header_.productCode, b.header_.mapId);
}

MapCachingBase_t::MapCachingBase_t(MapFactory_t factory, std::size_t capacity)
    : factory_(std::move(factory)), capacity_(capacity)
{
}

MapCachingBase_t::~MapCachingBase_t() = default;

// NoteFreed runs while the reference still lives; the parameter destroys it on return, so open_
// keeps no dangling pointer.
void MapCachingBase_t::Free(std::unique_ptr<MapReference_t> reference)
{
    NoteFreed(*reference);
}

void MapCachingBase_t::Release(MapReference_t& reference)
{
    const auto found = std::find_if(active_.begin(), active_.end(), [&](const std::unique_ptr<MapReference_t>& held) {
        return held.get() == &reference;
    });
    glo::Assert(found != active_.end());
    // Extracting the node moves ownership without destroying the reference, so its address in
    // open_ stays valid and its map may stay open.
    auto node = active_.extract(found);
    while (released_.size() > capacity_) {
        Free(std::move(released_.back()));
        released_.pop_back();
    }
    released_.push_front(std::move(node.value()));
}

// Touches released references only. Returns the product still selected, or nothing when none was
// or when it was the removed one, which is then deselected.
glo::Optional_t<std::uint32_t> MapCachingBase_t::RemoveProduct(std::uint32_t productId)
{
    for (auto held = released_.begin(); held != released_.end();) {
        if ((*held)->GetProductId() == productId) {
            Free(std::move(*held));
            held = released_.erase(held);
        } else {
            ++held;
        }
    }
    const auto current = factory_.CurrentProductId();
    if (current && *current == productId) {
        factory_.SetProduct({});
        return {};
    }
    return current;
}

void MapCachingBase_t::ReleaseAll()
{
    // Release takes the element out of active_, so each round starts again from begin().
    while (!active_.empty())
        Release(**active_.begin());
}

MapCachingIntf_t::Active_t::iterator MapCachingBase_t::Adopt(std::unique_ptr<MapReference_t> reference, bool keepOpen)
{
    glo::Assert(reference != nullptr);
    if (keepOpen)
        NoteUsed(*reference);
    return active_.insert(std::move(reference));
}

// Null when no product is selected or no released reference matches. The reference returned may
// have a closed map.
MapReference_t* MapCachingBase_t::Reactivate(std::uint32_t mapId)
{
    const auto product = factory_.CurrentProductId();
    if (!product)
        return nullptr;
    for (auto held = released_.begin(); held != released_.end(); ++held)
        if ((*held)->GetMapId() == mapId && (*held)->GetProductId() == *product) {
            auto reference = std::move(*held);
            released_.erase(held);
            return active_.insert(std::move(reference))->get();
        }
    return nullptr;
}

MapCaching_t::MapCaching_t(MapFactory_t factory, std::size_t openLimit)
    : MapCachingBase_t(std::move(factory), ReleasedCapacity), openLimit_(openLimit)
{
    if (auto* directory = tdb::ProductDir_t::Find())
        directory->AddListener(this);
}

MapCaching_t::~MapCaching_t()
{
    if (auto* directory = tdb::ProductDir_t::Find())
        directory->RemoveListener(this);
    // The raw pointers go before the references they point to.
    open_.clear();
    released_.clear();
    active_.clear();
}

void MapCaching_t::NoteOpened(MapReference_t& reference)
{
    // Removing first keeps a reference from being listed twice. With a limit of 2 and B, A listed,
    // opening C gives C, B, A and closes A.
    open_.remove(&reference);
    open_.push_front(&reference);
    while (open_.size() > openLimit_) {
        open_.back()->CloseMap();
        open_.pop_back();
    }
}

void MapCaching_t::NoteUsed(MapReference_t& reference)
{
    const auto found = std::find(open_.begin(), open_.end(), &reference);
    if (found != open_.end())
        open_.splice(open_.begin(), open_, found);
}

void MapCaching_t::NoteFreed(MapReference_t& reference)
{
    open_.remove(&reference);
}

void MapCaching_t::CloseKept()
{
    for (auto* reference : open_)
        reference->CloseMap();
    open_.clear();
}

void MapCaching_t::OnProductRemoved(const std::uint32_t& productId)
{
    // Collected first, because Release changes active_ during the walk. RemoveProduct then
    // destroys these references, so pointers to them held elsewhere end here.
    std::vector<MapReference_t*> leaving;
    for (const auto& held : active_)
        if (held->GetProductId() == productId)
            leaving.push_back(held.get());
    for (auto* reference : leaving)
        Release(*reference);
    RemoveProduct(productId);
}

} // namespace mpl
