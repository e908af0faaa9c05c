#pragma once

#include "journal/Journal.h"
#include "zgb/Keys.h"
#include "zgb/KmlOverlay.h"
#include "zgb/Map.h"
#include "zgb/Route.h"
#include "zgb/Track.h"
#include "zgb/Waypoint.h"
#include "zgb/ZjxOverlay.h"

#include <memory>

// The actions that a store records in its journal, one for each kind of change, and the two transaction markers.
//
// An action keeps copies of what it needs (never a pointer into the store's containers) and the store itself, which
// it does not own. `Undo` makes the one opposite store call. The four erase actions answer for the files of the
// item they erased: those stay while the erase can be undone, and `Discard` deletes them, below the program's own
// folders only.
namespace zgb {

class Database_t;

template <class Derived>
class StoreAction_t : public journal::Action_t {
public:
    std::unique_ptr<journal::Action_t> Clone() const override
    {
        return std::make_unique<Derived>(static_cast<const Derived&>(*this));
    }

protected:
    explicit StoreAction_t(Database_t& database) : database_(&database) {}
    Database_t& GetDatabase() const { return *database_; }

private:
    Database_t* database_;
};

/// Undo ends the transaction, telling the listeners what the undone actions changed.
class StartTransaction_t : public StoreAction_t<StartTransaction_t> {
public:
    explicit StartTransaction_t(Database_t& database) : StoreAction_t(database) {}
    void Undo() override;
    bool IsTransactionStart() const override { return true; }
};

class TransactionComplete_t : public journal::Action_t {
public:
    void Undo() override {}
    bool IsTransactionComplete() const override { return true; }
    std::unique_ptr<journal::Action_t> Clone() const override { return std::make_unique<TransactionComplete_t>(); }
};

class WptInsert_t : public StoreAction_t<WptInsert_t> {
public:
    WptInsert_t(Database_t& database, const WaypointId_t& key) : StoreAction_t(database), key_(key) {}
    void Undo() override;

private:
    WaypointId_t key_;
};

class WptErase_t : public StoreAction_t<WptErase_t> {
public:
    WptErase_t(Database_t& database, const WaypointId_t& key, const Waypoint_t& waypoint)
        : StoreAction_t(database), key_(key), waypoint_(waypoint)
    {
    }
    void Undo() override;
    /// Deletes the linked photo when it lies in the geotagged photos folder, the thumbnail and the geocache logs.
    void Discard() override;

private:
    WaypointId_t key_;
    Waypoint_t waypoint_;
};

class WptUpdate_t : public StoreAction_t<WptUpdate_t> {
public:
    WptUpdate_t(Database_t& database, const WaypointId_t& key, const Waypoint_t& old)
        : StoreAction_t(database), key_(key), waypoint_(old)
    {
    }
    void Undo() override;

private:
    WaypointId_t key_;
    Waypoint_t waypoint_;
};

class WptChangeKey_t : public StoreAction_t<WptChangeKey_t> {
public:
    WptChangeKey_t(Database_t& database, const WaypointId_t& oldKey, const WaypointId_t& newKey)
        : StoreAction_t(database), oldKey_(oldKey), newKey_(newKey)
    {
    }
    void Undo() override;

private:
    WaypointId_t oldKey_;
    WaypointId_t newKey_;
};

class RteInsert_t : public StoreAction_t<RteInsert_t> {
public:
    RteInsert_t(Database_t& database, const RouteId_t& key) : StoreAction_t(database), key_(key) {}
    void Undo() override;

private:
    RouteId_t key_;
};

class RteErase_t : public StoreAction_t<RteErase_t> {
public:
    RteErase_t(Database_t& database, const RouteId_t& key, const Route_t& route)
        : StoreAction_t(database), key_(key), route_(route)
    {
    }
    void Undo() override;

private:
    RouteId_t key_;
    Route_t route_;
};

class RteChangeKey_t : public StoreAction_t<RteChangeKey_t> {
public:
    RteChangeKey_t(Database_t& database, const RouteId_t& oldKey, const RouteId_t& newKey)
        : StoreAction_t(database), oldKey_(oldKey), newKey_(newKey)
    {
    }
    void Undo() override;

private:
    RouteId_t oldKey_;
    RouteId_t newKey_;
};

class Rt0Insert_t : public StoreAction_t<Rt0Insert_t> {
public:
    explicit Rt0Insert_t(Database_t& database) : StoreAction_t(database) {}
    void Undo() override;
};

class Rt0Erase_t : public StoreAction_t<Rt0Erase_t> {
public:
    Rt0Erase_t(Database_t& database, const RouteListEntry_t& entry) : StoreAction_t(database), entry_(entry) {}
    void Undo() override;

private:
    RouteListEntry_t entry_;
};

class TrkInsert_t : public StoreAction_t<TrkInsert_t> {
public:
    TrkInsert_t(Database_t& database, const TrackId_t& key) : StoreAction_t(database), key_(key) {}
    void Undo() override;

private:
    TrackId_t key_;
};

class TrkErase_t : public StoreAction_t<TrkErase_t> {
public:
    TrkErase_t(Database_t& database, const TrackId_t& key, const Track_t& track)
        : StoreAction_t(database), key_(key), track_(track)
    {
    }
    void Undo() override;
    /// Deletes the segment file.
    void Discard() override;

private:
    TrackId_t key_;
    Track_t track_;
};

class MapInsert_t : public StoreAction_t<MapInsert_t> {
public:
    MapInsert_t(Database_t& database, const Map_t& map) : StoreAction_t(database), map_(map) {}
    void Undo() override;

private:
    Map_t map_;
};

class MapErase_t : public StoreAction_t<MapErase_t> {
public:
    MapErase_t(Database_t& database, const Map_t& map) : StoreAction_t(database), map_(map) {}
    void Undo() override;

private:
    Map_t map_;
};

class KovlInsert_t : public StoreAction_t<KovlInsert_t> {
public:
    KovlInsert_t(Database_t& database, const KmlOverlayDataId_t& key) : StoreAction_t(database), key_(key) {}
    void Undo() override;

private:
    KmlOverlayDataId_t key_;
};

class KovlErase_t : public StoreAction_t<KovlErase_t> {
public:
    KovlErase_t(Database_t& database, const KmlOverlayDataId_t& key, const KmlOverlayData_t& overlay,
                const KmlOverlayData_t::GroundOverlays_t& groundOverlays)
        : StoreAction_t(database), key_(key), overlay_(overlay), groundOverlays_(groundOverlays)
    {
    }
    void Undo() override;
    /// Deletes the images that no overlay of the store uses any more, then the folder when it is empty. Passes
    /// `InvalidOverlay_t` from an image without a path.
    void Discard() override;

private:
    KmlOverlayDataId_t key_;
    KmlOverlayData_t overlay_;
    KmlOverlayData_t::GroundOverlays_t groundOverlays_;
};

class ZovlInsert_t : public StoreAction_t<ZovlInsert_t> {
public:
    ZovlInsert_t(Database_t& database, const ZjxOverlayDataId_t& key) : StoreAction_t(database), key_(key) {}
    void Undo() override;

private:
    ZjxOverlayDataId_t key_;
};

class ZovlErase_t : public StoreAction_t<ZovlErase_t> {
public:
    ZovlErase_t(Database_t& database, const ZjxOverlayDataId_t& key, const ZjxOverlayData_t& overlay)
        : StoreAction_t(database), key_(key), overlay_(overlay)
    {
    }
    void Undo() override;
    /// Deletes the tile folder when it is empty, and the local copy of the file.
    void Discard() override;

private:
    ZjxOverlayDataId_t key_;
    ZjxOverlayData_t overlay_;
};

class VolUpdate_t : public StoreAction_t<VolUpdate_t> {
public:
    VolUpdate_t(Database_t& database, const VolValue_t& old) : StoreAction_t(database), old_(old) {}
    void Undo() override;

private:
    VolValue_t old_;
};

} // namespace zgb
