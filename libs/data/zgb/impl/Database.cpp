#include "zgb/Database.h"

#include "geo/Geodesy.h"
#include "geo/Semicircles.h"

#include "glo/win/VersionInfo.h"
#include "zgb/Actions.h"
#include "zgb/Errors.h"
#include <algorithm>
#include <cmath>

namespace zgb {
namespace {

/// One semicircle north of the pole: where items without a position lie in the indexes.
constexpr std::int32_t NoPositionLatitude = 0x40000001;
constexpr double MaxProximity = geo::EarthCircumference / 2;

mat::IndexBox_t BoxOrNoPosition(const geo::Box_t& box)
{
    if (box.IsEmpty())
        return {NoPositionLatitude, 0, NoPositionLatitude, 0};
    return mat::IndexBox_t{box};
}

geo::Position_t Reach(const geo::Position_t& from, double metres, double bearing)
{
    return geo::Segment_t{geo::DistanceBearing_t{from, metres, bearing}}.end;
}

} // namespace

mat::IndexBox_t GetIndexBox(const Waypoint_t& waypoint)
{
    const geo::Position_t& position = waypoint.position;
    // A distance from a file may be anything: only a real one widens the box, and never beyond half the earth.
    if (!waypoint.proximity || !std::isfinite(*waypoint.proximity) || *waypoint.proximity <= 0)
        return {position.GetLatitude(), position.GetLongitude(), position.GetLatitude(), position.GetLongitude()};
    const double metres = std::min(*waypoint.proximity, MaxProximity);
    const std::int32_t north = Reach(position, metres, 0).GetLatitude();
    const std::int32_t south = Reach(position, metres, 180).GetLatitude();
    const std::int32_t east = Reach(position, metres, 90).GetLongitude();
    // Mirrored round the waypoint, wrapping across the meridian as the semicircles do.
    const auto west = static_cast<std::int32_t>(2u * static_cast<std::uint32_t>(position.GetLongitude()) -
                                                static_cast<std::uint32_t>(east));
    return {north, east, south, west};
}

mat::IndexBox_t GetIndexBox(const Route_t& route)
{
    return BoxOrNoPosition(route.GetBoundingBox());
}

mat::IndexBox_t GetIndexBox(const Track_t& track)
{
    return BoxOrNoPosition(track.box);
}

mat::IndexBox_t GetIndexBox(const KmlOverlayData_t& overlay)
{
    return BoxOrNoPosition(overlay.box);
}

mat::IndexBox_t GetIndexBox(const KmlGroundOverlay_t& overlay)
{
    return BoxOrNoPosition(overlay.GetMapBox());
}

mat::IndexBox_t GetIndexBox(const ZjxOverlayData_t& overlay)
{
    return BoxOrNoPosition(overlay.bounds);
}

mat::IndexBox_t GetIndexBox(const ZjxTile_t& tile)
{
    return BoxOrNoPosition(tile.currentBounds);
}

Database_t::Database_t(const KeyName_t& defaultNamePrefix, std::uint32_t maxNameLength)
    : defaultNamePrefix_(defaultNamePrefix), maxNameLength_(maxNameLength)
{
    routeList_.reserve(1);
    glo::Assert(maxNameLength_ >= 3);
    vol_.push_back(VolValue_t{});
}

Database_t::Database_t(const Database_t& other)
    : journal::Database_t(other),
      glo::RefCounter_t(other),
      waypoints_(other.waypoints_),
      routes_(other.routes_),
      tracks_(other.tracks_),
      kmlOverlays_(other.kmlOverlays_),
      zjxOverlays_(other.zjxOverlays_),
      groundOverlays_(other.groundOverlays_),
      zjxTiles_(other.zjxTiles_),
      vehicles_(other.vehicles_),
      routeList_(other.routeList_),
      maps_(other.maps_),
      vol_(other.vol_),
      routeReferences_(other.routeReferences_),
      groundOverlayReferences_(other.groundOverlayReferences_),
      tileReferences_(other.tileReferences_),
      defaultNamePrefix_(other.defaultNamePrefix_),
      maxNameLength_(other.maxNameLength_)
{
}

Database_t::~Database_t() = default;

bool Database_t::IsReplayingUndo() const
{
    const journal::Journal_t* undone = GetJournalBeingUndone();
    return undone && (undone->IsEmpty() || !undone->Back().IsTransactionComplete());
}

void Database_t::Clear()
{
    ClearWaypoints();
    ClearTracks();
    ClearRouteList();
    ClearMaps();
    ResetVol();
    ClearKmlOverlays();
    ClearZjxOverlays();
    if (journal::Journal_t* journal = GetJournal())
        journal->Clear();
}

void Database_t::BeginTransaction()
{
    broadcaster_.NotifyTransactionStarted();
    journal::Journal_t* journal = GetJournal();
    if (!journal)
        return;
    if (!journal->IsEmpty() && !journal->Back().IsTransactionComplete())
        return;
    journal->Add(StartTransaction_t{*this});
}

void Database_t::EndTransaction()
{
    broadcaster_.NotifyTransactionComplete(changeMask_);
    journal::Journal_t* journal = GetJournal();
    if (journal && !journal->IsEmpty() && !journal->Back().IsTransactionComplete())
        journal->Add(TransactionComplete_t{});
    changeMask_ = 0;
    // The indexes pack what came in during the transaction now, between transactions, so that the first search
    // after a large transfer does not pay for it; what the store holds and finds stays the same.
    waypoints_.Settle();
    routes_.Settle();
    tracks_.Settle();
    kmlOverlays_.Settle();
    zjxOverlays_.Settle();
    groundOverlays_.Settle();
    zjxTiles_.Settle();
}

// Waypoints

Database_t::Waypoints_t::iterator Database_t::InsertWaypoint(const WaypointId_t& key, const Waypoint_t& waypoint)
{
    if (waypoints_.contains(key))
        throw KeyExists_t{key};
    BeginTransaction();
    SetMask(change::Waypoints);
    Record<WptInsert_t>(key);
    const auto added = waypoints_.Add(key, waypoint);
    glo::Assert(added.second);
    broadcaster_.NotifyWaypointInserted(key, waypoint);
    return added.first;
}

Database_t::Waypoints_t::iterator Database_t::UpdateWaypoint(const WaypointId_t& key, const Waypoint_t& waypoint)
{
    auto stored = waypoints_.find(key);
    if (stored == waypoints_.end())
        throw KeyNotFound_t{key.Describe()};
    BeginTransaction();
    SetMask(change::Waypoints);
    Record<WptUpdate_t>(key, stored->second);
    if (stored->second.position == waypoint.position && stored->second.proximity == waypoint.proximity) {
        waypoints_.GetValue(stored) = waypoint;
    } else {
        // Put back under the stored key, not the one given: the two may differ in letter case, and an update that
        // moves a waypoint must not rename it, no more than one that leaves it in place (undo would not rename it
        // back either, since it records only the key and the old waypoint).
        const WaypointId_t storedKey = stored->first;
        waypoints_.Erase(stored);
        stored = waypoints_.Add(storedKey, waypoint).first;
    }
    broadcaster_.NotifyWaypointUpdated(key, stored->second);
    return stored;
}

void Database_t::ChangeWaypointKey(WaypointId_t oldKey, const WaypointId_t& newKey)
{
    const KeyName_t& oldName = oldKey.GetName();
    const KeyName_t& newName = newKey.GetName();
    const bool sameFolded = oldName.GetFolded() == newName.GetFolded();
    if (sameFolded && oldName.GetText() == newName.GetText())
        return;
    if (!sameFolded && waypoints_.contains(newKey))
        throw KeyExists_t{newKey};
    const auto stored = waypoints_.find(oldKey);
    if (stored == waypoints_.end())
        throw KeyNotFound_t{oldKey.Describe()};
    BeginTransaction();
    SetMask(change::Waypoints);
    Record<WptChangeKey_t>(oldKey, newKey);
    const Waypoint_t waypoint = stored->second;
    waypoints_.Erase(stored);
    ++removals_;
    glo::Assert(waypoints_.Add(newKey, waypoint).second);
    broadcaster_.NotifyWaypointKeyChanged(oldKey, newKey);

    // The old entries go first: with a change of case only, they are also the new key's, and dropping them after the
    // new ones went in would leave the waypoint looking unused. The new key gets one entry per visit rather than one
    // per route: the index then holds for each route just what inserting that route would give it, however its
    // waypoints were renamed since, and EraseRoute takes one entry for each visit. Which routes use a waypoint comes
    // out the same either way.
    const std::set<RouteId_t> routes = FindRoutesUsingWaypoint(oldKey);
    routeReferences_.erase(oldKey);
    std::vector<RouteId_t> renamed;
    for (const RouteId_t& routeKey : routes) {
        const auto route = routes_.find(routeKey);
        // Every entry of the index names a stored route; one left behind by a reader that filled the index itself
        // is passed over, rather than followed to the end of the map.
        if (route == routes_.end())
            continue;
        auto& segments = routes_.GetValue(route).GetSegments();
        for (RouteSegment_t& segment : segments)
            if (segment.waypoint.key.GetName().GetFolded() == oldName.GetFolded()) {
                segment.waypoint.key = newKey;
                routeReferences_.emplace(newKey, route->first);
            }
        broadcaster_.NotifyRouteUpdated(route->first, route->second);
        const auto isRenamed = [&](const RouteSegment_t& segment) {
            return segment.waypoint.key.GetName().GetFolded() == newName.GetFolded();
        };
        if (route->first.IsAutomatic() && !segments.empty() &&
            (isRenamed(segments.front()) || isRenamed(segments.back())))
            renamed.push_back(route->first);
    }
    for (const RouteId_t& routeKey : renamed) {
        RouteId_t newRouteKey = routeKey;
        ChangeRouteKey(routeKey, newRouteKey);
    }
}

std::size_t Database_t::EraseWaypoint(const WaypointId_t& key)
{
    if (routeReferences_.contains(key))
        return 0;
    const auto stored = waypoints_.find(key);
    if (stored == waypoints_.end())
        return 0;
    const WaypointId_t erasedKey = stored->first;
    const Waypoint_t erased = stored->second;
    BeginTransaction();
    SetMask(change::Waypoints);
    waypoints_.Erase(stored);
    ++removals_;
    broadcaster_.NotifyWaypointErased(erasedKey);
    Record<WptErase_t>(erasedKey, erased);
    return 1;
}

void Database_t::EraseUnusedWaypoints()
{
    if (waypoints_.empty())
        return;
    std::set<WaypointId_t> used;
    for (const auto& [key, route] : routes_)
        for (const RouteSegment_t& segment : route.GetSegments())
            used.insert(segment.waypoint.key);
    std::vector<WaypointId_t> unused;
    auto next = used.begin();
    for (const auto& [key, waypoint] : waypoints_) {
        while (next != used.end() && *next < key)
            ++next;
        if (next == used.end() || key < *next)
            unused.push_back(key);
    }
    for (const WaypointId_t& key : unused)
        EraseWaypoint(key);
}

void Database_t::ClearWaypoints()
{
    nextDefaultWaypointNumber_ = 1;
    if (waypoints_.empty())
        return;
    if (!routes_.empty())
        ClearRoutes();
    BeginTransaction();
    SetMask(change::Waypoints);
    waypoints_.Clear();
    routeReferences_.clear();
    ++removals_;
    broadcaster_.NotifyWaypointsCleared();
}

std::set<RouteId_t> Database_t::FindRoutesUsingWaypoint(const WaypointId_t& key) const
{
    std::set<RouteId_t> routes;
    const auto [begin, end] = routeReferences_.equal_range(key);
    for (auto entry = begin; entry != end; ++entry)
        routes.insert(entry->second);
    return routes;
}

// Routes

void Database_t::AddRouteReferences(const RouteId_t& key, const Route_t& route)
{
    for (const RouteSegment_t& segment : route.GetSegments())
        routeReferences_.emplace(segment.waypoint.key, key);
}

void Database_t::RemoveRouteReferences(const RouteId_t& key, const Route_t& route)
{
    for (const RouteSegment_t& segment : route.GetSegments()) {
        const auto [begin, end] = routeReferences_.equal_range(segment.waypoint.key);
        for (auto entry = begin; entry != end; ++entry)
            if (entry->second == key) {
                routeReferences_.erase(entry);
                break;
            }
    }
}

Database_t::Routes_t::iterator Database_t::AddRoute(RouteId_t& key, const Route_t& route)
{
    const auto added = routes_.Add(key, route);
    glo::Assert(added.second);
    AddRouteReferences(key, route);
    return added.first;
}

void Database_t::EraseRouteEntry(Routes_t::iterator route)
{
    RemoveRouteReferences(route->first, route->second);
    routes_.Erase(route);
    ++removals_;
    if (!routeList_.empty() && !routes_.contains(routeList_.front().route))
        ClearRouteList();
}

Database_t::Routes_t::iterator Database_t::InsertRoute(RouteId_t& key, Route_t& route)
{
    route.UpdatePolyline();
    if (key.IsAutomatic() && !IsReplayingUndo())
        key = MakeDefaultRouteId(route, nullptr);
    if (routes_.contains(key))
        throw KeyExists_t{key};
    if (route.GetSegments().empty())
        throw InvalidRoute_t{key};
    for (const RouteSegment_t& segment : route.GetSegments())
        if (!waypoints_.contains(segment.waypoint.key))
            throw KeyNotFound_t{segment.waypoint.key.Describe()};
    BeginTransaction();
    SetMask(change::Routes);
    const auto added = AddRoute(key, route);
    Record<RteInsert_t>(key);
    broadcaster_.NotifyRouteInserted(key, route);
    return added;
}

std::size_t Database_t::EraseRoute(const RouteId_t& key)
{
    const auto stored = routes_.find(key);
    if (stored == routes_.end())
        return 0;
    const RouteId_t erasedKey = stored->first;
    const Route_t erased = stored->second;
    std::set<WaypointId_t> orphans;
    for (const RouteSegment_t& segment : erased.GetSegments()) {
        const auto type = segment.waypoint.key.GetType();
        if (type != WaypointType_t::User && type != WaypointType_t::Photo)
            orphans.insert(segment.waypoint.key);
    }
    BeginTransaction();
    SetMask(change::Routes);
    EraseRouteEntry(stored);
    broadcaster_.NotifyRouteErased(erasedKey);
    Record<RteErase_t>(erasedKey, erased);
    for (const WaypointId_t& orphan : orphans)
        EraseWaypoint(orphan);
    return 1;
}

void Database_t::ChangeRouteKey(const RouteId_t& oldKeyArgument, RouteId_t& newKey)
{
    glo::Assert(&oldKeyArgument != &newKey);
    const RouteId_t oldKey = oldKeyArgument;
    if (!oldKey.IsAutomatic() && !newKey.IsAutomatic() && oldKey.GetName().GetText() == newKey.GetName().GetText())
        return;
    const auto stored = routes_.find(oldKey);
    if (stored == routes_.end())
        throw KeyNotFound_t{oldKey.Describe()};
    // The new key is tested before the route leaves its place, so that a failure loses nothing.
    const Route_t route = stored->second;
    RouteId_t finalKey = newKey;
    if (finalKey.IsAutomatic() && !IsReplayingUndo())
        finalKey = MakeDefaultRouteId(route, &oldKey);
    if (!(finalKey == oldKey) && routes_.contains(finalKey))
        throw KeyExists_t{finalKey};
    BeginTransaction();
    SetMask(change::Routes);
    EraseRouteEntry(stored);
    AddRoute(finalKey, route);
    newKey = finalKey;
    if (newKey.GetName().GetText() == oldKey.GetName().GetText() && newKey.IsAutomatic() == oldKey.IsAutomatic())
        return;
    Record<RteChangeKey_t>(oldKey, newKey);
    broadcaster_.NotifyRouteKeyChanged(oldKey, newKey);
}

void Database_t::ClearRoutes()
{
    if (routes_.empty())
        return;
    BeginTransaction();
    SetMask(change::Routes);
    std::set<WaypointId_t> orphans;
    for (const auto& [key, route] : routes_)
        for (const RouteSegment_t& segment : route.GetSegments()) {
            const auto type = segment.waypoint.key.GetType();
            if (type != WaypointType_t::User && type != WaypointType_t::Photo)
                orphans.insert(segment.waypoint.key);
        }
    routes_.Clear();
    routeReferences_.clear();
    ++removals_;
    broadcaster_.NotifyRoutesCleared();
    routeList_.clear();
    for (const WaypointId_t& orphan : orphans)
        EraseWaypoint(orphan);
}

// The route list

Database_t::RouteList_t::iterator Database_t::InsertRouteListEntry(const RouteListEntry_t& entry)
{
    if (!routeList_.empty())
        throw KeyExists_t{routeList_.front().route};
    if (!routes_.contains(entry.route))
        throw KeyNotFound_t{entry.route.Describe()};
    BeginTransaction();
    SetMask(change::RouteList);
    Record<Rt0Insert_t>();
    routeList_.push_back(entry);
    broadcaster_.NotifyRouteListEntryInserted(entry);
    return routeList_.begin();
}

void Database_t::EraseRouteListEntry()
{
    if (routeList_.empty())
        return;
    BeginTransaction();
    SetMask(change::RouteList);
    Record<Rt0Erase_t>(routeList_.front());
    routeList_.clear();
    broadcaster_.NotifyRouteListEntryErased();
}

void Database_t::ClearRouteList()
{
    if (routeList_.empty())
        return;
    BeginTransaction();
    SetMask(change::RouteList);
    routeList_.clear();
    broadcaster_.NotifyRouteListCleared();
}

// Tracks

Database_t::Tracks_t::iterator Database_t::InsertTrack(const TrackId_t& key, const Track_t& track)
{
    if (tracks_.contains(key))
        throw KeyExists_t{key};
    BeginTransaction();
    SetMask(change::Tracks);
    Record<TrkInsert_t>(key);
    const auto added = tracks_.Add(key, track);
    glo::Assert(added.second);
    broadcaster_.NotifyTrackInserted(key, track);
    return added.first;
}

std::size_t Database_t::EraseTrack(const TrackId_t& key)
{
    const auto stored = tracks_.find(key);
    if (stored == tracks_.end())
        return 0;
    const TrackId_t erasedKey = stored->first;
    const Track_t erased = stored->second;
    BeginTransaction();
    SetMask(change::Tracks);
    tracks_.Erase(stored);
    ++removals_;
    broadcaster_.NotifyTrackErased(erasedKey);
    Record<TrkErase_t>(erasedKey, erased);
    return 1;
}

void Database_t::ClearTracks()
{
    if (tracks_.empty())
        return;
    BeginTransaction();
    SetMask(change::Tracks);
    tracks_.Clear();
    ++removals_;
    broadcaster_.NotifyTracksCleared();
}

TrackId_t Database_t::MakeTrackId(const std::wstring& text) const
{
    TrackId_t key{KeyName_t{text}};
    MakeUniqueTrackId(key);
    return key;
}

// Maps

Database_t::MapSet_t::iterator Database_t::InsertMap(const Map_t& map)
{
    if (maps_.contains(map))
        throw KeyExists_t{map};
    BeginTransaction();
    SetMask(change::Maps);
    Record<MapInsert_t>(map);
    const auto added = maps_.insert(map);
    glo::Assert(added.second);
    SetVol(VolValue_t{vol_.front()});
    broadcaster_.NotifyMapInserted(map);
    return added.first;
}

std::size_t Database_t::EraseMap(const Map_t& map)
{
    const auto stored = maps_.find(map);
    if (stored == maps_.end())
        return 0;
    BeginTransaction();
    SetMask(change::Maps);
    // Taken out whole rather than erased: `map` may be the stored entry itself, and the listeners are told of it.
    // The listeners and the journal get the stored map, not the one given: a map is found by its numbers alone, and
    // undoing the erase must bring back the name and texts that were stored, not those of the caller's copy.
    const auto erased = maps_.extract(stored);
    ++removals_;
    SetVol(VolValue_t{vol_.front()});
    broadcaster_.NotifyMapErased(erased.value());
    Record<MapErase_t>(erased.value());
    return 1;
}

void Database_t::ClearMaps()
{
    if (maps_.empty())
        return;
    BeginTransaction();
    SetMask(change::Maps);
    maps_.clear();
    ++removals_;
    SetVol(VolValue_t{vol_.front()});
    broadcaster_.NotifyMapsCleared();
}

// The Vol value

Database_t::VolList_t::iterator Database_t::SetVol(const VolValue_t& value)
{
    // The new value is made apart and takes its place only once the transaction has begun: a listener that fails
    // at its start leaves the value as it was, as it leaves every other kind.
    VolValue_t vol{value.name, value.automatic};
    vol.RebuildName(maps_);
    if (!(vol == vol_.front())) {
        BeginTransaction();
        SetMask(change::Vol);
        Record<VolUpdate_t>(vol_.front());
        vol_.front() = std::move(vol);
        broadcaster_.NotifyVolChanged(vol_.front());
    }
    return vol_.begin();
}

void Database_t::ResetVol()
{
    VolValue_t vol;
    vol.RebuildName(maps_);
    if (!(vol == vol_.front())) {
        BeginTransaction();
        SetMask(change::Vol);
        vol_.front() = std::move(vol);
        broadcaster_.NotifyVolReset();
    }
}

// Queries

bool Database_t::IsEmpty() const
{
    return maps_.empty() && routes_.empty() && waypoints_.empty() && tracks_.empty() && kmlOverlays_.empty() &&
           zjxOverlays_.empty();
}

geo::Box_t Database_t::GetBoundingBox() const
{
    geo::Box_t box;
    for (const auto& [key, route] : routes_)
        box = box.Union(route.GetBoundingBox());
    for (const auto& [key, track] : tracks_)
        box = box.Union(track.box);
    for (const auto& [key, waypoint] : waypoints_)
        box = box.Union(geo::Box_t{waypoint.position, waypoint.position});
    for (const auto& [key, overlay] : kmlOverlays_)
        box = box.Union(overlay.box);
    for (const auto& [key, overlay] : zjxOverlays_)
        box = box.Union(overlay.bounds);
    return box;
}

bool Database_t::HasNoProximityWaypoints() const
{
    for (const auto& [key, waypoint] : waypoints_)
        if (waypoint.proximity)
            return false;
    return true;
}

const doc::FileHeader_t& GetStoreFileHeader()
{
    static const doc::FileHeader_t header = [] {
        doc::FileHeader_t made = doc::FileHeader_t::ForThisProgram(doc::MakeSignature("QmFx"), 109);
        made.headerVersion = 102;
        return made;
    }();
    return header;
}

bool IsReadableStoreFile(const doc::FileHeader_t& header)
{
    const doc::FileHeader_t& expected = GetStoreFileHeader();
    return header.signature == expected.signature && header.headerVersion <= expected.headerVersion &&
           header.dataVersion <= expected.dataVersion;
}

} // namespace zgb
