#pragma once

#include "accounts/BackupRestore.h"
#include "accounts/Database.h"
#include "backup/ProgressAdapter.h"
#include "fds/users/UserInfo.h"
#include "glo/Optional.h"
#include "tui/ProgressDlg.h"

#include <memory>
#include <string>

namespace ko {

using BackupUserProgressAdapter_t = ProgressAdapter_t<BackupUserPhase_t, BackupUserPhaseCount>;

/// The progress of one backup or one restore, and its result. It is the worker's client: it starts the worker when it
/// opens and asks for the operation as soon as the worker is there. Abort asks the worker to stop and leaves the
/// dialog open until the worker has answered; the button then reads OK and closes it.
///
/// A restore closes the open user first and, whatever its result, reads the account again afterwards and opens the
/// restored one, so that no tree keeps an id of a file that was replaced.
class BackupRestoreDialog_t : public tui::ProgressDlg_t, public BackupRestoreClient_t {
public:
    enum class Mode_t { Backup = 0, Restore = 1 };

    /// `account` is the account to back up, or the backup to restore (its name, Guid and file). Without a restore
    /// mode, a backup of the open account replaces it and any other becomes a new account.
    BackupRestoreDialog_t(fds::UserInfo_t account, Mode_t mode, std::wstring filePath,
                          glo::Optional_t<RestoreMode_t> restoreMode = {}, QWidget* owner = nullptr);
    ~BackupRestoreDialog_t() override;

    /// After a completed restore: the account that holds the data.
    const glo::Optional_t<std::string>& GetRestoredGuid() const { return restoredGuid_; }

    void SetWorker(const BackupRestoreWorkerPtr_t& worker) override;
    void BackupSucceeded() override;
    void BackupFailed(BackupFailure_t reason, const std::wstring& detail) override;
    void RestoreSucceeded(const std::string& guid) override;
    void RestoreFailed(BackupFailure_t reason, const std::wstring& detail) override;
    ProgressReporterPtr_t GetProgressReporter() override;

protected:
    void OnInitDialog() override;
    void OnCancel() override;
    void OnDestroy() noexcept override;

private:
    BackupUserProgressAdapter_t& GetProgressAdapter();
    void Finish(BackupUserPhase_t phase, BackupFailure_t reason = BackupFailure_t::Failed,
                const std::wstring& detail = {});

    fds::UserInfo_t account_;
    Mode_t mode_;
    std::wstring filePath_;
    glo::Optional_t<RestoreMode_t> restoreMode_;
    std::unique_ptr<BackupUserProgressAdapter_t> adapter_;
    ProgressReporterPtr_t reporter_;
    glo::Optional_t<Database_t::WorkerScope_t> workerScope_;
    glo::Optional_t<std::string> restoredGuid_;
};

} // namespace ko
