#pragma once

#include "usb/Phase.h"
#include "zdx_progress/ProgressThread.h"

#include <string>

namespace zdx {

/// The progress thread of transfers with the card in a programmer: the phases of `usb::Phase_t` in the middle line.
/// At the transfer's stop it aborts the programmer's pipes through a handle of its own, so that a control the
/// programmer no longer answers fails and the transfer ends as cancelled.
class DcpProgressThread_t : public ProgressThread_t {
public:
    static const ProgressMember_t Member;

    DcpProgressThread_t(const std::wstring& devicePath,
                        std::shared_ptr<const thr::PhasedProgress_t<usb::Phase_t>> progress, TransferKind_t kind,
                        dio::UIAccessPoint_t window, const win::Event_t& transferStop)
        : ProgressThread_t{Member,       std::make_shared<WatchedProgress_t<usb::Phase_t>>(std::move(progress)),
                           kind,         std::move(window),
                           transferStop, [devicePath] { AbortPipes(devicePath); }}
    {
    }

    /// Quietly: a programmer that cannot be opened or does not take the abort is left as it is.
    static void AbortPipes(const std::wstring& devicePath) noexcept;
};

} // namespace zdx
