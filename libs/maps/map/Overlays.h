#pragma once

#include "geo/Box.h"
#include "geo/Region.h"
#include "glo/Exception.h"
#include "glo/Optional.h"
#include "glo/RefCounter.h"
#include "glo/SmartPtr.h"
#include "glo/win/MemoryManager.h"
#include "map/ZoomScales.h"
#include "mat/SpatialIndex.h"
#include "mat/Units.h"
#include "zgb/Keys.h"

#include <cstdint>
#include <list>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace gdi {
class RenderIntf_t;
}

namespace map {

class GroundOverlay_t;
class ProjectorIntf_t;

/// Something drawn into the map tiles over an area of the earth: a picture over a box, a layer of raster tiles.
/// Reference counted; the manager, its image cache and a drawing pass each hold their own reference.
class OverlayIntf_t : public glo::RefCounter_t {
public:
    /// The lower pass draws orders up to this one, the upper pass the rest up to `HighestDrawOrder`.
    static constexpr int LastLowerDrawOrder = 49;
    static constexpr int HighestDrawOrder = 100;

    /// The second key of the drawing order: those on top come last.
    virtual bool IsDrawnOnTop() const = 0;
    /// Frees what can be loaded again; true when something was freed. Called from inside a failed allocation: it
    /// must not allocate.
    virtual bool ReleaseMemory() = 0;
    /// What the display shows; the region lives only during the call.
    virtual void SetVisibleRegion(const geo::Region_t& region, int level) = 0;
    virtual void SetZoomScales(const std::vector<ZoomStep_t>& table) = 0;
    /// What to draw again when the overlay goes away.
    virtual geo::Box_t GetCoveredArea() const = 0;
    virtual void Draw(const geo::Box_t& area, gdi::RenderIntf_t& renderer, int level,
                      const ProjectorIntf_t& projector) = 0;
    virtual geo::Box_t GetBounds() const = 0;
    /// 0 to 49 draw in the lower pass, 50 to 100 in the upper pass, others never.
    virtual int GetDrawOrder() const = 0;
    /// The first key of the drawing order (those always drawn come last); exempts the overlay from the skip of
    /// those too small to see.
    virtual bool IsAlwaysDrawn() const = 0;
    /// Semicircles of the earth per picture pixel, when known.
    virtual glo::Optional_t<double> GetResolution() const = 0;
};

/// A listener failed while it heard of changed areas; it carries the areas of that notification.
class OverlayListenerException_t : public glo::Exception_t {
public:
    OverlayListenerException_t(const glo::Exception_t& cause, std::vector<geo::Box_t> areas,
                               std::source_location where = std::source_location::current());
    const std::vector<geo::Box_t>& GetAreas() const { return areas_; }

private:
    std::vector<geo::Box_t> areas_;
};

/// The overlays of the whole program, by kind: ground overlays of the GPS data store, raster-tile overlays and any
/// other. Each kind is indexed by area. The tile pipeline draws them in two passes and asks whether an area holds
/// any; the listeners hear which areas changed. Pictures of ground overlays are kept loaded for at most 600 of them
/// (100 once memory ran short), most recently drawn first, and given back when memory runs out.
///
/// One thread at a time; the memory operations are called from inside a failed allocation on that thread.
class OverlayManager_t : public win::MemoryManagerListener_t, private mat::UnitsListener_t {
public:
    class Listener_t {
    public:
        virtual ~Listener_t() = default;
        virtual void OnOverlaysChanged(const std::vector<geo::Box_t>& areas) = 0;
    };

    static constexpr std::size_t ImageCacheCapacity = 600;
    static constexpr std::size_t TrimmedImageCacheCapacity = 100;
    /// A picture whose box covers at most this share of the view is neither drawn nor kept loaded.
    static constexpr double SmallestShareOfView = 0.003;

    static OverlayManager_t& Instance();
    ~OverlayManager_t() override;
    OverlayManager_t(const OverlayManager_t&) = delete;
    OverlayManager_t& operator=(const OverlayManager_t&) = delete;

    /// Not owned; a listener removes itself before it goes.
    void AddListener(Listener_t* listener);
    void RemoveListener(Listener_t* listener);

