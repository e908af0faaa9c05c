#pragma once

#include "iog/MapWaypointRecord.h"
#include "iog_store/Waypoints.h"

#include <cstdint>
#include <string>

namespace iog {

/// The older waypoint records: D100 to D107, D150 to D155, and the proximity records D400 and D403. One class,
/// whose kind picks the layout, the checks and the conversions.
class LegacyWaypoint_t : public iol::Packet_t, public WaypointInterface_t {
public:
    enum class Kind_t { D100, D101, D102, D103, D104, D105, D106, D107, D150, D151, D152, D154, D155, D400, D403 };

    LegacyWaypoint_t(Kind_t kind, iol::PacketId_t id);

    Kind_t GetKind() const { return kind_; }

    iol::Packet_t& GetPacket() override { return *this; }
    void FromDatabaseWaypoint(const zgb::WaypointId_t& key, const zgb::Waypoint_t& waypoint) override;
    /// Raises `WaypointLocked_t` for a waypoint that the unit keeps locked.
    void ToDatabaseWaypoint(std::string& name, zgb::WaypointId_t& key, zgb::Waypoint_t& waypoint) const override;
    void FromRouteNode(const zgb::RouteNode_t& node) override;
    void ToRouteNode(zgb::RouteNode_t& node) const override;
    bool MergesByName() const override;

    /// Raises `WaypointLocked_t` after reading a locked aviation waypoint.
    void ReadFrom(iol::FrameStream_t& stream) override;
    void WriteTo(iol::FrameStream_t& stream) const override;

    std::int32_t latitude = 0;
    std::int32_t longitude = 0;
    std::wstring identifier;
    std::wstring comment;
    std::uint32_t reserved = 0;
    float proximity = 0;
    Smbl102_t symbol;
    std::int32_t display;
    std::int32_t colour = 0;
    std::int32_t unitClass;
    std::int16_t altitude = 0;
    std::wstring facility;
    std::wstring city;
    std::wstring state;
    std::wstring country;
    std::uint8_t reservedByte = 0;
    // D106: the map object's reference, kept as it came.
    std::uint32_t subclass1 = 0xFFFFFFFF;
    std::uint16_t subclass2 = 0;
    std::uint8_t subclass3 = 255;
    std::uint32_t subclass4 = 0xFFFFFFFF;
    std::uint16_t subclass5 = 0;
    std::wstring linkIdentifier;

private:
    bool IsD100Family() const;
    bool HasProximity() const;
    bool IsAviation() const;
    const class CodeTable_t* GetTypeTable() const;
    bool IsLocked() const;
    void RemoveSpaces();
    void Tidy();

    Kind_t kind_;
};

} // namespace iog
