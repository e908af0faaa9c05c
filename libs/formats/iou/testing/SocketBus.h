#pragma once

#include "glo/ThreadSafety.h"
#include "iou/Bus.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace iou::testing {

/// The unit's side of a plugged unit: two sockets of sequenced packets, each packet one USB transfer led by one
/// byte 'D'. The interrupt socket carries what the unit sends on its interrupt pipe; the bulk socket what it
/// sends on its bulk pipe and, the other way, what the host writes. A closed socket is a unit pulled out.
struct UnitEnd_t {
    int interruptSocket = -1;
    int bulkSocket = -1;
};

struct DriverAnswers_t {
    std::uint32_t version = 1;
    std::uint16_t bulkPacketSize = 64;
    /// When not empty, opening fails with this reason, as the system refuses a unit to a user without the right.
    std::wstring refusal;
};

/// A bus whose units are socket pairs.
class SocketBus_t : public UsbBusIntf_t, public std::enable_shared_from_this<SocketBus_t> {
public:
    static std::shared_ptr<SocketBus_t> Make() { return std::shared_ptr<SocketBus_t>{new SocketBus_t}; }

    /// A unit appears under the path, and the watches hear of it. The caller owns the returned sockets.
    UnitEnd_t Plug(const std::string& devicePath, DriverAnswers_t answers = {});
    /// The unit goes: the host's sockets are shut down, and the watches hear of it.
    void Unplug(const std::string& devicePath);

    std::vector<std::string> FindDevices() override;
    std::unique_ptr<UsbDriverIntf_t> Open(std::string_view devicePath) override;
    std::unique_ptr<Watch_t> Watch(Listener_t listener) override;

private:
    struct Device_t {
        Device_t(int interrupt, int bulk, DriverAnswers_t driverAnswers);
        Device_t(const Device_t&) = delete;
        Device_t& operator=(const Device_t&) = delete;
        ~Device_t();
        /// The unit is gone: every read and write of its driver fails from now on.
        void Shutdown() const;

        const int interruptSocket;
        const int bulkSocket;
        const DriverAnswers_t answers;
        std::atomic<bool> open = false;
    };
    class Listening_t;
    class Driver_t;

    SocketBus_t() = default;
    void Tell(DeviceChange_t change, const std::string& devicePath);

    glo::Mutex_t mutex_;
    std::map<std::string, std::shared_ptr<Device_t>> devices_ GLO_GUARDED_BY(mutex_);
    std::vector<Listening_t*> listeners_ GLO_GUARDED_BY(mutex_);
    /// Held while the listeners are told and while one goes, so that none is told once it has gone.
    glo::Mutex_t tellMutex_;
};

/// A socket bus set as the process's bus for as long as this object lives; the bus before comes back after.
class InstalledSocketBus_t {
public:
    InstalledSocketBus_t() : bus_(SocketBus_t::Make()), previous_(SetUsbBus(bus_)) {}
    InstalledSocketBus_t(const InstalledSocketBus_t&) = delete;
    InstalledSocketBus_t& operator=(const InstalledSocketBus_t&) = delete;
    ~InstalledSocketBus_t() { SetUsbBus(previous_); }

    SocketBus_t& operator*() const { return *bus_; }
    SocketBus_t* operator->() const { return bus_.get(); }

private:
    std::shared_ptr<SocketBus_t> bus_;
    std::shared_ptr<UsbBusIntf_t> previous_;
};

} // namespace iou::testing
