#pragma once

#include "glo/NonCopyable.h"
#include "iol/Frame.h"
#include "iol/Packet.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace thr {
class CancelRequested_t;
}

namespace win {
class DebugServer_t;
}

namespace iol {

/// Milliseconds; `NoTimeout` waits without limit.
using Timeout_t = std::uint32_t;
inline constexpr Timeout_t NoTimeout = 0xFFFFFFFF;

/// A connection to one unit, over which frames go both ways. It belongs to the thread that made it.
///
/// Every wait of a link goes through its cancel object, which the creator keeps alive longer than the link: a
/// cancel request ends the wait with `glo::Terminate_t`. A unit that stays silent gives `glo::Timeout_t`; every
/// other failure of the line is a `glo::CommunicationsError_t`.
class Link_t : glo::NonCopyable_t {
public:
    static constexpr Timeout_t StandardTimeout = 3000;

    explicit Link_t(thr::CancelRequested_t& cancel) : cancel_(cancel) {}
    virtual ~Link_t() = default;

    /// The next frame from the unit.
    virtual Frame_t ReceiveFrame(Timeout_t timeout) = 0;
    virtual void SendFrame(const Frame_t& frame, Timeout_t timeout) = 0;
    /// The most data bytes that one frame may carry.
    virtual std::uint32_t GetMaxDataSize() const = 0;
    /// Told by the application layer whether the unit accepts packets that one frame of the line cannot carry.
    /// Only the serial link cares.
    virtual void AllowLargeFrames(bool /*allowed*/) {}

    void SendPacket(const Packet_t& packet, Timeout_t timeout) { SendFrame(packet.Encode(), timeout); }
    void SendPacket(const Packet_t& packet) { SendPacket(packet, defaultTimeout); }

    /// Receives until a frame with the packet's id comes, and decodes it into the packet. Other frames are dropped.
    /// Each receive may take the whole time-out, and the time is checked before each, so the wait can last almost
    /// twice the time-out when the unit keeps sending something else.
    void GetPacket(Packet_t& packet, Timeout_t timeout);
    void GetPacket(Packet_t& packet) { GetPacket(packet, defaultTimeout); }

    /// The same for one of several replies: the first packet of the list whose id a frame has is filled, and its
    /// position returned. No entry may be null.
    std::size_t GetPacket(std::span<Packet_t* const> packets, Timeout_t timeout);

    thr::CancelRequested_t& GetCancel() const { return cancel_; }

    /// What callers that know no better value pass.
    Timeout_t defaultTimeout = StandardTimeout;

private:
    thr::CancelRequested_t& cancel_;
};

/// The trace of the link layer, "IoLinkDebug", written only when the setting "ShowDebug" is on at its first use.
win::DebugServer_t& GetLinkDebugServer();

} // namespace iol
