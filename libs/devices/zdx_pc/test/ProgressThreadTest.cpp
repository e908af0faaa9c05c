/*
 * Runs the progress threads against a real modal dialog and checks the lines, bar, button and
 * title that the user would see. Each test gives Transfer_t a function that runs as the dialog's
 * worker: it creates a progress thread, moves the phases and counts, and waits for the thread to
 * end. Meanwhile a ModalScript_t plays the user and reads the controls. The two sides meet through
 * events and atomics, so a phase stays up until the script has seen it. The script has to exist
 * before DoModal, which returns once the dialog is closed; the results and the kept failures are
 * checked after that.
 */
#include "zdx_progress/ProgressThread.h"

#include "afx/testing/ModalScript.h"
#include "afx/testing/User.h"
#include "err/FatalDialog.h"
#include "tui/ProgressDlg.h"
#include "tui/Proxies.h"

#include <gtest/gtest.h>

#include <QProgressBar>

#include <atomic>
#include <cwctype>
#include <functional>

namespace zdx {
namespace {

using namespace afx::testing;
using namespace std::chrono_literals;
using afx::DialogResult_t;
using Window_t = const dio::UIAccessPoint_t&;
using Stop_t = const win::Event_t&;
using GpsProgress_t = thr::PhasedProgress_t<ioa::Phase_t>;

// Keeps each failure in a list instead of showing it. The list is held by shared_ptr because the
// dialog takes the reporter over, while the test still reads the failures through Transfer_t.
struct Reporter_t : err::FatalDialogIntf_t {
    void Report(const err::Failure_t& failure) override { failures->push_back(failure); }
    std::shared_ptr<std::vector<err::Failure_t>> failures = std::make_shared<std::vector<err::Failure_t>>();
};

/// A transfer dialog whose worker is the test's, with the fatal reports kept.
class Transfer_t : public tui::ProgressDlg_t {
public:
    // The reporter must come from new, since the AutoPtr_t passed to the base class takes
    // ownership of it. The default argument is evaluated on each call, so every transfer built
    // without a reporter gets a fresh, empty list.
    explicit Transfer_t(std::function<void(Window_t, Stop_t)> work, Reporter_t* reporter = new Reporter_t)
        : ProgressDlg_t(L"Transfer", {.fatalDialog = glo::AutoPtr_t<err::FatalDialogIntf_t>{reporter}}),
          failures{reporter->failures},
          work_(std::move(work))
    {
    }

    std::shared_ptr<std::vector<err::Failure_t>> failures;

private:
    void OnInitDialog() override
    {
        // The base class sets the dialog up first, so the worker, which writes to the dialog's
        // controls through its window, starts only after that.
        ProgressDlg_t::OnInitDialog();
        StartWorker(work_);
    }

