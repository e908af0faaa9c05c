#pragma once

#include "iol/FrameStream.h"
#include "iol/Packet.h"

#include <cstdint>

namespace ios {

/// A rate for the line, in baud: what the host asks for (48) and what the unit will use (49).
template <iol::PacketId_t PacketId>
class BaudPacket_t : public iol::Packet_t {
public:
    static constexpr iol::PacketId_t Id = PacketId;

    explicit BaudPacket_t(std::uint32_t rate = 0) : iol::Packet_t(Id), rate_(rate) {}

    std::uint32_t GetRate() const { return rate_; }

    void ReadFrom(iol::FrameStream_t& stream) override
    {
        const auto rate = stream.Get<std::uint32_t>();
        stream.Check();
        rate_ = rate;
    }

    void WriteTo(iol::FrameStream_t& stream) const override { stream << rate_; }

private:
    std::uint32_t rate_;
};

using BaudRqst_t = BaudPacket_t<48>;
using BaudAcpt_t = BaudPacket_t<49>;

} // namespace ios
