/*
 * Waits for the packets that a caller asks for, on top of the ReceiveFrame of the concrete link.
 * Both forms of GetPacket take frames one by one, drop those with other ids and let the matching
 * packet decode its frame. The first form also traces its steps to the log of the link layer.
 */
#include "iol/Link.h"

#include "glo/Assert.h"
#include "glo/Exception.h"
#include "glo/win/DebugServer.h"
#include "glo/win/Registry.h"
#include "glo/win/StopWatch.h"

#include <algorithm>

namespace iol {

namespace {

// The comparison is strict: with a time-out of 30, an elapsed 30 still allows another receive and
// 31 does not.
bool HasTimedOut(const win::StopWatch_t& watch, Timeout_t timeout)
{
    return timeout != NoTimeout && watch.GetElapsed() > timeout;
}

} // namespace

void Link_t::GetPacket(Packet_t& packet, Timeout_t timeout)
{
    auto& log = GetLinkDebugServer();
    const win::StopWatch_t watch;
    if (log.IsEnabled())
        log << "\niol::Link_t: Entering Get Packet looking for packet id: " << packet.GetId()
            << ": Timeout = " << timeout << '\n';
    for (;;) {
        if (log.IsEnabled())
            log << "iol::Link_t: Start receive frame loop at time: " << watch.GetElapsed() << '\n';
        if (HasTimedOut(watch, timeout)) {
            if (log.IsEnabled())
                log << "iol::Link_t: Timed out trying to get packet " << watch.GetElapsed() << '\n';
            throw glo::Timeout_t{L"No packet with id " + std::to_wstring(packet.GetId()) + L" came within " +
                                 std::to_wstring(timeout) + L" ms"};
        }
        if (log.IsEnabled())
            log << "iol::Link_t: Start GetFrame with timeout at time " << watch.GetElapsed();
        const Frame_t frame = ReceiveFrame(timeout);
        if (log.IsEnabled())
            log << "iol::Link_t: End GetFrame with timeout at time " << watch.GetElapsed()
                << " found Frame id: " << frame.GetId() << '\n';
        if (frame.GetId() == packet.GetId()) {
            if (log.IsEnabled())
                log << "iol::Link_t: Found the frame we were looking for start accept frame\n";
            // The frame is already taken from the link here. If its bytes do not suit the packet,
            // BadFrame_t ends the wait and no further frame is tried.
            packet.Decode(frame);
            if (log.IsEnabled())
                log << "iol::Link_t: End accept frame\n";
            return;
        }
        if (log.IsEnabled())
            log << "iol::Link_t: Wrong frame repeat loop\n";
    }
}

std::size_t Link_t::GetPacket(std::span<Packet_t* const> packets, Timeout_t timeout)
{
    glo::Assert(!packets.empty());
    // The search below and the list of ids in the error message dereference the entries unchecked.
    glo::Assert(std::ranges::none_of(packets, [](const Packet_t* packet) { return packet == nullptr; }));
    const win::StopWatch_t watch;
    while (!HasTimedOut(watch, timeout)) {
        const Frame_t frame = ReceiveFrame(timeout);
        for (std::size_t index = 0; index < packets.size(); ++index) {
            if (packets[index]->GetId() == frame.GetId()) {
                packets[index]->Decode(frame);
                return index;
            }
        }
    }
    // The message names each id in list order, repeats included: two packets of id 7 and a limit
    // of 30 give "No packet with id 7, 7 came within 30 ms".
    std::wstring ids;
    for (const Packet_t* packet : packets)
        ids += (ids.empty() ? L"" : L", ") + std::to_wstring(packet->GetId());
    throw glo::Timeout_t{L"No packet with id " + ids + L" came within " + std::to_wstring(timeout) + L" ms"};
}

win::DebugServer_t& GetLinkDebugServer()
{
    static win::DebugServer_t log{L"IoLinkDebug.txt", win::Registry_t::Get().IsDebugShown()};
    return log;
}

} // namespace iol
