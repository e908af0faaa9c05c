#pragma once

#include "afx/controls/Ctrl.h"
#include "afx/controls/Static.h"
#include "afx/dialog/Dialog.h"
#include "upd/SoftwareUpdateObserver.h"

#include <QCheckBox>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>

namespace upd {

class SoftwareUpdateManager_t;

/// The settings of automatic checks, with a button that checks at once and tells what it found.
class AutoSoftwareUpdateDialog_t : public afx::NoRegDialog_t, public SoftwareUpdateObserver_t {
public:
    static constexpr int MinimumDays = 1;
    static constexpr int MaximumDays = 30;

    /// The manager must outlive the dialog.
    explicit AutoSoftwareUpdateDialog_t(SoftwareUpdateManager_t& manager, QWidget* owner = nullptr);
    ~AutoSoftwareUpdateDialog_t() override;

    /// Whether the dialog ended because the user chose to download the update that its check found. The settings
    /// shown are not stored then.
    bool WasDownloadRequested() const { return downloadRequested_; }

private:
    void OnInitDialog() override;
    void OnOK() override;
    void OnDestroy() noexcept override;

    void UpdateAvailable(bool downloadRequested) override;
    void NoUpdateAvailable() override;
    void CheckFailed() override;

    void ApplyCheckBox();
    void RefreshLastCheck();
    void CheckNow();
    /// Shows whether a check of its own runs, which its Cancel ends at once.
    void ShowChecking(bool checking);
    void CancelCheck();
    void OfferDownload();
    void Tell(const std::wstring& text);

    SoftwareUpdateManager_t& manager_;
    bool autoCheck_;
    glo::Optional_t<std::uint32_t> days_;
    bool downloadRequested_ = false;
    bool listening_ = false;

    afx::Ctrl_t<QCheckBox> autoCheckBox_;
    afx::Static_t everyLabel_;
    afx::Ctrl_t<QSpinBox> daysEdit_{"days"};
    afx::Static_t daysLabel_;
    afx::Ctrl_t<QPushButton> checkNow_;
    QWidget checkingPanel_;
    afx::Static_t checking_;
    afx::Ctrl_t<QProgressBar> checkingProgress_{"checkingProgress"};
    afx::Ctrl_t<QPushButton> cancelCheck_;
    afx::Static_t lastCheck_{"lastCheck"};
};

} // namespace upd
