/*
 * Looks up protocol entries, with the data types they need, and maps the matches to capability
 * numbers. The Supports functions decide whether a kind of user data can move, both for outside
 * callers and for CapabilitiesFinder_t, which adds the numbers. The free FindCapabilities empties
 * the set and runs a list of such finders over it; since this finder only inserts, a number found
 * twice does no harm.
 */
#include "zdx/Capabilities.h"

#include "zdx/Device.h"

namespace zdx {

namespace {

using DataTypes_t = ioa::Protocols_t::DataTypes_t;

const DataTypes_t& WaypointTypes()
{
    static const DataTypes_t types{100, 101, 102, 103, 104, 105, 106, 107, 108,
                                   109, 110, 150, 151, 152, 154, 155, 400, 403};
    return types;
}

const DataTypes_t RouteHeaderTypes{200, 201, 202};
const DataTypes_t RouteLinkTypes{210};
const DataTypes_t TrackPointTypes{300, 301, 302, 303, 304};
const DataTypes_t TrackHeaderTypes{310, 311, 312};

// Each element of `types` is a list of accepted numbers for one data type of the protocol, so
// {{901, 902}} asks for one type that may be either. Left empty, it asks for the protocol alone.
bool Has(const ioa::Protocols_t& protocols, char tag, std::uint16_t number,
         std::initializer_list<DataTypes_t> types = {})
{
    return protocols.SupportsProtocol({tag, number}, types);
}

} // namespace

bool SupportsMapTransfer(const ioa::Protocols_t& protocols)
{
    return Has(protocols, 'A', 900);
}

bool SupportsWaypointTransfer(const ioa::Protocols_t& protocols)
{
    return Has(protocols, 'A', 100, {WaypointTypes()});
}

bool SupportsProximityWaypointTransfer(const ioa::Protocols_t& protocols)
{
    return Has(protocols, 'A', 400, {WaypointTypes()});
}

bool SupportsRouteTransfer(const ioa::Protocols_t& protocols)
{
    // Either protocol is enough. 201 needs a link type on top of the header and waypoint types
    // that 200 needs.
    return Has(protocols, 'A', 200, {RouteHeaderTypes, WaypointTypes()}) ||
           Has(protocols, 'A', 201, {RouteHeaderTypes, WaypointTypes(), RouteLinkTypes});
}

bool SupportsTrackTransfer(const ioa::Protocols_t& protocols)
{
    return Has(protocols, 'A', 300, {TrackPointTypes}) ||
           Has(protocols, 'A', 301, {TrackHeaderTypes, TrackPointTypes}) ||
           Has(protocols, 'A', 302, {TrackHeaderTypes, TrackPointTypes});
}

void CapabilitiesFinder_t::FindCapabilities(std::set<int>& capabilities, const ioa::Protocols_t& protocols) const
{
    const auto add = [&](std::initializer_list<int> numbers) { capabilities.insert(numbers); };
    if (SupportsMapTransfer(protocols)) {
        add({CapSendMaps, CapReceiveMaps, CapMapSupport});
        // Asked only inside the map branch, so 916 without 900 adds nothing.
        if (Has(protocols, 'A', 916))
            add({CapSendMapsFormat2});
    }
    if (SupportsWaypointTransfer(protocols) || SupportsProximityWaypointTransfer(protocols))
        add({CapSendWaypoints, CapReceiveWaypoints});
    if (SupportsRouteTransfer(protocols))
        add({CapSendRoutes, CapReceiveRoutes});
    if (SupportsTrackTransfer(protocols))
        add({CapSendTracks, CapReceiveTracks});
    if (Has(protocols, 'A', 903))
        add({CapUnitId});
    if (Has(protocols, 'A', 905, {{900}}))
        add({10});
    if (Has(protocols, 'A', 913, {{913}}))
        add({21, 22});
    if (Has(protocols, 'A', 600))
        add({CapDateTime});
    if (Has(protocols, 'A', 601))
        add({CapSetDisplayName});
    // Data type 902 passes this test and the next, giving both numbers; 901 gives CapA901 alone.
    if (Has(protocols, 'A', 901, {{901, 902}}))
        add({CapA901});
    if (Has(protocols, 'A', 901, {{902}}))
        add({CapA901D902});
    // The D entry is looked up in its own right, not as a data type of the A protocol. Both must
    // be present; 918 below works the same way.
    if (Has(protocols, 'A', 650) && Has(protocols, 'D', 650))
        add({CapA650});
    if (Has(protocols, 'A', 907, {{907, 908, 909, 910}}))
        add({CapA907});
    if (Has(protocols, 'A', 917, {{917}}))
        add({CapSendCustomPoi});
    if (Has(protocols, 'A', 918) && Has(protocols, 'D', 918))
        add({CapUpdateFiles});
    if (Has(protocols, 'A', 921))
        add({CapA921});
}

void FindCapabilities(const CapabilitiesFinderList_t& finders, const ioa::Protocols_t& protocols,
                      std::set<int>& capabilities)
{
    capabilities.clear();
    for (const auto& finder : finders)
        finder->FindCapabilities(capabilities, protocols);
}

const CapabilitiesFinderList_t& GetDefaultCapabilitiesFinder()
{
    // Initialisation of a local static runs once even when several threads arrive together; the
    // later ones wait for the finished list.
    static const CapabilitiesFinderList_t finders = [] {
        CapabilitiesFinderList_t list;
        list.push_back(glo::MakeAuto<CapabilitiesFinder_t>());
        return list;
    }();
    return finders;
}

} // namespace zdx
