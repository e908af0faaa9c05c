#pragma once

// Whether the page coding may take 512-bit registers where the processor has them. It does unless a test turns them
// off, so that the paths of processors without them are checked on any machine; both give the same results.

namespace usb {

bool AreWideRegistersAllowed();
void AllowWideRegisters(bool allowed);

/// Allows them or not for its life, and allows them again at its end.
class WideRegistersScope_t {
public:
    explicit WideRegistersScope_t(bool allowed) { AllowWideRegisters(allowed); }
    ~WideRegistersScope_t() { AllowWideRegisters(true); }
    WideRegistersScope_t(const WideRegistersScope_t&) = delete;
    WideRegistersScope_t& operator=(const WideRegistersScope_t&) = delete;
};

} // namespace usb
