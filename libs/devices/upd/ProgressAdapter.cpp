#include "upd/ProgressAdapter.h"

#include "glo/NumberText.h"
#include "upd/SoftwareUpdateManager.h"
#include "upd/Strings.h"

namespace upd {
namespace {

using namespace std::chrono_literals;

constexpr std::chrono::milliseconds RemainingTimeAfter = 5000ms;

} // namespace

ProgressAdapter_t::ProgressAdapter_t(SoftwareUpdateManager_t& manager, std::chrono::milliseconds interval)
    : manager_{manager}, interval_{interval}
{
}

void ProgressAdapter_t::OnChanged()
{
    if (GetChangeEvent().Wait(0ms))
        manager_.OnProgressPhase(GetPhase());
    // Only a download can tell how far it has come: a check has no total, and a percentage of it would end the
    // download dialog's running bar with "0% complete" before anything is downloaded.
    if (GetPhase() != net::Phase_t::Downloading)
        return;

    // The interval runs from the last report only, not from the making of the adapter: a download that begins
    // within it after the first check and then stalls would otherwise show no percentage at all.
    const int percent = GetPercentRounded();
    const auto now = std::chrono::steady_clock::now();
    if (percent < 100 && lastReport_ && now - *lastReport_ < interval_)
        return;
    static const win::ResourceString_t plain{strings::PercentComplete};
    static const win::ResourceString_t remaining{strings::PercentCompleteRemaining};
    const std::wstring number = glo::ToWString(percent);
    const std::wstring text = percent >= 1 && GetPhaseElapsed() > RemainingTimeAfter
                                  ? remaining.Format({number, GetRemainingTimeText()})
                                  : plain.Format(number);
    lastReport_ = now;
    manager_.OnProgress(percent, text);
}

} // namespace upd
