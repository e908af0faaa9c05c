#pragma once

// A handheld that only another program of the maker reaches. That program leaves a status file saying what the
// handheld is; the device reads the file anew for every question, so that it follows what the program last wrote.

#include "zdx/Device.h"

#include <set>
#include <string>

namespace zdx {

class DeviceProxy_t : public Device_t {
public:
    /// Asserts that the status file exists.
    explicit DeviceProxy_t(std::wstring statusPath);

    /// The name that the user gave the handheld, else its product description up to " Software". Raises
    /// glo::CommunicationsError_t when the file cannot be read. Returned as a copy, and the capabilities below are
    /// each proxy's own: a text or set shared by every proxy would change under a caller that still holds it when
    /// another proxy or thread asks next, and no caller needs to see that.
    std::wstring GetDescription() const override;
    /// The unit id and 10, which only such handhelds have: nothing can be sent to or received from them here.
    const std::set<int>& GetCapabilities() const override { return capabilities_; }
    /// Raises glo::CommunicationsError_t when the file cannot be read.
    std::uint32_t GetUnitId() override;

    const std::wstring& GetStatusPath() const { return statusPath_; }

private:
    std::wstring statusPath_;
    std::set<int> capabilities_{CapUnitId, 10};
};

} // namespace zdx
