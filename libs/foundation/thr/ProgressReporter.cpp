/*
 * Carries progress reports to the reporter's thread. Changes are posted, so the worker goes on at
 * once; reading the total waits, and runs after the changes already sent through the same proxy.
 */
#include "thr/ProgressReporter.h"

namespace thr {

void ProgressReporterProxy_t::Advance(std::uint32_t amount)
{
    Post<&ProgressReporterIntf_t::Advance>(amount);
}

void ProgressReporterProxy_t::SetPhase(std::uint8_t phase, std::uint32_t total)
{
    Post<&ProgressReporterIntf_t::SetPhase>(phase, total);
}

void ProgressReporterProxy_t::SetTotal(std::uint32_t total)
{
    Post<&ProgressReporterIntf_t::SetTotal>(total);
}

std::uint32_t ProgressReporterProxy_t::GetTotal()
{
    return Call<&ProgressReporterIntf_t::GetTotal>();
}

void ProgressReporterProxy_t::SetCurrent(std::uint32_t value)
{
    Post<&ProgressReporterIntf_t::SetCurrent>(value);
}

} // namespace thr
