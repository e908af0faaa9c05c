#pragma once

#include "glo/Optional.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace thr {
class CancelRequested_t;
}

namespace win {
class Event_t;
}

// The seam between the USB link and the operating system: the five operations of one unit's driver, and the bus
// that finds units, opens them and tells of their arrival and removal. The program uses the system's bus (libusb
// with libudev); tests plug in a bus of their own.

namespace iou {

/// The driver of one opened unit. Its two reads run on two threads at once, each on its own; the writes and the
/// questions run on the link owner's thread. Failures raise `iou::Exception_t`.
class UsbDriverIntf_t {
public:
    virtual ~UsbDriverIntf_t() = default;

    /// The driver's interface version; 1 is the one this program speaks.
    virtual std::uint32_t GetVersion() = 0;
    /// The size of the packets of the bulk pipe. A transfer of a whole number of them ends with an empty packet.
    virtual std::uint16_t GetBulkPacketSize() = 0;

    /// One transfer of the interrupt pipe, as many bytes as it brought (at most the buffer's size). Waits until
    /// the unit sends; empty when the stop event is set first.
    virtual glo::Optional_t<std::size_t> ReadInterrupt(std::span<std::uint8_t> buffer, const win::Event_t& stop) = 0;
    /// The same for the bulk pipe: a short count ends a transfer.
    virtual glo::Optional_t<std::size_t> ReadBulk(std::span<std::uint8_t> buffer, const win::Event_t& stop) = 0;

    /// Writes on the bulk pipe and returns how many bytes went; no bytes send an empty packet. Raises
    /// `glo::Timeout_t` and `glo::Terminate_t`.
    virtual std::size_t Write(std::span<const std::uint8_t> bytes, std::uint32_t timeoutMs,
                              const thr::CancelRequested_t& cancel) = 0;
};

enum class DeviceChange_t { Arrival, Removal };

/// Units on the bus. Any thread may call.
class UsbBusIntf_t {
public:
    using Listener_t = std::function<void(DeviceChange_t change, const std::string& devicePath)>;

    /// Ends the calls of a listener when destroyed; no call is running once the destructor returns.
    class Watch_t {
    public:
        virtual ~Watch_t() = default;
    };

    virtual ~UsbBusIntf_t() = default;

    /// The paths of the units present now.
    virtual std::vector<std::string> FindDevices() = 0;
    /// Raises `iou::Exception_t` when the unit cannot be opened, or is open already.
    virtual std::unique_ptr<UsbDriverIntf_t> Open(std::string_view devicePath) = 0;
    /// Calls the listener, on a thread of the bus, for each unit that comes or goes.
    virtual std::unique_ptr<Watch_t> Watch(Listener_t listener) = 0;
};

/// The bus that links and the enumeration use: the system's, unless another was set.
std::shared_ptr<UsbBusIntf_t> GetUsbBus();
/// Sets the bus for the whole process, or the system's again when null, and returns the one before.
std::shared_ptr<UsbBusIntf_t> SetUsbBus(std::shared_ptr<UsbBusIntf_t> bus);

} // namespace iou
