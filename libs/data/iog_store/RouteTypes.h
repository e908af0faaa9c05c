#pragma once

#include "iol/Packet.h"
#include "zgb/Keys.h"
#include "zgb/Route.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace iog {

inline constexpr iol::PacketId_t RouteHeaderId = 29;
inline constexpr iol::PacketId_t RouteLinkId = 98;

/// The record that opens a route: D200 (a number), D201 (and a comment) or D202 (an identifier). The three are one
/// class told apart by their kind rather than a class each: the channel holds whichever the unit lists through this
/// one type, D201 is D200 with the comment after it, and D202 keeps its identifier where D201 keeps its comment.
/// No plain header without fields is made, since the factory refuses every other type.
class RouteHeader_t : public iol::Packet_t {
public:
    enum class Kind_t { D200, D201, D202 };

    explicit RouteHeader_t(Kind_t kind) : iol::Packet_t(RouteHeaderId), kind_(kind) {}

    /// Raises `glo::OutOfRange_t` for a number that D200 and D201 cannot hold (256 and more).
    void FromDatabase(const zgb::RouteId_t& key, std::uint32_t number);
    /// A header without a name leaves the key automatic; number 0 of D200 and D201 is the unit's route 0.
    void ToDatabase(std::string& name, zgb::RouteId_t& key, bool& isRouteZero) const;

    void ReadFrom(iol::FrameStream_t& stream) override;
    void WriteTo(iol::FrameStream_t& stream) const override;

    std::uint8_t number = 0;
    std::wstring comment;

private:
    Kind_t kind_;
};

/// The way from one route point to the next (D210), the only route link type that the factory makes.
class D210RteLink_t : public iol::Packet_t {
public:
    D210RteLink_t() : iol::Packet_t(RouteLinkId) {}

    void FromDatabase(const zgb::Path_t& link);
    void ToDatabase(zgb::Path_t& link) const;

    void ReadFrom(iol::FrameStream_t& stream) override;
    void WriteTo(iol::FrameStream_t& stream) const override;

    std::int32_t linkClass = 3;
    std::int32_t direction = 0;
    std::uint8_t subclassValue = 0;
    std::uint32_t subclassWord1 = 0;
    std::uint32_t subclassWord2 = 0xFFFFFFFF;
    std::vector<std::uint8_t> subclassTail = std::vector<std::uint8_t>(8, 0xFF);
    std::wstring identifier;
};

/// Raises `ioa::DataTypeNotFound_t` for a type this program does not read.
std::unique_ptr<RouteHeader_t> CreateRouteHeaderType(std::uint16_t dataType);
std::unique_ptr<D210RteLink_t> CreateRouteLinkType(std::uint16_t dataType);

} // namespace iog
