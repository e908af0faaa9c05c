#pragma once

// The steps in which a Pocket PC handheld's navigation application and the GPS data store exchange waypoints with
// their category names, tracks and the map set of a storage location. Both ways of transferring use them: the
// device's own dialog and a caller's worker. Every step asks the cancel object first; a cancel marks the device's
// write stream abandoned and raises glo::Terminate_t.
//
// The handheld may refuse a waypoint, a track or its points, or lose a chunk of points it sends: the exchange then
// goes on with the rest and remembers it, so that the transfer ends as incomplete rather than as done.

#include "ioa/Phase.h"
#include "thr/PhasedProgress.h"
#include "zdx/Device.h"

#include <string>

namespace ppd {
class Device_t;
class NalveStorageLocation_t;
} // namespace ppd
namespace thr {
class CancelRequested_t;
}
namespace tui {
class MessageBoxIntf_t;
}
namespace zgb {
class Database_t;
}

namespace zdx {

/// Track points go in chunks of at most this many.
inline constexpr std::uint32_t PpdTrackChunk = 500;
/// The handle of a track that the handheld did not make.
inline constexpr std::uint32_t PpdNoTrack = 255;

class PpdExchange_t {
public:
    PpdExchange_t(ppd::Device_t& device, thr::PhasedProgress_t<ioa::Phase_t>& progress,
                  const thr::CancelRequested_t& cancel)
        : device_(device), progress_(progress), cancel_(cancel)
    {
    }

    /// The waypoints of classes 0 and 14, then the 16 category names. A refused waypoint ends the waypoints.
    void SendWaypoints(zgb::Database_t& store);
    /// Each track and its points; a track without points sends one empty chunk.
    void SendTracks(zgb::Database_t& store);
    /// Reads the location's map set into the store's maps.
    void ReceiveMapSet(zgb::Database_t& store, const ppd::NalveStorageLocation_t& location);
    /// Waypoints not yet in the store, then the category names that the handheld has. Without `keepProximity` the
    /// proximity distances are dropped.
    void ReceiveWaypoints(zgb::Database_t& store, bool keepProximity);
    /// A track of several segments becomes one store track for each: "Run", "Run 001", ...
    void ReceiveTracks(zgb::Database_t& store);

    /// Raises glo::Terminate_t after a cancel, the write stream abandoned first.
    void CheckCancel();
    /// Whether something the handheld refused or lost was left out. The transfers tell it as a failure: a send or
    /// receive that silently dropped items must not end as a success.
    bool IsIncomplete() const { return incomplete_; }

private:
    ppd::Device_t& device_;
    thr::PhasedProgress_t<ioa::Phase_t>& progress_;
    const thr::CancelRequested_t& cancel_;
    bool incomplete_ = false;
};

/// Tells of a receive that brought none of the kinds chosen, with a warning, and raises glo::ExitThread_t.
/// Nothing when the store holds anything.
void CheckSomethingReceived(const zgb::Database_t& store, const ItemKinds_t& kinds, tui::MessageBoxIntf_t& messageBox);

/// Text 8216 for a transfer that left something out, naming the handheld.
std::wstring DescribeIncompletePpdTransfer(const std::wstring& description);

} // namespace zdx
