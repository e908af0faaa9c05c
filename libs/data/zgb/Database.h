#pragma once

#include "geo/Box.h"
#include "glo/RefCounter.h"
#include "glo/SmartPtr.h"
#include "glo/doc/FileHeader.h"
#include "journal/Journal.h"
#include "zgb/Broadcaster.h"
#include "zgb/ItemMap.h"
#include "zgb/Keys.h"
#include "zgb/KmlOverlay.h"
#include "zgb/Map.h"
#include "zgb/Route.h"
#include "zgb/Track.h"
#include "zgb/Vehicle.h"
#include "zgb/Waypoint.h"
#include "zgb/ZjxOverlay.h"

#include <cstdint>
#include <map>
#include <set>
#include <vector>

// The GPS data store: waypoints, routes, tracks, maps, KML overlays with their ground overlays and raster-tile
// overlays with their tiles, each kind in a map ordered by key with a spatial index, beside the unit's active route,
// the name of the set of maps and the tables that tie routes to waypoints and overlays to their parts.
//
// Calling pattern: every changing operation checks first (throwing `KeyExists_t`, `KeyNotFound_t` or
// `InvalidRoute_t` before anything changes), then opens the transaction itself, sets its bits in the change mask,
// records its action in the installed journal and tells the listeners. The caller makes any number of changes and
// then calls `EndTransaction` once, which reports the mask and closes the transaction. With an undo journal
// installed (`journal::UndoJournal_t`), `Rollback` undoes everything since the last `EndTransaction`.
//
// A store has no lock: one thread at a time uses it, its journal and its listeners, which are called on that thread.
namespace zgb {

/// The bits of the change mask.
namespace change {
inline constexpr std::uint32_t Waypoints = 0x1;
inline constexpr std::uint32_t Routes = 0x2;
inline constexpr std::uint32_t Tracks = 0x4;
inline constexpr std::uint32_t RouteList = 0x8;
inline constexpr std::uint32_t Maps = 0x10;
inline constexpr std::uint32_t Vol = 0x20;
inline constexpr std::uint32_t KmlOverlays = 0x40;
inline constexpr std::uint32_t ZjxOverlays = 0x80;
inline constexpr std::uint32_t GroundOverlays = 0x100;
inline constexpr std::uint32_t ZjxTiles = 0x200;
inline constexpr std::uint32_t Vehicles = 0x400;
inline constexpr std::uint32_t NumberedEntries = 0x800;
} // namespace change

// The boxes under which the spatial indexes file each kind. An item without a box lies at a point north of the
// pole, where no real box reaches.
mat::IndexBox_t GetIndexBox(const Waypoint_t& waypoint);
mat::IndexBox_t GetIndexBox(const Route_t& route);
mat::IndexBox_t GetIndexBox(const Track_t& track);
mat::IndexBox_t GetIndexBox(const KmlOverlayData_t& overlay);
/// Throws `glo::OutOfRange_t` for a ground overlay without a complete lat-lon box.
mat::IndexBox_t GetIndexBox(const KmlGroundOverlay_t& overlay);
mat::IndexBox_t GetIndexBox(const ZjxOverlayData_t& overlay);
mat::IndexBox_t GetIndexBox(const ZjxTile_t& tile);

class Import100to143_t;

class Database_t : public journal::Database_t, public glo::RefCounter_t {
public:
    using Waypoints_t = ItemMap_t<WaypointId_t, Waypoint_t>;
    using Routes_t = ItemMap_t<RouteId_t, Route_t>;
    using Tracks_t = ItemMap_t<TrackId_t, Track_t>;
    using KmlOverlays_t = ItemMap_t<KmlOverlayDataId_t, KmlOverlayData_t>;
    using ZjxOverlays_t = ItemMap_t<ZjxOverlayDataId_t, ZjxOverlayData_t>;
    using GroundOverlays_t = ItemMap_t<KmlGroundOverlayId_t, KmlGroundOverlay_t>;
    using ZjxTiles_t = ItemMap_t<ZjxTileId_t, ZjxTile_t>;
    using RouteList_t = std::vector<RouteListEntry_t>;
    using MapSet_t = std::set<Map_t>;
    using VolList_t = std::vector<VolValue_t>;

    /// Default waypoint names begin with the prefix; unique names are cut to the length, which must be at least 3.
    Database_t(const KeyName_t& defaultNamePrefix, std::uint32_t maxNameLength);
    /// Without journal, listeners, change mask or numbered entries; the vehicles are shared.
    Database_t(const Database_t& other);
    Database_t& operator=(const Database_t&) = delete;
    /// Neither notifies nor touches the journal.
    ~Database_t() override;

