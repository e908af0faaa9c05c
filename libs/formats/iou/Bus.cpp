/*
 * Keeps one bus for the whole process behind a mutex. The getter makes the system's bus when none
 * is held, and the setter swaps in another; after a null, the next getter makes a new one.
 */
#include "iou/Bus.h"

#include "iou/impl/SystemBus.h"

#include <mutex>

namespace iou {

namespace {

std::mutex busMutex;

std::shared_ptr<UsbBusIntf_t>& Current()
{
    static std::shared_ptr<UsbBusIntf_t> bus;
    return bus;
}

} // namespace

std::shared_ptr<UsbBusIntf_t> GetUsbBus()
{
    const std::lock_guard lock{busMutex};
    auto& bus = Current();
    if (!bus)
        bus = MakeSystemBus();
    return bus;
}

std::shared_ptr<UsbBusIntf_t> SetUsbBus(std::shared_ptr<UsbBusIntf_t> bus)
{
    const std::lock_guard lock{busMutex};
    auto previous = std::move(Current());
    Current() = std::move(bus);
    return previous;
}

} // namespace iou
