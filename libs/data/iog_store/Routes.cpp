/*
 * Sends the store's routes to a unit and receives them from one, over protocol 200 or else 201,
 * which adds link records between points. Sending announces a total, then sends each route as a
 * header and its points; the total and the loop both rest on SentPoints, so that they agree.
 * Receiving collects points behind a header until the next header or the end of the count.
 * Waypoints are stored as they arrive, and the route takes the key they get. Routes whose names do
 * not convert strictly wait in a pending list and are stored last.
 */
#include "iog_store/Channel.h"

#include "glo/Assert.h"
#include "glo/Encoding.h"
#include "glo/Exception.h"
#include "glo/Optional.h"
#include "glo/win/CodePage.h"
#include "iog/Exception.h"
#include "iog/Strings.h"
#include "iog_store/RouteTypes.h"
#include "iog_store/Waypoints.h"
#include "thr/PhasedProgress.h"
#include "zgb/Database.h"
#include "zgb/Errors.h"

#include <algorithm>
#include <array>

namespace iog {

namespace {

// Serves both as the command that asks for routes and as the number in the packet that ends the
// transfer.
constexpr std::uint16_t TransferRoutes = 4;
constexpr int RouteKind = 1;
constexpr std::size_t MaxRouteNumber = 255;

/// Whether a point goes to a unit: every point to one that lists A904, else waypoints and named nodes only.
bool IsSent(const zgb::RoutePointIntf_t& point, bool allNodes)
{
    return allNodes || !point.IsRouteNode() || !point.GetNodeName().empty();
}

/// The route's points in walk order that go to the unit: counting a route's points is the size of this list.
std::vector<const zgb::RoutePointIntf_t*> SentPoints(const zgb::Route_t& route, bool allNodes)
{
    // The list holds pointers into the route and not copies, so the route must outlive it and stay
    // unchanged while it is in use.
    std::vector<const zgb::RoutePointIntf_t*> points;
    for (auto point = route.begin(); point != route.end(); ++point) {
        if (IsSent(*point, allNodes))
            points.push_back(&*point);
    }
    return points;
}

// Path_t is built from two waypoints, so the positions are put into two that are otherwise
// default.
zgb::Path_t LinkBetween(const geo::Position_t& from, const geo::Position_t& to)
{
    zgb::Waypoint_t start;
    start.position = from;
    zgb::Waypoint_t end;
    end.position = to;
    return zgb::Path_t{start, end};
}

} // namespace

// A received route held in memory. A200 gathers all its routes this way, and both protocols use it
// for routes whose names have to wait.
struct Channel_t::ReceivedRoute_t {
    std::string name;
    zgb::RouteId_t key;
    zgb::Route_t route;
    bool isRouteZero = false;
    /// Where its header came among the headers of the receive.
    std::size_t arrival = 0;
};

void Channel_t::SendRoutes(zgb::Database_t& store, Progress_t& progress)
{
    RequireCommandProtocol();
    // A200 is taken when the unit lists both protocols. With neither, nothing is sent and nothing
    // is raised.
    if (ListsProtocol(200))
        SendRoutesA200(store, progress);
    else if (ListsProtocol(201))
        SendRoutesA201(store, progress);
}

namespace {

/// The point's record: a node as computed, a waypoint as the store has it; without A904 the map references of
/// route points stay at home.
void FillPoint(WaypointInterface_t& record, const zgb::RoutePointIntf_t& point, zgb::Database_t& store, bool allNodes)
{
    if (point.IsRouteNode()) {
        // Taken as a copy, so that the code filled in below does not reach the stored route.
        zgb::RouteNode_t node = const_cast<zgb::RoutePointIntf_t&>(point).AsRouteNode();
        if (!allNodes)
            node.code = zgb::Path_t::FilledCode();
        record.FromRouteNode(node);
        return;
    }
    const auto& key = const_cast<zgb::RoutePointIntf_t&>(point).AsRouteWaypoint().key;
    // A route waypoint is found through its key. A key without a waypoint ends the send; skipping
    // the point would leave fewer records than the announced total.
    const auto stored = store.FindWaypoint(key);
    if (stored == store.GetWaypoints().end())
        throw zgb::KeyNotFound_t{key.Describe()};
    zgb::Waypoint_t copy = stored->second;
    copy.subclassTail.assign(8, 0xFF);
    record.FromDatabaseWaypoint(stored->first, copy);
}

} // namespace

void Channel_t::SendRoutesA200(zgb::Database_t& store, Progress_t& progress)
{
    if (store.GetRoutes().empty())
        return;
    const auto header = CreateRouteHeaderType(GetDataType(200, 0));
    // One header and one point record are filled again for each route and point, so each has to be
    // sent before the next fill.
    const auto record = CreateWaypointType(200, GetDataType(200, 1), ListsProtocol(904));
    const bool allNodes = ListsProtocol(904);
    const bool numbered = GetDataType(200, 0) != 202;

    // Only the first entry of the route list counts here. Its route goes out as number 0, and once
    // more under a number of its own if alsoSaved is set.
    const zgb::RouteListEntry_t* routeZero = store.IsRouteListEmpty() ? nullptr : &store.GetRouteList().front();
    std::size_t total = 0;
    std::size_t numberedRoutes = 0;
    for (const auto& [key, route] : store.GetRoutes()) {
        const bool passedOver = routeZero && key == routeZero->route && !routeZero->alsoSaved;
        // Counts one for each header and point. Three routes of two points each give 3 * (1 + 2) =
        // 9, and 12 if route zero goes out twice. A route passed over in the numbered loop still
        // counts, since it is sent as number 0; it just takes no number from 1 to 255.
        total += 1 + SentPoints(route, allNodes).size();
        numberedRoutes += passedOver ? 0 : 1;
    }
    if (routeZero && routeZero->alsoSaved)
        total += 1 + SentPoints(store.FindRoute(routeZero->route)->second, allNodes).size();
    // Refused before the first packet rather than leaving out the routes past number 255: those would be counted
    // in the announced total and never sent, and the send would report success with routes missing on the unit.
    if (numbered && numberedRoutes > MaxRouteNumber)
        throw glo::OutOfRange_t{L"A unit numbers its routes up to 255."};

    AbortingOnCancel([&] {
        progress.SetPhase(ioa::Phase_t::Routes, static_cast<std::uint32_t>(total));
        SendRecordCount(total, strings::RouteLimit);
        // Advances once for each packet it sends, the header's step coming last, so the progress
        // ends at the announced total.
        const auto sendRoute = [&](const zgb::RouteId_t& key, const zgb::Route_t& route, std::uint32_t number) {
            header->FromDatabase(key, number);
            link_.SendPacket(*header);
            for (const auto* point : SentPoints(route, allNodes)) {
                FillPoint(*record, *point, store, allNodes);
                link_.SendPacket(record->GetPacket(), RoutePointTimeout);
                progress.Advance(1);
            }
            progress.Advance(1);
        };
        if (routeZero) {
            const auto found = store.FindRoute(routeZero->route);
            glo::Assert(found != store.GetRoutes().end());
            sendRoute(found->first, found->second, 0);
        }
        std::uint32_t number = 1;
        for (const auto& [key, route] : store.GetRoutes()) {
            // Already sent as number 0 and not saved under another number; sending it here would
            // exceed the announced total.
            if (routeZero && key == routeZero->route && !routeZero->alsoSaved)
                continue;
            sendRoute(key, route, number++);
        }
        link_.SendPacket(ioa::TransferCompletePacket_t{TransferRoutes}, RoutePointTimeout);
    });
}

void Channel_t::SendRoutesA201(zgb::Database_t& store, Progress_t& progress)
{
    if (store.GetRoutes().empty())
        return;
    const auto header = CreateRouteHeaderType(GetDataType(201, 0));
    const auto record = CreateWaypointType(201, GetDataType(201, 1), ListsProtocol(904));
    const auto linkRecord = CreateRouteLinkType(GetDataType(201, 2));
    const bool allNodes = ListsProtocol(904);
    std::size_t total = 0;
    for (const auto& [key, route] : store.GetRoutes()) {
        const auto points = SentPoints(route, allNodes).size();
        // A route of n points has n - 1 links between them: 4 points give 1 + 7 = 8 records. A
        // route without points is its header alone and needs a case of its own, because 2 * 0 - 1
        // would wrap round in the unsigned type.
        total += 1 + (points == 0 ? 0 : 2 * points - 1);
    }
    // Refused before the first packet, as for A200, so that the unit is not left with part of the list.
    if (GetDataType(201, 0) != 202 && store.GetRoutes().size() > MaxRouteNumber + 1)
        throw glo::OutOfRange_t{L"A unit numbers its routes up to 255."};

    AbortingOnCancel([&] {
        progress.SetPhase(ioa::Phase_t::Routes, static_cast<std::uint32_t>(total));
        SendRecordCount(total, strings::RouteLimit);
        std::uint32_t number = 0;
        for (const auto& [key, route] : store.GetRoutes()) {
            header->FromDatabase(key, number++);
            link_.SendPacket(*header);
            const auto points = SentPoints(route, allNodes);
            for (std::size_t index = 0; index < points.size(); ++index) {
                FillPoint(*record, *points[index], store, allNodes);
                link_.SendPacket(record->GetPacket(), RoutePointTimeout);
                progress.Advance(1);
                // Links stand between points, so none follows the last one; the total above counts
                // on that.
                if (index + 1 == points.size())
                    break;
                // The link leads away from the point just sent. A route node sent under A904 gives
                // its own link, and any other point gets a default one.
                linkRecord->FromDatabase(allNodes && points[index]->IsRouteNode() ? points[index]->GetLink()
                                                                                  : zgb::Path_t{});
                link_.SendPacket(*linkRecord, RoutePointTimeout);
                progress.Advance(1);
            }
            progress.Advance(1);
        }
        link_.SendPacket(ioa::TransferCompletePacket_t{TransferRoutes}, RoutePointTimeout);
    });
}

void Channel_t::ReceiveRoutes(zgb::Database_t& store, Progress_t& progress)
{
    RequireCommandProtocol();
    // Reset so that the count covers this receive alone; ReceiveRoutesA200 adds the locked points
    // to it.
    lockedCount_ = 0;
    if (ListsProtocol(200))
        ReceiveRoutesA200(store, progress);
    else if (ListsProtocol(201))
        ReceiveRoutesA201(store, progress);
}

// Adds the point held in the record to the route, storing a waypoint first so that the route can
// refer to its key. linkFromPoints asks for a path computed from the former point to this one;
// without it, and for a route's first point, the path is a default one. A failure over the unit's
// data is raised again as one about the route, under the route's name.
template <class Record>
void Channel_t::AppendReceivedPoint(const Record& record, zgb::Database_t& store, zgb::Route_t& route,
                                    const std::string& routeName, bool linkFromPoints)
{
    const zgb::DatabaseWaypointPosition_t positions{store};
    // Guards GetLastPoint, which is asked only when the route already has a point.
    const bool hasPoints = !route.GetSegments().empty();
    try {
        if (record.IsRouteNodeRecord()) {
            zgb::RouteNode_t node;
            record.ToRouteNode(node);
            const zgb::Path_t path = hasPoints && linkFromPoints
                                         ? LinkBetween(route.GetLastPoint().GetPosition(positions), node.position)
                                         : zgb::Path_t{};
            route.AppendPoint(node, path);
            return;
        }
        std::string name;
        zgb::WaypointId_t key;
        zgb::Waypoint_t waypoint;
        record.ToDatabaseWaypoint(name, key, waypoint);
        bool lenient = false;
        // The strict conversion raises for a name that it cannot convert. Such a name is looked up
        // under its raw bytes, so a waypoint that occurs again gets the name it was stored under
        // the first time. Only one not yet known is converted leniently and remembered.
        try {
            key.GetName() = glo::ToWideStrict(name, win::GetUserAnsiCodePage());
        } catch (const glo::Exception_t&) {
            if (const auto known = receivedNames_.find(name); known != receivedNames_.end()) {
                key.GetName() = known->second;
            } else {
                key.GetName() = glo::ToWide(name, win::GetUserAnsiCodePage());
                lenient = true;
            }
        }
        // The store may have renamed it: the route takes the name under which the waypoint now lies.
        key = StoreReceivedWaypoint(store, key, waypoint, record.MergesByName());
        // Entered after the waypoint is stored, so that the map holds its final name, a rename
        // included.
        if (lenient)
            receivedNames_[name] = key.GetName().GetText();
        const zgb::Path_t path = hasPoints && linkFromPoints
                                     ? LinkBetween(route.GetLastPoint().GetPosition(positions), waypoint.position)
                                     : zgb::Path_t{};
        route.AppendWaypoint(zgb::RouteWaypoint_t{key, zgb::Path_t{}}, path);
    } catch (const InvalidUserData_t& failure) {
        throw InvalidUserData_t{RouteKind, routeName, failure.GetMessage()};
    }
}

void Channel_t::StoreReceivedRoute(zgb::Database_t& store, const std::string& name, zgb::RouteId_t key,
                                   zgb::Route_t& route, std::vector<ReceivedRoute_t>& pending)
{
    // A header with no point behind it leaves no segments, and such a route is dropped.
    if (route.GetSegments().empty())
        return;
    try {
        key = zgb::RouteId_t{zgb::KeyName_t{glo::ToWideStrict(name, win::GetUserAnsiCodePage())}, false};
    } catch (const glo::Exception_t&) {
        // Held back until the other routes are stored, so those get their names first;
        // StorePendingRoutes then converts this name leniently.
        pending.push_back({name, key, route, false});
        return;
    }
    // If the name is taken, the received route gets a key of its own and the stored route keeps
    // its name.
    if (store.FindRoute(key) != store.GetRoutes().end())
        store.MakeUniqueRouteId(key);
    store.InsertRoute(key, route);
}

// Stores each route as soon as the next header, or the end of the count, shows that it is
// complete. Routes finished before a failure are therefore already in the store.
void Channel_t::ReceiveRoutesA201(zgb::Database_t& store, Progress_t& progress)
{
    const auto header = CreateRouteHeaderType(GetDataType(201, 0));
    const auto record = CreateWaypointType(201, GetDataType(201, 1), ListsProtocol(904));
    const auto linkRecord = CreateRouteLinkType(GetDataType(201, 2));
    std::vector<ReceivedRoute_t> pending;
    AbortingOnCancel([&] {
        SendCommand(TransferRoutes);
        const std::uint16_t count = ReceiveRecordCount();
        progress.SetPhase(ioa::Phase_t::Routes, count);
        // An empty transfer ends with the completion packet too, so it is read before leaving.
        if (count == 0) {
            ReceiveTransferComplete(TransferRoutes);
            return;
        }
        // The first record has to be a header, since a point needs a route to go to. It is one of
        // the announced records, so the loop below starts at 1.
        link_.GetPacket(*header);
        std::string name;
        zgb::RouteId_t key;
        bool zero = false;
        header->ToDatabase(name, key, zero);
        zgb::Route_t route;
        // The last record seen decides what is accepted next: after a header, another header or a
        // point; after a point, a header or a link; after a link, only a point, so a route cannot
        // end on a link.
        enum class After_t { Header, Point, Link } after = After_t::Header;
        for (std::uint16_t index = 1; index < count; ++index) {
            progress.Advance(1);
            std::vector<iol::Packet_t*> accepted{header.get()};
            if (after != After_t::Link)
                accepted.push_back(after == After_t::Header ? &record->GetPacket()
                                                            : static_cast<iol::Packet_t*>(linkRecord.get()));
            else
                accepted = {&record->GetPacket()};
            iol::Packet_t* got = accepted[link_.GetPacket(accepted, link_.defaultTimeout)];
            if (got == header.get()) {
                // The finished route is stored while name and key are still its own; the new
                // header overwrites both two lines further on.
                StoreReceivedRoute(store, name, key, route, pending);
                route.Clear();
                header->ToDatabase(name, key, zero);
                after = After_t::Header;
            } else if (got == linkRecord.get()) {
                // The link kept is always the one built from the two points, so the record's fields are not
                // converted: a class that the store has no row for would otherwise end the receive of every
                // route for data that is dropped anyway.
                after = After_t::Link;
            } else {
                // The last argument is false only for a route's first point, because a further
                // point is accepted only behind a link.
                AppendReceivedPoint(*record, store, route, name, after == After_t::Link);
                after = After_t::Point;
            }
        }
        // No header follows the last route, so the loop has not stored it.
        StoreReceivedRoute(store, name, key, route, pending);
        ReceiveTransferComplete(TransferRoutes);
    });
    StorePendingRoutes(store, pending);
}

// Keeps the routes in memory until the transfer is complete, because a later header may still
// become route 0. The waypoints do not wait: they are stored as each point is appended.
void Channel_t::ReceiveRoutesA200(zgb::Database_t& store, Progress_t& progress)
{
    const auto header = CreateRouteHeaderType(GetDataType(200, 0));
    const auto record = CreateWaypointType(200, GetDataType(200, 1), ListsProtocol(904));
    std::vector<ReceivedRoute_t> received;
    std::vector<ReceivedRoute_t> pending;
    // The unit's route 0 is the last header that says so: one that came before it is kept as a route of its own.
    glo::Optional_t<std::size_t> zeroArrival;
    AbortingOnCancel([&] {
        SendCommand(TransferRoutes);
        const std::uint16_t count = ReceiveRecordCount();
        progress.SetPhase(ioa::Phase_t::Routes, count);
        if (count > 0) {
            link_.GetPacket(*header);
            ReceivedRoute_t current;
            header->ToDatabase(current.name, current.key, current.isRouteZero);
            if (current.isRouteZero)
                zeroArrival = current.arrival;
            progress.Advance(1);
            for (std::uint16_t index = 1; index < count; ++index) {
                std::array<iol::Packet_t*, 2> accepted{header.get(), &record->GetPacket()};
                std::size_t got = 0;
                try {
                    got = link_.GetPacket(accepted, link_.defaultTimeout);
                } catch (const WaypointLocked_t&) {
                    // Raised while the record was being read, so there is no point to append. It
                    // still counts as one of the announced records, which is why the loop goes on
                    // to the next index.
                    ++lockedCount_;
                    progress.Advance(1);
                    continue;
                }
                // 0 is the header's place in accepted.
                if (got == 0) {
                    received.push_back(std::move(current));
                    current = ReceivedRoute_t();
                    // The finished route has just been added, so the size is the new route's
                    // place: the second header gets 1, after the first kept its initial 0.
                    current.arrival = received.size();
                    header->ToDatabase(current.name, current.key, current.isRouteZero);
                    if (current.isRouteZero)
                        zeroArrival = current.arrival;
                } else {
                    try {
                        AppendReceivedPoint(*record, store, current.route, current.name, true);
                    } catch (const WaypointLocked_t&) {
                        // A locked point is left out of the route, and counted.
                        ++lockedCount_;
                    }
                }
                progress.Advance(1);
            }
            // Adds the last route, which no further header has closed.
            received.push_back(std::move(current));
        }
        ReceiveTransferComplete(TransferRoutes);
    });
    // Being stable, the sort leaves routes of one name in order of arrival, which settles which of
    // them gets the name first. Places change here, so route 0 is found by its arrival number from
    // now on.
    std::stable_sort(received.begin(), received.end(),
                     [](const ReceivedRoute_t& a, const ReceivedRoute_t& b) { return a.name < b.name; });

    const auto isZero = [&](const ReceivedRoute_t& route) { return zeroArrival && route.arrival == *zeroArrival; };
    const auto zero = std::ranges::find_if(received, isZero);
    if (zero != received.end()) {
        bool alsoNumbered = false;
        // Route 0 may come a second time under a number, as SendRoutesA200 does for alsoSaved. The
        // twin is known by an equal name and route and by not being a route 0 itself; it is
        // dropped and remembered in alsoNumbered. The search compares with zero's route, so it
        // must come before that is moved out.
        const auto twin = std::ranges::find_if(received, [&](const ReceivedRoute_t& route) {
            return &route != &*zero && !route.isRouteZero && route.name == zero->name && route.route == zero->route;
        });
        ReceivedRoute_t routeZero = std::move(*zero);
        if (twin != received.end()) {
            alsoNumbered = true;
            received.erase(twin);
        }
        // Erasing the twin may have invalidated the iterator zero, so the element is searched for
        // again. The move above left its arrival number intact.
        received.erase(std::ranges::find_if(received, isZero));
        if (!routeZero.route.GetSegments().empty()) {
            zgb::RouteId_t key = routeZero.key;
            // An automatic key, from a header without a name, is kept as it is. A name is
            // converted leniently at once, so route 0 does not pass through the pending list.
            if (!key.IsAutomatic())
                key = zgb::RouteId_t{zgb::KeyName_t{glo::ToWide(routeZero.name, win::GetUserAnsiCodePage())}, false};
            // A route 0 whose name the store holds already takes a name of its own rather than end the receive.
            if (store.FindRoute(key) != store.GetRoutes().end())
                store.MakeUniqueRouteId(key);
            store.InsertRoute(key, routeZero.route);
            // Takes the key after any rename, so that the entry refers to the route as it was
            // stored.
            store.InsertRouteListEntry(zgb::RouteListEntry_t{key, alsoNumbered});
        }
    }
    for (auto& route : received) {
        // StoreReceivedRoute builds a key from the name, so a route without one is stored here
        // under its automatic key. Those without points are dropped either way.
        if (route.key.IsAutomatic()) {
            if (!route.route.GetSegments().empty()) {
                zgb::RouteId_t key = route.key;
                store.InsertRoute(key, route.route);
            }
            continue;
        }
        StoreReceivedRoute(store, route.name, route.key, route.route, pending);
    }
    StorePendingRoutes(store, pending);
}

// Gives the held-back routes their names by the lenient conversion. Two of them may turn into the
// same text, so the store is asked before each insert and also finds those added a moment ago.
// None is without points, as StoreReceivedRoute drops such routes before it adds to the list.
void Channel_t::StorePendingRoutes(zgb::Database_t& store, std::vector<ReceivedRoute_t>& pending)
{
    for (auto& item : pending) {
        zgb::RouteId_t key{zgb::KeyName_t{glo::ToWide(item.name, win::GetUserAnsiCodePage())}, false};
        if (store.FindRoute(key) != store.GetRoutes().end())
            store.MakeUniqueRouteId(key);
        store.InsertRoute(key, item.route);
    }
}

} // namespace iog
