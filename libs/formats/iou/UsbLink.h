#pragma once

#include "iol/Link.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace iou {

class UsbLinkImpl_t;

/// The link to a unit on USB. Opening starts the session, and two threads read the unit until the link is
/// destroyed, which joins them. A failure of a reader is raised by every later send and receive.
///
/// USB packets have a 12-byte header: type (0 for the USB layer, 20 for application frames), three reserved
/// bytes, the 16-bit id, two reserved bytes and the 32-bit size of the data that follow.
class UsbLink_t : public iol::Link_t {
public:
    /// Opens the unit on the bus, starts the session and asks the unit's packet limit. Raises `FutureApi_t` for
    /// a driver that is too new, `iou::Exception_t` when the driver fails, and `glo::Timeout_t` when the unit
    /// does not start the session within the default time-out. A malformed packet from the unit is a failure
    /// unless `tolerateMalformed`.
    /// `timeout` is the default time-out, which the opening uses too.
    UsbLink_t(thr::CancelRequested_t& cancel, std::string_view devicePath, bool tolerateMalformed = false,
              iol::Timeout_t timeout = StandardTimeout);
    ~UsbLink_t() override;

    iol::Frame_t ReceiveFrame(iol::Timeout_t timeout) override;
    void SendFrame(const iol::Frame_t& frame, iol::Timeout_t timeout) override;
    /// The unit's packet limit less the header, or 255 when it did not say.
    std::uint32_t GetMaxDataSize() const override;

    /// What the unit said when the session started.
    std::uint32_t GetUnitId() const;

private:
    std::unique_ptr<UsbLinkImpl_t> impl_;
};

/// The paths of the units present, through the bus.
std::vector<std::string> FindDevices();

} // namespace iou
