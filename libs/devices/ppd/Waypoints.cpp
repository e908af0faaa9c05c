#include "ppd/Waypoints.h"

#include "iog_store/Waypoints.h"
#include "iol/FrameStream.h"
#include "zgb/Keys.h"
#include "zgb/Waypoint.h"

#include <algorithm>

namespace ppd {

namespace {

/// The packet id under which waypoints travel in the waypoint protocol.
constexpr iol::PacketId_t WaypointPacketId = 35;

iog::MapWaypoint_t MakePacket(bool d110)
{
    return iog::MapWaypoint_t{d110 ? iog::MapWaypoint_t::Kind_t::D110 : iog::MapWaypoint_t::Kind_t::D109,
                              WaypointPacketId};
}

glo::Bytes_t Encode(const iog::MapWaypoint_t& packet)
{
    iol::FrameStream_t stream;
    packet.WriteTo(stream);
    return stream.GetBytes();
}

/// Shortens the texts, the last first, until the record fits the block.
void ShortenToFit(iog::MapWaypoint_t& packet, std::size_t size)
{
    const auto fits = [&] { return Encode(packet).size() <= size; };
    for (std::wstring* text : {&packet.crossRoad, &packet.address, &packet.city, &packet.facility, &packet.comment})
        while (!text->empty() && !fits())
            text->pop_back();
    while (!packet.identifier.empty() && !fits())
        packet.identifier.pop_back();
}

} // namespace

template <std::size_t Size_, bool D110_>
void NalveWaypointBlock_t<Size_, D110_>::FromStore(const zgb::WaypointId_t& key, const zgb::Waypoint_t& waypoint)
{
    iog::MapWaypoint_t packet = MakePacket(D110_);
    packet.FromDatabaseWaypoint(key, waypoint);
    glo::Bytes_t encoded = Encode(packet);
    // The texts at their limits fit the block only at one byte a character; in a code page of several bytes a
    // character they are shortened, the last first, rather than the record cut off inside a text.
    if (encoded.size() > Size) {
        ShortenToFit(packet, Size);
        encoded = Encode(packet);
    }
    std::copy_n(encoded.begin(), std::min(encoded.size(), Size), block_.begin());
}

template <std::size_t Size_, bool D110_>
void NalveWaypointBlock_t<Size_, D110_>::ToStore(std::string& name, zgb::WaypointId_t& key,
                                                 zgb::Waypoint_t& waypoint) const
{
    iog::MapWaypoint_t packet = MakePacket(D110_);
    iol::FrameStream_t stream{iol::Frame_t{WaypointPacketId, block_}};
    // The record checks its attribute byte as it does on every link: a D109 block takes any value of the 0x7_
    // family, a D110 block only 0x80. A D109 block from 0x80 up carries another form's record, so it is refused
    // rather than read with the D109 layout.
    packet.ReadFrom(stream);
    packet.ToDatabaseWaypoint(name, key, waypoint);
}

template class NalveWaypointBlock_t<312, false>;
template class NalveWaypointBlock_t<324, true>;

} // namespace ppd
