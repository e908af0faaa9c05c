#pragma once

// The device search: a list of finders, each of which knows one way of reaching devices and appends what it
// finds to one result list. The search runs on the calling thread and blocks it.

#include "glo/NonCopyable.h"
#include "zdx/Finders.h"
#include "zdx/SerialSearchSettings.h"

namespace tui {
class MessageBoxIntf_t;
}

namespace zdx {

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
/// Symbian phones, and last the serial ports when the settings search them. The first-search flag is for the finders
/// that can be slow.
FindersPtr_t GetDefaultFinders(bool firstSearch, const SerialSearchSettings_t& settings = GetSerialSearchSettings());

} // namespace zdx
