/*
 * Drives the progress adapter against a dialog that records its calls as strings, so the tests can
 * compare exact texts and their order. Adapter_t replaces the phase's elapsed time with a field
 * the test sets, which makes the guess of the remaining time independent of the real clock. Both
 * tests empty the record after building the adapter, then move it forward and take what was drawn.
 */
#include "backup/BackupRestoreDialog.h"

#include "glo/Encoding.h"

#include <gmock/gmock.h>

#include <chrono>
#include <string>
#include <vector>

namespace ko {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

/// A progress dialog that writes down what the adapter draws: the bar's position, the texts and the end.
class DrawnDialog_t : public tui::ProgressDlgIntf_t {
public:
    void SetControlText(std::string_view control, const std::wstring& text) override
    {
        // An empty text still leaves the control's name and the space, so a cleared detail line is
        // recorded as "detail ".
        drawn.push_back(std::string{control} + " " + glo::ToUtf8(text));
    }
    void SetPosition(int position) override { drawn.push_back("bar " + std::to_string(position)); }
    void ShowFinished() override { drawn.push_back("finished"); }
    void ShowControl(std::string_view, bool) override {}
    void SetTitle(const std::wstring&) override {}
    void ShowDialog() override {}
    void HideDialog() override {}
    void ShowProgressBar() override {}
    void HideProgressBar() override {}
    void StartIndefinite() override {}
    void StopIndefinite() override {}
    void DisableCancel() override {}
    void EnableCancel() override {}
    void HideCancel() override {}
    void ShowCancel() override {}
    void End() override {}

    /// What was drawn since the last call.
    std::vector<std::string> Take() { return std::exchange(drawn, {}); }

    std::vector<std::string> drawn;
};

// Three rows for a backup, then three for a restore, both in the order running, failed, completed.
// The tests enter only the backup phases.
const BackupUserProgressAdapter_t::Table_t Phases{{
    {PhaseTexts_t::Kind_t::Running, backup::strings::BackingUp, {}},
    {PhaseTexts_t::Kind_t::Failed, backup::strings::BackupNotCompleted, {}},
    {PhaseTexts_t::Kind_t::Completed, backup::strings::BackupCompleted, {}},
    {PhaseTexts_t::Kind_t::Running, backup::strings::Restoring, {}},
    {PhaseTexts_t::Kind_t::Failed, backup::strings::RestoreNotCompleted, {}},
    {PhaseTexts_t::Kind_t::Completed, backup::strings::RestoreCompleted, {}},
}};

/// An adapter whose phase has run as long as the test says.
class Adapter_t : public BackupUserProgressAdapter_t {
public:
    Adapter_t(DrawnDialog_t& dialog, std::uint32_t interval)
        : BackupUserProgressAdapter_t{dialog, Phases, true, BackupUserPhase_t::BackingUp, interval}
    {
    }
    std::chrono::milliseconds GetPhaseElapsed() const override { return elapsed; }

    std::chrono::milliseconds elapsed{0};
};

TEST(BackupProgress, BelowAHundredPercentIsDrawnOnceAnIntervalAndAHundredAndTheEndAtOnce)
{
    // An hour in milliseconds, far longer than the test runs, so the interval cannot end between
    // two steps.
    constexpr std::uint32_t Hour = 3'600'000;
    DrawnDialog_t dialog;
    Adapter_t adapter{dialog, Hour};
    dialog.Take();

    // Within the interval since the adapter began, neither the phase's first count nor a later one is drawn.
    adapter.SetPhase(BackupUserPhase_t::BackingUp, 100);
    adapter.Advance(10);
    adapter.Advance(10);
    EXPECT_THAT(dialog.Take(), ElementsAre("heading Backing up user account data..."));

    // 10 + 10 + 80 reaches the total of 100. The elapsed time is still 0, so no remaining time
    // follows the percentage.
    adapter.Advance(80);
    EXPECT_THAT(dialog.Take(), ElementsAre("bar 100", "detail 100% complete"));
    adapter.SetPhase(BackupUserPhase_t::BackupCompleted, 0);
    EXPECT_THAT(dialog.Take(), ElementsAre("heading Backup Completed", "finished"));
}

TEST(BackupProgress, TheRemainingTimeIsGuessedOnlyAfterFiveSecondsOfAPhaseAndAboveNothing)
{
    DrawnDialog_t dialog;
    Adapter_t adapter{dialog, 0};
    adapter.SetTotal(100);
    dialog.Take();

    // Exactly five seconds is still too early. A guess made here would be 5 s * 60 / 40 = 7.5 s.
    adapter.elapsed = std::chrono::milliseconds{5000};
    adapter.Advance(40);
    EXPECT_THAT(dialog.Take(), ElementsAre("bar 40", "detail 40% complete"));
    // The first 50% took 6 s, so the other 50% is guessed at 6 s * 50 / 50 = 6 s.
    adapter.elapsed = std::chrono::milliseconds{6000};
    adapter.Advance(10);
    EXPECT_THAT(dialog.Take(), ElementsAre("bar 50", "detail 50% complete, 6 second(s) remaining"));
    // Entering the phase again puts the count back to 0. Nine seconds is late enough for a guess,
    // but 0% gives no rate to reckon with.
    adapter.elapsed = std::chrono::milliseconds{9000};
    adapter.SetPhase(BackupUserPhase_t::BackingUp, 100);
    EXPECT_THAT(dialog.Take(), ElementsAre("heading Backing up user account data...", "bar 0", "detail 0% complete"));

    adapter.SetPhase(BackupUserPhase_t::BackupNotCompleted, 0);
    EXPECT_THAT(dialog.Take(), ElementsAre("heading Backup Not Completed", "detail ", "finished"));
    EXPECT_THAT(dialog.Take(), IsEmpty());
}

} // namespace
} // namespace ko
