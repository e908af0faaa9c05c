#pragma once

#include "glo/Exception.h"
#include "glo/Optional.h"
#include "hoplin/Settings.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

// The units that the launcher sees, and where it learns of them: the link to the maker's USB units, or a simulation.

namespace app {

/// One entry of a unit's protocol array: a tag letter and a number, "A100" say.
struct Protocol_t {
    char tag = 0;
    std::uint16_t number = 0;

    friend bool operator==(const Protocol_t&, const Protocol_t&) = default;
};

/// A connected unit, as it identified itself.
struct Unit_t {
    /// Where the system has it.
    std::string devicePath;

    /// Its own name, else its product's name and "(Unit ID <id>)".
    std::wstring displayName;
    std::vector<Protocol_t> protocols;
};

/// By unit id, ascending.
using Units_t = std::map<std::uint32_t, Unit_t>;

/// The numbers of the unit's "A" entries; the application protocols that tasks ask for.
ProtocolSet_t ApplicationProtocols(const Unit_t& unit);

/// The unit's driver speaks a newer interface than ours.
GLO_EXCEPTION(DriverTooNew_t, glo::Exception_t);

/// Where units come from. Used on the user-interface thread only.
class UnitSourceIntf_t {
public:
    enum class Change_t { Arrival, Removal };

    virtual ~UnitSourceIntf_t() = default;

    /// Identifies every connected unit; one that cannot be opened or identified is left out. Throws DriverTooNew_t,
    /// and glo::Exception_t when the units cannot be listed at all. May take seconds for a unit that does not answer.
    virtual Units_t EnumerateUnits() = 0;

    /// Why the source finds no unit whatever is connected, and what the user can do about it; empty while it looks.
    struct NotLooking_t {
        std::wstring reason;
        std::wstring remedy;
    };
    virtual glo::Optional_t<NotLooking_t> WhyNotLooking() const { return {}; }

    using Listener_t = std::function<void(Change_t change, const std::string& devicePath)>;

    /// From now on calls `changed` from the event loop when one of the maker's units arrives or goes. Throws
    /// glo::Exception_t when the system cannot tell.
    virtual void Watch(Listener_t changed) = 0;
};

} // namespace app