    std::function<void(Window_t, Stop_t)> work_;
};

TEST(ProgressThread, ShowsEachPhaseAndTheCompletionOfAReceive)
{
    // Holds the worker in the waypoints phase until the script has read the 30 percent; without it
    // the phase could be over before the script looked.
    const win::Event_t seen;
    std::atomic<bool> ended = false;
    Transfer_t transfer{[&](Window_t window, Stop_t stop) {
        auto progress = std::make_shared<GpsProgress_t>();
        GpsProgressThread_t shown{progress, TransferKind_t::Receive, window, stop};
        // A total of 10 with a current count of 3 gives the 30 that the script expects both in the
        // bottom line and as the bar's value.
        progress->SetPhase(ioa::Phase_t::Waypoints, 10);
        progress->SetCurrent(3);
        seen.Wait();
        progress->SetPhase(ioa::Phase_t::Finished, 0);
        shown.WaitUntilEnded();
        // Read after WaitUntilEnded, so it must be true; the flag is atomic because the worker
        // writes it and the test reads it after DoModal.
        ended = shown.HasEnded();
    }};
    ModalScript_t script;
    script.Then([&](QWidget& dialog) {
        WaitUntil([&] { return TextOf(dialog, tui::controls::Heading) == L"Receiving waypoints..."; });
        WaitUntil([&] { return TextOf(dialog, tui::controls::Detail) == L"30% complete"; });
        EXPECT_EQ(Find<QProgressBar>(dialog, "progress").value(), 30);
        seen.Set();
        // The hidden bar is the sign that the completion has been written, so the button, title
        // and lines below are checked without any further waiting.
        WaitUntil([&] { return !Find(dialog, "progress").isVisible(); });
        EXPECT_EQ(TextOf(dialog, "cancel"), L"OK");
        EXPECT_EQ(dialog.windowTitle(), QString{"Transfer Complete"});
        EXPECT_EQ(TextOf(dialog, tui::controls::Heading), L"");
        EXPECT_EQ(TextOf(dialog, tui::controls::Status), L"The data was successfully received.");
        EXPECT_EQ(TextOf(dialog, tui::controls::Detail), L"");
        Click(dialog, "cancel");
    });
    EXPECT_EQ(transfer.DoModal(), DialogResult_t::Ok);
    EXPECT_TRUE(ended);
    EXPECT_TRUE(transfer.failures->empty());
}

TEST(ProgressThread, TellsTheRemainingTimeFromTheSeventhUpdateAndNeverInTheErasingPhase)
{
    // The transfer sets each count once the dialog shows the one before, so that each of the thread's updates, a
    // second apart, has a new count to show, however slowly the machine goes.
    std::atomic<int> shownPercent = -1;
    // These three carry what the script last saw back to the worker. They start at values that no
    // wait accepts: -1 is neither a shown percentage nor a bar position that the worker waits for.
    std::atomic<int> shownPosition = -1;
    std::atomic<bool> slowShown = false;
    std::vector<std::wstring> lines;
    Transfer_t transfer{[&](Window_t window, Stop_t stop) {
        // Polls every millisecond, and leaves the loop when the dialog asks the worker to stop, so
        // that an aborted transfer does not hang here.
        const auto waitFor = [&](const auto& shown) {
            while (!shown() && !stop.Wait(1ms)) {
            }
        };
        auto progress = std::make_shared<GpsProgress_t>();
        GpsProgressThread_t shown{progress, TransferKind_t::Send, window, stop};
        progress->SetPhase(ioa::Phase_t::Tracks, 100);
        waitFor([&] { return shownPercent == 0; });
        for (int done = 1; done <= 8; ++done) {
            progress->SetCurrent(static_cast<std::uint32_t>(done));
            waitFor([&] { return shownPercent == done; });
        }
        // The bottom line stays the same throughout this phase, so the worker first waits for the
        // text and then uses the bar's position as the sign that one more update has run.
        progress->SetPhase(ioa::Phase_t::WaitingForUnit, 100);
        waitFor([&] { return slowShown.load(); });
        // The bar moves with an update of the thread, which finds the slow phase again.
        progress->SetCurrent(50);
        waitFor([&] { return shownPosition == 50; });
        progress->SetPhase(ioa::Phase_t::Finished, 0);
        shown.WaitUntilEnded();
    }};
    ModalScript_t script;
    script.Then([&](QWidget& dialog) {
        const auto& bar = Find<QProgressBar>(dialog, "progress");
        const auto finished = [&] { return !bar.isVisible(); };
        while (!finished()) {
            // Wakes for a new bottom line, a moved bar or the end. The bar has to be watched too,
            // because in the slow phase it moves to 50 while the text stays as it is.
            WaitUntil([&] {
                return finished() || lines.empty() || TextOf(dialog, tui::controls::Detail) != lines.back() ||
                       bar.value() != shownPosition;
            });
            const std::wstring line = TextOf(dialog, tui::controls::Detail);
            // Keeps only changes, so the counts below are of different consecutive lines and do
            // not depend on how often the loop ran.
            if (lines.empty() || line != lines.back())
                lines.push_back(line);
            // stoi stops at the first character that is not a digit, so "7% complete" gives 7. The
            // empty check must come first, as front() needs a character; a line that starts with
            // "(" gives -1.
            shownPercent = line.empty() || !std::iswdigit(line.front()) ? -1 : std::stoi(line);
            // Once true it stays true, so the worker cannot miss the slow text even if the line
            // has changed again by the time it looks.
            slowShown = slowShown || line == L"(this may take a few minutes)";
            shownPosition = bar.value();
        }
        EXPECT_EQ(TextOf(dialog, tui::controls::Status), L"The data was successfully sent.");
        Click(dialog, "cancel");
    });
    EXPECT_EQ(transfer.DoModal(), DialogResult_t::Ok);
    const auto plain = std::count_if(lines.begin(), lines.end(),
                                     [](const std::wstring& line) { return line.ends_with(L"% complete"); });
    const auto estimated = std::count_if(lines.begin(), lines.end(),
                                         [](const std::wstring& line) { return line.ends_with(L"remaining"); });
    EXPECT_GE(plain, 6) << lines.size();
    EXPECT_GE(estimated, 1);
    const auto slow = std::find(lines.begin(), lines.end(), L"(this may take a few minutes)");
    // Without this stop a missing slow line would leave an empty range, and the none_of check
    // below would pass without having tested anything.
    ASSERT_NE(slow, lines.end());
    EXPECT_TRUE(std::none_of(slow, lines.end(), [](const std::wstring& line) { return line.ends_with(L"remaining"); }))
        << "the slow phase tells no remaining time";
    const auto firstEstimate =
        std::find_if(lines.begin(), lines.end(), [](const std::wstring& line) { return line.ends_with(L"remaining"); });
    EXPECT_GE(
        std::count_if(lines.begin(), firstEstimate,
                      [](const std::wstring& line) { return line.ends_with(L"% complete") && line != L"0% complete"; }),
        6);
}

/// A slow phase whose transfer ends in the instant after the thread has read the count. Once ended, each reading of
/// the phase waits until the test has seen the dialog's bottom line, or for a second.
class EndedWhileCounted_t : public WatchedProgressIntf_t {
public:
    // The change event is set from the start, so a thread that waits for it finds a change without
    // any further signal from the test.
    explicit EndedWhileCounted_t(const win::Event_t& seen) : seen_(seen) { change_.Set(); }

