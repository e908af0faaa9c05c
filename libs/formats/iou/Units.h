#pragma once

#include "ioa/ProductData.h"
#include "ioa/Protocols.h"
#include "iou/Bus.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace iou {

/// What the enumeration learnt of one unit.
struct UnitInfo_t {
    std::string devicePath;
    /// The unit's own name, or its description and " (Unit ID n)", in the words given to the enumeration.
    std::string displayName;
    ioa::Protocols_t protocols;
    ioa::ProductData_t productData;
};

/// A unit that the system would not open for this user, or that another program held.
struct UnopenedUnit_t {
    std::string devicePath;
    std::wstring reason;
};

/// The units present now, by unit id: each is opened, identified and closed again. A unit that cannot be opened
/// or identified is left out, with a line in the USB debug log, except that a driver too new raises `FutureApi_t`
/// and ends the enumeration. Those that could not be opened are added to `unopened` when it is given.
/// `unitIdWord` is the word before the unit id in a name, in the language in use.
std::map<std::uint32_t, UnitInfo_t> EnumerateUnits(std::vector<UnopenedUnit_t>* unopened = nullptr,
                                                   std::wstring_view unitIdWord = L"Unit ID");

/// Tells of units that arrive and are removed while it is registered.
///
/// The callback runs on a thread of the bus, never two at once, and never after `UnregisterDeviceNotification`
/// or the destructor has returned; a callback that needs the user-interface thread posts to it.
class Notifier_t {
public:
    using Callback_t = UsbBusIntf_t::Listener_t;

    Notifier_t() = default;
    Notifier_t(const Notifier_t&) = delete;
    Notifier_t& operator=(const Notifier_t&) = delete;
    ~Notifier_t();

    /// Starts the notifications, replacing a registration that there was; on a system that gives no notices of
    /// devices, none come. With `unregister` false,
    /// `UnregisterDeviceNotification` leaves them on, and only the destructor ends them.
    void RegisterDeviceNotification(Callback_t callback, bool unregister = true);
    void UnregisterDeviceNotification();
    bool IsRegistered() const { return watch_ != nullptr; }

private:
    std::unique_ptr<UsbBusIntf_t::Watch_t> watch_;
    bool unregister_ = true;
};

} // namespace iou
