#pragma once

// How a link unit's protocol array becomes capability numbers (see Device.h). Units with a description file get
// theirs from it; units on a serial port or USB have only the protocols they list.

#include "glo/PointerVector.h"
#include "ioa/Protocols.h"

#include <set>

namespace zdx {

/// Adds numbers to a set; never removes one. Raises `ioa::Exception_t` for an entry that names data types and is not
/// followed by them, leaving the numbers added before.
class CapabilitiesFinderIntf_t {
public:
    virtual ~CapabilitiesFinderIntf_t() = default;
    virtual void FindCapabilities(std::set<int>& capabilities, const ioa::Protocols_t& protocols) const = 0;
};

/// The GPS data, maps and small requests.
class CapabilitiesFinder_t : public CapabilitiesFinderIntf_t {
public:
    void FindCapabilities(std::set<int>& capabilities, const ioa::Protocols_t& protocols) const override;
};

using CapabilitiesFinderList_t = glo::PointerVector_t<CapabilitiesFinderIntf_t>;

/// Empties the set, then lets every finder of the list add to it, in order.
void FindCapabilities(const CapabilitiesFinderList_t& finders, const ioa::Protocols_t& protocols,
                      std::set<int>& capabilities);

/// The list of the device search: one `CapabilitiesFinder_t`. Made on first use; any thread may ask.
const CapabilitiesFinderList_t& GetDefaultCapabilitiesFinder();

// The conditions under which a kind of user data can move at all.
bool SupportsMapTransfer(const ioa::Protocols_t& protocols);
bool SupportsWaypointTransfer(const ioa::Protocols_t& protocols);
bool SupportsProximityWaypointTransfer(const ioa::Protocols_t& protocols);
bool SupportsRouteTransfer(const ioa::Protocols_t& protocols);
bool SupportsTrackTransfer(const ioa::Protocols_t& protocols);

} // namespace zdx
