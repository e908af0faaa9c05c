#pragma once

#include "iol/Packet.h"

#include <cstdint>

namespace ioa {

/// The unit's map memory, its reply to the region-information command.
class ZmapRgnInfo_t : public iol::Packet_t {
public:
    static constexpr iol::PacketId_t Id = 95;

    enum class MemoryState_t : std::uint8_t {
        /// No state, which is also what a reply without the state byte gives.
        Unstated = 0,
        NotSupported = 1,
        NotSupportedEither = 2,
        NoCard = 3,
        /// The memory holds maps that came with the unit; an upload erases them.
        Preprogrammed = 4,
    };

    ZmapRgnInfo_t() : iol::Packet_t(Id) {}

    std::uint16_t region = 0;
    std::uint16_t secondValue = 0;
    /// Bytes.
    std::uint32_t memorySize = 0;
    /// Unstated when the unit does not send it.
    MemoryState_t memoryState = MemoryState_t::Unstated;

    void ReadFrom(iol::FrameStream_t& stream) override;
    void WriteTo(iol::FrameStream_t& stream) const override;
};

} // namespace ioa