    /// Empties every kind, telling the listeners; the vehicles and numbered entries stay. Discards the journal's
    /// actions, which deletes the files of erased items. The caller ends the transaction.
    void Clear();
    void BeginTransaction();
    /// Tells the listeners the change mask, closes the transaction in the journal and clears the mask.
    void EndTransaction();
    std::uint32_t GetChangeMask() const { return changeMask_; }
    Broadcaster_t& GetBroadcaster() { return broadcaster_; }

    // Waypoints. `EraseWaypoint` keeps a waypoint that a route uses and returns 0 for it.
    Waypoints_t::iterator InsertWaypoint(const WaypointId_t& key, const Waypoint_t& waypoint);
    Waypoints_t::iterator UpdateWaypoint(const WaypointId_t& key, const Waypoint_t& waypoint);
    /// Also renames the waypoint in every route, and the routes named after it.
    void ChangeWaypointKey(WaypointId_t oldKey, const WaypointId_t& newKey);
    std::size_t EraseWaypoint(const WaypointId_t& key);
    /// Erases the waypoints that no route uses.
    void EraseUnusedWaypoints();
    /// Clears the routes first. Journals no waypoint.
    void ClearWaypoints();
    std::set<RouteId_t> FindRoutesUsingWaypoint(const WaypointId_t& key) const;
    Waypoints_t::iterator FindWaypoint(const WaypointId_t& key) { return waypoints_.find(key); }
    /// The waypoints whose boxes overlap the box, once per matching entry, valid until the next search or change.
    /// Throws `glo::OutOfRange_t` for an empty box.
    const std::vector<Waypoints_t::iterator>& FindWaypoints(const geo::Box_t& box)
    {
        return waypoints_.GetIndex().Find(box);
    }
    const Waypoints_t& GetWaypoints() const { return waypoints_; }

    // Routes. A key with the automatic flag is renamed in place to the route's default name.
    Routes_t::iterator InsertRoute(RouteId_t& key, Route_t& route);
    /// Also erases the waypoints of classes other than 0 and 14 that no other route uses.
    std::size_t EraseRoute(const RouteId_t& key);
    void ChangeRouteKey(const RouteId_t& oldKey, RouteId_t& newKey);
    void ClearRoutes();
    Routes_t::iterator FindRoute(const RouteId_t& key) { return routes_.find(key); }
    const Routes_t& GetRoutes() const { return routes_; }

    // The unit's active route: at most one entry, whose route must be in the store.
    RouteList_t::iterator InsertRouteListEntry(const RouteListEntry_t& entry);
    void EraseRouteListEntry();
    void ClearRouteList();
    bool IsRouteListEmpty() const { return routeList_.empty(); }
    const RouteList_t& GetRouteList() const { return routeList_; }

    // Tracks.
    Tracks_t::iterator InsertTrack(const TrackId_t& key, const Track_t& track);
    std::size_t EraseTrack(const TrackId_t& key);
    void ClearTracks();
    /// A key from the text that no track of this store has.
    TrackId_t MakeTrackId(const std::wstring& text) const;
    Tracks_t::iterator FindTrack(const TrackId_t& key) { return tracks_.find(key); }
    const Tracks_t& GetTracks() const { return tracks_; }

    // Maps, and with them an automatic Vol value.
    MapSet_t::iterator InsertMap(const Map_t& map);
    std::size_t EraseMap(const Map_t& map);
    void ClearMaps();
    const MapSet_t& GetMaps() const { return maps_; }

    // KML overlays and their ground overlays. `AddKmlOverlay` stamps the record with the time.
    KmlOverlays_t::iterator AddKmlOverlay(const KmlOverlayDataId_t& key, KmlOverlayData_t& overlay,
                                          const KmlOverlayData_t::GroundOverlays_t& groundOverlays);
    KmlOverlays_t::iterator InsertKmlOverlay(const KmlOverlayDataId_t& key, const KmlOverlayData_t& overlay,
                                             const KmlOverlayData_t::GroundOverlays_t& groundOverlays);
    std::size_t EraseKmlOverlay(const KmlOverlayDataId_t& key);
    void ClearKmlOverlays();
    std::set<KmlOverlayDataId_t> FindKmlOverlaysUsingGroundOverlay(const std::string& id) const;
    /// Throws `KeyNotFound_t` at the first id that the store lacks, keeping what it copied before.
    void GetGroundOverlays(const std::set<KmlGroundOverlayId_t>& ids, KmlOverlayData_t::GroundOverlays_t& out) const;
    GroundOverlays_t::iterator FindGroundOverlay(const KmlGroundOverlayId_t& id) { return groundOverlays_.find(id); }
    const KmlOverlays_t& GetKmlOverlays() const { return kmlOverlays_; }
    const GroundOverlays_t& GetGroundOverlayMap() const { return groundOverlays_; }

