#pragma once

// The finders of the device search: each knows one way of reaching devices and appends what it finds to one result
// list. Every kind of device brings its own; the search itself (search/Finder.h) runs them in turn.

#include "glo/NonCopyable.h"
#include "glo/PointerVector.h"
#include "glo/RefCounter.h"
#include "glo/SmartPtr.h"
#include "zdx/Device.h"

#include <memory>
#include <vector>

namespace tui {
class MessageBoxIntf_t;
}

namespace zdx {

/// The devices of a search, in the order in which the finders appended them. A unit that two finders reach is
/// listed twice; callers choose by capability and unit id.
using Devices_t = std::vector<DevicePtr_t>;

class FinderIntf_t {
public:
    virtual ~FinderIntf_t() = default;

    /// Appends the devices found. A finder that meets a problem of its own may tell the user through the box.
    virtual void Find(Devices_t& devices, tui::MessageBoxIntf_t& messageBox) = 0;
    /// Forgets what an earlier search cached.
    virtual void Reset() = 0;
};

class Finder_t : public FinderIntf_t {
public:
    void Reset() override {}
};

/// The finders of a search, owned, in order.
class Finders_t : public glo::RefCounter_t, glo::NonCopyable_t {
public:
    void Append(std::unique_ptr<FinderIntf_t> finder) { finders_.push_back(std::move(finder)); }
    const std::vector<std::unique_ptr<FinderIntf_t>>& GetFinders() const { return finders_; }

private:
    std::vector<std::unique_ptr<FinderIntf_t>> finders_;
};

using FindersPtr_t = glo::SmartPtr_t<Finders_t>;

} // namespace zdx
