#pragma once

#include "zgb/Keys.h"
#include "zgb/ZjxOverlay.h"
#include "zgb/impl/oldversions/Records100to143.h"

#include <cstdint>
#include <map>
#include <string>

namespace zgb {

class Database_t;
class ReadContext_t;

/// Reads a store file of versions 1.00 to 1.43 into a store, for one call of `Database_t::Read`. Waypoints and
/// routes wait in maps of their own until every record is read, because old files may hold several waypoints under
/// one name and routes that name waypoints by their old keys; the rest goes into the store as it comes. Records no
/// action and tells no listener; only the change mask grows. Every failure is `BadStream_t`, and what entered the
/// store before it stays there.
class Import100to143_t {
public:
    explicit Import100to143_t(Database_t& database) : database_(database) {}
    Import100to143_t(const Import100to143_t&) = delete;
    Import100to143_t& operator=(const Import100to143_t&) = delete;

    /// Asserts a store version of at most 1.43.
    void Import(ReadContext_t& context);

private:
    using Waypoints_t = std::map<WaypointId100to143_t, Waypoint100to143_t, FolderedLess_t>;
    using Pending_t = std::map<WaypointId100to143_t, Waypoint100to143_t, FullLess_t>;
    using Renames_t = std::map<WaypointId100to143_t, WaypointId100to143_t, FullLess_t>;

    void ReadRecord(ReadContext_t& record, char type);
    void AddWaypoint(const WaypointId100to143_t& id, const Waypoint100to143_t& waypoint);
    void AddRoute(RouteId_t key, Route100to143_t route);
    void ResolvePending();
    void AddZjxOverlay(const ZjxOverlayDataId_t& key, ZjxOverlayData_t overlay, bool requireTiles);
    void RunPasses();
    void CountTiles();
    void FindTileFolders();
    void RebuildRotatedOverlays();
    void UnifyDrawOrder();
    void EnterWaypointsAndRoutes();
    Route_t MakeRoute(const Route100to143_t& old) const;

    Database_t& database_;
    Waypoints_t waypoints_;
    std::int32_t unnamedCounter_ = 1;
    std::map<RouteId_t, Route100to143_t> routes_;
    std::uint16_t version_ = 0;
    Pending_t pending_;
    Renames_t renames_;
    bool resolved_ = false;
    bool readItem_ = false;
    bool ended_ = false;
    /// Of the record being read, for the messages of its failures.
    char recordType_ = 0;
    std::int64_t recordOffset_ = 0;
    /// Where the numbering of each name ended; the maps only grow, so every lower number stays taken.
    std::map<std::wstring, std::uint32_t> nextSuffix_;
};

} // namespace zgb
