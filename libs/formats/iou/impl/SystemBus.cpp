/*
 * Finds units with libusb, opens them as drivers and reports their coming and going through udev.
 * The bus lists devices, keeps those that the settings accept and names each by its bus number and
 * address; opening looks the same path up again and builds a driver on the match. Transfers run in
 * short slices, so that a stop, a cancel or a time-out is noticed while the unit is silent. Each
 * watch has its own udev monitor and thread. The drivers, lists and enumerations share one libusb
 * context.
 */
#include "iou/impl/SystemBus.h"

#include "glo/Encoding.h"
#include "glo/Exception.h"
#include "glo/Optional.h"
#include "glo/win/DebugServer.h"
#include "glo/win/StopWatch.h"
#include "iou/Exception.h"
#include "iou/Settings.h"
#include "iou/UsbDebug.h"
#include "thr/CancelRequested.h"

#include <fmt/format.h>
#include <libudev.h>
#include <libusb-1.0/libusb.h>
#include <poll.h>

#include <algorithm>
#include <charconv>
#include <mutex>
#include <thread>

namespace iou {

namespace {

/// The slice in which blocking transfers look at their stop event or cancel object.
constexpr unsigned int SliceMs = 200;
// The link compares this with the highest version it supports and refuses a greater one when it
// opens.
constexpr std::uint32_t DriverVersion = 1;

Exception_t UsbError(int code, std::string_view what)
{
    return Exception_t{glo::FromUtf8(fmt::format("{}: {}", what, libusb_strerror(code)))};
}

// Has a type of its own because the enumeration lists such units, with the reason, for its caller,
// while other failures only reach the debug log.
CannotOpen_t OpenError(int code, std::string_view what)
{
    return CannotOpen_t{glo::FromUtf8(fmt::format("{}: {}", what, libusb_strerror(code)))};
}

libusb_context* GetContext()
{
    // A throw from the initialiser leaves the static unset, so the next call tries libusb again.
    // Once made, the context lives until the process ends.
    static libusb_context* context = [] {
        libusb_context* made = nullptr;
        if (const int code = libusb_init(&made); code != 0)
            throw UsbError(code, "USB is not available");
        return made;
    }();
    return context;
}

std::string MakePath(std::uint8_t bus, std::uint8_t address)
{
    // Bus 1 and address 7 give "/dev/bus/usb/001/007", the form of the device nodes that udev
    // reports, so paths from both sources compare equal as text.
    return fmt::format("/dev/bus/usb/{:03}/{:03}", bus, address);
}

class DeviceList_t {
public:
    DeviceList_t() : count_(libusb_get_device_list(GetContext(), &devices_)) {}
    ~DeviceList_t()
    {
        // A negative count is an error code, and then there is no list to free. The 1 also drops
        // the list's reference to each device; an opened handle holds its own, so a driver
        // outlives the list it was found in.
        if (count_ >= 0)
            libusb_free_device_list(devices_, 1);
    }
    DeviceList_t(const DeviceList_t&) = delete;
    DeviceList_t& operator=(const DeviceList_t&) = delete;

    std::span<libusb_device* const> Get() const
    {
        return count_ > 0 ? std::span<libusb_device* const>{devices_, static_cast<std::size_t>(count_)}
                          : std::span<libusb_device* const>{};
    }

private:
    // Must be declared before the count: members are initialised in this order, and the null would
    // otherwise overwrite the pointer that libusb stored.
    libusb_device** devices_ = nullptr;
    ssize_t count_;
};

bool IsUnit(libusb_device* device, const UsbSettings_t& settings)
{
    libusb_device_descriptor descriptor{};
    // A device whose descriptor cannot be read counts as no unit.
    return libusb_get_device_descriptor(device, &descriptor) == 0 &&
           settings.IsUnit(descriptor.idVendor, descriptor.idProduct);
}

// The two readers and the writer use one handle from different threads without a lock here: the
// handle and the endpoint addresses stay unchanged after construction, and libusb allows
// concurrent transfers on a handle.
class LibusbDriver_t : public UsbDriverIntf_t {
public:
    explicit LibusbDriver_t(libusb_device* device)
    {
        // The destructor does not run when a constructor throws, so each later step that fails
        // closes the handle itself.
        if (const int code = libusb_open(device, &handle_); code != 0)
            throw OpenError(code, "The unit cannot be opened");
        // Set before the claim, which then detaches a kernel driver from the interface; releasing
        // the interface attaches it again. The result is ignored because some platforms lack this.
        libusb_set_auto_detach_kernel_driver(handle_, 1);
        libusb_config_descriptor* config = nullptr;
        if (const int code = libusb_get_active_config_descriptor(device, &config); code != 0) {
            libusb_close(handle_);
            throw UsbError(code, "The unit's configuration cannot be read");
        }
        FindEndpoints(*config);
        libusb_free_config_descriptor(config);
        // Zero means not found: endpoint 0 is the control pipe and cannot be one of these.
        if (bulkIn_ == 0 || bulkOut_ == 0 || interruptIn_ == 0) {
            libusb_close(handle_);
            throw Exception_t{L"The unit lacks the pipes of a unit."};
        }
        // The claim comes after the search for endpoints, which sets the interface number.
        if (const int code = libusb_claim_interface(handle_, interface_); code != 0) {
            libusb_close(handle_);
            throw OpenError(code, "The unit is in use");
        }
    }

