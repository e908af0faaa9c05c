#pragma once

#include "afx/controls/Ctrl.h"
#include "afx/controls/Static.h"
#include "afx/dialog/Layout.h"
#include "tui/IndefiniteProgressCtrl.h"
#include "tui/ProgressDlgIntf.h"

#include <QProgressBar>

namespace tui {

enum class Bar_t { Definite, Indefinite };

/// What the modal progress dialog and the embedded one share: three lines of text, two bars of which one shows, and
/// the state of the run. For the user-interface thread; workers use ProxyProgressDlg_t.
class ProgressDlgBase_t : public ProgressDlgIntf_t {
public:
    void SetControlText(std::string_view control, const std::wstring& text) override;
    void ShowControl(std::string_view control, bool shown) override;
    void SetPosition(int position) override;
    void SetTitle(const std::wstring& title) override;
    void ShowProgressBar() override;
    void HideProgressBar() override;
    void StartIndefinite() override;
    void StopIndefinite() override;
    void ShowFinished() override;

    bool IsFinished() const { return finished_; }
    bool IsCancelBlocked() const { return cancelBlocked_; }

protected:
    ProgressDlgBase_t(QWidget& window, Bar_t bar);

    /// For the window's form: the texts, any extra controls, then the bar with `besideBar` at its right.
    afx::Item_t MakeForm(afx::Item_t besideBar = {});

    /// Puts further controls between the texts and the bar. Call it at most once.
    void SetExtraControls(const afx::Item_t& extras);

    /// Sets the texts for a new run.
    void InitControls();

    void SetCancelBlocked(bool blocked) { cancelBlocked_ = blocked; }
    bool IsHalfDone() const;

private:
    QProgressBar& GetCurrentBar();
    void SwitchTo(Bar_t bar);

    QWidget& window_;
    Bar_t bar_;
    bool cancelBlocked_ = false;
    bool finished_ = false;
    afx::Static_t heading_{controls::Heading};
    afx::Static_t status_{controls::Status};
    afx::Static_t detail_{controls::Detail};
    afx::Ctrl_t<QWidget> extras_{"extras"};
    afx::Ctrl_t<QWidget> bars_{"bars"};
    afx::Ctrl_t<QProgressBar> definiteBar_{"progress"};
    IndefiniteProgressCtrl_t indefiniteBar_{"activity"};
};

} // namespace tui
