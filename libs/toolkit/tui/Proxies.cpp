/*
 * Carries a worker's calls to the progress dialog and its message box through the access point
 * given at construction. SetPosition alone filters: a position equal to the last one sent is
 * dropped, so a loop that reports 42 many times costs one call.
 */
#include "tui/Proxies.h"

namespace tui {

ProxyProgressDlg_t::ProxyProgressDlg_t(const dio::UIAccessPoint_t& window) : Proxy_t({ProgressDlgKey, window}) {}

void ProxyProgressDlg_t::SetPosition(int position)
{
    if (position == lastPosition_)
        return;
    Call<&ProgressDlgIntf_t::SetPosition>(position);
    // Recorded only once the call has returned: if it throws, the old value stays and the same
    // position is sent again next time.
    lastPosition_ = position;
}

void ProxyProgressDlg_t::SetControlText(std::string_view control, const std::wstring& text)
{
    Call<&ProgressDlgIntf_t::SetControlText>(control, text);
}

void ProxyProgressDlg_t::ShowControl(std::string_view control, bool shown)
{
    Call<&ProgressDlgIntf_t::ShowControl>(control, shown);
}

void ProxyProgressDlg_t::SetTitle(const std::wstring& title)
{
    Call<&ProgressDlgIntf_t::SetTitle>(title);
}

void ProxyProgressDlg_t::StartIndefinite()
{
    Call<&ProgressDlgIntf_t::StartIndefinite>();
    lastPosition_.Reset(); // Even the same position must now bring the definite bar back.
}

ProxyMessageBox_t::ProxyMessageBox_t(const dio::UIAccessPoint_t& window) : Proxy_t({MessageBoxKey, window}) {}

win::Answer_t ProxyMessageBox_t::Show(const std::wstring& text, win::Buttons_t buttons, win::Icon_t icon)
{
    return Call<&MessageBoxIntf_t::Show>(text, buttons, icon);
}

} // namespace tui
