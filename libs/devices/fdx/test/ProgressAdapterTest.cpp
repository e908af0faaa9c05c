/*
 * Drives FTXProgressAdapter_t through phases and advances and checks what reaches a recording
 * dialog, which keeps the title, texts, bar positions and visibility for the test to read.
 * SetPhase gives the total, Advance adds to the count, and the percentage goes to the bar and the
 * detail line. The last test runs its phases up to Complete, where the heading and the success
 * flags follow from the phases before.
 */
#include "fdx/transfer/ProgressAdapter.h"

#include "glo/Exception.h"
#include "zdx/testing/ProgressDialog.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <string>
#include <vector>

namespace fdx {
namespace {

using Dialog_t = zdx::testing::RecordingProgressDlg_t;

TEST(FTXProgressAdapter, DrawsTheBarAtMostOnceAnIntervalBelow100Percent)
{
    Dialog_t dialog;
    FTXProgressAdapter_t adapter{dialog, 60'000};
    adapter.SetPhase(ftx::Phase_t::ReceivingRuns, 10);
    EXPECT_EQ(dialog.texts[tui::controls::Heading], L"Receiving activities...");
    // Counts of 3 and then 6 of 10 stay below the total, so the interval of 60'000 holds both
    // back.
    adapter.Advance(3);
    adapter.Advance(3);
    EXPECT_TRUE(dialog.positions.empty()) << "nothing within the interval";
    // 3 + 3 + 4 reaches the total of 10, which is drawn without waiting for the interval to pass.
    adapter.Advance(4);
    EXPECT_EQ(dialog.positions, std::vector<int>{100}) << "100 percent at once";
    EXPECT_EQ(dialog.texts[tui::controls::Detail], L"100% complete");

    Dialog_t every;
    // With an interval of 0 the first advance is drawn too: 1 of 4 is 25 percent.
    FTXProgressAdapter_t unthrottled{every, 0};
    unthrottled.SetPhase(ftx::Phase_t::SendingWorkouts, 4);
    unthrottled.Advance(1);
    EXPECT_EQ(every.positions.back(), 25);
    EXPECT_EQ(every.texts[tui::controls::Detail], L"25% complete");
    EXPECT_EQ(every.title, L"Sending Data");
    unthrottled.SetPhase(ftx::Phase_t::ReceivingWorkouts, 4);
    EXPECT_EQ(every.title, L"Receiving Data");
}

using AgedAdapter_t = zdx::testing::AgedAdapter_t<FTXProgressAdapter_t>;

TEST(FTXProgressAdapter, TellsTheRemainingTimeOnlyAfterFiveSecondsOfAPhase)
{
    Dialog_t dialog;
    // The aged adapter takes its elapsed time from the test, so nothing here has to wait.
    AgedAdapter_t adapter{dialog, 0};
    adapter.SetPhase(ftx::Phase_t::ReceivingRuns, 10);
    adapter.elapsed = std::chrono::milliseconds{5000};
    adapter.Advance(3);
    EXPECT_EQ(dialog.Detail(), L"30% complete");
    adapter.elapsed = std::chrono::milliseconds{6000};
    // An advance of 0 redraws the same 3 of 10. 6 s for 3 parts leave 6 * 7 / 3 = 14 s for the
    // other 7. At exactly 5 s, above, the estimate was still left out.
    adapter.Advance(0);
    EXPECT_EQ(dialog.Detail(), L"30% complete, 14 second(s) remaining");
}

TEST(FTXProgressAdapter, TheEndNamesTheDirectionOfTheLastPhasesUnlessGivenASentence)
{
    struct Case_t {
        std::vector<ftx::Phase_t> phases;
        const wchar_t* finalMessage;
        std::wstring shown;
        bool historyOk, workoutsOk, coursesOk;
    };
    using P = ftx::Phase_t;
    const std::vector<Case_t> cases{
        {{P::ReceivingRuns, P::WorkoutTransferFailed},
         nullptr,
         L"Your data was successfully received from your device.",
         true,
         false,
         true},
        {{P::SendingUserProfile}, nullptr, L"Your data was successfully sent to your device.", true, true, true},
        {{P::ActivityTransferFailed, P::CourseTransferFailed}, L"Partly.", L"Partly.", false, true, false},
    };
    for (const Case_t& test : cases) {
        Dialog_t dialog;
        FTXProgressAdapter_t adapter{dialog, 0};
        // A failure phase clears the flag of its kind and leaves the direction alone: after
        // WorkoutTransferFailed the first case still ends with the sentence of ReceivingRuns.
        for (const P phase : test.phases)
            adapter.SetPhase(phase, 0);
        if (test.finalMessage)
            adapter.SetFinalMessage(test.finalMessage);
        EXPECT_FALSE(dialog.finished);
        adapter.SetPhase(P::Complete, 0);
        EXPECT_TRUE(dialog.finished);
        EXPECT_EQ(dialog.title, L"Transfer Complete");
        EXPECT_EQ(dialog.texts[tui::controls::Heading], test.shown);
        EXPECT_TRUE(dialog.bar) << "the bar stays where the last phase left it";
        EXPECT_FALSE(dialog.visible[tui::controls::Status]);
        EXPECT_FALSE(dialog.visible[tui::controls::Detail]);
        EXPECT_EQ(adapter.IsHistoryOk(), test.historyOk);
        EXPECT_EQ(adapter.AreWorkoutsOk(), test.workoutsOk);
        EXPECT_EQ(adapter.AreCoursesOk(), test.coursesOk);
    }

    Dialog_t dialog;
    FTXProgressAdapter_t adapter{dialog, 0};
    // A number that the adapter does not know as a phase is refused with an exception.
    EXPECT_THROW(adapter.SetPhase(static_cast<P>(1), 0), glo::Assert_t);
}

} // namespace
} // namespace fdx