    // Raster-tile overlays. Their files stay until an erase can no longer be undone.
    ZjxOverlays_t::iterator InsertZjxOverlay(const ZjxOverlayDataId_t& key, const ZjxOverlayData_t& overlay);
    std::size_t EraseZjxOverlay(const ZjxOverlayDataId_t& key);
    /// Also the tiles. Deletes no file.
    void ClearZjxOverlays();
    std::set<ZjxOverlayDataId_t> FindZjxOverlaysUsingTile(const std::string& id) const;
    const ZjxOverlays_t& GetZjxOverlays() const { return zjxOverlays_; }
    const ZjxTiles_t& GetZjxTiles() const { return zjxTiles_; }

    // The name of the set of maps: an automatic one follows the maps.
    VolList_t::iterator SetVol(const VolValue_t& value);
    void ResetVol();
    const VolValue_t& GetVol() const { return vol_.front(); }

    /// No map, route, waypoint, track, KML overlay or raster-tile overlay.
    bool IsEmpty() const;
    /// The routes, tracks, waypoint positions and overlays; empty when there are none.
    geo::Box_t GetBoundingBox() const;
    bool HasNoProximityWaypoints() const;

    const std::map<std::uint64_t, NumberedEntry_t>& GetNumberedEntries() const { return numberedEntries_; }
    const std::map<std::uint64_t, glo::SmartPtr_t<VehicleIntf_t>>& GetVehicles() const { return vehicles_; }

    // Names (see UniqueNames.h for lists of stores).
    /// The next default name that this store does not hold: the prefix and a number of at least three digits.
    void MakeDefaultWaypointName(WaypointId_t& key);
    void MakeUniqueWaypointId(WaypointId_t& key);
    void MakeUniqueRouteId(RouteId_t& key);
    void MakeUniqueTrackId(TrackId_t& key) const;
    void MakeUniqueZjxOverlayId(ZjxOverlayDataId_t& key) const;
    RouteId_t MakeDefaultRouteId(const Route_t& route, const RouteId_t* currentKey) const;
    const KeyName_t& GetDefaultNamePrefix() const { return defaultNamePrefix_; }
    std::uint32_t GetMaxNameLength() const { return maxNameLength_; }
    std::int32_t GetNextDefaultWaypointNumber() const { return nextDefaultWaypointNumber_; }

    /// Fills the store from a store file, the stream standing behind its header, without journal or listeners;
    /// only the change mask grows. Throws `BadStream_t`; what was read before stays, and the caller clears the store.
    void Read(ReadContext_t& context);

private:
    friend class Import100to143_t;
    friend struct NameHints_t;

    bool IsReplayingUndo() const;
    void SetMask(std::uint32_t bits) { changeMask_ |= bits; }
    /// Into the installed journal, if any: the journal keeps a clone.
    template <class Action, class... Arguments>
    void Record(Arguments&&... arguments)
    {
        if (journal::Journal_t* journal = GetJournal())
            journal->Add(Action{*this, std::forward<Arguments>(arguments)...});
    }
    void RemoveRouteReferences(const RouteId_t& key, const Route_t& route);
    void AddRouteReferences(const RouteId_t& key, const Route_t& route);
    void EraseRouteEntry(Routes_t::iterator route);
    Routes_t::iterator AddRoute(RouteId_t& key, const Route_t& route);
    void ReadCurrent(ReadContext_t& context);

    Waypoints_t waypoints_;
    Routes_t routes_;
    Tracks_t tracks_;
    KmlOverlays_t kmlOverlays_;
    ZjxOverlays_t zjxOverlays_;
    GroundOverlays_t groundOverlays_;
    ZjxTiles_t zjxTiles_;
    std::map<std::uint64_t, NumberedEntry_t> numberedEntries_;
    std::map<std::uint64_t, glo::SmartPtr_t<VehicleIntf_t>> vehicles_;
    RouteList_t routeList_;
    MapSet_t maps_;
    VolList_t vol_;
    std::multimap<WaypointId_t, RouteId_t> routeReferences_;
    std::multimap<std::string, KmlOverlayDataId_t> groundOverlayReferences_;
    std::multimap<std::string, ZjxOverlayDataId_t> tileReferences_;
    std::uint32_t changeMask_ = 0;
    Broadcaster_t broadcaster_;
    std::int32_t nextDefaultWaypointNumber_ = 1;
    KeyName_t defaultNamePrefix_;
    std::uint32_t maxNameLength_;
    /// Where the numbering of a name last ended, so that many equal names cost no more than a few: valid while
    /// nothing has left the store since (`removals_`).
    mutable std::map<std::wstring, std::pair<std::uint64_t, std::uint32_t>> nameHints_;
    std::uint64_t removals_ = 0;
};

/// The header that store files of this program carry: "QmFx", store version 1.09, model version 1.02.
const doc::FileHeader_t& GetStoreFileHeader();
/// Whether a handheld's store file can be read: its signature, and versions no newer than that header's.
bool IsReadableStoreFile(const doc::FileHeader_t& header);

} // namespace zgb
