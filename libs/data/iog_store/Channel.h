#pragma once

#include "glo/Exception.h"
#include "glo/win/ResourceString.h"
#include "ioa/Channel.h"
#include "ioa/Phase.h"
#include "iol/Packet.h"

#include <map>
#include <string>
#include <vector>

namespace thr {
template <class Phase>
class PhasedProgress_t;
}

namespace zgb {
class Database_t;
class Path_t;
class Route_t;
class RouteId_t;
} // namespace zgb

namespace iog {

using Progress_t = thr::PhasedProgress_t<ioa::Phase_t>;

/// A waypoint category name (D120), 152.
class D120WptCat_t : public iol::Packet_t {
public:
    static constexpr iol::PacketId_t Id = 152;

    D120WptCat_t() : iol::Packet_t(Id) {}

    const std::wstring& GetName() const { return name_; }
    void SetName(std::wstring name) { name_ = std::move(name); }
    /// Sets the category of the program's category names, unless the name is empty.
    void StoreName(int index) const;

    /// A name longer than 16 characters keeps the first 16.
    void ReadFrom(iol::FrameStream_t& stream) override;
    void WriteTo(iol::FrameStream_t& stream) const override;

private:
    std::wstring name_;
};

/// The GPS data of a unit between it and a store: waypoints with their proximity alarms and categories, and the
/// unit's product list. One transfer a channel, on the thread that owns the link. A cancel sends the unit the abort
/// command and passes on; every list announces exactly what follows, and a list above 32,767 items raises
/// `SendLimitExceeded_t` before any of it is sent.
class Channel_t : public ioa::Channel_t {
public:
    static constexpr std::size_t MaxSendCount = 32767;
    /// Route points may take this long to be acknowledged.
    static constexpr iol::Timeout_t RoutePointTimeout = 15000;

    explicit Channel_t(iol::Link_t& link) : ioa::Channel_t(link) {}

    /// Proximity waypoints, waypoints, then the program's sixteen category names.
    void SendWaypoints(zgb::Database_t& store, Progress_t& progress);
    /// The same from the unit into the store. A waypoint that the store has by name already is dropped; one whose
    /// name the code page refuses is kept under a unique name, which `GetReceivedNames` remembers.
    /// The unit's category names replace the program's, except where the unit's name is empty.
    void ReceiveWaypoints(zgb::Database_t& store, Progress_t& progress);
    /// The routes of the store in store order: under A200 the unit's route 0 first; under A201 with their links.
    /// Raises `glo::OutOfRange_t`, before anything is sent, for more routes than the unit can number.
    void SendRoutes(zgb::Database_t& store, Progress_t& progress);
    /// The unit's routes into the store, each under a name of its own; routes without points are not kept.
    void ReceiveRoutes(zgb::Database_t& store, Progress_t& progress);

    /// The tracks of the store, each point once; a header opens each under A301.
    void SendTracks(zgb::Database_t& store, Progress_t& progress);
    /// The unit's tracks: each piece that the unit marks as new becomes a track of its own, under a name that the
    /// store does not hold yet.
    void ReceiveTracks(zgb::Database_t& store, Progress_t& progress);

    /// Copies the unit's product list into the file; a unit without one completes the progress and returns.
    void ReceiveProductList(const std::wstring& localPath, Progress_t& progress);

    /// How many waypoints the last receive left out because the unit keeps them locked.
    std::size_t GetLockedCount() const { return lockedCount_; }

    /// The names, as the unit sent them, that were stored under another.
    const std::map<std::string, std::wstring>& GetReceivedNames() const { return receivedNames_; }

private:
    struct Pending_t;

    void SendRecordCount(std::size_t count, const win::String_t& limitMessage);
    /// A cancel asks the unit to stop before it passes on.
    template <class Work>
    void AbortingOnCancel(Work&& work)
    {
        try {
            work();
        } catch (const glo::Terminate_t&) {
            AbortTransfer();
            throw;
        }
    }
    void SendProximityWaypoints(zgb::Database_t& store, Progress_t& progress);
    void SendPlainWaypoints(zgb::Database_t& store, Progress_t& progress);
    void SendCategoryNames(Progress_t& progress);
    void ReceiveWaypointList(std::uint16_t protocol, zgb::Database_t& store, Progress_t& progress,
                             std::vector<Pending_t>& pending);
    void ReceiveCategoryNames(Progress_t& progress);
    bool ListsProtocol(std::uint16_t number) const;
    std::uint16_t GetDataType(std::uint16_t protocol, std::size_t position) const;
    /// Raises `ioa::DataTypeNotFound_t` unless the entry after A101 is D120.
    void RequireCategoryType() const;

    struct ReceivedRoute_t;

    void SendRoutesA200(zgb::Database_t& store, Progress_t& progress);
    void SendRoutesA201(zgb::Database_t& store, Progress_t& progress);
    void ReceiveRoutesA200(zgb::Database_t& store, Progress_t& progress);
    void ReceiveRoutesA201(zgb::Database_t& store, Progress_t& progress);
    /// Converts a received route point and puts it into the store and the route.
    template <class Record>
    void AppendReceivedPoint(const Record& record, zgb::Database_t& store, zgb::Route_t& route,
                             const std::string& routeName, bool linkFromPoints);
    void StoreReceivedRoute(zgb::Database_t& store, const std::string& name, zgb::RouteId_t key, zgb::Route_t& route,
                            std::vector<ReceivedRoute_t>& pending);
    static void StorePendingRoutes(zgb::Database_t& store, std::vector<ReceivedRoute_t>& pending);
    void ReceiveTracksWithoutHeaders(zgb::Database_t& store, Progress_t& progress);
    void ReceiveTracksWithHeaders(std::uint16_t protocol, zgb::Database_t& store, Progress_t& progress);

    std::map<std::string, std::wstring> receivedNames_;
    std::size_t lockedCount_ = 0;
};

} // namespace iog