    ~LibusbDriver_t() override
    {
        libusb_release_interface(handle_, interface_);
        libusb_close(handle_);
    }

    std::uint32_t GetVersion() override { return DriverVersion; }
    std::uint16_t GetBulkPacketSize() override { return bulkPacketSize_; }

    glo::Optional_t<std::size_t> ReadInterrupt(std::span<std::uint8_t> buffer, const win::Event_t& stop) override
    {
        return Read(interruptIn_, buffer, stop, libusb_interrupt_transfer);
    }

    glo::Optional_t<std::size_t> ReadBulk(std::span<std::uint8_t> buffer, const win::Event_t& stop) override
    {
        return Read(bulkIn_, buffer, stop, libusb_bulk_transfer);
    }

    std::size_t Write(std::span<const std::uint8_t> bytes, std::uint32_t timeoutMs,
                      const thr::CancelRequested_t& cancel) override
    {
        const win::StopWatch_t watch;
        for (;;) {
            thr::ThrowIfCancelled(cancel);
            int sent = 0;
            // The cast is needed because libusb has one signature for both directions; an outgoing
            // transfer only reads the buffer.
            const int code = libusb_bulk_transfer(handle_, bulkOut_, const_cast<std::uint8_t*>(bytes.data()),
                                                  static_cast<int>(bytes.size()), &sent, SliceMs);
            // A slice that ran out after some bytes went returns their count, and the caller goes
            // on from there. Repeating the whole buffer would send those bytes twice.
            if (code == 0 || (code == LIBUSB_ERROR_TIMEOUT && sent > 0))
                return static_cast<std::size_t>(sent);
            if (code != LIBUSB_ERROR_TIMEOUT)
                throw UsbError(code, "Writing to the unit failed");
            // Looked at only between slices, so a time-out of 50 ms with a unit that takes nothing
            // is raised after about 200 ms. The largest value waits without end.
            if (timeoutMs != 0xFFFFFFFF && watch.GetElapsed() > timeoutMs)
                throw glo::Timeout_t{};
        }
    }

private:
    using Transfer_t = int (*)(libusb_device_handle*, unsigned char, unsigned char*, int, int*, unsigned int);

    glo::Optional_t<std::size_t> Read(std::uint8_t endpoint, std::span<std::uint8_t> buffer, const win::Event_t& stop,
                                      Transfer_t transfer)
    {
        for (;;) {
            // The stop event is looked at before each slice, so a reader ends within about one
            // slice of its being set. The empty result differs from a count of 0, which is an
            // empty transfer.
            if (stop.Wait(std::chrono::milliseconds{0}))
                return std::nullopt;
            int got = 0;
            const int code = transfer(handle_, endpoint, buffer.data(), static_cast<int>(buffer.size()), &got, SliceMs);
            if (code == 0 || (code == LIBUSB_ERROR_TIMEOUT && got > 0))
                return static_cast<std::size_t>(got);
            if (code != LIBUSB_ERROR_TIMEOUT)
                throw UsbError(code, "Reading from the unit failed");
        }
    }

