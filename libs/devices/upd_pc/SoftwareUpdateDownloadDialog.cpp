#include "upd_pc/SoftwareUpdateDownloadDialog.h"

#include "glo/win/VersionInfo.h"
#include "upd/Registry.h"
#include "upd/SoftwareUpdateManager.h"
#include "upd_pc/SoftwareUpdateChangeDiffsDialog.h"
#include "upd_pc/Strings.h"

#include <algorithm>

namespace upd {
namespace {

constexpr int ChangesColumns = 60;
constexpr int ChangesLines = 8;

} // namespace

SoftwareUpdateDownloadDialog_t::SoftwareUpdateDownloadDialog_t(SoftwareUpdateManager_t& manager, bool exitQuestion,
                                                               QWidget* owner)
    : NoRegDialog_t(strings::SoftwareUpdateTitle, owner), manager_{manager}, exitQuestion_{exitQuestion}
{
    using namespace afx;
    changes_.setReadOnly(true);
    changes_.setMinimumSize(TextSize(changes_, ChangesColumns, ChangesLines));
    LayOut(detailsPanel_, Column({strings::DetailsLabel, changes_}), Margins_t::None);
    progress_.ShowControl(tui::controls::Detail, false);
    SetForm(
        Column({progress_, Grow(detailsPanel_), Row({details_, Stretch(), Buttons(QDialogButtonBox::Ok), other_})}));
    OnClick(details_, [this] { ToggleDetails(); });
    OnClick(other_, [this] { OnOther(); });
}

SoftwareUpdateDownloadDialog_t::~SoftwareUpdateDownloadDialog_t()
{
    manager_.RemoveObserver(this);
}

void SoftwareUpdateDownloadDialog_t::OnInitDialog()
{
    ShowProgramIcon(*this);
    progress_.Create();
    progress_.ShowDialog();
    manager_.AddObserver(this);
    Refresh();
}

void SoftwareUpdateDownloadDialog_t::OnDestroy() noexcept
{
    manager_.RemoveObserver(this);
}

void SoftwareUpdateDownloadDialog_t::SetHeading(const std::wstring& text)
{
    progress_.SetControlText(tui::controls::Heading, text);
    progress_.ShowControl(tui::controls::Heading, true);
    // A dialog of fixed size does not ask a wrapping label how tall it is at its width.
    auto& heading = dynamic_cast<QLabel&>(afx::GetDlgItemChecked(progress_, tui::controls::Heading));
    heading.setMinimumHeight(heading.heightForWidth(std::max(heading.width(), heading.minimumWidth())));
}

void SoftwareUpdateDownloadDialog_t::Refresh()
{
    QPushButton& ok = GetButton(QDialogButtonBox::Ok);
    const bool release = win::VersionInfo_t::Get().IsRelease();
    const auto phase = manager_.GetPhase();
    const auto error = manager_.GetLastError();
    other_.show();
    if (manager_.IsUpdateReady()) {
        afx::SetText(ok, strings::ApplyNow);
        afx::SetText(other_, strings::Later);
        other_.setEnabled(true);
        SetHeading(win::ResourceString_t{strings::ReadyToInstall}.Format(
            {manager_.GetUpdateProductName(), manager_.GetUpdateVersionText()}));
        progress_.ShowControl(tui::controls::Status, false);
        progress_.HideProgressBar();
        ShowChanges(changes_, manager_.GetChangeDescription());
    } else if (manager_.IsUpdateFound() && manager_.IsChecking()) {
        // A found update is on its way only while the check runs: once that has failed or been cancelled, the update
        // stays known but nothing downloads it, and the cases below say what became of the check instead of showing
        // a download that never moves.
        afx::SetText(ok, strings::ContinueDownload);
        if (exitQuestion_) {
            afx::SetText(other_, strings::Exit);
            other_.setEnabled(true);
            SetHeading(win::ResourceString_t{strings::ExitQuestion}.Format(
                {win::VersionInfo_t::Get().GetProductName(), manager_.GetUpdateVersionText()}));
        } else {
            afx::SetText(other_, strings::CancelDownload);
            other_.setEnabled(release);
            SetHeading(win::ResourceString_t{strings::Downloading}.Format(
                {manager_.GetUpdateProductName(), manager_.GetUpdateVersionText()}));
        }
        progress_.StopIndefinite();
        progress_.SetPosition(0);
        progress_.ShowProgressBar();
        // A dialog opened during a download starts from where the download is, not from an empty bar.
        if (const auto percent = manager_.GetPercent())
            ProgressChanged(*percent, manager_.GetProgressText());
        else
            progress_.SetControlText(tui::controls::Status, {});
        progress_.ShowControl(tui::controls::Status, true);
        ShowChanges(changes_, manager_.GetChangeDescription());
    } else if (phase == net::Phase_t::NoUpdate) {
        // Nothing is left to cancel or to put off: the second button stays in its place, disabled, beside "Close".
        progress_.StopIndefinite();
        progress_.HideProgressBar();
        other_.setEnabled(false);
        SetHeading(win::ResourceString_t{strings::NoUpdates}.GetText());
        progress_.ShowControl(tui::controls::Status, false);
        afx::SetText(ok, strings::Close);
    } else if (!manager_.IsChecking() && error) {
        // A check that failed says so here too: left at "Checking", the dialog would wait for an answer that never
        // comes, also after an automatic check whose failure nobody else is told.
        progress_.StopIndefinite();
        progress_.HideProgressBar();
        other_.hide();
        SetHeading(win::ResourceString_t{strings::CheckError}.Format(win::VersionInfo_t::Get().GetProductName()) +
                   L"  " + error->GetMessageForUser());
        progress_.ShowControl(tui::controls::Status, false);
        afx::SetText(ok, strings::Close);
    } else {
        afx::SetText(ok, strings::ContinueDownload);
        afx::SetText(other_, strings::CancelDownload);
        other_.setEnabled(release);
        SetHeading(win::ResourceString_t{strings::Checking}.GetText());
        progress_.StartIndefinite();
        progress_.ShowProgressBar();
        progress_.ShowControl(tui::controls::Status, false);
        progress_.SetControlText(tui::controls::Status, {});
    }
    ApplyDetails();
}

void SoftwareUpdateDownloadDialog_t::ApplyDetails()
{
    // Only a found update has changes to show; before one is known the details and their button stay hidden.
    const bool shown = Registry_t::Instance().moreDetails.Find().GetOr(false) && manager_.IsUpdateFound();
    afx::SetText(details_, shown ? strings::HideDetails : strings::ShowDetails);
    details_.setVisible(manager_.IsUpdateFound());
    detailsPanel_.setVisible(shown);
    adjustSize();
}

void SoftwareUpdateDownloadDialog_t::ToggleDetails()
{
    auto& setting = Registry_t::Instance().moreDetails;
    setting.Set(!setting.Find().GetOr(false));
    ApplyDetails();
}

void SoftwareUpdateDownloadDialog_t::ProgressChanged(int percent, const std::wstring& text)
{
    progress_.StopIndefinite();
    progress_.SetPosition(percent);
    progress_.ShowProgressBar();
    progress_.SetControlText(tui::controls::Status, text);
    progress_.ShowControl(tui::controls::Status, true);
}

void SoftwareUpdateDownloadDialog_t::OnOK()
{
    if (manager_.IsUpdateReady()) {
        manager_.LaunchUpdate();
        launched_ = true;
    }
    NoRegDialog_t::OnOK();
}

void SoftwareUpdateDownloadDialog_t::OnOther()
{
    if (!exitQuestion_ && !manager_.IsUpdateReady())
        manager_.RequestExit();
    EndDialog(afx::DialogResult_t::Cancel);
}

} // namespace upd
