#include "usb/WideRegisters.h"

#include <atomic>

namespace usb {

namespace {

std::atomic<bool> wideAllowed{true};

} // namespace

bool AreWideRegistersAllowed()
{
    return wideAllowed.load(std::memory_order_relaxed);
}

void AllowWideRegisters(bool allowed)
{
    wideAllowed.store(allowed, std::memory_order_relaxed);
}

} // namespace usb
