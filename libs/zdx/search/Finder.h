#pragma once

// The device search: a list of finders, each of which knows one way of reaching devices and appends what it
// finds to one result list. The search runs on the calling thread and blocks it.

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

/// Runs the search. An exception of the program out of one finder ends that finder only and is shown (a missing
/// file with its path); others pass. With the drive fallback, every drive whose description is refused is named
/// in a warning and offered as removable media.
void RunDeviceSearch(Devices_t& devices, const Finders_t& finders, tui::MessageBoxIntf_t& messageBox, bool clear,
                     bool driveFallback);

/// A search that owns its result.
class DeviceFinder_t : glo::NonCopyable_t {
public:
    virtual ~DeviceFinder_t() = default;

    /// Without `clear` the new devices follow those of earlier searches.
    void Find(const Finders_t& finders, tui::MessageBoxIntf_t& messageBox, bool clear);
    const Devices_t& GetDevices() const { return devices_; }
    /// Forgets the devices; those still held elsewhere live on.
    void Clear() { devices_.clear(); }

private:
    Devices_t devices_;
};

/// The finders of every search, in this order: Palm handhelds, Windows Mobile and Pocket PC handhelds, the
/// programmers of data cards and of aviation cards, the units on drives and in the device folders, the drives
/// without a description as removable media, the routing program's handheld, the laptop navigation program and
/// Symbian phones. The first-search flag is for the finders that can be slow.
FindersPtr_t GetDefaultFinders(bool firstSearch);

} // namespace zdx
