#pragma once

#include "ioa/Phase.h"
#include "iol/Packet.h"

#include <cstdint>
#include <vector>

namespace ioa {

/// The unit's go-ahead for a region (74): 0 lets it begin; 1 to 11 refuse it.
class RgnStatus_t : public iol::Packet_t {
public:
    static constexpr iol::PacketId_t Id = 74;
    static constexpr std::uint16_t LastStatus = 11;

    explicit RgnStatus_t(std::uint16_t value = 0) : iol::Packet_t(Id), status(value) {}

    std::uint16_t status;

    void ReadFrom(iol::FrameStream_t& stream) override;
    void WriteTo(iol::FrameStream_t& stream) const override;
};

/// Bytes of a region at their offset (36).
class RgnData_t : public iol::Packet_t {
public:
    static constexpr iol::PacketId_t Id = 36;

    explicit RgnData_t(std::uint32_t at = 0, std::vector<std::uint8_t> data = {})
        : iol::Packet_t(Id), offset(at), bytes(std::move(data))
    {
    }

    std::uint32_t offset;
    std::vector<std::uint8_t> bytes;

    void ReadFrom(iol::FrameStream_t& stream) override;
    void WriteTo(iol::FrameStream_t& stream) const override;
};

/// Closes a region (45).
class RgnCmplt_t : public iol::Packet_t {
public:
    static constexpr iol::PacketId_t Id = 45;

    explicit RgnCmplt_t(std::uint16_t number = 0) : iol::Packet_t(Id), region(number) {}

    std::uint16_t region;

    void ReadFrom(iol::FrameStream_t& stream) override;
    void WriteTo(iol::FrameStream_t& stream) const override;
};

/// The packets that carry `count` bytes at `offset`: one, or two when they cross a boundary of 64 KiB.
std::vector<std::pair<std::uint32_t, std::uint32_t>> SplitChunk(std::uint32_t offset, std::uint32_t count);

} // namespace ioa
