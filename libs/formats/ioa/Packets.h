#pragma once

#include "iol/FrameStream.h"
#include "iol/Packet.h"

#include <cstdint>
#include <set>
#include <string>
#include <utility>

// The small packets of the application layer. Numbers are little-endian; texts are UTF-8 and end with a zero.

namespace ioa {

/// A packet that carries one number: `Value` is a fixed-width integer.
template <iol::PacketId_t PacketId, class Value>
class Packet_t : public iol::Packet_t {
public:
    static constexpr iol::PacketId_t Id = PacketId;

    explicit Packet_t(Value value = {}) : iol::Packet_t(Id), value_(value) {}

    Value GetValue() const { return value_; }

    void ReadFrom(iol::FrameStream_t& stream) override
    {
        Value value{};
        stream >> value;
        stream.Check();
        value_ = value;
    }

    void WriteTo(iol::FrameStream_t& stream) const override { stream << value_; }

private:
    Value value_;
};

/// Asks the unit to do or to send something.
using CommandPacket_t = Packet_t<10, std::uint16_t>;
/// Ends a transfer; the value is the command that started it.
using TransferCompletePacket_t = Packet_t<12, std::uint16_t>;
/// Announces how many data packets follow.
using RecordsPacket_t = Packet_t<27, std::uint16_t>;
/// Begins the upload of a map region: the region number.
using RegionStartPacket_t = Packet_t<75, std::int16_t>;
/// The unit's answer in a file transfer.
using FileTransferReplyPacket_t = Packet_t<91, std::uint32_t>;

/// Commands of the application layer that the channels send.
namespace commands {
inline constexpr std::uint16_t AbortTransfer = 0;
inline constexpr std::uint16_t TransferAlmanac = 1;
inline constexpr std::uint16_t TransferPosition = 2;
inline constexpr std::uint16_t TransferProximityWaypoints = 3;
inline constexpr std::uint16_t TransferRoutes = 4;
inline constexpr std::uint16_t TransferTime = 5;
inline constexpr std::uint16_t TransferTracks = 6;
inline constexpr std::uint16_t TransferWaypoints = 7;
inline constexpr std::uint16_t TurnOffPower = 8;
inline constexpr std::uint16_t TransferUnitId = 14;
inline constexpr std::uint16_t TransferCategories = 37; // not in the older units
inline constexpr std::uint16_t TestLine = 58;
inline constexpr std::uint16_t TransferRegionInfo = 63;
inline constexpr std::uint16_t TransferProductInventory = 151;
inline constexpr std::uint16_t RequestInitFixData = 644;
inline constexpr std::uint16_t TransferDisconnectTimeout = 685;
} // namespace commands

/// The unit's time, in UTC.
struct TimeData_t : iol::Packet_t {
    static constexpr iol::PacketId_t Id = 14;

    TimeData_t() : iol::Packet_t(Id) {}

    std::uint8_t month = 0;
    std::uint8_t day = 0;
    std::uint16_t year = 0;
    std::uint16_t hour = 0;
    std::uint8_t minute = 0;
    std::uint8_t second = 0;

    void ReadFrom(iol::FrameStream_t& stream) override;
    void WriteTo(iol::FrameStream_t& stream) const override;
};

struct UnitIdPacket_t : iol::Packet_t {
    static constexpr iol::PacketId_t Id = 38;

    UnitIdPacket_t() : iol::Packet_t(Id) {}

    std::uint32_t unitId = 0;

    void ReadFrom(iol::FrameStream_t& stream) override;
    void WriteTo(iol::FrameStream_t& stream) const override;
};

/// How long the unit waits before it drops an idle connection, in the unit's own measure.
struct DeviceDisconnectTimeout_t : iol::Packet_t {
    static constexpr iol::PacketId_t Id = 1523;

    DeviceDisconnectTimeout_t() : iol::Packet_t(Id) {}

    std::uint32_t timeout = 0;

    void ReadFrom(iol::FrameStream_t& stream) override;
    void WriteTo(iol::FrameStream_t& stream) const override;
};

inline constexpr iol::PacketId_t ProductRequestId = 254;
inline constexpr iol::PacketId_t UnitNameRequestId = 526;

/// The name that the owner gave the unit.
struct UnitNamePacket_t : iol::Packet_t {
    static constexpr iol::PacketId_t Id = 525;

    explicit UnitNamePacket_t(std::wstring text = {}) : iol::Packet_t(Id), name(std::move(text)) {}

    std::wstring name;

    void ReadFrom(iol::FrameStream_t& stream) override;
    void WriteTo(iol::FrameStream_t& stream) const override;
};

/// What the unit knows for its first fix; the fields are kept as they come.
struct InitFixData_t : iol::Packet_t {
    static constexpr iol::PacketId_t Id = 1501;

    InitFixData_t() : iol::Packet_t(Id) {}

    std::uint8_t firstByte = 255;
    std::uint8_t secondByte = 255;
    /// The unit's 16-bit word, kept signed: the device layer hands it on as a signed value, and -1 is its "none".
    /// The bits are those of the word either way; a new packet holds all of them set.
    std::int16_t value = -1;

    void ReadFrom(iol::FrameStream_t& stream) override;
    /// The request carries no data.
    void WriteTo(iol::FrameStream_t&) const override {}
};

/// The streams of live data that the host asks for: numbers 0 to 12.
struct DataRqst_t : iol::Packet_t {
    static constexpr iol::PacketId_t Id = 28;
    static constexpr int StreamCount = 13;

    DataRqst_t() : iol::Packet_t(Id) {}

    std::set<int> streams;

    void ReadFrom(iol::FrameStream_t& stream) override;
    void WriteTo(iol::FrameStream_t& stream) const override;
};

} // namespace ioa
