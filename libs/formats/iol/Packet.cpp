/*
 * Converts packets to and from frames through a FrameStream_t. The base ReadFrom and WriteTo do
 * nothing, which suits a packet with only an id.
 */
#include "iol/Packet.h"

#include "glo/Assert.h"
#include "iol/FrameStream.h"

namespace iol {

void Packet_t::Decode(const Frame_t& frame)
{
    glo::Assert(frame.GetId() == id_);
    FrameStream_t stream{frame};
    ReadFrom(stream);
}

Frame_t Packet_t::Encode() const
{
    FrameStream_t stream;
    WriteTo(stream);
    glo::Assert(static_cast<bool>(stream));
    return Frame_t{id_, stream};
}

void Packet_t::ReadFrom(FrameStream_t&) {}

void Packet_t::WriteTo(FrameStream_t&) const {}

} // namespace iol
