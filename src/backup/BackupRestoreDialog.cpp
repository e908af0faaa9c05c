#include "backup/BackupRestoreDialog.h"

#include "backup/Strings.h"
#include "glo/win/DebugServer.h"

namespace ko {
namespace {

using Kind_t = PhaseTexts_t::Kind_t;
namespace strings = backup::strings;

const BackupUserProgressAdapter_t::Table_t PhaseTable{{
    {Kind_t::Running, strings::BackingUp, {}},
    {Kind_t::Failed, strings::BackupNotCompleted, {}},
    {Kind_t::Completed, strings::BackupCompleted, {}},
    {Kind_t::Running, strings::Restoring, {}},
    {Kind_t::Failed, strings::RestoreNotCompleted, {}},
    {Kind_t::Completed, strings::RestoreCompleted, {}},
}};

void Trace(const char* text)
{
    // One item, so that the worker's lines, written from its thread meanwhile, cannot break this one.
    win::DebugServer_t::Instance() << std::string{"BackupRestoreDialog_t: "} + text + "\n";
}

/// What the line under a failure's heading says: why the file cannot be taken, or which file failed and why.
std::wstring DescribeFailure(BackupFailure_t reason, const std::wstring& detail)
{
    switch (reason) {
    case BackupFailure_t::NotABackup:
        return win::ResourceString_t{strings::NotABackup}.GetText();
    case BackupFailure_t::NoAccount:
        return win::ResourceString_t{strings::NoSuchAccount}.GetText();
    case BackupFailure_t::Failed:
        break;
    }
    return detail;
}

} // namespace

BackupRestoreDialog_t::BackupRestoreDialog_t(fds::UserInfo_t account, Mode_t mode, std::wstring filePath,
                                             glo::Optional_t<RestoreMode_t> restoreMode, QWidget* owner)
    : ProgressDlg_t(mode == Mode_t::Backup ? strings::BackupTitle : strings::RestoreTitle, {.owner = owner}),
      account_{std::move(account)},
      mode_{mode},
      filePath_{std::move(filePath)},
      restoreMode_{restoreMode}
{
    setObjectName("backupRestoreDialog");
}

BackupRestoreDialog_t::~BackupRestoreDialog_t() = default;

void BackupRestoreDialog_t::OnInitDialog()
{
    ProgressDlg_t::OnInitDialog();
    BackupRestoreClient_t::StartWorker();
}

void BackupRestoreDialog_t::SetWorker(const BackupRestoreWorkerPtr_t& worker)
{
    BackupRestoreClient_t::SetWorker(worker);
    if (mode_ == Mode_t::Backup) {
        if (filePath_.empty()) {
            Finish(BackupUserPhase_t::BackupNotCompleted);
            OnCancel();
            return;
        }
        GetProgressAdapter();
        workerScope_.Emplace();
        worker->Backup(account_.guid, filePath_, GetProgressReporter());
        return;
    }

    if (filePath_.empty()) {
        Finish(BackupUserPhase_t::RestoreNotCompleted);
        OnCancel();
        return;
    }
    auto& front = Database_t::Instance();
    // With no account open there is none whose own backup this could be, and the front has no user to ask, which
    // would fail an assertion: the backup then becomes a new account.
    const RestoreMode_t mode = restoreMode_ ? *restoreMode_
                               : front.IsUserOpen() && front.GetCurrentUser().guid == account_.guid
                                   ? RestoreMode_t::Replace
                                   : RestoreMode_t::CreateNew;
    GetProgressAdapter().SetPhase(BackupUserPhase_t::Restoring, 0);
    // The worker replaces files under the front: nothing of the user may stay in the trees meanwhile.
    front.CloseUser();
    workerScope_.Emplace();
    worker->Restore(account_.guid, account_.name, filePath_, GetProgressReporter(), mode);
}

void BackupRestoreDialog_t::BackupSucceeded()
{
    Finish(BackupUserPhase_t::BackupCompleted);
}

void BackupRestoreDialog_t::BackupFailed(BackupFailure_t reason, const std::wstring& detail)
{
    Finish(BackupUserPhase_t::BackupNotCompleted, reason, detail);
}

void BackupRestoreDialog_t::RestoreSucceeded(const std::string& guid)
{
    restoredGuid_ = guid;
    Finish(BackupUserPhase_t::RestoreCompleted);
}

void BackupRestoreDialog_t::RestoreFailed(BackupFailure_t reason, const std::wstring& detail)
{
    Finish(BackupUserPhase_t::RestoreNotCompleted, reason, detail);
}

void BackupRestoreDialog_t::Finish(BackupUserPhase_t phase, BackupFailure_t reason, const std::wstring& detail)
{
    const bool restore = mode_ == Mode_t::Restore;
    if (workerScope_) {
        workerScope_.Reset();
        if (restore) {
            auto& front = Database_t::Instance();
            front.Reload();
            if (restoredGuid_)
                front.SelectUser(*restoredGuid_);
        }
    }
    GetProgressAdapter().SetFailureDetail(DescribeFailure(reason, detail));
    GetProgressAdapter().SetPhase(phase, 0);
}

ProgressReporterPtr_t BackupRestoreDialog_t::GetProgressReporter()
{
    if (!reporter_)
        reporter_ = glo::MakeSmart<thr::ProgressReporterAdapterRef_t<BackupUserPhase_t>>(GetProgressAdapter());
    return reporter_;
}

BackupUserProgressAdapter_t& BackupRestoreDialog_t::GetProgressAdapter()
{
    if (!adapter_) {
        // The adapter draws its first phase's heading as soon as it is made, so each mode starts in its own running
        // phase: a restore would otherwise open with the backup's heading until the worker's first count.
        adapter_ = std::make_unique<BackupUserProgressAdapter_t>(
            *this, PhaseTable, true,
            mode_ == Mode_t::Backup ? BackupUserPhase_t::BackingUp : BackupUserPhase_t::Restoring);
    }
    return *adapter_;
}

void BackupRestoreDialog_t::OnCancel()
{
    Trace("OnCancel");
    if (GetWorker()) {
        Trace("Need to Cancel BackupRestoreWorker");
        ReleaseWorker();
        Trace("Done Cancel BackupRestoreWorker");
    }
    if (reporter_) {
        Trace("Need to Cancel ProgressReporter");
        reporter_->RequestExit();
    }
    if (IsFinished())
        EndDialog(afx::DialogResult_t::Ok);
    Trace("Done OnCancel");
}

void BackupRestoreDialog_t::OnDestroy() noexcept
{
    ReleaseWorker();
    ProgressDlg_t::OnDestroy();
}

} // namespace ko
