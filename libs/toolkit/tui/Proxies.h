#pragma once

#include "dio/Proxy.h"
#include "glo/Optional.h"
#include "tui/MessageBox.h"
#include "tui/ProgressDlgIntf.h"

// A worker's stand-ins for its progress dialog and that dialog's message box; err::ProxyFatalDialog_t is the third.
// Each call waits until the user-interface thread has run it, and throws dio::Exception_t when it failed there or the
// dialog has gone. A proxy belongs to one thread.
namespace tui {

inline const dio::ObjectKey_t ProgressDlgKey{"ProgressDlgClass"};
inline const dio::ObjectKey_t MessageBoxKey{"MessageBoxClass"};

class ProxyProgressDlg_t : public dio::Proxy_t<ProgressDlgIntf_t> {
public:
    explicit ProxyProgressDlg_t(const dio::UIAccessPoint_t& window);

    /// Does not trouble the dialog with the position that it sent last.
    void SetPosition(int position) override;

    void SetControlText(std::string_view control, const std::wstring& text) override;
    void ShowControl(std::string_view control, bool shown) override;
    void SetTitle(const std::wstring& title) override;
    void ShowDialog() override { Call<&ProgressDlgIntf_t::ShowDialog>(); }
    void HideDialog() override { Call<&ProgressDlgIntf_t::HideDialog>(); }
    void ShowProgressBar() override { Call<&ProgressDlgIntf_t::ShowProgressBar>(); }
    void HideProgressBar() override { Call<&ProgressDlgIntf_t::HideProgressBar>(); }
    void StartIndefinite() override;
    void StopIndefinite() override { Call<&ProgressDlgIntf_t::StopIndefinite>(); }
    void DisableCancel() override { Call<&ProgressDlgIntf_t::DisableCancel>(); }
    void EnableCancel() override { Call<&ProgressDlgIntf_t::EnableCancel>(); }
    void HideCancel() override { Call<&ProgressDlgIntf_t::HideCancel>(); }
    void ShowCancel() override { Call<&ProgressDlgIntf_t::ShowCancel>(); }
    void ShowFinished() override { Call<&ProgressDlgIntf_t::ShowFinished>(); }
    void End() override { Call<&ProgressDlgIntf_t::End>(); }

private:
    /// Before the first, a position of -1 counts as sent; after the indefinite bar, none does.
    glo::Optional_t<int> lastPosition_ = -1;
};

class ProxyMessageBox_t : public dio::Proxy_t<MessageBoxIntf_t> {
public:
    explicit ProxyMessageBox_t(const dio::UIAccessPoint_t& window);

    win::Answer_t Show(const std::wstring& text, win::Buttons_t buttons = win::Buttons_t::Ok,
                       win::Icon_t icon = win::Icon_t::None) override;
};

} // namespace tui