    bool HasOverlaysIn(const geo::Box_t& area) const;
    void DrawLowerOverlays(const geo::Box_t& area, gdi::RenderIntf_t& renderer, int level,
                           const ProjectorIntf_t& projector);
    void DrawUpperOverlays(const geo::Box_t& area, gdi::RenderIntf_t& renderer, int level,
                           const ProjectorIntf_t& projector);
    /// Passed on to every raster overlay.
    virtual void SetVisibleRegion(const geo::Region_t& region, int level);

    /// Nothing for a key it does not hold. The listeners hear of the overlay's covered area; throws
    /// `OverlayListenerException_t` when one of them fails.
    void RemoveZjxOverlay(const zgb::ZjxOverlayDataId_t& id);
    /// Empties every collection and cache; the listeners stay.
    void Reset();

    // Entering an overlay under a key that the manager holds already replaces nothing and returns false.
    bool AddOverlay(const glo::SmartPtr_t<OverlayIntf_t>& overlay);
    bool AddGroundOverlay(const zgb::KmlGroundOverlayId_t& id, const glo::SmartPtr_t<GroundOverlay_t>& overlay);
    bool AddZjxOverlay(const zgb::ZjxOverlayDataId_t& id, const glo::SmartPtr_t<OverlayIntf_t>& overlay);

    std::size_t GetImageCacheCount() const { return imageCache_.size(); }
    std::size_t GetImageCacheCapacity() const { return capacity_; }

    // Memory running short: the first two give back every picture, `Trim` shrinks the image cache to 100 for good.
    bool ReleaseSome() override;
    bool ReleaseAll() override;
    bool Trim() override;

private:
    template <class Key, class Overlay>
    class Collection_t {
    public:
        bool Insert(const Key& key, const glo::SmartPtr_t<Overlay>& overlay);
        /// The overlay, no longer held; empty for a key it does not hold.
        glo::SmartPtr_t<Overlay> Erase(const Key& key);
        void Search(const geo::Box_t& area, std::vector<glo::SmartPtr_t<Overlay>>& found) const;
        bool HasAnyIn(const geo::Box_t& area) const;
        bool IsEmpty() const { return overlays_.empty(); }
        void Clear();
        const std::map<Key, glo::SmartPtr_t<Overlay>>& GetAll() const { return overlays_; }

    private:
        void Index(Overlay* overlay, bool insert);

        std::map<Key, glo::SmartPtr_t<Overlay>> overlays_;
        mat::RTree_t<Overlay*> tree_;
    };

    struct Order_t {
        bool operator()(const glo::SmartPtr_t<OverlayIntf_t>& a, const glo::SmartPtr_t<OverlayIntf_t>& b) const;
    };

    struct CachedImage_t {
        std::wstring path;
        glo::SmartPtr_t<GroundOverlay_t> overlay;
    };

    OverlayManager_t();
    void OnUnitsChanged() override;
    bool AllEmpty() const;
    void DrawOverlays(const geo::Box_t& area, gdi::RenderIntf_t& renderer, int level, const ProjectorIntf_t& projector,
                      int minimum, int maximum);
    void DrawGroundOverlay(GroundOverlay_t& overlay, double viewArea, const geo::Box_t& area,
                           gdi::RenderIntf_t& renderer, int level, const ProjectorIntf_t& projector);
    void AddToImageCache(const std::wstring& path, const glo::SmartPtr_t<GroundOverlay_t>& overlay);
    void EvictOldest();
    bool ReleaseImages();
    void Notify(const std::vector<geo::Box_t>& areas);

    Collection_t<OverlayIntf_t*, OverlayIntf_t> others_;
    Collection_t<zgb::KmlGroundOverlayId_t, GroundOverlay_t> grounds_;
    Collection_t<zgb::ZjxOverlayDataId_t, OverlayIntf_t> rasters_;
    std::vector<ZoomStep_t> zoomScales_;
    std::list<CachedImage_t> imageCache_;
    std::unordered_map<std::wstring, std::list<CachedImage_t>::iterator> imageIndex_;
    std::size_t capacity_ = ImageCacheCapacity;
    std::map<std::wstring, double> resolutions_;
    std::set<Listener_t*> listeners_;
};

} // namespace map
