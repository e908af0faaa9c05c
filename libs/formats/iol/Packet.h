#pragma once

#include "iol/Frame.h"

namespace iol {

/// Base of every typed packet, and itself the packet that has an id and no data.
/// A derived packet overrides ReadFrom and WriteTo.
class Packet_t {
public:
    explicit Packet_t(PacketId_t id) : id_(id) {}
    Packet_t(const Packet_t&) = default;
    Packet_t& operator=(const Packet_t&) = default;
    virtual ~Packet_t() = default;

    PacketId_t GetId() const { return id_; }

    /// Fills the packet from a frame, which must have its id. Bytes after the last field are ignored.
    /// Throws BadFrame_t, and leaves the packet as it was, when the bytes are too few or make no sense.
    void Decode(const Frame_t& frame);
    Frame_t Encode() const;

    /// Reads the fields and calls FrameStream_t::Check before it keeps any of them.
    /// Public, like WriteTo, because some packets travel inside others.
    virtual void ReadFrom(FrameStream_t& stream);
    virtual void WriteTo(FrameStream_t& stream) const;

private:
    PacketId_t id_;
};

} // namespace iol
