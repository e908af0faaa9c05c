#pragma once

#include "afx/controls/Ctrl.h"
#include "afx/dialog/Dialog.h"
#include "tui/EmbeddedProgressDlg.h"
#include "upd/SoftwareUpdateObserver.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace upd {

class SoftwareUpdateManager_t;

/// What has become of the update: being looked for, being downloaded, ready to install, nothing found, or a failure;
/// with its progress and its changes. It follows the manager while it is open.
///
/// OK installs the ready update, or otherwise leaves the download running. The other button puts the installation
/// off, cancels the check or the download, or, with the exit question, lets the program end.
class SoftwareUpdateDownloadDialog_t : public afx::NoRegDialog_t, public SoftwareUpdateObserver_t {
public:
    /// With the exit question, for a program that is asked to end during a download. The manager must outlive the
    /// dialog.
    SoftwareUpdateDownloadDialog_t(SoftwareUpdateManager_t& manager, bool exitQuestion, QWidget* owner = nullptr);
    ~SoftwareUpdateDownloadDialog_t() override;

    /// Whether OK started the installer, after which the program should end. A failed start raises
    /// `UpdateLaunchException_t` from `DoModal`.
    bool WasUpdateLaunched() const { return launched_; }

private:
    void OnInitDialog() override;
    void OnOK() override;
    void OnDestroy() noexcept override;

    void UpdateReady() override { Refresh(); }
    void PhaseChanged(net::Phase_t) override { Refresh(); }
    // A failed check changes no phase, so without this the dialog would go on showing a download that has stopped;
    // the refresh tells the failure instead.
    void CheckFailed() override { Refresh(); }
    void ProgressChanged(int percent, const std::wstring& text) override;

    void Refresh();
    void ApplyDetails();
    void OnOther();
    void ToggleDetails();
    void SetHeading(const std::wstring& text);

    SoftwareUpdateManager_t& manager_;
    const bool exitQuestion_;
    bool launched_ = false;

    tui::EmbeddedProgressDlg_t progress_{"progressPanel", nullptr, tui::Bar_t::Indefinite};
    afx::Ctrl_t<QPushButton> details_{"details"};
    afx::Ctrl_t<QPushButton> other_{"other"};
    afx::Ctrl_t<QWidget> detailsPanel_{"detailsPanel"};
    afx::Ctrl_t<QPlainTextEdit> changes_{"changes"};
};

} // namespace upd
