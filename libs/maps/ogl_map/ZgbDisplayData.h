#pragma once

#include "geo/Position.h"
#include "glo/Optional.h"
#include "glo/SmartPtr.h"
#include "ogl/Billboard.h"
#include "ogl_map/ZgbSets.h"
#include "zgb/Keys.h"
#include "zgb/Route.h"
#include "zgb/Track.h"

namespace zgb {
class Database_t;
}

namespace ogl {

class MapMesh_t;
class Scale_t;

/// What the display data reads of the application: the store, which of its routes and tracks are selected, and
/// what part of a track or route is highlighted. A highlight is a range of points, the begin up to, not including,
/// the end, and two optional distances in metres from the begin that cut it.
class ZgbDisplaySourceIntf_t {
public:
    virtual ~ZgbDisplaySourceIntf_t() = default;

    virtual zgb::Database_t& GetStore() const = 0;
    virtual bool IsRouteSelected(const zgb::RouteId_t& key) const = 0;
    virtual bool IsTrackSelected(const zgb::TrackId_t& key) const = 0;

    virtual bool HasTrackHighlight() const = 0;
    virtual const zgb::TrackId_t& GetHighlightedTrack() const = 0;
    virtual zgb::Track_t::PointIterator_t GetTrackRangeBegin() const = 0;
    virtual zgb::Track_t::PointIterator_t GetTrackRangeEnd() const = 0;
    virtual glo::Optional_t<double> GetTrackStartDistance() const = 0;
    virtual glo::Optional_t<double> GetTrackEndDistance() const = 0;

    virtual bool HasRouteHighlight() const = 0;
    virtual const zgb::RouteId_t& GetHighlightedRoute() const = 0;
    virtual zgb::Route_t::PointIterator_t GetRouteRangeBegin() const = 0;
    virtual zgb::Route_t::PointIterator_t GetRouteRangeEnd() const = 0;
    virtual glo::Optional_t<double> GetRouteStartDistance() const = 0;
    virtual glo::Optional_t<double> GetRouteEndDistance() const = 0;
};

/// The scene items that show the GPS data store in a three-dimensional view, the selected ones apart from the
/// others, with the highlight on top: a highlighted section of a track or route, or a marker on a single point.
/// Batches from the tile workers replace one half whole and the highlight is laid again after each, so that it
/// survives the rebuild of its item. Used on the tile queue manager's thread only; the owner's class draws it.
class ZgbDisplayData_t {
public:
    /// Without a terrain nothing is draped: highlights need one. The source must outlive the display data.
    ZgbDisplayData_t(const ZgbDisplaySourceIntf_t& source, glo::SmartPtr_t<const Scale_t> scale,
                     glo::SmartPtr_t<const MapMesh_t> mesh);
    virtual ~ZgbDisplayData_t() = default;
    ZgbDisplayData_t(const ZgbDisplayData_t&) = delete;
    ZgbDisplayData_t& operator=(const ZgbDisplayData_t&) = delete;

    /// Drops the unselected items and takes those of the sets, leaving them empty; lays the highlights again and
    /// tells `OnChanged`.
    void ReplaceNormal(ZgbSets_t& sets);
    /// The same for the selected items, without telling `OnChanged`.
    void ReplaceSelected(ZgbSets_t& sets);

    /// Lay the highlight of the source again: a section on its track or route, which is made from the store when
    /// no batch brought it, or a marker on a single point. A highlighted item that the store lacks fails an
    /// assertion. Both end with `UpdateMarkers`.
    void UpdateTrackHighlight();
    void UpdateRouteHighlight();
    /// Shows each marker at its point, or hides it.
    void UpdateMarkers();

    const ZgbSets_t& GetNormal() const { return normal_; }
    const ZgbSets_t& GetSelected() const { return selected_; }
    const glo::Optional_t<geo::Position_t>& GetRoutePointPosition() const { return routePoint_; }
    const glo::Optional_t<geo::Position_t>& GetTrackPointPosition() const { return trackPoint_; }
    ElevationMarker_t& GetRoutePointMarker() { return routePointMarker_; }
    ElevationMarker_t& GetTrackPointMarker() { return trackPointMarker_; }

protected:
    /// After every batch of unselected items.
    virtual void OnChanged() = 0;

private:
    static void Replace(ZgbSets_t& held, ZgbSets_t& sets);
    Track_t* FindTrack(const zgb::TrackId_t& key) const;
    Route_t* FindRoute(const zgb::RouteId_t& key) const;

    const ZgbDisplaySourceIntf_t& source_;
    glo::SmartPtr_t<const Scale_t> scale_;
    glo::SmartPtr_t<const MapMesh_t> mesh_;
    ZgbSets_t selected_;
    ZgbSets_t normal_;
    glo::Optional_t<geo::Position_t> routePoint_;
    glo::Optional_t<geo::Position_t> trackPoint_;
    ElevationMarker_t routePointMarker_;
    ElevationMarker_t trackPointMarker_;
};

} // namespace ogl
