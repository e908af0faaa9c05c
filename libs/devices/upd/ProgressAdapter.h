#pragma once

#include "glo/Optional.h"
#include "net/BinaryDownloader.h"
#include "thr/PhasedProgress.h"

#include <chrono>

namespace upd {

class SoftwareUpdateManager_t;

/// The progress of checks and downloads, which tells the manager of each new phase and, while downloading, of the
/// percentage with its text: no more often than the interval, but always at 100.
class ProgressAdapter_t : public thr::PhasedProgress_t<net::Phase_t> {
public:
    ProgressAdapter_t(SoftwareUpdateManager_t& manager, std::chrono::milliseconds interval);

private:
    void OnChanged() override;

    SoftwareUpdateManager_t& manager_;
    std::chrono::milliseconds interval_;
    /// Of the last percentage; none before the first, which is reported at once.
    glo::Optional_t<std::chrono::steady_clock::time_point> lastReport_;
};

} // namespace upd