    void FindEndpoints(const libusb_config_descriptor& config)
    {
        for (int number = 0; number < config.bNumInterfaces; ++number) {
            const auto& choice = config.interface[number];
            if (choice.num_altsetting < 1)
                continue;
            const auto& setting = choice.altsetting[0];
            // Started afresh for each interface, so that pipes of two interfaces are never
            // combined.
            std::uint8_t in = 0, out = 0, interrupt = 0;
            std::uint16_t packetSize = 0;
            for (int index = 0; index < setting.bNumEndpoints; ++index) {
                const auto& endpoint = setting.endpoint[index];
                // For example, attributes 2 with address 0x81 is a bulk pipe into the host, and
                // with address 0x02 one out of it.
                const int kind = endpoint.bmAttributes & LIBUSB_TRANSFER_TYPE_MASK;
                const bool isIn = (endpoint.bEndpointAddress & LIBUSB_ENDPOINT_DIR_MASK) == LIBUSB_ENDPOINT_IN;
                if (kind == LIBUSB_TRANSFER_TYPE_BULK && isIn)
                    in = endpoint.bEndpointAddress;
                else if (kind == LIBUSB_TRANSFER_TYPE_BULK) {
                    out = endpoint.bEndpointAddress;
                    // The size is taken from the outgoing pipe because the link needs it for
                    // writing: with packets of 512 bytes, a message of 1024 must be followed by an
                    // empty one.
                    packetSize = endpoint.wMaxPacketSize;
                } else if (kind == LIBUSB_TRANSFER_TYPE_INTERRUPT && isIn)
                    interrupt = endpoint.bEndpointAddress;
            }
            // The first interface with all three pipes wins; without one, the fields stay zero and
            // the constructor refuses the unit.
            if (in && out && interrupt) {
                interface_ = setting.bInterfaceNumber;
                bulkIn_ = in;
                bulkOut_ = out;
                interruptIn_ = interrupt;
                bulkPacketSize_ = packetSize;
                return;
            }
        }
    }

    libusb_device_handle* handle_ = nullptr;
    int interface_ = 0;
    std::uint8_t bulkIn_ = 0;
    std::uint8_t bulkOut_ = 0;
    std::uint8_t interruptIn_ = 0;
    std::uint16_t bulkPacketSize_ = 0;
};

/// Reads "vid/pid/bcd", the form in which udev gives a device's ids, in hexadecimal.
bool ParseProduct(const char* text, std::uint16_t& vendor, std::uint16_t& product)
{
    if (text == nullptr)
        return false;
    const std::string_view all{text};
    const auto slash = all.find('/');
    if (slash == std::string_view::npos)
        return false;
    const auto second = all.find('/', slash + 1);
    const auto first = all.substr(0, slash);
    // In "1a2b/3c/100" the slashes are at 4 and 7, so the middle part has 7 - 4 - 1 = 2 characters
    // and the product is 0x3c. Without a second slash the rest of the text is taken.
    const auto middle = all.substr(slash + 1, second == std::string_view::npos ? all.npos : second - slash - 1);
    return std::from_chars(first.data(), first.data() + first.size(), vendor, 16).ec == std::errc{} &&
           std::from_chars(middle.data(), middle.data() + middle.size(), product, 16).ec == std::errc{};
}

class UdevWatch_t : public UsbBusIntf_t::Watch_t {
public:
    explicit UdevWatch_t(UsbBusIntf_t::Listener_t listener) : listener_(std::move(listener))
    {
        udev_ = udev_new();
        if (udev_ == nullptr)
            throw Exception_t{L"The device manager cannot be reached."};
        // The "udev" source sends a notice after udev has applied its rules, so the node is set up
        // by the time a listener hears of it.
        monitor_ = udev_monitor_new_from_netlink(udev_, "udev");
        if (monitor_ == nullptr || udev_monitor_filter_add_match_subsystem_devtype(monitor_, "usb", "usb_device") < 0 ||
            udev_monitor_enable_receiving(monitor_) < 0) {
            Release();
            throw Exception_t{L"The device manager's notices cannot be received."};
        }
        // Started last, since the thread uses the monitor at once and a later throw would destroy
        // a thread still running.
        thread_ = std::thread{[this] { Run(); }};
    }

