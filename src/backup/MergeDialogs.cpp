/*
 * Merges legacy accounts one after another through a worker and shows the progress; the migration
 * dialog also creates a user before each merge. OnInitDialog starts the worker, SetWorker hands it
 * the first account, and each MergeCompleted hands over the next or ends the run. workerScope_ is
 * also the sign that the run is going on, apart from the short gap while an account is prepared. A
 * cancel only sends requests, and the dialog stays open until the worker answers.
 */
#include "backup/MergeDialogs.h"

#include "accounts/Database.h"
#include "backup/Strings.h"
#include "dialogs/Strings.h"
#include "glo/Assert.h"
#include "glo/win/DebugServer.h"

#include <QPushButton>

namespace ko {
namespace {

namespace strings = backup::strings;
using Kind_t = PhaseTexts_t::Kind_t;
using Phase_t = fdb::MergeAccountPhase_t;

constexpr int StatusCharacters = 60;

// The adapter uses the phase's number as the index into this table, so the rows must stay in the
// order of the enumeration. It keeps a reference and no copy, so the table has to outlive every
// adapter.
const MergeAccountProgressAdapter_t::Table_t PhaseTable{{
    {Kind_t::Running, strings::ReadingActivities, strings::ReadingOldFile},
    {Kind_t::Running, strings::ReadingCourses, strings::ReadingOldFile},
    {Kind_t::Running, strings::ReadingWorkouts, strings::ReadingOldFile},
    {Kind_t::Running, strings::WritingActivities, strings::WritingDatabase},
    {Kind_t::Running, strings::WritingCourses, strings::WritingDatabase},
    {Kind_t::Running, strings::WritingWorkouts, strings::WritingDatabase},
    {Kind_t::Failed, strings::MergeFailed, {}},
    {Kind_t::Completed, strings::MergeCompleted, {}},
    {Kind_t::Failed, strings::ConversionFailed, {}},
    {Kind_t::Completed, strings::ConversionCompleted, {}},
}};

// The end phases select rows of PhaseTable: a merge and a migration share the running rows but end
// on different ones.
const MergeRunDialog_t::Texts_t MergeTexts{strings::MergeTitle,  strings::MergeStatus,   strings::Merging,
                                           strings::Merged,      strings::MergeProblem,  Phase_t::MergeCompleted,
                                           Phase_t::MergeFailed, "MergeAccountDialog_t", true};

const MergeRunDialog_t::Texts_t MigrateTexts{
    strings::MigrateLegacyTitle, strings::ConversionStatus,  strings::Converting,
    strings::Converted,          strings::ConversionProblem, Phase_t::ConversionCompleted,
    Phase_t::ConversionFailed,   "MigrateAccountsDialog_t",  false};

} // namespace

MergeAccountStatusDialog_t::MergeAccountStatusDialog_t() : EmbeddedProgressDlg_t("mergeStatus", nullptr) {}

MergeAccountStatusDialog_t::~MergeAccountStatusDialog_t() = default;

void MergeAccountStatusDialog_t::OnInitDialog()
{
    EmbeddedProgressDlg_t::OnInitDialog();
    // The bar stays hidden until the adapter is made, whose constructor shows it.
    HideProgressBar();
}

MergeAccountProgressAdapter_t& MergeAccountStatusDialog_t::GetProgressAdapter()
{
    // Making the adapter already draws the first phase, so it waits until somebody asks for it.
    // The `false` leaves the button alone, since EndRun changes its text.
    if (!adapter_)
        adapter_ = std::make_unique<MergeAccountProgressAdapter_t>(*this, PhaseTable, false);
    return *adapter_;
}

MergeRunDialog_t::MergeRunDialog_t(std::vector<fdb::LegacyUser_t> accounts, const Texts_t& texts, QWidget* owner)
    : NoRegDialog_t(texts.title, owner), texts_{texts}, accounts_{std::move(accounts)}
{
    using namespace afx;
    // MergeNextAccount takes the first account without asking whether there is one.
    glo::Assert(!accounts_.empty());
    statusText_.setWordWrap(true);
    statusText_.setMinimumSize(TextSize(statusText_, StatusCharacters, 2));
    group_.setTitle(Text_t{texts_.groupText});
    SetForm(Column({statusText_, Panel(group_, Column({panel_})), Buttons(QDialogButtonBox::Cancel)}));
}

MergeRunDialog_t::~MergeRunDialog_t() = default;

void MergeRunDialog_t::OnInitDialog()
{
    panel_.Create();
    panel_.ShowDialog();
    statusText_.SetText(strings::ReadyToMerge);
    afx::SetText(GetButton(QDialogButtonBox::Cancel), dialogs::strings::Cancel);
    // The scope comes before the worker: HasEnded reads it, and without it a press of Cancel
    // during the start would close the dialog as if the run were over.
    workerScope_.Emplace();
    StartWorker();
}

void MergeRunDialog_t::SetWorker(const MergeAccountWorkerPtr_t& worker)
{
    // The base class has to hold the worker first, because MergeNextAccount fetches it through
    // GetWorker.
    MergeAccountClient_t::SetWorker(worker);
    MergeNextAccount();
}

void MergeRunDialog_t::MergeNextAccount()
{
    const fdb::LegacyUser_t& account = accounts_.at(index_);
    // The preparation uses the account front on this thread, as no worker does meanwhile, so it runs outside the
    // scope that would have the front tell this thread that no user is open.
    workerScope_.Reset();
    const bool prepared = PrepareAccount(account);
    // Taken again even when the preparation failed; EndRun then releases it.
    workerScope_.Emplace();
    if (!prepared) {
        EndRun(texts_.failedPhase, texts_.failed);
        return;
    }
    // The number shown counts from one: with three accounts and index_ at 1, the text gets "2" and
    // "3".
    statusText_.SetText(win::ResourceString_t{texts_.progress}.Format(
        {account.GetDisplayName(), std::to_wstring(index_ + 1), std::to_wstring(accounts_.size())}));
    GetWorker()->MergeUserAccount(account, GetProgressReporter(), MakeMergeFolderName(account));
}

void MergeRunDialog_t::MergeCompleted(const MergeAccountResults_t& results)
{
    allFolders_.insert(results.begin(), results.end());
    // With two accounts, the first result raises index_ to 1 and starts the second merge; the
    // second raises it to 2 and ends the run.
    if (++index_ < accounts_.size()) {
        MergeNextAccount();
        return;
    }
    results_ = results;
    EndRun(texts_.completedPhase, texts_.completed);
}

void MergeRunDialog_t::MergeFailed(const MergeAccountResults_t& results)
{
    allFolders_.insert(results.begin(), results.end());
    // index_ stays where it is, and the accounts after the failed one are never handed to the
    // worker.
    EndRun(texts_.failedPhase, texts_.failed);
}

// Ends a run that completed or failed, but leaves the dialog open for the user to read the
// outcome. Releasing the scope turns the next press of the button from a cancel into a close. The
// worker itself is released later, in OnDestroy.
void MergeRunDialog_t::EndRun(fdb::MergeAccountPhase_t phase, const win::String_t& statusText)
{
    workerScope_.Reset();
    afx::SetText(GetButton(QDialogButtonBox::Cancel), strings::Close);
    statusText_.SetText(statusText);
    panel_.GetProgressAdapter().SetPhase(phase, 0);
}

bool MergeRunDialog_t::HasEnded() const
{
    return !workerScope_;
}

void MergeRunDialog_t::MergeCanceled()
{
    if (texts_.tracesCanceled)
        Trace("MergeCanceled");
    workerScope_.Reset();
    ReleaseWorker();
    reporter_.Reset();
    waitCursor_.Reset();
    // The one place that ends the dialog with Cancel; by now the scope, worker, reporter and
    // cursor have been let go.
    EndDialog(afx::DialogResult_t::Cancel);
    if (texts_.tracesCanceled)
        Trace("Done MergeCanceled");
}

void MergeRunDialog_t::OnCancel()
{
    if (HasEnded()) {
        // A failed run closes with Ok too, so this result alone does not tell success from
        // failure.
        EndDialog(afx::DialogResult_t::Ok);
        return;
    }
    // Dropping the earlier cursor first leaves a single one after repeated presses.
    waitCursor_.Reset();
    waitCursor_.Emplace();
    Trace("OnCancel");
    if (GetWorker()) {
        Trace("Need to Cancel MergeAccountWorker");
        GetWorker()->RequestExit();
        Trace("Done Cancel MergeAccountWorker");
    }
    // The reporter is made on first use, so there may be none yet.
    if (reporter_) {
        Trace("Need to Cancel ProgressReporter");
        reporter_->RequestExit();
    }
    Trace("Done OnCancel");
}

void MergeRunDialog_t::OnDestroy() noexcept
{
    workerScope_.Reset();
    // The cursor of a press belongs to this dialog, not to the program: when the worker answers a cancel by
    // completing or failing, the user closes the dialog with "Close", and the wait cursor must not outlive it.
    waitCursor_.Reset();
    ReleaseWorker();
}

ProgressReporterPtr_t MergeRunDialog_t::GetProgressReporter()
{
    // One reporter serves all accounts of the run. It works on the panel's adapter, which lives as
    // long as the dialog.
    if (!reporter_)
        reporter_ = glo::MakeSmart<thr::ProgressReporterAdapterRef_t<Phase_t>>(panel_.GetProgressAdapter());
    return reporter_;
}

void MergeRunDialog_t::Trace(const char* text) const
{
    // One item, so that the worker's lines, written from its thread meanwhile, cannot break this one.
    win::DebugServer_t::Instance() << std::string{texts_.traceName} + ": " + text + "\n";
}

MergeAccountDialog_t::MergeAccountDialog_t(std::vector<fdb::LegacyUser_t> accounts, QWidget* owner)
    : MergeRunDialog_t(std::move(accounts), MergeTexts, owner)
{
    setObjectName("mergeAccountDialog");
}

MigrateAccountsDialog_t::MigrateAccountsDialog_t(std::vector<fdb::LegacyUser_t> accounts, QWidget* owner)
    : MergeRunDialog_t(std::move(accounts), MigrateTexts, owner)
{
    setObjectName("migrateAccountsDialog");
}

bool MigrateAccountsDialog_t::PrepareAccount(const fdb::LegacyUser_t& account)
{
    // An empty result becomes false, which ends the run before the worker is given this account.
    lastUser_ = CreateUserFromLegacyAccount(account);
    return lastUser_.IsPresent();
}

} // namespace ko