    DevicePhase_t GetPhase() const override
    {
        if (!ended_)
            return ioa::Phase_t::WaitingForUnit;
        // The wait is bounded so that a thread which reads the phase again before it writes the
        // bottom line goes on to write the wrong text and fails the test, instead of blocking for
        // good.
        seen_.Wait(1s);
        return ioa::Phase_t::Finished;
    }
    int GetPercentRounded() const override
    {
        // Reading the count is what ends the transfer: the phase read before it is WaitingForUnit,
        // the next one Finished. The flag is mutable because the interface's getters are const.
        ended_ = true;
        return 50;
    }
    std::wstring GetRemainingTimeText() const override { return L"1 minute(s)"; }
    const win::Event_t& GetChangeEvent() const override { return change_; }

private:
    win::Event_t seen_;
    win::Event_t change_;
    mutable std::atomic<bool> ended_ = false;
};

TEST(ProgressThread, ASlowPhaseThatEndsAsItsCountIsReadStillShowsNoPercentage)
{
    // Manual reset keeps the event set after the script's one call, so all later readings of the
    // phase pass without waiting the full second.
    const win::Event_t seen{win::Event_t::Reset_t::Manual};
    Transfer_t transfer{[&](Window_t window, Stop_t stop) {
        const ProgressThread_t shown{GpsProgressThread_t::Member, std::make_shared<EndedWhileCounted_t>(seen),
                                     TransferKind_t::Send, window, stop};
        shown.WaitUntilEnded();
    }};
    ModalScript_t script;
    script.Then([&](QWidget& dialog) {
        // The first text that appears is the one under test. A thread that chose it from a phase
        // read after the count would show something other than the slow phase's hint, such as a
        // percentage of 50.
        WaitUntil([&] { return !TextOf(dialog, tui::controls::Detail).empty(); });
        EXPECT_EQ(TextOf(dialog, tui::controls::Detail), L"(this may take a few minutes)");
        seen.Set();
        WaitUntil([&] { return TextOf(dialog, "cancel") == L"OK"; });
        EXPECT_EQ(TextOf(dialog, tui::controls::Status), L"The data was successfully sent.");
        Click(dialog, "cancel");
    });
    EXPECT_EQ(transfer.DoModal(), DialogResult_t::Ok);
    EXPECT_TRUE(transfer.failures->empty());
}

/// A transfer that reaches its final phase while the thread waits: the first reading of the phase finds it running,
/// every later one finished.
class FinishedWhileWaiting_t : public WatchedProgressIntf_t {
public:
    FinishedWhileWaiting_t() { change_.Set(); }

