#include "zdx_userdata/DialogProgress.h"

namespace zdx {

DialogProgress_t::DialogProgress_t(tui::ProgressDlgIntf_t& dialog, Direction_t direction, const std::wstring& location)
    : shown_(dialog, direction, location)
{
}

void DialogProgress_t::SetPhase(DevicePhase_t phase, std::uint32_t total)
{
    const auto lock = Lock();
    PhasedProgress_t::SetPhase(phase, total);
    if (const auto link = phase.As<ioa::Phase_t>())
        shown_.SetPhase(*link, total);
}

void DialogProgress_t::OnChanged()
{
    // The count goes first to zero, since a total never drops below the count that the adapter holds.
    shown_.SetCurrent(0, false);
    shown_.SetTotal(GetTotal(), false);
    shown_.SetCurrent(GetCurrent());
}

} // namespace zdx
