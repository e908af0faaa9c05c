#pragma once

#include "iol/Packet.h"

#include <cstdint>
#include <string>
#include <vector>

namespace bin {
class istream;
class ostream;
} // namespace bin

namespace iog {

inline constexpr iol::PacketId_t WaypointId = 35;
inline constexpr iol::PacketId_t RouteWaypointId = 30;
inline constexpr iol::PacketId_t ProximityWaypointId = 19;

/// The float that means no value: 1.0e25, compared bit for bit.
bool IsNoValue(float value);
float NoValue();

/// A symbol as units code it, 16 bits; a code that the symbol table lacks reads as the default.
struct Smbl102_t {
    std::int32_t code = 18;

    void Read(bin::istream& stream);
    void Write(bin::ostream& stream) const;
};

/// The same codes in one byte (D101): a code past 255 goes out as the default, which an unknown code reads as, and
/// not as its low byte, which would name another symbol.
struct Smbl101_t : Smbl102_t {
    void Read(bin::istream& stream);
    void Write(bin::ostream& stream) const;
};

/// The fields of the waypoint records that can carry map points: D108, D109 (and its twin D109B) and D110.
class MapWaypointRecord_t : public iol::Packet_t {
public:
    enum class Layout_t { D108, D109, D110 };

    static constexpr std::size_t IdentifierBytes = 50;

    MapWaypointRecord_t(Layout_t layout, iol::PacketId_t id);

    Layout_t GetLayout() const { return layout_; }

    /// Refuses, through the stream, a class, colour or display outside its set.
    void ReadFrom(iol::FrameStream_t& stream) override;
    void WriteTo(iol::FrameStream_t& stream) const override;

    std::int32_t latitude = 0;
    std::int32_t longitude = 0;
    std::int32_t unitClass = 0;
    std::int32_t colour;
    std::int32_t display = 0;
    Smbl102_t symbol;
    std::uint16_t subclassValue = 0;
    std::uint8_t subclassHigh = 0;
    std::uint32_t subclassWord1 = 0;
    std::uint32_t subclassWord2 = 0xFFFFFFFF;
    std::vector<std::uint8_t> subclassTail = std::vector<std::uint8_t>(8, 0xFF);
    float altitude;
    float depth;
    float proximity;
    std::wstring state;
    std::wstring country;
    /// D109 and D110: seconds to the next point of a route.
    std::uint32_t estimatedTime = 0xFFFFFFFF;
    /// Bytes in the ANSI code page.
    std::string identifier;
    std::wstring comment;
    std::wstring facility;
    std::wstring city;
    std::wstring address;
    std::wstring crossRoad;
    /// D110 only.
    float temperature;
    std::uint32_t time = 0xFFFFFFFF;
    std::uint16_t categories = 0;

private:
    Layout_t layout_;
};

} // namespace iog