    ~UdevWatch_t() override
    {
        stop_.Set();
        // The thread must end before the monitor it reads is released. A listener may therefore
        // not destroy its own watch, as it runs on the thread being joined.
        thread_.join();
        Release();
    }

private:
    void Run()
    {
        std::array<pollfd, 2> fds{pollfd{udev_monitor_get_fd(monitor_), POLLIN, 0},
                                  pollfd{stop_.GetDescriptor(), POLLIN, 0}};
        for (;;) {
            if (poll(fds.data(), fds.size(), -1) < 0 && errno != EINTR)
                return;
            // The stop is looked at before the notices, so one still waiting is dropped.
            if (fds[1].revents != 0)
                return;
            if (fds[0].revents == 0)
                continue;
            udev_device* device = udev_monitor_receive_device(monitor_);
            if (device == nullptr)
                continue;
            Tell(device);
            udev_device_unref(device);
        }
    }

    void Tell(udev_device* device)
    {
        const char* action = udev_device_get_action(device);
        const char* node = udev_device_get_devnode(device);
        std::uint16_t vendor = 0, product = 0;
        // The ids come from the notice itself, because a removed device can no longer be asked for
        // its descriptor.
        if (action == nullptr || node == nullptr ||
            !ParseProduct(udev_device_get_property_value(device, "PRODUCT"), vendor, product))
            return;
        if (!UsbSettings_t::Read().IsUnit(vendor, product))
            return;
        const std::string_view what{action};
        try {
            // Other actions, such as "change" or "bind", are passed over.
            if (what == "add")
                listener_(DeviceChange_t::Arrival, node);
            else if (what == "remove")
                listener_(DeviceChange_t::Removal, node);
        } catch (...) {
            // A listener's failure must not end the notices.
        }
    }

    void Release()
    {
        if (monitor_ != nullptr)
            udev_monitor_unref(monitor_);
        if (udev_ != nullptr)
            udev_unref(udev_);
        // The nulls make a second call harmless; the constructor also relies on the checks when no
        // monitor was made.
        monitor_ = nullptr;
        udev_ = nullptr;
    }

    UsbBusIntf_t::Listener_t listener_;
    udev* udev_ = nullptr;
    udev_monitor* monitor_ = nullptr;
    // Manual, so that it stays set once the destructor has set it, whenever the thread comes to
    // look.
    win::Event_t stop_{win::Event_t::Reset_t::Manual};
    std::thread thread_;
};

class SystemBus_t : public UsbBusIntf_t {
public:
    std::vector<std::string> FindDevices() override
    {
        std::vector<std::string> paths;
        const auto settings = UsbSettings_t::Read();
        // Without a vendor id libusb is not even started.
        if (!settings.vendorId.IsPresent())
            return paths;
        try {
            const DeviceList_t list;
            for (libusb_device* device : list.Get()) {
                if (IsUnit(device, settings))
                    paths.push_back(MakePath(libusb_get_bus_number(device), libusb_get_device_address(device)));
            }
        } catch (const Exception_t&) {
            // Without USB there is no unit.
        }
        return paths;
    }

    std::unique_ptr<UsbDriverIntf_t> Open(std::string_view devicePath) override
    {
        const auto settings = UsbSettings_t::Read();
        const DeviceList_t list;
        for (libusb_device* device : list.Get()) {
            // The ids are checked again because a path is only a bus number and an address, which
            // may by now belong to another device or come from elsewhere.
            if (MakePath(libusb_get_bus_number(device), libusb_get_device_address(device)) == devicePath &&
                IsUnit(device, settings))
                return std::make_unique<LibusbDriver_t>(device);
        }
        // Not a `CannotOpen_t`: a unit unplugged between the listing and the opening is left out
        // rather than reported as held.
        throw Exception_t{L"There is no such unit."};
    }

    /// Where the device manager cannot be reached (a container without it), units still come through the
    /// enumeration; only their notices are missing.
    std::unique_ptr<Watch_t> Watch(Listener_t listener) override
    {
        try {
            return std::make_unique<UdevWatch_t>(std::move(listener));
        } catch (const Exception_t& error) {
            GetUsbDebugServer() << "No notices of units: " << error.GetMessage() << '\n';
            // An idle watch instead of null, so the notifier still counts as registered.
            return std::make_unique<Watch_t>();
        }
    }
};

} // namespace

std::shared_ptr<UsbBusIntf_t> MakeSystemBus()
{
    return std::make_shared<SystemBus_t>();
}

} // namespace iou
