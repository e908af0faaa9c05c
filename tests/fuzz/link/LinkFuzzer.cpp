/*
 * Turns one fuzz input into one decode call. A table of factories is built on first use, the lead
 * byte indexes it, and the chosen factory makes a fresh packet, so nothing decoded from one input
 * reaches the next. That packet then decodes a frame made from its own id and the remaining bytes.
 * The order of the table gives each lead byte its meaning: inserting or moving an entry changes
 * which packet a stored input reaches, and so does appending one, since the table's size is the
 * divisor.
 */
#include "ftx_link/ActivityPackets.h"
#include "ioa/FileTransfer.h"
#include "ioa/Packets.h"
#include "ioa/ProductData.h"
#include "ioa/ProductInventory.h"
#include "ioa/Protocols.h"
#include "ioa/RegionInfo.h"
#include "ioa/RegionUpload.h"
#include "iog_store/Channel.h"
#include "iog_store/LegacyWaypoints.h"
#include "iog_store/RouteTypes.h"
#include "iog_store/TrackTypes.h"
#include "iog_store/Waypoints.h"
#include "support/Fuzz.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

// The packets that a serial or USB unit sends, as the application layer and the fitness channel read them. The first
// byte picks the packet; the rest is its data. A packet refuses what it cannot read with iol::BadFrame_t; it must
// never reserve beyond the bytes it has, fail an assertion or run for ever.

namespace {

using Maker_t = std::function<std::unique_ptr<iol::Packet_t>()>;

// Packs a packet type and its constructor arguments into a factory that takes none, so that
// packets with and without a kind fit in one table.
template <class Packet, class... Arguments>
Maker_t Make(Arguments... arguments)
{
    // Captures by value because the factory outlives this call; a capture by reference would leave
    // it reading dead parameters.
    return [=] { return std::make_unique<Packet>(arguments...); };
}

const std::vector<Maker_t>& Makers()
{
    static const std::vector<Maker_t> makers{
        Make<ioa::ProductData_t>(),
        Make<ioa::Protocols_t>(),
        Make<ioa::ProductInventory_t>(),
        Make<ioa::ZmapRgnInfo_t>(),
        Make<ioa::ZftpRequest_t>(),
        Make<ioa::ZftpData_t>(),
        Make<ioa::ZftpError_t>(),
        Make<ioa::RgnStatus_t>(),
        Make<ioa::TimeData_t>(),
        Make<ioa::UnitNamePacket_t>(),
        Make<ioa::InitFixData_t>(),
        Make<ioa::DataRqst_t>(),
        Make<ioa::RecordsPacket_t>(),
        Make<ftx::D1000Run_t>(),
        Make<ftx::D1009Run_t>(),
        Make<ftx::D1010Run_t>(),
        Make<ftx::D906Lap_t>(),
        Make<ftx::D1001Lap_t>(),
        Make<ftx::D1011Lap_t>(),
        Make<ftx::D1015Lap_t>(),
        Make<ftx::TrackHeader_t>(),
        Make<ftx::D301Trackpoint_t>(),
        Make<ftx::D303Trackpoint_t>(),
        Make<ftx::D304Trackpoint_t>(),
        Make<ftx::D1018Trackpoints_t>(),
        Make<iog::MapWaypoint_t>(iog::MapWaypoint_t::Kind_t::D108, iog::WaypointId),
        Make<iog::MapWaypoint_t>(iog::MapWaypoint_t::Kind_t::D109, iog::WaypointId),
        Make<iog::MapWaypoint_t>(iog::MapWaypoint_t::Kind_t::D110, iog::WaypointId),
        Make<iog::LegacyWaypoint_t>(iog::LegacyWaypoint_t::Kind_t::D100, iog::WaypointId),
        Make<iog::LegacyWaypoint_t>(iog::LegacyWaypoint_t::Kind_t::D104, iog::WaypointId),
        Make<iog::LegacyWaypoint_t>(iog::LegacyWaypoint_t::Kind_t::D106, iog::WaypointId),
        Make<iog::LegacyWaypoint_t>(iog::LegacyWaypoint_t::Kind_t::D107, iog::WaypointId),
        Make<iog::LegacyWaypoint_t>(iog::LegacyWaypoint_t::Kind_t::D150, iog::WaypointId),
        Make<iog::LegacyWaypoint_t>(iog::LegacyWaypoint_t::Kind_t::D155, iog::WaypointId),
        Make<iog::RouteHeader_t>(iog::RouteHeader_t::Kind_t::D201),
        Make<iog::RouteHeader_t>(iog::RouteHeader_t::Kind_t::D202),
        Make<iog::D210RteLink_t>(),
        Make<iog::TrackPointRecord_t>(iog::TrackPointRecord_t::Kind_t::D302),
        Make<iog::TrackPointRecord_t>(iog::TrackPointRecord_t::Kind_t::D304),
        Make<iog::TrackHeaderRecord_t>(iog::TrackHeaderRecord_t::Kind_t::D310),
        Make<iog::D120WptCat_t>(),
    };
    return makers;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The selector byte must exist before data[0] is read.
    if (size == 0)
        return 0;
    const auto& makers = Makers();
    // With 41 entries, byte 25 and byte 66 both give the D108 waypoint (66 % 41 = 25). One byte
    // reaches every entry only while the table has at most 256.
    const auto packet = makers[data[0] % makers.size()]();
    // A one-byte input is valid and gives an empty payload. Using the packet's own id means the
    // frame's id matches whichever entry was picked.
    support::Refusing([&] { packet->Decode(iol::Frame_t{packet->GetId(), data + 1, size - 1}); });
    return 0;
}
