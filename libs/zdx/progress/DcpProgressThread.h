#pragma once

#include "usb/Phase.h"
#include "zdx/progress/ProgressThread.h"

namespace zdx {

/// The progress thread of transfers with the card in a programmer: the phases of `usb::Phase_t` in the middle line.
class DcpProgressThread_t : public ProgressThread_t {
public:
    static const ProgressMember_t Member;

    DcpProgressThread_t(std::shared_ptr<const thr::PhasedProgress_t<usb::Phase_t>> progress, TransferKind_t kind,
                        dio::UIAccessPoint_t window, const win::Event_t& transferStop)
        : ProgressThread_t{Member, std::make_shared<WatchedProgress_t<usb::Phase_t>>(std::move(progress)), kind,
                           std::move(window), transferStop}
    {
    }
};

} // namespace zdx
