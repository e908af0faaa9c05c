#pragma once

#include "iog/MapWaypointRecord.h"
#include "zgb/Keys.h"
#include "zgb/Route.h"
#include "zgb/Waypoint.h"

#include <memory>
#include <string>

namespace zgb {
class Database_t;
}

namespace iog {

/// A waypoint record of a unit and its conversions with the waypoints of the GPS data store.
class WaypointInterface_t {
public:
    virtual ~WaypointInterface_t() = default;

    virtual iol::Packet_t& GetPacket() = 0;
    /// Fills the record from a stored waypoint and its key.
    virtual void FromDatabaseWaypoint(const zgb::WaypointId_t& key, const zgb::Waypoint_t& waypoint) = 0;
    /// The identifier as the unit sent it, the key's type (its name is the caller's) and the waypoint. Raises
    /// `InvalidUserData_t` for a position or a class that the store cannot hold.
    virtual void ToDatabaseWaypoint(std::string& name, zgb::WaypointId_t& key, zgb::Waypoint_t& waypoint) const = 0;
    virtual bool MergesByName() const { return true; }
    /// Fills the record from a computed point of a route.
    virtual void FromRouteNode(const zgb::RouteNode_t& node) = 0;
    virtual void ToRouteNode(zgb::RouteNode_t& node) const = 0;
    /// Whether a received route point is a computed road point, kept as a node rather than as a waypoint.
    virtual bool IsRouteNodeRecord() const { return false; }
};

/// D108, D109, D109B and D110. D109B keeps the second subclass word in the store's extended place.
class MapWaypoint_t : public MapWaypointRecord_t, public WaypointInterface_t {
public:
    enum class Kind_t { D108, D109, D109B, D110 };

    MapWaypoint_t(Kind_t kind, iol::PacketId_t id);

    Kind_t GetKind() const { return kind_; }

    iol::Packet_t& GetPacket() override { return *this; }
    void FromDatabaseWaypoint(const zgb::WaypointId_t& key, const zgb::Waypoint_t& waypoint) override;
    void ToDatabaseWaypoint(std::string& name, zgb::WaypointId_t& key, zgb::Waypoint_t& waypoint) const override;
    void FromRouteNode(const zgb::RouteNode_t& node) override;
    void ToRouteNode(zgb::RouteNode_t& node) const override;
    bool IsRouteNodeRecord() const override;

    /// Cuts the texts and clears what the class cannot carry.
    void Normalise();

private:
    Kind_t kind_;
};

/// The record of a data type under an application protocol (A100, A200, A201 or A400). Raises
/// `ioa::DataTypeNotFound_t` for a type this program does not read.
std::unique_ptr<WaypointInterface_t> CreateWaypointType(std::uint16_t protocol, std::uint16_t dataType, bool listsA904);

/// Puts a waypoint from a unit into the store: an equal one changes nothing, a map point gives way to it, and a
/// name already taken by another waypoint is made unique when the record does not merge by name. Returns the key
/// that now names it in the store: the one it came with, or the unique one it was given.
zgb::WaypointId_t StoreReceivedWaypoint(zgb::Database_t& store, zgb::WaypointId_t key, const zgb::Waypoint_t& waypoint,
                                        bool mergesByName);

} // namespace iog