    DevicePhase_t GetPhase() const override
    {
        // The counter goes up with every reading: the first finds 0 and gets Waypoints, the second
        // finds 1 and gets Finished, as do all after it.
        return readings_++ == 0 ? DevicePhase_t{ioa::Phase_t::Waypoints} : DevicePhase_t{ioa::Phase_t::Finished};
    }
    int GetPercentRounded() const override
    {
        // Counted so that the test can tell how many times the thread wrote the progress, which
        // the finished dialog no longer shows.
        ++percentReadings;
        return 0;
    }
    std::wstring GetRemainingTimeText() const override { return L""; }
    const win::Event_t& GetChangeEvent() const override { return change_; }

    mutable std::atomic<int> percentReadings = 0;

private:
    win::Event_t change_;
    mutable std::atomic<int> readings_ = 0;
};

TEST(ProgressThread, TheFinalPhaseShowsItsCountOnceBeforeTheCompletion)
{
    // The test keeps its own share of the progress, because it reads the count of readings after
    // the worker and its thread are gone.
    const auto progress = std::make_shared<FinishedWhileWaiting_t>();
    Transfer_t transfer{[&](Window_t window, Stop_t stop) {
        const ProgressThread_t shown{GpsProgressThread_t::Member, progress, TransferKind_t::Receive, window, stop};
        shown.WaitUntilEnded();
    }};
    ModalScript_t script;
    script.Then([&](QWidget& dialog) {
        WaitUntil([&] { return TextOf(dialog, "cancel") == L"OK" && !Find(dialog, "progress").isVisible(); });
        EXPECT_EQ(TextOf(dialog, tui::controls::Detail), L"");
        Click(dialog, "cancel");
    });
    EXPECT_EQ(transfer.DoModal(), DialogResult_t::Ok);
    EXPECT_EQ(progress->percentReadings, 1) << "the bar and the bottom line are written once in the final phase";
    EXPECT_TRUE(transfer.failures->empty());
}

TEST(ProgressThread, APalmSendTakesAbortAwayWhileItQueuesAndAsksForAHotSyncAtTheEnd)
{
    using Phase_t = PalmProgressThread_t::Phase_t;
    const win::Event_t seen;
    Transfer_t transfer{[&](Window_t window, Stop_t stop) {
        auto progress = std::make_shared<thr::PhasedProgress_t<Phase_t>>();
        PalmProgressThread_t shown{progress, TransferKind_t::Send, window, stop};
        progress->SetPhase(Phase_t::QueueingMapSet, 10);
        seen.Wait();
        progress->SetPhase(Phase_t::Finished, 0);
        shown.WaitUntilEnded();
    }};
    ModalScript_t script;
    script.Then([&](QWidget& dialog) {
        // The bottom line is awaited first, and the heading, bar and button are then checked at
        // once, so the thread has to write those before this line.
        WaitUntil([&] { return TextOf(dialog, tui::controls::Detail) == L"(this may take a few minutes)"; });
        EXPECT_EQ(TextOf(dialog, tui::controls::Heading), L"Sending map set...");
        EXPECT_FALSE(Find(dialog, "progress").isVisible());
        EXPECT_FALSE(Find(dialog, "cancel").isEnabled());
        seen.Set();
        // The OK text alone is not enough: the button was disabled while queueing, and a click has
        // an effect only once it is enabled again.
        WaitUntil([&] { return TextOf(dialog, "cancel") == L"OK" && Find(dialog, "cancel").isEnabled(); });
        EXPECT_EQ(dialog.windowTitle(), QString{"Transfer Complete - HotSync Required"});
        EXPECT_EQ(TextOf(dialog, tui::controls::Status), L"The data was successfully sent.");
        EXPECT_EQ(TextOf(dialog, tui::controls::Detail),
                  L"Please perform a HotSync to complete the transfer to your Nimbrel.");
        Click(dialog, "cancel");
    });
    EXPECT_EQ(transfer.DoModal(), DialogResult_t::Ok);
    EXPECT_TRUE(transfer.failures->empty());
}

TEST(ProgressThread, AnAbortEndsItWithoutAMessageOrAHang)
{
    std::atomic<bool> ended = false;
    Transfer_t transfer{[&](Window_t window, Stop_t stop) {
        auto progress = std::make_shared<GpsProgress_t>();
        GpsProgressThread_t shown{progress, TransferKind_t::Receive, window, stop};
        progress->SetPhase(ioa::Phase_t::Routes, 10);
        // The phase never reaches Finished here, so the thread can end only through the same stop
        // event; WaitUntilEnded would hang if it ignored that.
        stop.Wait();
        shown.WaitUntilEnded();
        ended = true;
    }};
    ModalScript_t script;
    script.Then([&](QWidget& dialog) {
        WaitUntil([&] { return TextOf(dialog, tui::controls::Heading) == L"Receiving routes..."; });
        Click(dialog, "cancel");
    });
    EXPECT_EQ(transfer.DoModal(), DialogResult_t::Cancel);
    EXPECT_TRUE(ended);
    EXPECT_TRUE(transfer.failures->empty());
}

TEST(ProgressThread, APhaseWithoutTextIsReportedAndTheTransferGoesOn)
{
    std::atomic<bool> wentOn = false;
    Transfer_t transfer{[&](Window_t window, Stop_t stop) {
        auto progress = std::make_shared<GpsProgress_t>();
        GpsProgressThread_t shown{progress, TransferKind_t::Receive, window, stop};
        // The GPS thread has no text for this phase. It reports the failure and ends, which the
        // loop below waits for, while the worker itself carries on to the end.
        progress->SetPhase(ioa::Phase_t::Finalizing, 0);
        while (!shown.HasEnded())
            std::this_thread::sleep_for(10ms);
        progress->SetPhase(ioa::Phase_t::Finished, 0);
        shown.WaitUntilEnded();
        wentOn = true;
        // The thread has ended and will not complete the dialog, and no script clicks a button, so
        // the worker closes it; DoModal then returns Cancel.
        tui::ProxyProgressDlg_t{window}.End();
    }};
    EXPECT_EQ(transfer.DoModal(), DialogResult_t::Cancel);
    EXPECT_TRUE(wentOn);
    ASSERT_EQ(transfer.failures->size(), 1u);
    EXPECT_TRUE(transfer.failures->front().sourcePath.ends_with("ProgressThread.cpp"));
}

TEST(ProgressThread, TheMassStorageAndRemovableMediaMembersWriteTheMiddleLine)
{
    Transfer_t transfer{[&](Window_t window, Stop_t stop) {
        using Phase_t = MSTORProgressThread_t::Phase_t;
        auto progress = std::make_shared<thr::PhasedProgress_t<Phase_t>>();
        MSTORProgressThread_t shown{progress, TransferKind_t::Send, window, stop};
        progress->SetPhase(Phase_t::TransferUserData, 4);
        // Longer than the second between two updates of the thread, so the status line is up for a
        // while before the phase changes; no event holds this phase for the script.
        std::this_thread::sleep_for(1200ms);
        progress->SetPhase(Phase_t::Done, 0);
        shown.WaitUntilEnded();

        auto erase = std::make_shared<GpsProgress_t>();
        // Created only after the first thread has ended, so the two do not write to the dialog at
        // the same time. The script waits for the erase sentence, since the dialog already reads
        // as complete after the first.
        RemovableMediaProgressThread_t erasing{erase, TransferKind_t::Erase, window, stop};
        erase->SetPhase(ioa::Phase_t::Finished, 0);
        erasing.WaitUntilEnded();
    }};
    ModalScript_t script;
    script.Then([&](QWidget& dialog) {
        WaitUntil([&] { return TextOf(dialog, tui::controls::Status) == L"Transferring user data..."; });
        WaitUntil([&] { return TextOf(dialog, tui::controls::Status) == L"The data was successfully erased."; });
        EXPECT_EQ(dialog.windowTitle(), QString{"Erase Complete"});
        Click(dialog, "cancel");
    });
    EXPECT_EQ(transfer.DoModal(), DialogResult_t::Ok);
    EXPECT_TRUE(transfer.failures->empty());
}

} // namespace
} // namespace zdx
