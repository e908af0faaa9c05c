/*
 * Simulates a USB bus inside the process, with two Unix socket pairs standing for a plugged unit.
 * Plug keeps the host ends in a Device_t in the map and gives the unit ends to the caller; Open
 * wraps that Device_t in a Driver_t, which moves one packet per transfer. mutex_ guards the map
 * and the list of watches; where tellMutex_ is needed as well, it is locked first. The map and the
 * driver share the Device_t, so the host descriptors of a pulled unit stay open until its driver
 * goes too.
 */
#include "iou/testing/SocketBus.h"

#include "glo/Exception.h"
#include "glo/Optional.h"
#include "glo/win/Error.h"
#include "glo/win/StopWatch.h"
#include "iou/Exception.h"
#include "thr/CancelRequested.h"
#include "thr/Event.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <utility>

namespace iou::testing {

namespace {

// Leads a packet so that an empty transfer is still one byte long. Without it, recvmsg would
// return 0 for an empty transfer, just as it does for a closed socket.
constexpr std::uint8_t DataTag = 'D';
// 1,048,576 bytes: the most of a caller's buffer that one Read offers to recvmsg.
constexpr std::size_t MaxTransfer = 1 << 20;

} // namespace

class SocketBus_t::Listening_t : public Watch_t {
public:
    // Takes mutex_ alone, which Tell does not hold during its calls, so a listener can add a
    // further watch while it is being told.
    Listening_t(std::shared_ptr<SocketBus_t> bus, Listener_t listener)
        : bus_(std::move(bus)), listener_(std::move(listener))
    {
        const glo::Lock_t lock{bus_->mutex_};
        bus_->listeners_.push_back(this);
    }

    // The locks end with this body, before bus_ lets go of what may be the last reference to the
    // bus and its mutexes.
    ~Listening_t() override
    {
        const glo::Lock_t tell{bus_->tellMutex_};
        const glo::Lock_t lock{bus_->mutex_};
        std::erase(bus_->listeners_, this);
    }

    void Call(DeviceChange_t change, const std::string& path) { listener_(change, path); }

private:
    std::shared_ptr<SocketBus_t> bus_;
    Listener_t listener_;
};

class SocketBus_t::Driver_t : public UsbDriverIntf_t {
public:
    explicit Driver_t(std::shared_ptr<Device_t> device) : device_(std::move(device)) {}
    // Lets the unit be opened again. The flag is atomic because this runs without mutex_.
    ~Driver_t() override { device_->open = false; }

    std::uint32_t GetVersion() override { return device_->answers.version; }
    std::uint16_t GetBulkPacketSize() override { return device_->answers.bulkPacketSize; }

    glo::Optional_t<std::size_t> ReadInterrupt(std::span<std::uint8_t> buffer, const win::Event_t& stop) override
    {
        return Read(device_->interruptSocket, buffer, stop);
    }

    glo::Optional_t<std::size_t> ReadBulk(std::span<std::uint8_t> buffer, const win::Event_t& stop) override
    {
        return Read(device_->bulkSocket, buffer, stop);
    }

