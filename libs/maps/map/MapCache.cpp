/*
 * Keeps the set of opened maps in step with the map factory's view and derives from it what each
 * map covers and shows on one screen. `Prepare` sorts the view's ids into held and pending,
 * `Update` opens the pending ones, and `Rebuild` replays the whole active set to the listeners.
 * `ScreenMapCache_t` is such a listener: it mirrors the references in a sorted vector and computes
 * regions in `Recompute` when `OnUpdated` arrives or its dirty flag is set. Read access goes
 * through `Refresh` or `Update` first, so a query may open maps. `references_` and the screen maps
 * hold raw pointers into the caching, so listeners and sets must let go of a reference before the
 * caching releases it.
 */
#include "map/MapCache.h"

#include "dsk/Errors.h"
#include "glo/Assert.h"
#include "glo/win/Error.h"
#include "map/Projector.h"
#include "map/RenderAborted.h"
#include "map/StaticCriteria.h"
#include "mpl/Convert.h"
#include "mpl/Errors.h"
#include "tdb/Product.h"
#include "tdb/ProductDir.h"
#include "thr/CancelRequested.h"

#include <algorithm>

namespace map {

namespace {

std::unique_ptr<mpl::MapCachingIntf_t> MakeCaching(const mpl::MapFactory_t& factory, int kind)
{
    switch (kind) {
    case MapCache_t::TileKind:
        return std::make_unique<MapCachingTile_t>(factory);
    case MapCache_t::WindowKind:
        return std::make_unique<mpl::MapCaching_t>(factory, mpl::MapCaching_t::DefaultOpenLimit);
    default:
        glo::FailAssertion();
    }
}

// Called between units of work, not within one, so the throw leaves the maps already opened in the
// caching.
void CheckCancel(thr::CancelRequested_t& cancel)
{
    if (cancel.IsCancelRequested())
        throw RenderAborted_t(L"The map cache was cancelled.");
}

} // namespace

// Orders by the references' own comparison and falls back to the address. Two distinct references
// that compare equal therefore both stay in a `ReferenceSet_t` instead of one displacing the
// other.
bool ReferencePointerLess_t::operator()(const mpl::MapReference_t* a, const mpl::MapReference_t* b) const
{
    glo::Assert(a != nullptr && b != nullptr);
    if (*a < *b)
        return true;
    if (*b < *a)
        return false;
    return a < b;
}

MapCache_t::MapCache_t(int kind) : MapCache_t(mpl::MapFactory_t::GetThreadState(), kind) {}

// `MakeCaching` must read the member and not the parameter, which has been moved from by then.
// This relies on `factory_` being declared before `caching_` in the class, since members are
// initialised in declaration order.
MapCache_t::MapCache_t(mpl::MapFactory_t factory, int kind)
    : factory_(std::move(factory)), caching_(MakeCaching(factory_, kind))
{
}

MapCache_t::~MapCache_t()
{
    try {
        caching_.reset();
    } catch (...) {
        // A map that fails to close leaves nothing to tidy.
    }
}

MapCache_t* MapCache_t::ForCurrentThread()
{
    // One cache for each worker thread, held by the thread and released when it ends rather than kept in a table
    // by thread id until exit: thread ids are reused, and such a table would hand a later thread the cache of an
    // ended one, built on that thread's map factory and not on the later thread's own.
    thread_local std::unique_ptr<MapCache_t> cache;
    if (!cache)
        cache = std::make_unique<MapCache_t>(TileKind);
    return cache.get();
}

// Yields the null product when the factory has none selected, so callers get a usable reference in
// either case.
const tdb::Product_t& MapCache_t::CurrentProduct() const
{
    const auto id = factory_.CurrentProductId();
    return id ? tdb::ProductDir_t::Instance().GetProduct(*id) : tdb::GetNullProduct();
}

// Starts from every id of the view and strikes those already held. With a view of {1, 2, 3} and
// references on maps 2 and 5, map 2 stays, 5 is released, and {1, 3} are left pending.
void MapCache_t::Prepare(const tdb::Product_t& product, std::uint8_t level)
{
    level_ = level;
    // On demand, `GetMapsCovering` opens just the maps its box needs; otherwise it opens
    // everything pending first. Layered products and those with a display width or height are
    // excluded.
    onDemand_ = !IsUnrestricted() && !product.IsLayered() && !product.GetDisplayWidth() && !product.GetDisplayHeight();
    pending_.clear();
    for (const auto& [id, data] : factory_.GetViewMaps())
        pending_.insert(id);
    for (auto held = references_.begin(); held != references_.end();) {
        auto* reference = *held;
        // The erase succeeds once per id, so a second active reference on the same map finds its
        // id gone and is released.
        if (pending_.erase(reference->GetMapId()) != 0) {
            ++held;
            continue;
        }
        // Listeners and the set give up the pointer before the caching takes the reference back,
        // because the set's order dereferences its elements. `erase` returns the next position,
        // which keeps the loop valid.
        for (auto* listener : listeners_)
            listener->OnMapRemoved(*reference);
        held = references_.erase(held);
        caching_->Release(*reference);
    }
}

void MapCache_t::Update(thr::CancelRequested_t& cancel)
{
    const auto& product = CurrentProduct();
    // Each id leaves the pending set once it was tried, so that a cancel leaves only the untried ones: the next
    // update would otherwise open a second time the maps that were opened before the cancel.
    while (!pending_.empty()) {
        CheckCancel(cancel);
        const auto id = *pending_.begin();
        // The result is ignored on purpose: a map that cannot be opened leaves the pending set
        // like the others, and `Update` does not try it again until `Prepare` lists it anew.
        OpenMap(product, id, level_);
        pending_.erase(id);
    }
    Rebuild(cancel);
}

// Clears the listeners and replays the caching's active references in full, so listeners need no
// knowledge of what changed. Iterators into `references_` from before the call are invalid
// afterwards.
void MapCache_t::Rebuild(thr::CancelRequested_t& cancel)
{
    const auto& product = CurrentProduct();
    for (auto* listener : listeners_)
        listener->OnCleared();
    references_.clear();
    for (const auto& held : *caching_) {
        CheckCancel(cancel);
        // Set while the reference is outside `references_`, so that nothing its order might depend
        // on changes while it sits in the set.
        held->SetLevel(level_);
        references_.insert(held.get());
        for (auto* listener : listeners_)
            listener->OnMapAdded(*held);
    }
    // A separate loop, since a listener's computation needs the complete set: the visible part of
    // one map depends on the others.
    for (auto* listener : listeners_) {
        CheckCancel(cancel);
        listener->OnUpdated(product, level_);
    }
}

// Does nothing when no id is pending, which makes it cheap enough to precede each read.
void MapCache_t::Refresh()
{
    if (pending_.empty())
        return;
    thr::CancelRequestedFunctor_t never;
    Update(never);
}

bool MapCache_t::IsEmpty() const
{
    // An empty view counts as empty whatever is still held. A view with pending ids counts as not
    // empty, even if none of those maps turns out to open.
    return factory_.GetViewMaps().empty() || (pending_.empty() && caching_->IsEmpty());
}

// Listeners hear of the map here and again when `Rebuild` replays the set, so `OnMapAdded` must
// tolerate a repeated reference.
mpl::MapReference_t* MapCache_t::OpenMap(const tdb::Product_t& product, std::uint32_t mapId, std::uint8_t level)
{
    glo::Assert(caching_ != nullptr);
    if (auto* reference = caching_->Reactivate(mapId)) {
        for (auto* listener : listeners_)
            listener->OnMapAdded(*reference);
        // Referenced at once, as a newly opened map is: a map reactivated by a query, between two updates, would
        // otherwise stay pending at the next `Prepare`, and `Update` would open it a second time beside the active
        // reference, which `Reactivate` no longer offers.
        references_.insert(reference);
        return reference;
    }
    const auto& view = factory_.GetViewMaps();
    const auto found = view.find(mapId);
    glo::Assert(found != view.end());
    std::unique_ptr<mpl::MapReference_t> reference;
    // These three kinds of failure mean that this one map is unusable, and yield null so that the
    // rest of the view still opens. Other exceptions pass to the caller, and in `Update` the id
    // then stays pending.
    try {
        reference = std::make_unique<mpl::MapReference_t>(*caching_, product.GetProductId(), found->second, level);
    } catch (const dsk::BadStream_t&) {
        return nullptr;
    } catch (const mpl::Exception_t&) {
        return nullptr;
    } catch (const win::FileNotFound_t&) {
        return nullptr;
    }
    // Taken before the move below, after which `reference` is null.
    auto* opened = reference.get();
    for (auto* listener : listeners_)
        listener->OnMapAdded(*opened);
    references_.insert(opened);
    caching_->Adopt(std::move(reference), false);
    return opened;
}

// Example on demand: the box gives ids {2, 5, 9}, the view holds {2, 5}, and map 2 is active. Id 9
// is dropped, 2 is returned as it is, and 5 is opened. When not on demand, an id still missing
// after `Refresh` is left out of the result.
ReferenceSet_t MapCache_t::GetMapsCovering(const geo::Box_t& box)
{
    if (!onDemand_)
        Refresh();
    std::set<std::uint32_t> ids;
    factory_.GetMapIdsCovering(box, ids);
    const auto& view = factory_.GetViewMaps();
    // The active references by map id, once for the query.
    std::map<std::uint32_t, mpl::MapReference_t*> active;
    for (const auto& held : *caching_)
        active.try_emplace(held->GetMapId(), held.get());
    ReferenceSet_t result;
    std::vector<std::uint32_t> missing;
    for (const auto id : ids) {
        // The factory can name maps outside the view, and `OpenMap` asserts that its id is in it.
        if (!view.contains(id))
            continue;
        if (const auto found = active.find(id); found != active.end())
            result.insert(found->second);
        else
            missing.push_back(id);
    }
    if (onDemand_ && !missing.empty()) {
        const auto& product = CurrentProduct();
        for (const auto id : missing) {
            if (auto* reference = OpenMap(product, id, level_))
                result.insert(reference);
            // Removed even when opening failed, so a later `Refresh` does not try the id again.
            pending_.erase(id);
        }
    }
    return result;
}

void MapCache_t::Clear()
{
    factory_.ResetView();
    DropAll();
}

// Listeners drop their pointers before `ReleaseAll`. The factory's view is untouched, so `Prepare`
// must run again before anything becomes pending.
void MapCache_t::DropAll()
{
    for (auto* listener : listeners_)
        listener->OnCleared();
    references_.clear();
    caching_->ReleaseAll();
    level_ = 0;
    pending_.clear();
}

glo::Optional_t<std::uint32_t> MapCache_t::OnProductRemoved(std::uint32_t productId)
{
    // Comes first because it turns the active references into released ones, which are what
    // `RemoveProduct` frees.
    Clear();
    return caching_->RemoveProduct(productId);
}

void MapCache_t::AddListener(MapCacheListener_t* listener)
{
    glo::Assert(listener != nullptr);
    listeners_.insert(listener);
    // Replays what is already referenced and opens nothing. `OnUpdated` is not sent, so a new
    // listener has to start its own computation.
    if (!IsEmpty())
        for (auto* reference : references_)
            listener->OnMapAdded(*reference);
}

void MapCache_t::RemoveListener(MapCacheListener_t* listener)
{
    listeners_.erase(listener);
}

const std::map<std::uint32_t, mpl::MapData_t>& MapCache_t::GetViewMapIds() const
{
    return factory_.GetViewMaps();
}

// The first of `begin` and `end` to run empties the pending set, so the other's `Refresh` returns
// at once and the iterators match. Calling `Prepare` or `Update` during the iteration can
// invalidate them.
ReferenceSet_t::const_iterator MapCache_t::begin()
{
    Refresh();
    return references_.begin();
}

ReferenceSet_t::const_iterator MapCache_t::end()
{
    Refresh();
    return references_.end();
}

// Screen cache

ScreenLayering_t ScreenLayering_t::Of(const tdb::Product_t& product)
{
    // The values are matched to the fields by position, so a reordered field in `ScreenLayering_t`
    // must be reordered here too.
    return {product.IsLayered(), product.GetLayeringKind(), product.GetDisplayWidth(), product.GetDisplayHeight(),
            product.IsUnfilled()};
}

bool ScreenMapCache_t::ScreenMapLess_t::operator()(const ScreenMap_t* a, const ScreenMap_t* b) const
{
    glo::Assert(a != nullptr && b != nullptr);
    return ReferencePointerLess_t{}(a->reference, b->reference);
}

// Registering calls back into `OnMapAdded` before the constructor returns, so it must stay in the
// body, after `maps_` exists. The cache and projector are held by reference and must outlive this
// object.
ScreenMapCache_t::ScreenMapCache_t(MapCache_t& cache, const ProjectorIntf_t& projector, bool unclipped)
    : cache_(cache), projector_(projector), unclipped_(unclipped)
{
    cache_.AddListener(this);
}

ScreenMapCache_t::~ScreenMapCache_t()
{
    try {
        cache_.RemoveListener(this);
    } catch (...) {
        // The cache goes with it.
    }
}

void ScreenMapCache_t::Update()
{
    cache_.Refresh();
    // If ids were pending, `Refresh` has already led to `OnUpdated` and cleared the flag. This
    // branch serves the first call and those after `Invalidate`.
    if (dirty_) {
        const auto id = cache_.GetFactory().CurrentProductId();
        OnUpdated(id ? tdb::ProductDir_t::Instance().GetProduct(*id) : tdb::GetNullProduct(), cache_.GetLevel());
    }
}

const geo::ScreenRegion_t& ScreenMapCache_t::GetUncoveredRegion()
{
    Update();
    return uncovered_;
}

const geo::ScreenRegion_t* ScreenMapCache_t::GetChartFrames()
{
    Update();
    return chartFrames_.get();
}

ScreenMapCache_t::Maps_t::const_iterator ScreenMapCache_t::begin()
{
    Update();
    return maps_.begin();
}

ScreenMapCache_t::Maps_t::const_iterator ScreenMapCache_t::end()
{
    Update();
    return maps_.end();
}

// Works by map id, and where several references share one, the first in order stands for it.
// Hidden maps are included; callers can read `visible`. The pointers last until the map is removed
// or the cache replays its set.
ScreenMapCache_t::MapSet_t ScreenMapCache_t::GetMapsAt(const geo::Box_t& box)
{
    Update();
    std::set<std::uint32_t> ids;
    cache_.GetFactory().GetMapIdsCovering(box, ids);
    // The first screen map of each id, in order.
    MapSet_t result;
    std::set<std::uint32_t> taken;
    for (const auto& map : maps_) {
        const auto id = map->reference->GetMapId();
        if (ids.contains(id) && taken.insert(id).second)
            result.insert(map.get());
    }
    return result;
}

// Compares identity rather than order, since different references may compare equal.
ScreenMapCache_t::Maps_t::iterator ScreenMapCache_t::Find(const mpl::MapReference_t& reference)
{
    return std::find_if(maps_.begin(), maps_.end(),
                        [&](const std::unique_ptr<ScreenMap_t>& map) { return map->reference == &reference; });
}

void ScreenMapCache_t::OnCleared()
{
    maps_.clear();
    uncovered_ = {};
}

void ScreenMapCache_t::OnMapRemoved(mpl::MapReference_t& reference)
{
    if (const auto found = Find(reference); found != maps_.end())
        maps_.erase(found);
}

void ScreenMapCache_t::OnMapAdded(mpl::MapReference_t& reference)
{
    // Removing first keeps a single entry per reference when it is announced again.
    OnMapRemoved(reference);
    auto map = std::make_unique<ScreenMap_t>();
    map->reference = &reference;
    // Inserts behind equal elements and keeps the vector sorted, on which the layering in
    // `Recompute` depends. Coverage is empty until the next computation.
    const auto place = std::upper_bound(maps_.begin(), maps_.end(), map, ScreenMapLess_t{});
    maps_.insert(place, std::move(map));
}

void ScreenMapCache_t::OnUpdated(const tdb::Product_t& product, std::uint8_t level)
{
    Recompute(ScreenLayering_t::Of(product), level);
}

namespace {

geo::ScreenRegion_t RegionOf(const gdi::RectF& rect)
{
    return geo::ScreenRegion_t{geo::ScreenRect_t{rect.x, rect.y, rect.width, rect.height}};
}

// Touching edges count: a rectangle from 0 to 100 meets one that starts at 100. This is only a
// cheap first test, and the exact cut follows it.
bool Meets(const geo::ScreenRect_t& a, const geo::ScreenRect_t& b)
{
    return a.x <= b.x + b.width && b.x <= a.x + a.width && a.y <= b.y + b.height && b.y <= a.y + a.height;
}

/// A polygon on screen; four corners of an upright rectangle stay a rectangle.
geo::ScreenRegion_t Project(const ProjectorIntf_t& projector, const std::vector<scposn_type>& polygon)
{
    std::vector<geo::ScreenPoint_t> points;
    points.reserve(polygon.size());
    for (const auto& p : polygon) {
        const auto point = projector.MapToScreen(geo::Position_t{p.lat, p.lon});
        points.push_back({point.x, point.y});
    }
    if (points.size() == 4) {
        // Tests both ways round a rectangle, starting along a vertical or a horizontal edge, with
        // exact comparison. The points (0,0), (0,50), (80,50), (80,0) match the first form and
        // give a rectangle 80 by 50. A ring that repeats its first corner has five points and
        // stays a polygon.
        const bool upright = (points[0].x == points[1].x && points[1].y == points[2].y && points[2].x == points[3].x &&
                              points[3].y == points[0].y) ||
                             (points[0].y == points[1].y && points[1].x == points[2].x && points[2].y == points[3].y &&
                              points[3].x == points[0].x);
        if (upright) {
            // Points 0 and 2 are opposite corners in either form, so they suffice for the bounds.
            const auto [minX, maxX] = std::minmax({points[0].x, points[2].x});
            const auto [minY, maxY] = std::minmax({points[0].y, points[2].y});
            return geo::ScreenRegion_t{geo::ScreenRect_t{minX, minY, maxX - minX, maxY - minY}};
        }
    }
    return geo::ScreenRegion_t{points};
}

bool Differs(const geo::ScreenRegion_t& a, const geo::ScreenRegion_t& b)
{
    return !a.Difference(b).IsEmpty() || !b.Difference(a).IsEmpty();
}

} // namespace

// Runs in a fixed order: coverage, then visibility, then chart frames, then the uncovered region,
// as each step reads results of the earlier ones.
void ScreenMapCache_t::Recompute(const ScreenLayering_t& layering, std::uint8_t level)
{
    const auto& rect = projector_.GetScreenRect();
    const auto screen = RegionOf(rect);
    uncovered_ = screen;
    // Ten units more on each side: a screen of 800 by 600 at the origin gives -10, -10, 820, 620.
    // Polygons that run on past the screen are thus cut outside it, not along its edge.
    const auto margin = RegionOf({rect.x - 10, rect.y - 10, rect.width + 20, rect.height + 20});
    glo::Optional_t<geo::ScreenRegion_t> clip;
    const tdb::ScreenRect_t whole{rect.x, rect.y, rect.width, rect.height};
    // The clip affects the uncovered region alone; coverage and visible parts ignore it.
    if (!unclipped_ && tdb::ExceedsDisplaySize(whole, layering.displayWidth, layering.displayHeight)) {
        const auto fitted = tdb::FitToDisplaySize(whole, layering.displayWidth, layering.displayHeight);
        clip = RegionOf({fitted.x, fitted.y, fitted.width, fitted.height});
    }

    // Coverage: pieces that miss the screen are dropped before any polygon operation.
    const auto viewBox = projector_.GetMapBox();
    const auto mapBox = viewBox.IsEmpty() ? *MDB_empty_rect() : mpl::FromBox(viewBox);
    const geo::ScreenRect_t screenRect{rect.x, rect.y, rect.width, rect.height};
    for (auto& map : maps_) {
        map->coverage = {};
        for (const auto& polygon : map->reference->GetCoveragePolygons(mapBox)) {
            const auto piece = Project(projector_, polygon);
            if (!piece.IsEmpty() && Meets(screenRect, piece.GetBounds()))
                map->coverage.Unite(piece.Intersection(margin));
        }
    }

    if (layering.layered) {
        if (layering.kind == 0 || layering.kind == 1) {
            auto remaining = screen;
            // Runs from the last map, which lies on top, down to the first, and each opaque map
            // takes its share of what remains. If the top map covers the left 60 of 100 units and
            // the next covers all 100, the second keeps the right 40 as its visible part, and a
            // third is hidden.
            for (auto map = maps_.rbegin(); map != maps_.rend(); ++map) {
                auto& s = **map;
                s.visible = false;
                s.visiblePart.reset();
                const auto* reference = s.reference;
                // A transparent map is shown without taking anything from `remaining`, so the maps
                // below it still show through.
                if (reference->IsTransparent() && level >= reference->GetMinimumLevel()) {
                    s.visible = true;
                    continue;
                }
                if (!cache_.IsUnrestricted() && (reference->GetMinimumLevel() > level || remaining.IsEmpty()))
                    continue;
                auto part = s.coverage.Intersection(remaining);
                if (part.IsEmpty())
                    continue;
                s.visible = true;
                // Coverage reaches into the margin while `part` ends at the screen, so it is cut
                // to the screen before comparing. Otherwise a fully visible map at the edge would
                // seem partly hidden.
                if (Differs(s.coverage.Intersection(screen), part))
                    s.visiblePart = std::make_unique<geo::ScreenRegion_t>(part);
                remaining.Subtract(part);
            }
        } else if (layering.kind == 3) {
            const auto target = cache_.GetLevel();
            glo::Optional_t<std::uint8_t> chosen;
            // Takes the band equal to the level, else the nearest above it: for level 3, bands 1,
            // 4 and 6 give 4. With bands 1 and 2 alone nothing is chosen, and no map is hidden
            // here.
            for (const auto& map : maps_) {
                const auto band = map->reference->GetBand();
                if (band == target) {
                    chosen = band;
                    break;
                }
                if (band > target && (!chosen || band < *chosen))
                    chosen = band;
            }
            if (chosen)
                for (auto& map : maps_)
                    if (map->reference->GetBand() != *chosen)
                        map->visible = false;
        }
    }

    chartFrames_.reset();
    if (layering.kind == 3) {
        geo::ScreenRegion_t frames;
        for (auto& map : maps_) {
            if (!map->visible)
                continue;
            auto& opened = map->reference->GetMap();
            mpl::MapSearch_t search;
            search.levelBits = map->reference->GetBand();
            search.box = mapBox;
            search.criteria = ChartFrameCriteria();
            for (const auto& area : opened.SearchAreas(search)) {
                const auto& b = area.bounds;
                // An area without height encloses nothing.
                if (b.north == b.south)
                    continue;
                const std::vector<scposn_type> corners{
                    {b.north, b.east}, {b.north, b.west}, {b.south, b.west}, {b.south, b.east}, {b.north, b.east}};
                frames.Unite(Project(projector_, corners).Intersection(screen));
            }
        }
        // Left null without frames, so callers can tell that case from a region covering the whole
        // screen.
        if (!frames.IsEmpty())
            chartFrames_ = std::make_unique<geo::ScreenRegion_t>(screen.Difference(frames));
    }

    const bool stacked = layering.layered && (layering.kind == 0 || layering.kind == 1);
    if (!layering.unfilled)
        for (const auto& map : maps_) {
            const auto* reference = map->reference;
            if (!map->visible || reference->IsTransparent() || !reference->HasCoverageData())
                continue;
            // Matters for an unrestricted cache, where the layering can show a map whose minimum
            // level is above the current one; such a map does not count as cover.
            if (stacked && reference->GetMinimumLevel() > level)
                continue;
            // With a clip, cover outside it is disregarded: if the clip is the middle 800 units of
            // a 1000 unit screen, the strips of 100 at either side stay uncovered even under a
            // map.
            uncovered_.Subtract(clip ? map->coverage.Intersection(*clip) : map->coverage);
        }
    // Last, so that an exception above leaves a requested computation still due.
    dirty_ = false;
}

} // namespace map
