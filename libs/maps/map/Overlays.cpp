/*
 * Keeps the overlays of a map, finds those that touch an area and draws them in order. Three
 * collections each pair an owning table with a spatial index of raw pointers, and inserting and
 * erasing keep the two in step. A draw call searches all three, merges the hits into one sorted
 * set and draws those whose draw order belongs to the pass, ground overlays by way of an image
 * cache keyed by path. That cache is a list, last used first, plus an index of iterators into it,
 * so both must change together. The memory manager and the units call back into the same object.
 */
#include "map/Overlays.h"

#include "gdi/Exception.h"
#include "glo/win/DebugServer.h"
#include "map/GroundOverlay.h"
#include "zgb/Errors.h"
#include "zjx/Exceptions.h"

#include <limits>
#include <string>

namespace map {
namespace {

/// The rectangles of a box in the index: two for a box across the 180th meridian, split there as searches are.
template <class Visit>
void ForEachRect(const geo::Box_t& box, Visit visit)
{
    // An empty box visits nothing, so an overlay with empty bounds stays in its table but no
    // search finds it.
    if (box.IsEmpty())
        return;
    constexpr std::int32_t FarEast = std::numeric_limits<std::int32_t>::max();
    constexpr std::int32_t FarWest = -FarEast;
    if (box.GetWest() <= box.GetEast()) {
        visit(box.GetSouth(), box.GetWest(), box.GetNorth(), box.GetEast());
        return;
    }
    // West greater than east marks a box across the meridian. West 2,000,000,000 and east
    // -2,000,000,000 give one rectangle from 2,000,000,000 up to FarEast and another from FarWest
    // up to -2,000,000,000, both with the same south and north.
    visit(box.GetSouth(), box.GetWest(), box.GetNorth(), FarEast);
    visit(box.GetSouth(), FarWest, box.GetNorth(), box.GetEast());
}

/// The width times the height of a box, each taken unsigned.
double AreaOf(const geo::Box_t& box)
{
    if (box.IsEmpty())
        return 0;
    // Each factor becomes a double before the product, which soon outgrows 32 bits: 100,000 by
    // 100,000 is already 10,000,000,000.
    return static_cast<double>(box.GetWidth()) * static_cast<double>(box.GetHeight());
}

// Each char becomes one wchar_t with no decoding, which suits ASCII text such as plain source
// paths.
std::wstring Widen(const std::string& text)
{
    return {text.begin(), text.end()};
}

} // namespace

// The message, path and line of the cause are copied into the new text, so the cause itself need
// not outlive this. The areas travel along to tell the catcher which parts of the map had changed.
OverlayListenerException_t::OverlayListenerException_t(const glo::Exception_t& cause, std::vector<geo::Box_t> areas,
                                                       std::source_location where)
    : glo::Exception_t(L"Original exception: " + cause.GetMessage() + Widen(cause.GetSourcePath()) +
                           std::to_wstring(cause.GetLine()),
                       where),
      areas_(std::move(areas))
{
}

// Insertion and removal share this code so that both work out the same rectangles. The bounds of
// an overlay must therefore not change while it is in a collection, or its removal would look in
// the wrong place and leave a raw pointer in the tree.
template <class Key, class Overlay>
void OverlayManager_t::Collection_t<Key, Overlay>::Index(Overlay* overlay, bool insert)
{
    ForEachRect(overlay->GetBounds(),
                [&](std::int32_t south, std::int32_t west, std::int32_t north, std::int32_t east) {
                    const std::int32_t min[2]{south, west};
                    const std::int32_t max[2]{north, east};
                    if (insert)
                        tree_.Insert(min, max, overlay);
                    else
                        tree_.Remove(min, max, overlay);
                });
}

template <class Key, class Overlay>
bool OverlayManager_t::Collection_t<Key, Overlay>::Insert(const Key& key, const glo::SmartPtr_t<Overlay>& overlay)
{
    // A null overlay or a key already in use is refused before the tree is touched, so the overlay
    // held first stays and no entry is made twice.
    if (!overlay || !overlays_.emplace(key, overlay).second)
        return false;
    Index(overlay.Get(), true);
    return true;
}

template <class Key, class Overlay>
glo::SmartPtr_t<Overlay> OverlayManager_t::Collection_t<Key, Overlay>::Erase(const Key& key)
{
    const auto found = overlays_.find(key);
    if (found == overlays_.end())
        return {};
    // This copy keeps the overlay alive when the table drops its own reference, and hands it to
    // the caller. The tree entry must go first, while the bounds can still be read.
    glo::SmartPtr_t<Overlay> overlay = found->second;
    Index(overlay.Get(), false);
    overlays_.erase(found);
    return overlay;
}

// Adds to what found already holds, which lets a caller gather several collections in one list. An
// overlay and an area that both cross the meridian can meet in both halves, so the same overlay
// may appear twice.
template <class Key, class Overlay>
void OverlayManager_t::Collection_t<Key, Overlay>::Search(const geo::Box_t& area,
                                                          std::vector<glo::SmartPtr_t<Overlay>>& found) const
{
    ForEachRect(area, [&](std::int32_t south, std::int32_t west, std::int32_t north, std::int32_t east) {
        const std::int32_t min[2]{south, west};
        const std::int32_t max[2]{north, east};
        tree_.Search(
            min, max,
            [](Overlay* const& overlay, void* context) {
                // The lambda captures nothing and gets the list through the context pointer.
                // Returning true lets the search go on; each hit becomes a counted pointer, so it
                // stays alive while the caller works with it.
                static_cast<std::vector<glo::SmartPtr_t<Overlay>>*>(context)->emplace_back(overlay);
                return true;
            },
            &found);
    });
}

template <class Key, class Overlay>
bool OverlayManager_t::Collection_t<Key, Overlay>::HasAnyIn(const geo::Box_t& area) const
{
    bool any = false;
    ForEachRect(area, [&](std::int32_t south, std::int32_t west, std::int32_t north, std::int32_t east) {
        const std::int32_t min[2]{south, west};
        const std::int32_t max[2]{north, east};
        // The callback returns false to stop at the first hit, and a hit in the first rectangle
        // spares the search of the second.
        if (!any)
            any = tree_.Search(
                      min, max, [](Overlay* const&, void*) { return false; }, nullptr) > 0;
    });
    return any;
}

template <class Key, class Overlay>
void OverlayManager_t::Collection_t<Key, Overlay>::Clear()
{
    // The tree holds raw pointers into the table, so it is emptied before the overlays may be
    // destroyed.
    tree_.RemoveAll();
    overlays_.clear();
}

bool OverlayManager_t::Order_t::operator()(const glo::SmartPtr_t<OverlayIntf_t>& a,
                                           const glo::SmartPtr_t<OverlayIntf_t>& b) const
{
    glo::Assert(a && b);
    // What sorts later is painted over what sorts earlier. The always-drawn flag outranks the
    // on-top flag, and both outrank the draw order: an always-drawn overlay of order 2 comes after
    // a plain one of order 7.
    if (a->IsAlwaysDrawn() != b->IsAlwaysDrawn())
        return b->IsAlwaysDrawn();
    if (a->IsDrawnOnTop() != b->IsDrawnOnTop())
        return b->IsDrawnOnTop();
    if (a->GetDrawOrder() != b->GetDrawOrder())
        return a->GetDrawOrder() < b->GetDrawOrder();
    const auto first = a->GetResolution();
    const auto second = b->GetResolution();
    return first && second && *first < *second;
}

OverlayManager_t& OverlayManager_t::Instance()
{
    static OverlayManager_t manager;
    return manager;
}

OverlayManager_t::OverlayManager_t()
{
    // The zoom scales are filled before the object registers itself, so a callback finds them
    // ready.
    const ZoomTable_t table = GetCurrentZoomTable();
    zoomScales_.assign(table.begin(), table.end());
    win::MemoryManager_t::Get().AddListener(this);
    mat::Units_t::Get().AddListener(this);
}

OverlayManager_t::~OverlayManager_t()
{
    try {
        win::MemoryManager_t::Get().RemoveListener(this);
        mat::Units_t::Get().RemoveListener(this);
    } catch (...) { // the program is ending; nothing is left to tell
    }
}

void OverlayManager_t::AddListener(Listener_t* listener)
{
    listeners_.insert(listener);
}

void OverlayManager_t::RemoveListener(Listener_t* listener)
{
    listeners_.erase(listener);
}

bool OverlayManager_t::AllEmpty() const
{
    return others_.IsEmpty() && grounds_.IsEmpty() && rasters_.IsEmpty();
}

bool OverlayManager_t::HasOverlaysIn(const geo::Box_t& area) const
{
    if (AllEmpty())
        return false;
    return rasters_.HasAnyIn(area) || grounds_.HasAnyIn(area) || others_.HasAnyIn(area);
}

void OverlayManager_t::DrawLowerOverlays(const geo::Box_t& area, gdi::RenderIntf_t& renderer, int level,
                                         const ProjectorIntf_t& projector)
{
    // This pass and the upper one meet at LastLowerDrawOrder without overlapping, so no overlay is
    // drawn in both. A caller can paint other map content between them.
    DrawOverlays(area, renderer, level, projector, 0, OverlayIntf_t::LastLowerDrawOrder);
}

void OverlayManager_t::DrawUpperOverlays(const geo::Box_t& area, gdi::RenderIntf_t& renderer, int level,
                                         const ProjectorIntf_t& projector)
{
    DrawOverlays(area, renderer, level, projector, OverlayIntf_t::LastLowerDrawOrder + 1,
                 OverlayIntf_t::HighestDrawOrder);
}

void OverlayManager_t::DrawOverlays(const geo::Box_t& area, gdi::RenderIntf_t& renderer, int level,
                                    const ProjectorIntf_t& projector, int minimum, int maximum)
{
    if (AllEmpty())
        return;
    std::vector<glo::SmartPtr_t<GroundOverlay_t>> grounds;
    grounds_.Search(area, grounds);
    // Ground overlays are searched into a list of their own type and then copied to the common
    // one, which the other two searches extend.
    std::vector<glo::SmartPtr_t<OverlayIntf_t>> found{grounds.begin(), grounds.end()};
    rasters_.Search(area, found);
    others_.Search(area, found);
    // Equal ones count once: the first found stays, so ground overlays win over raster ones, and those over others.
    std::set<glo::SmartPtr_t<OverlayIntf_t>, Order_t> ordered{found.begin(), found.end()};

    const double viewArea = AreaOf(area);
    for (const auto& overlay : ordered) {
        const int order = overlay->GetDrawOrder();
        // Skips and does not stop, because the two flags sort before the draw order: orders 7 and
        // then 2 are possible, and the 2 may still belong to this pass.
        if (order < minimum || order > maximum)
            continue;
        // Goes by the object's real type and not by its collection, so a ground overlay added
        // through AddOverlay takes this way too.
        if (auto* ground = dynamic_cast<GroundOverlay_t*>(overlay.Get()))
            DrawGroundOverlay(*ground, viewArea, area, renderer, level, projector);
        else
            overlay->Draw(area, renderer, level, projector);
    }
}

void OverlayManager_t::DrawGroundOverlay(GroundOverlay_t& overlay, double viewArea, const geo::Box_t& area,
                                         gdi::RenderIntf_t& renderer, int level, const ProjectorIntf_t& projector)
{
    const std::wstring& path = overlay.GetImagePath();
    try {
        if (const auto known = resolutions_.find(path); known == resolutions_.end()) {
            // The image is loaded here just to measure it. The resolution is then remembered by
            // path, so that another overlay with the same image gets it below without loading.
            if (!overlay.HasResolution()) {
                overlay.LoadImage();
                overlay.ComputeResolution();
                if (const auto resolution = overlay.GetResolution())
                    resolutions_[path] = *resolution;
            }
        } else if (!overlay.HasResolution()) {
            overlay.SetResolution(known->second);
        }

        const auto cached = imageIndex_.find(path);
        // Splicing moves the list node without copying it, so the iterators in imageIndex_ stay
        // valid. It comes before the size test, so an image counts as used even when its overlay
        // is too small to draw.
        if (cached != imageIndex_.end())
            imageCache_.splice(imageCache_.begin(), imageCache_, cached->second);

        // A view of no area would give an infinite share (or none, for an overlay of no area either), which is never
        // small: the test of the view's area gives that answer without dividing by zero.
        if (viewArea > 0 && AreaOf(overlay.GetBounds()) / viewArea <= SmallestShareOfView && !overlay.IsAlwaysDrawn()) {
            // Measuring may have loaded the image just above. It is dropped unless the path is
            // cached, since an image outside the cache would escape the eviction.
            if (cached == imageIndex_.end())
                overlay.ReleaseImage();
            return;
        }
        if (cached == imageIndex_.end()) {
            // Loading comes before caching: if it throws, the cache keeps no entry for an image
            // that could not be read.
            overlay.LoadImage();
            AddToImageCache(path, glo::SmartPtr_t<GroundOverlay_t>{&overlay});
            overlay.Draw(area, renderer, level, projector);
        } else {
            cached->second->overlay->Draw(area, renderer, level, projector);
        }
    } catch (const gdi::InvalidImage_t&) {
    } catch (const zgb::InvalidOverlay_t&) {
        // Both handlers end the work on this overlay alone, and the loop in DrawOverlays goes on
        // with the next. A bad image is passed over silently, an invalid overlay is logged.
        win::DebugServer_t::Instance() << L"Couldn't render invalid overlay with image path: " << path << L"\n";
    }
}

// The path must not be cached yet. A second entry would take over the index, and evicting the
// older one would then erase the index entry of the newer. With room for three and C, B, A in the
// list, adding D evicts A and leaves D, C, B.
void OverlayManager_t::AddToImageCache(const std::wstring& path, const glo::SmartPtr_t<GroundOverlay_t>& overlay)
{
    // The count never passes the capacity (a trim lowers both together), so "at least" is "equal"; the test of an
    // empty list only keeps the eviction from reaching for an entry that is not there.
    if (imageCache_.size() >= capacity_ && !imageCache_.empty())
        EvictOldest();
    imageCache_.push_front({path, overlay});
    imageIndex_[path] = imageCache_.begin();
}

// The cache must not be empty. The image is released and the index entry erased before the node
// goes, because the node owns both the path used as key and a reference to the overlay.
void OverlayManager_t::EvictOldest()
{
    CachedImage_t& oldest = imageCache_.back();
    oldest.overlay->ReleaseImage();
    imageIndex_.erase(oldest.path);
    imageCache_.pop_back();
}

void OverlayManager_t::SetVisibleRegion(const geo::Region_t& region, int level)
{
    for (const auto& [id, overlay] : rasters_.GetAll())
        overlay->SetVisibleRegion(region, level);
}

void OverlayManager_t::RemoveZjxOverlay(const zgb::ZjxOverlayDataId_t& id)
{
    const auto held = rasters_.GetAll().find(id);
    if (held == rasters_.GetAll().end())
        return;
    // Read before the erase, which ends the life of the iterator. Listeners are told only
    // afterwards, so that a redraw from the callback no longer finds the overlay; an empty area
    // gives them nothing to redraw.
    const geo::Box_t covered = held->second->GetCoveredArea();
    rasters_.Erase(id);
    if (!covered.IsEmpty())
        Notify({covered});
}

void OverlayManager_t::Notify(const std::vector<geo::Box_t>& areas)
{
    // A listener must not remove itself during the call, as the loop still stands on its entry. A
    // gdi exception ends the round and reaches the caller wrapped together with the areas.
    for (Listener_t* listener : listeners_) {
        try {
            listener->OnOverlaysChanged(areas);
        } catch (const gdi::Exception_t& error) {
            throw OverlayListenerException_t{error, areas};
        }
    }
}

void OverlayManager_t::Reset()
{
    others_.Clear();
    grounds_.Clear();
    rasters_.Clear();
    // The index holds iterators into the cache, so the two are cleared together. Listeners, zoom
    // scales and the cache capacity stay as they are, and no listener is told.
    imageIndex_.clear();
    imageCache_.clear();
    resolutions_.clear();
}

bool OverlayManager_t::AddOverlay(const glo::SmartPtr_t<OverlayIntf_t>& overlay)
{
    // The overlay's own address is the key, so adding the same object twice gives false the second
    // time, while two objects with equal content both fit.
    return others_.Insert(overlay.Get(), overlay);
}

bool OverlayManager_t::AddGroundOverlay(const zgb::KmlGroundOverlayId_t& id,
                                        const glo::SmartPtr_t<GroundOverlay_t>& overlay)
{
    return grounds_.Insert(id, overlay);
}

bool OverlayManager_t::AddZjxOverlay(const zgb::ZjxOverlayDataId_t& id, const glo::SmartPtr_t<OverlayIntf_t>& overlay)
{
    return rasters_.Insert(id, overlay);
}

void OverlayManager_t::OnUnitsChanged()
{
    const ZoomTable_t table = GetCurrentZoomTable();
    zoomScales_.assign(table.begin(), table.end());
    for (const auto& [key, overlay] : others_.GetAll())
        overlay->SetZoomScales(zoomScales_);
    for (const auto& [id, overlay] : grounds_.GetAll())
        overlay->SetZoomScales(zoomScales_);
    std::vector<zgb::ZjxOverlayDataId_t> failed;
    for (const auto& [id, overlay] : rasters_.GetAll()) {
        try {
            overlay->SetZoomScales(zoomScales_);
        } catch (const zjx::Exception_t&) {
            // Only noted here, because erasing from the table inside this loop would invalidate
            // its iterator. The removal follows once the loop is done.
            failed.push_back(id);
        }
    }
    for (const auto& id : failed) {
        try {
            RemoveZjxOverlay(id);
        } catch (const OverlayListenerException_t&) { // the overlay is gone all the same
        }
    }
}

bool OverlayManager_t::ReleaseImages()
{
    // A cache with entries counts as something released, whatever the loops below report.
    bool released = !imageCache_.empty();
    // Clearing frees nodes and allocates nothing, as the callers inside a failed allocation need.
    imageIndex_.clear();
    imageCache_.clear();
    for (const auto& [id, overlay] : grounds_.GetAll())
        released = overlay->ReleaseImage() || released;
    // The call stands left of the || on purpose: the other way round, the first success would
    // short-circuit the rest and leave their memory held.
    for (const auto& [id, overlay] : rasters_.GetAll())
        released = overlay->ReleaseMemory() || released;
    return released;
}

bool OverlayManager_t::ReleaseSome()
{
    // Takes the same full step as ReleaseAll; there is no smaller one that keeps part of the
    // cache.
    return ReleaseImages();
}

bool OverlayManager_t::ReleaseAll()
{
    return ReleaseImages();
}

bool OverlayManager_t::Trim()
{
    // A cache already small enough is left alone and its capacity too, and false tells the caller
    // that nothing was freed.
    if (imageCache_.size() <= TrimmedImageCacheCapacity)
        return false;
    while (imageCache_.size() > TrimmedImageCacheCapacity)
        EvictOldest();
    // Lowered along with the cache, or the next draws would fill it up to the old size again. If
    // the trimmed capacity were 2, a cache of 5 would lose its 3 least recently used images and
    // then hold at most 2.
    capacity_ = TrimmedImageCacheCapacity;
    return true;
}

} // namespace map