    std::size_t Write(std::span<const std::uint8_t> bytes, std::uint32_t timeoutMs,
                      const thr::CancelRequested_t& cancel) override
    {
        // Tag and payload go into one buffer because one send makes one packet: 3 bytes to write
        // become a packet of 4.
        std::vector<std::uint8_t> message(1 + bytes.size());
        message[0] = DataTag;
        std::ranges::copy(bytes, message.begin() + 1);
        const win::StopWatch_t watch;
        for (;;) {
            thr::ThrowIfCancelled(cancel);
            // MSG_DONTWAIT keeps a full socket from blocking the loop and so hiding a cancel.
            // MSG_NOSIGNAL makes a closed peer an error instead of a SIGPIPE, which by default
            // ends the process.
            const ssize_t sent =
                ::send(device_->bulkSocket, message.data(), message.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
            if (sent == static_cast<ssize_t>(message.size()))
                return bytes.size();
            if (sent < 0 && errno != EAGAIN && errno != EINTR)
                throw Exception_t{L"The unit was pulled out."};
            // Tested after a failed send, so even a limit of 0 gets one try. 0xFFFFFFFF switches
            // the limit off.
            if (timeoutMs != 0xFFFFFFFF && watch.GetElapsed() > timeoutMs)
                throw glo::Timeout_t{};
            // Waits in slices of 20 ms, as poll does not watch the cancel request.
            pollfd fd{device_->bulkSocket, POLLOUT, 0};
            ::poll(&fd, 1, 20);
        }
    }

private:
    static glo::Optional_t<std::size_t> Read(int socket, std::span<std::uint8_t> buffer, const win::Event_t& stop)
    {
        // The tag and the transfer land in place: no copy. A transfer that is there already is taken at once; the
        // reader waits only when there is none.
        std::uint8_t tag = 0;
        std::array<iovec, 2> parts{iovec{&tag, 1}, iovec{buffer.data(), std::min(buffer.size(), MaxTransfer)}};
        msghdr message{};
        message.msg_iov = parts.data();
        message.msg_iovlen = parts.size();
        std::array<pollfd, 2> fds{pollfd{socket, POLLIN, 0}, pollfd{stop.GetDescriptor(), POLLIN, 0}};
        for (;;) {
            // Asked before the socket, so a stop wins even while transfers keep arriving.
            if (stop.Wait(std::chrono::milliseconds{0}))
                return std::nullopt;
            const ssize_t got = ::recvmsg(socket, &message, MSG_DONTWAIT);
            // Takes the tag off the count: a packet of 5 bytes gives 4, and a lone tag gives 0,
            // which is not the empty result of a stop.
            if (got > 0)
                return static_cast<std::size_t>(got) - 1;
            if (got == 0 || (errno != EAGAIN && errno != EINTR))
                throw Exception_t{L"The unit was pulled out."};
            // Needs no time limit, since the stop event's descriptor is polled as well and ends
            // the wait.
            if (::poll(fds.data(), fds.size(), -1) < 0 && errno != EINTR)
                throw Exception_t{L"Cannot wait for the simulated unit: " + win::FormatSystemMessage(errno)};
        }
    }

    std::shared_ptr<Device_t> device_;
};

SocketBus_t::Device_t::Device_t(int interrupt, int bulk, DriverAnswers_t driverAnswers)
    : interruptSocket(interrupt), bulkSocket(bulk), answers(std::move(driverAnswers))
{
}

// A driver's share in the device puts this off, so the descriptor numbers cannot be reused under a
// driver that still reads.
SocketBus_t::Device_t::~Device_t()
{
    ::close(interruptSocket);
    ::close(bulkSocket);
}

// Wakes a reader asleep in poll, whose recvmsg then returns 0, and makes a later send fail; both
// end in the driver's exception.
void SocketBus_t::Device_t::Shutdown() const
{
    // Not closed: a driver may be reading them still.
    ::shutdown(interruptSocket, SHUT_RDWR);
    ::shutdown(bulkSocket, SHUT_RDWR);
}

UnitEnd_t SocketBus_t::Plug(const std::string& devicePath, DriverAnswers_t answers)
{
    std::array<int, 2> interrupt{};
    std::array<int, 2> bulk{};
    // Sequenced packets keep the bounds between transfers, which a byte stream would lose.
    // Close-on-exec keeps a child process from holding a copy that would hide the closing of an
    // end.
    if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, interrupt.data()) != 0 ||
        ::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, bulk.data()) != 0)
        throw glo::Exception_t{L"No socket pair for a unit."};
    auto device = std::make_shared<Device_t>(interrupt[0], bulk[0], std::move(answers));
    {
        const glo::Lock_t lock{mutex_};
        // A path plugged twice replaces its unit: the old driver fails from here on, and the new
        // Device_t starts with its own clear open flag.
        if (auto old = devices_.find(devicePath); old != devices_.end())
            old->second->Shutdown();
        devices_[devicePath] = device;
    }
    // Called after mutex_ is released, because Tell locks it again and listeners may call
    // FindDevices or Open.
    Tell(DeviceChange_t::Arrival, devicePath);
    return UnitEnd_t{interrupt[1], bulk[1]};
}

void SocketBus_t::Unplug(const std::string& devicePath)
{
    {
        const glo::Lock_t lock{mutex_};
        const auto found = devices_.find(devicePath);
        if (found == devices_.end())
            return;
        found->second->Shutdown();
        devices_.erase(found);
    }
    Tell(DeviceChange_t::Removal, devicePath);
}

std::vector<std::string> SocketBus_t::FindDevices()
{
    // A snapshot in the map's order, sorted by path. Units that are in use or refuse to open are
    // listed too.
    const glo::Lock_t lock{mutex_};
    std::vector<std::string> paths;
    paths.reserve(devices_.size());
    for (const auto& [path, device] : devices_)
        paths.push_back(path);
    return paths;
}

std::unique_ptr<UsbDriverIntf_t> SocketBus_t::Open(std::string_view devicePath)
{
    const glo::Lock_t lock{mutex_};
    const auto found = devices_.find(std::string{devicePath});
    if (found == devices_.end())
        throw Exception_t{L"There is no such unit."};
    // Comes before the flag is taken, so a refused attempt does not leave the unit marked as in
    // use.
    if (!found->second->answers.refusal.empty())
        throw CannotOpen_t{found->second->answers.refusal};
    // exchange returns the former value: the first caller gets false and goes on, a second gets
    // true and is turned away.
    if (found->second->open.exchange(true))
        throw CannotOpen_t{L"The unit is in use."};
    return std::make_unique<Driver_t>(found->second);
}

std::unique_ptr<UsbBusIntf_t::Watch_t> SocketBus_t::Watch(Listener_t listener)
{
    // shared_from_this needs a bus owned by a shared_ptr, which the private constructor and Make
    // see to.
    return std::make_unique<Listening_t>(shared_from_this(), std::move(listener));
}

void SocketBus_t::Tell(DeviceChange_t change, const std::string& devicePath)
{
    const glo::Lock_t tell{tellMutex_};
    std::vector<Listening_t*> listeners;
    {
        // Works on a copy, so a watch added during the calls does not upset the loop; it hears of
        // the next change.
        const glo::Lock_t lock{mutex_};
        listeners = listeners_;
    }
    for (auto* listener : listeners)
        listener->Call(change, devicePath);
}

} // namespace iou::testing
