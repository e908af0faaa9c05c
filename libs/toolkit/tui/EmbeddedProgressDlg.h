#pragma once

#include "afx/dialog/EmbeddedDialog.h"
#include "tui/ProgressDlgBase.h"

namespace tui {

/// The dialog around an embedded progress panel, which has the buttons.
class EmbeddedProgressListener_t {
public:
    virtual ~EmbeddedProgressListener_t() = default;

    virtual void OnProgressFinished() {}
    virtual void OnProgressEnd() {}
    virtual void OnCancelBlocked() {}
    virtual void OnCancelAllowed() {}
};

/// Progress as a panel in another dialog's form. It is hidden until ShowDialog, and serves no worker directly.
class EmbeddedProgressDlg_t : public afx::EmbeddedDialog_t, public ProgressDlgBase_t {
public:
    /// The listener, which may be null, must outlive the panel.
    EmbeddedProgressDlg_t(const char* name, EmbeddedProgressListener_t* listener, Bar_t bar = Bar_t::Definite);

    void ShowDialog() override { show(); }
    void HideDialog() override { hide(); }
    void DisableCancel() override;
    void EnableCancel() override;
    void HideCancel() override { DisableCancel(); }
    void ShowCancel() override { EnableCancel(); }
    void ShowFinished() override;

    /// Only after Create.
    void End() override;

protected:
    void OnInitDialog() override { InitControls(); }

private:
    void Tell(void (EmbeddedProgressListener_t::*news)());

    EmbeddedProgressListener_t* listener_;
};

} // namespace tui
