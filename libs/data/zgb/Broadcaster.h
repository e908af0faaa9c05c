#pragma once

#include "zgb/Keys.h"
#include "zgb/KmlOverlay.h"

#include <cstdint>
#include <map>
#include <set>
#include <utility>

namespace zgb {

class Map_t;
class Route_t;
class Track_t;
class Waypoint_t;
class ZjxOverlayData_t;
struct VolValue_t;

/// What a store tells the objects that listen to it, on the thread that changed it. A listener must not change the
/// store, nor make it notify, from inside a call: that fails an assertion. Every operation does nothing by default.
class DatabaseListener_t {
public:
    virtual ~DatabaseListener_t() = default;
    virtual void GroundOverlaysCleared() {}
    virtual void GroundOverlayErased(const KmlGroundOverlayId_t&) {}
    virtual void KmlOverlaysCleared() {}
    virtual void KmlOverlayErased(const KmlOverlayDataId_t&) {}
    virtual void KmlOverlayInserted(const KmlOverlayDataId_t&, const KmlOverlayData_t&,
                                    const KmlOverlayData_t::GroundOverlays_t&)
    {
    }
    virtual void ZjxOverlaysCleared() {}
    virtual void ZjxOverlayErased(const ZjxOverlayDataId_t&) {}
    virtual void ZjxOverlayInserted(const ZjxOverlayDataId_t&, const ZjxOverlayData_t&) {}
    virtual void MapInserted(const Map_t&) {}
    virtual void MapErased(const Map_t&) {}
    virtual void MapsCleared() {}
    virtual void RouteListCleared() {}
    virtual void RouteListEntryErased() {}
    virtual void RouteListEntryInserted(const RouteListEntry_t&) {}
    virtual void RouteKeyChanged(const RouteId_t& /*old*/, const RouteId_t& /*new*/) {}
    virtual void RoutesCleared() {}
    virtual void RouteErased(const RouteId_t&) {}
    virtual void RouteInserted(const RouteId_t&, const Route_t&) {}
    virtual void RouteUpdated(const RouteId_t&, const Route_t&) {}
    virtual void TracksCleared() {}
    virtual void TrackErased(const TrackId_t&) {}
    virtual void TrackInserted(const TrackId_t&, const Track_t&) {}
    virtual void WaypointKeyChanged(const WaypointId_t& /*old*/, const WaypointId_t& /*new*/) {}
    virtual void WaypointsCleared() {}
    virtual void WaypointErased(const WaypointId_t&) {}
    virtual void WaypointInserted(const WaypointId_t&, const Waypoint_t&) {}
    virtual void WaypointUpdated(const WaypointId_t&, const Waypoint_t&) {}
    virtual void VolReset() {}
    virtual void VolChanged(const VolValue_t&) {}
    virtual void TransactionStarted() {}
    /// The kinds changed since the last transaction ended (see `Change_t`).
    virtual void TransactionComplete(std::uint32_t /*changeMask*/) {}
};

/// Tells a set of listeners, each once, in the order of their addresses. A listener added or removed during a
/// call takes effect when the call is over. Holds no listener; never calls one from its destructor.
class Broadcaster_t {
public:
    Broadcaster_t() = default;
    /// A copy has no listeners.
    Broadcaster_t(const Broadcaster_t&) {}
    Broadcaster_t& operator=(const Broadcaster_t&) = delete;
    virtual ~Broadcaster_t() = default;

    void AddListener(DatabaseListener_t* listener);
    void RemoveListener(DatabaseListener_t* listener);

