#include "upd_pc/AutoSoftwareUpdateDialog.h"

#include "afx/Strings.h"
#include "glo/Exception.h"
#include "glo/win/LocalizedTime.h"
#include "glo/win/MessageBox.h"
#include "glo/win/VersionInfo.h"
#include "upd/SoftwareUpdateManager.h"
#include "upd_pc/SoftwareUpdateChangeDiffsDialog.h"
#include "upd_pc/Strings.h"

namespace upd {

AutoSoftwareUpdateDialog_t::AutoSoftwareUpdateDialog_t(SoftwareUpdateManager_t& manager, QWidget* owner)
    : NoRegDialog_t(strings::AutoUpdateTitle, owner),
      manager_{manager},
      autoCheck_{manager.IsAutomaticCheckEnabled()},
      days_{manager.GetDaysBetweenChecks()},
      autoCheckBox_{"autoCheck", strings::AutomaticallyCheck},
      everyLabel_{"everyLabel", strings::CheckEvery},
      daysLabel_{"daysLabel", strings::Days},
      checkNow_{"checkNow", strings::CheckNow},
      checking_{"checking", strings::Checking},
      cancelCheck_{"cancelCheck", afx::strings::Cancel}
{
    using namespace afx;
    daysEdit_.setRange(MinimumDays, MaximumDays);
    everyLabel_.setBuddy(&daysEdit_);
    // Busy, without a share of its own.
    checkingProgress_.setRange(0, 0);
    checkingProgress_.setTextVisible(false);
    SetForm(Column(
        {autoCheckBox_, Row({Gap(), everyLabel_, daysEdit_, daysLabel_, Stretch()}), Gap(), Row({checkNow_, Stretch()}),
         Panel(checkingPanel_, Row({checking_, Grow(checkingProgress_), cancelCheck_})), lastCheck_, Buttons()}));
    OnClick(autoCheckBox_, [this] { ApplyCheckBox(); });
    OnClick(checkNow_, [this] { CheckNow(); });
    OnClick(cancelCheck_, [this] { CancelCheck(); });
}

AutoSoftwareUpdateDialog_t::~AutoSoftwareUpdateDialog_t()
{
    manager_.RemoveObserver(this);
}

void AutoSoftwareUpdateDialog_t::OnInitDialog()
{
    ShowProgramIcon(*this);
    daysEdit_.setValue(static_cast<int>(days_.GetOr(SoftwareUpdateManager_t::DefaultDaysBetweenChecks)));
    RefreshLastCheck();
    autoCheckBox_.setChecked(autoCheck_);
    ApplyCheckBox();
    ShowChecking(false);
}

void AutoSoftwareUpdateDialog_t::ApplyCheckBox()
{
    autoCheck_ = autoCheckBox_.isChecked();
    for (QWidget* control : std::initializer_list<QWidget*>{&everyLabel_, &daysEdit_, &daysLabel_})
        control->setEnabled(autoCheck_);
}

void AutoSoftwareUpdateDialog_t::RefreshLastCheck()
{
    std::wstring when = win::ResourceString_t{strings::NoCheckYet}.GetText();
    try {
        if (const auto last = manager_.GetLastCheckTime())
            when = win::LocalizedTime_t::ForUser(*last).FormatDateTime();
    } catch (const glo::OutOfRange_t&) {
        // A stored time that is no time counts as no check.
    }
    lastCheck_.SetText(win::ResourceString_t{strings::LastCheck}.Format(when));
}

void AutoSoftwareUpdateDialog_t::OnOK()
{
    manager_.SetAutomaticCheckEnabled(autoCheck_);
    if (autoCheck_) {
        // The field holds only what it can read, but what it holds must be a number of days all the same.
        const int days = daysEdit_.value();
        if (days >= MinimumDays && days <= MaximumDays)
            manager_.SetDaysBetweenChecks(static_cast<std::uint32_t>(days));
    }
    NoRegDialog_t::OnOK();
}

void AutoSoftwareUpdateDialog_t::OnDestroy() noexcept
{
    manager_.RemoveObserver(this);
    listening_ = false;
}

void AutoSoftwareUpdateDialog_t::CheckNow()
{
    downloadRequested_ = false;
    listening_ = true;
    manager_.AddObserver(this);
    manager_.StartManualCheck(false);
    ShowChecking(manager_.IsChecking());
}

void AutoSoftwareUpdateDialog_t::ShowChecking(bool checking)
{
    // The answer to "Check for Updates Now" can take as long as the network allows: meanwhile the dialog says that it
    // waits and offers to stop, as the download dialog does, instead of looking as if the click did nothing.
    checkNow_.setEnabled(!checking);
    checkingPanel_.setVisible(checking);
    adjustSize();
}

void AutoSoftwareUpdateDialog_t::CancelCheck()
{
    manager_.RemoveObserver(this);
    listening_ = false;
    manager_.RequestExit();
    ShowChecking(false);
}

void AutoSoftwareUpdateDialog_t::UpdateAvailable(bool)
{
    manager_.RemoveObserver(this);
    afx::Post(*this, [this] {
        ShowChecking(false);
        OfferDownload();
    });
}

void AutoSoftwareUpdateDialog_t::NoUpdateAvailable()
{
    manager_.RemoveObserver(this);
    afx::Post(*this, [this] {
        ShowChecking(false);
        RefreshLastCheck();
        Tell(win::ResourceString_t{strings::NoUpdates}.GetText());
    });
}

void AutoSoftwareUpdateDialog_t::CheckFailed()
{
    manager_.RemoveObserver(this);
    afx::Post(*this, [this] {
        ShowChecking(false);
        std::wstring text =
            win::ResourceString_t{strings::CheckError}.Format(win::VersionInfo_t::Get().GetProductName());
        if (const auto error = manager_.GetLastError())
            text += L"  " + error->GetMessageForUser();
        Tell(text);
    });
}

void AutoSoftwareUpdateDialog_t::OfferDownload()
{
    RefreshLastCheck();
    // The update may have been forgotten between the notice and this posted call (a download found without its file),
    // and the question would then have no product or version to name.
    if (!manager_.IsUpdateFound())
        return;
    SoftwareUpdateChangeDiffsDialog_t question{manager_,
                                               win::ResourceString_t{strings::AvailableForDownload}.Format(
                                                   {manager_.GetUpdateProductName(), manager_.GetUpdateVersionText()}),
                                               win::ResourceString_t{strings::DownloadNow}.GetText(),
                                               win::ResourceString_t{strings::Later}.GetText(), this};
    downloadRequested_ = question.DoModal() == afx::DialogResult_t::Ok;
    if (downloadRequested_)
        EndDialog(afx::DialogResult_t::Ok);
}

void AutoSoftwareUpdateDialog_t::Tell(const std::wstring& text)
{
    // Either button only closes the box: the answer changes nothing.
    win::ShowMessageBox(text, win::Buttons_t::OkCancel);
}

} // namespace upd
