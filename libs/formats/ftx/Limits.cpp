/*
 * Reads and writes a packet of limits as Count 32-bit values in array order.
 */
#include "ftx/Limits.h"

#include "iol/FrameStream.h"

namespace ftx {

template <std::size_t Count>
void LimitsPacket_t<Count>::ReadFrom(iol::FrameStream_t& stream)
{
    std::array<std::uint32_t, Count> limits{};
    for (std::uint32_t& limit : limits)
        stream >> limit;
    // The values stay in a local array until this check, so limits_ changes only as a whole.
    stream.Check();
    limits_ = limits;
}

template <std::size_t Count>
void LimitsPacket_t<Count>::WriteTo(iol::FrameStream_t& stream) const
{
    for (const std::uint32_t limit : limits_)
        stream << limit;
}

// The members are defined in this source file, so each Count in use needs its own instantiation.
template class LimitsPacket_t<3>;
template class LimitsPacket_t<4>;

} // namespace ftx