    /// Each raises the listener operation of its name with its arguments, and asserts that no other call of this
    /// broadcaster runs. An exception from a listener ends the call and passes; the listeners after it are not told.
    /// The map events are virtual, so that a broadcaster made for another use can raise them in its own way.
    virtual void NotifyMapInserted(const Map_t& map) { Notify(&DatabaseListener_t::MapInserted, map); }
    virtual void NotifyMapErased(const Map_t& map) { Notify(&DatabaseListener_t::MapErased, map); }
    virtual void NotifyMapsCleared() { Notify(&DatabaseListener_t::MapsCleared); }
    // The other events, each raised the same way: `NotifyWaypointInserted(key, waypoint)` calls every listener's
    // `WaypointInserted(key, waypoint)`, and so for each operation of the listener, whose own signature checks the
    // arguments.
#define KORRIMO_ZGB_NOTIFY(Event)                                                                                      \
    template <class... Arguments>                                                                                      \
    void Notify##Event(Arguments&&... arguments)                                                                       \
    {                                                                                                                  \
        Notify(&DatabaseListener_t::Event, std::forward<Arguments>(arguments)...);                                     \
    }
    KORRIMO_ZGB_NOTIFY(GroundOverlaysCleared)
    KORRIMO_ZGB_NOTIFY(GroundOverlayErased)
    KORRIMO_ZGB_NOTIFY(KmlOverlaysCleared)
    KORRIMO_ZGB_NOTIFY(KmlOverlayErased)
    KORRIMO_ZGB_NOTIFY(KmlOverlayInserted)
    KORRIMO_ZGB_NOTIFY(ZjxOverlaysCleared)
    KORRIMO_ZGB_NOTIFY(ZjxOverlayErased)
    KORRIMO_ZGB_NOTIFY(ZjxOverlayInserted)
    KORRIMO_ZGB_NOTIFY(RouteListCleared)
    KORRIMO_ZGB_NOTIFY(RouteListEntryErased)
    KORRIMO_ZGB_NOTIFY(RouteListEntryInserted)
    KORRIMO_ZGB_NOTIFY(RouteKeyChanged)
    KORRIMO_ZGB_NOTIFY(RoutesCleared)
    KORRIMO_ZGB_NOTIFY(RouteErased)
    KORRIMO_ZGB_NOTIFY(RouteInserted)
    KORRIMO_ZGB_NOTIFY(RouteUpdated)
    KORRIMO_ZGB_NOTIFY(TracksCleared)
    KORRIMO_ZGB_NOTIFY(TrackErased)
    KORRIMO_ZGB_NOTIFY(TrackInserted)
    KORRIMO_ZGB_NOTIFY(WaypointKeyChanged)
    KORRIMO_ZGB_NOTIFY(WaypointsCleared)
    KORRIMO_ZGB_NOTIFY(WaypointErased)
    KORRIMO_ZGB_NOTIFY(WaypointInserted)
    KORRIMO_ZGB_NOTIFY(WaypointUpdated)
    KORRIMO_ZGB_NOTIFY(VolReset)
    KORRIMO_ZGB_NOTIFY(VolChanged)
    KORRIMO_ZGB_NOTIFY(TransactionStarted)
    KORRIMO_ZGB_NOTIFY(TransactionComplete)
#undef KORRIMO_ZGB_NOTIFY

private:
    /// One pass, the same for every event.
    template <class... Parameters, class... Arguments>
    void Notify(void (DatabaseListener_t::*event)(Parameters...), Arguments&&... arguments);

    void BeginPass();
    void EndPass();

    bool notifying_ = false;
    std::set<DatabaseListener_t*> listeners_;
    std::set<DatabaseListener_t*> pendingRemovals_;
    std::set<DatabaseListener_t*> pendingAdditions_;
};

template <class... Parameters, class... Arguments>
void Broadcaster_t::Notify(void (DatabaseListener_t::*event)(Parameters...), Arguments&&... arguments)
{
    BeginPass();
    try {
        for (DatabaseListener_t* listener : listeners_)
            (listener->*event)(arguments...);
    } catch (...) {
        // The pass ends on any failure of a listener, which then goes on to the caller.
        EndPass();
        throw;
    }
    EndPass();
}

} // namespace zgb
