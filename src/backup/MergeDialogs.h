#pragma once

#include "accounts/Database.h"
#include "accounts/MergeAccount.h"
#include "afx/controls/Static.h"
#include "afx/core/WaitCursor.h"
#include "afx/dialog/Dialog.h"
#include "backup/ProgressAdapter.h"
#include "fdb/legacy/LegacyUser.h"
#include "glo/Optional.h"
#include "tui/EmbeddedProgressDlg.h"

#include <QGroupBox>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ko {

using MergeAccountProgressAdapter_t = ProgressAdapter_t<fdb::MergeAccountPhase_t, fdb::MergeAccountPhaseCount>;

/// The panel in the merge and migration dialogs that shows how far a merge is, phase by phase.
class MergeAccountStatusDialog_t : public tui::EmbeddedProgressDlg_t {
public:
    MergeAccountStatusDialog_t();
    ~MergeAccountStatusDialog_t() override;

    /// Made on first use.
    MergeAccountProgressAdapter_t& GetProgressAdapter();

protected:
    void OnInitDialog() override;

private:
    std::unique_ptr<MergeAccountProgressAdapter_t> adapter_;
};

/// What the merge and the migration dialogs share: the worker, the status line, the panel and the one button. The
/// accounts are taken one after another, each after the result of the one before; the run ends at the first failure.
/// Cancel asks the worker to stop and waits for its answer; once the run has ended the button reads "Close".
class MergeRunDialog_t : public afx::NoRegDialog_t, public MergeAccountClient_t {
public:
    ~MergeRunDialog_t() override;

    /// After a completed run: the folders made for the last account.
    const MergeAccountResults_t& GetResults() const { return results_; }
    /// Every folder that the run made, also for accounts before a failure or a cancel, for the trees to show.
    const std::multimap<TreeKind_t, fds::Id_t>& GetAllFolders() const { return allFolders_; }

    void SetWorker(const MergeAccountWorkerPtr_t& worker) override;
    void MergeCompleted(const MergeAccountResults_t& results) override;
    void MergeFailed(const MergeAccountResults_t& results) override;
    void MergeCanceled() override;
    ProgressReporterPtr_t GetProgressReporter() override;

    /// The texts and end phases that tell the two dialogs apart.
    struct Texts_t {
        win::String_t title;
        win::String_t groupText;
        win::String_t progress; ///< With the account's name, its number and the count.
        win::String_t completed;
        win::String_t failed;
        fdb::MergeAccountPhase_t completedPhase;
        fdb::MergeAccountPhase_t failedPhase;
        const char* traceName;
        /// Whether the worker's answer to a cancel is written to the debug log as well as the press.
        bool tracesCanceled;
    };

protected:
    MergeRunDialog_t(std::vector<fdb::LegacyUser_t> accounts, const Texts_t& texts, QWidget* owner);

    /// Before each account's merge: what the account needs first. False ends the run as failed, which the dialog shows
    /// like a failed merge, rather than an assertion failing in the middle of the run.
    virtual bool PrepareAccount(const fdb::LegacyUser_t&) { return true; }

    void OnInitDialog() override;
    void OnCancel() override;
    /// Enter: the only button is Cancel, later Close, so Enter does what it does; ending with Ok while the worker
    /// still writes would leave the run going with no dialog to answer it.
    void OnOK() override { OnCancel(); }
    void OnDestroy() noexcept override;

private:
    void MergeNextAccount();
    void EndRun(fdb::MergeAccountPhase_t phase, const win::String_t& statusText);
    /// Told by the worker scope, which lives from the start until the run completes, fails or is cancelled: the same
    /// moments at which the panel takes its end phase.
    bool HasEnded() const;
    void Trace(const char* text) const;

    Texts_t texts_;
    MergeAccountResults_t results_;
    std::multimap<TreeKind_t, fds::Id_t> allFolders_;
    glo::Optional_t<Database_t::WorkerScope_t> workerScope_;
    std::vector<fdb::LegacyUser_t> accounts_;
    std::uint32_t index_ = 0;
    afx::Static_t statusText_{"statusText"};
    afx::Ctrl_t<QGroupBox> group_{"statusGroup"};
    MergeAccountStatusDialog_t panel_;
    ProgressReporterPtr_t reporter_;
    glo::Optional_t<afx::WaitCursor_t> waitCursor_;
};

/// "Merge User Accounts": the ticked legacy accounts' data into the open account.
class MergeAccountDialog_t : public MergeRunDialog_t {
public:
    explicit MergeAccountDialog_t(std::vector<fdb::LegacyUser_t> accounts, QWidget* owner = nullptr);
};

/// "Add New User Accounts from Legacy User Accounts": a new account for each ticked legacy account, with its
/// profile and devices, and then its data merged into it.
class MigrateAccountsDialog_t : public MergeRunDialog_t {
public:
    explicit MigrateAccountsDialog_t(std::vector<fdb::LegacyUser_t> accounts, QWidget* owner = nullptr);

    /// The account made last, to open afterwards; there is one whenever a run got as far as its first account.
    const glo::Optional_t<std::string>& GetLastUser() const { return lastUser_; }

protected:
    bool PrepareAccount(const fdb::LegacyUser_t& account) override;

private:
    glo::Optional_t<std::string> lastUser_;
};

} // namespace ko
