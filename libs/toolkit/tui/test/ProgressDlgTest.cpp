/*
 * Runs progress dialogs with real worker threads and checks what both sides see when a run
 * finishes, is aborted, fails or is kept out of sight by its delay. The dialog tests build a Job_t
 * around the worker's code; where the user has a part, it is queued in a ModalScript_t before
 * DoModal, which blocks until the dialog ends. Worker and test share locals by reference, which
 * works because those are declared before the job and so outlive it. The last tests drive the
 * embedded panel and the striped bar directly, without a worker.
 */
#include "tui/ProgressDlg.h"

#include "afx/testing/ModalScript.h"
#include "afx/testing/User.h"
#include "dio/Exception.h"
#include "err/ProxyFatalDialog.h"
#include "tui/EmbeddedProgressDlg.h"
#include "tui/Proxies.h"

#include <gmock/gmock.h>

#include <QApplication>
#include <QTimerEvent>
#include <QWindow>

#include <atomic>

namespace tui {
namespace {

using namespace afx::testing;
using namespace std::chrono_literals;
using afx::DialogResult_t;
using Window_t = const dio::UIAccessPoint_t&;
using Stop_t = const win::Event_t&;

// A progress dialog whose worker runs the given function. The worker starts in OnInitDialog, not
// in the constructor, so a test can still set a position, replace beforeEnd or take the access
// point before DoModal.
class Job_t : public ProgressDlg_t {
public:
    explicit Job_t(std::function<void(Window_t, Stop_t)> work, ProgressOptions_t options = {})
        : ProgressDlg_t(L"Job", std::move(options)), work_(std::move(work))
    {
    }

    std::function<void()> beforeEnd = [] {};

private:
    void OnInitDialog() override
    {
        ProgressDlg_t::OnInitDialog();
        StartWorker(work_);
    }

    void BeforeEnd() override { beforeEnd(); }

    std::function<void(Window_t, Stop_t)> work_;
};

// The worker blocks Cancel and then waits for escapeTried, which holds the dialog in that state
// while the script tries each way out. Esc and the close box fail because Cancel is blocked, Enter
// because the run is not finished.
TEST(ProgressDlg, AWorkerDrivesItAsksAQuestionAndFinishes)
{
    const win::Event_t escapeTried;
    Job_t job{[&](Window_t window, Stop_t) {
        ProxyProgressDlg_t progress{window};
        progress.SetControlText(controls::Heading, L"Receiving history");
        progress.SetPosition(42);
        progress.DisableCancel();
        escapeTried.Wait();
        EXPECT_EQ(ProxyMessageBox_t{window}.Show(L"Go on?", win::Buttons_t::YesNo), win::Answer_t::Yes);
        progress.EnableCancel();
        progress.ShowFinished();
    }};
    ModalScript_t script;
    script
        .Then([&](QWidget& dialog) {
            // Each proxy call returns only after this thread has run it, so once Cancel is
            // blocked, the heading and the position 42 sent before it are in place too.
            WaitUntil([&] { return job.IsCancelBlocked(); });
            EXPECT_EQ(Find<QProgressBar>(dialog, "progress").value(), 42);
            EXPECT_EQ(TextOf(dialog, controls::Status), L"Initializing...");
            SavePicture(dialog, "progress");
            PressKey(dialog, Qt::Key_Escape);
            PressKey(dialog, Qt::Key_Return);
            dialog.close();
            EXPECT_TRUE(job.IsRunning());
            escapeTried.Set();

            // The worker asks its question only after escapeTried is set and finishes only after
            // the answer, so the message box opens and closes during this wait.
            WaitUntil([&] { return job.IsFinished(); });
            EXPECT_EQ(TextOf(dialog, "cancel"), L"OK");
            // The button is still the Cancel button under its new text, and its click ends in
            // EndForUser, which gives Ok because the run is finished.
            Click(dialog, "cancel");
        })
        .Answer(QMessageBox::Yes);
    EXPECT_EQ(job.DoModal(), DialogResult_t::Ok);
}

// The click fixes the result as Cancel before the worker is told to stop, so the late ShowFinished
// cannot turn it into Ok. The worker's End is ignored while the user's close is under way. Both
// calls must still be answered, or the worker would throw before it sets stoppedCleanly.
TEST(ProgressDlg, AnswersAnAbortedWorkerWhileItStops)
{
    std::atomic<bool> stoppedCleanly = false;
    Job_t job{[&](Window_t window, Stop_t stop) {
        stop.Wait();
        ProxyProgressDlg_t{window}.ShowFinished();
        ProxyProgressDlg_t{window}.End();
        stoppedCleanly = true;
    }};
    ModalScript_t script;
    script.ThenClick("cancel");
    EXPECT_EQ(job.DoModal(), DialogResult_t::Cancel);
    EXPECT_TRUE(stoppedCleanly);
}

TEST(ProgressDlg, BeforeEndCanWaitForAThreadThatKeepsCalling)
{
    Job_t job{[](Window_t, Stop_t) {}};
    std::thread other{[window = job.GetAccessPoint()] {
        ProxyProgressDlg_t progress{window};
        // SetTitle is sent each time. SetPosition with a repeated value would be dropped in the
        // proxy, and the loop would never learn that the dialog has gone.
        const auto callForEver = [&] {
            for (;;)
                progress.SetTitle(L"Busy");
        };
        EXPECT_THROW(callForEver(), dio::WindowsError_t);
    }};
    // The join can return only because EndForUser renews the server before BeforeEnd: the pending
    // call then fails and ends the loop. Otherwise the thread would wait for this one while this
    // one waits for it.
    job.beforeEnd = [&] { other.join(); };
    ModalScript_t script;
    script.ThenClick("cancel");
    EXPECT_EQ(job.DoModal(), DialogResult_t::Cancel);
}

// The name "missing" belongs to no control, so the lookup throws on the user-interface thread.
// That failure must come out of DoModal and also release the waiting worker, as a
// dio::Exception_t; the flag shows that the worker went on.
TEST(ProgressDlg, AFailedCallReachesBothTheWorkerAndTheCallerOfDoModal)
{
    std::atomic<bool> released = false;
    Job_t job{[&](Window_t window, Stop_t) {
        EXPECT_THROW(ProxyProgressDlg_t{window}.SetControlText("missing", L""), dio::Exception_t);
        released = true;
    }};
    EXPECT_THAT([&] { job.DoModal(); }, ::testing::ThrowsMessage<glo::Exception_t>("Resource Id: missing"));
    EXPECT_TRUE(released);
}

TEST(ProgressDlg, TakesAWorkersFatalErrorsAndEndsWithoutBeforeEnd)
{
    struct Reporter_t : err::FatalDialogIntf_t {
        void Report(const err::Failure_t& failure) override { failures.push_back(failure); }
        std::vector<err::Failure_t> failures;
    };
    auto reporter = glo::MakeAuto<Reporter_t>();
    // Taken before the reporter is moved into the options: the object itself stays where it is,
    // owned by the job, so the list can be read until the job is destroyed.
    const std::vector<err::Failure_t>& reported = reporter->failures;
    std::uint16_t caughtLine = 0;
    std::source_location caughtAt;
    Job_t job{
        [&](Window_t window, Stop_t) {
            // The next line must stay directly below this one, since the + 1 stands for the line
            // on which the first proxy is made.
            caughtLine = std::source_location::current().line() + 1;
            const err::ProxyFatalDialog_t noDisk{window, std::runtime_error{"no disk"}};

            glo::Exception_t withDump{L"torn", "7"};
            withDump.WriteMiniDump();
            const err::ProxyFatalDialog_t torn{window, withDump};
            // The assignment inside the argument list keeps the very location that is passed on,
            // so the check on the line number below needs no arithmetic.
            const err::ProxyFatalDialog_t tornAtTheCatch{window, caughtAt = std::source_location::current(), withDump};
            ProxyProgressDlg_t{window}.End();
        },
        {.fatalDialog = std::move(reporter)}};
    // End called by the worker closes the dialog without EndForUser, so BeforeEnd must not run.
    job.beforeEnd = [] { ADD_FAILURE(); };
    EXPECT_EQ(job.DoModal(), DialogResult_t::Cancel);

    ASSERT_EQ(reported.size(), 3u);
    EXPECT_EQ(reported[0].message, L"no disk");
    EXPECT_EQ(reported[0].sourcePath, std::source_location::current().file_name());
    EXPECT_EQ(reported[0].line, caughtLine);
    EXPECT_TRUE(reported[0].subId.empty() && reported[0].miniDumpPath.empty());

    EXPECT_EQ(reported[1].subId, "7");
    EXPECT_FALSE(reported[1].miniDumpPath.empty());
    EXPECT_EQ(reported[2].line, caughtAt.line());
    EXPECT_EQ(reported[2].message, L"torn");
    // The same exception was reported with its dump path just before; given the place of the catch
    // as well, it is reported without one.
    EXPECT_TRUE(reported[2].miniDumpPath.empty());
}

// None of the functions catches its own exception, so the wrapper in StartWorker must report it
// and end the dialog. The glo::Exception_t has its own handler there; the other two reach the
// catch-all, which makes a text even for a thrown int.
TEST(ProgressDlg, AWorkerThatThrowsWhatItDidNotForeseeEndsItWithTheReason)
{
    struct Reporter_t : err::FatalDialogIntf_t {
        void Report(const err::Failure_t& failure) override { messages.push_back(failure.message); }
        std::vector<std::wstring> messages;
    };
    // The bytes C3 BC are the UTF-8 form of U+00FC, so the first entry also checks that the
    // message is decoded on its way to a wide string.
    const std::vector<std::function<void()>> throws{
        [] { throw std::runtime_error{"Ung\xC3\xBCltiges Argument"}; },
        [] { throw glo::Exception_t{L"torn"}; },
        [] { throw 7; },
    };
    std::vector<std::wstring> told;
    for (const auto& raise : throws) {
        auto reporter = glo::MakeAuto<Reporter_t>();
        const std::vector<std::wstring>& messages = reporter->messages;
        Job_t job{[&](Window_t, Stop_t) { raise(); }, {.fatalDialog = std::move(reporter)}};
        EXPECT_EQ(job.DoModal(), DialogResult_t::Cancel);
        ASSERT_EQ(messages.size(), 1u);
        // Copied out here because the list belongs to the job's reporter and goes with the job at
        // the end of each round.
        told.push_back(messages.front());
    }
    EXPECT_THAT(told, ::testing::ElementsAre(L"Ung\u00FCltiges Argument", L"torn", L"Caught unknown exception"));
}

// Tries both sides of the limit: half of 100 is 50, so 49 lets the dialog appear and 50 keeps it
// away. The position is set before DoModal and survives, as InitControls resets only the texts.
TEST(ProgressDlg, AfterItsDelayItAppearsOnlyIfMuchIsLeftToDo)
{
    for (const auto& [position, appears] : {std::pair{49, true}, std::pair{50, false}}) {
        Job_t job{[](Window_t, Stop_t) {}, {.delay = 1ms}};
        job.SetPosition(position);
        ModalScript_t script;
        script.Then([&job, appears = appears](QWidget& dialog) {
            // Waits well past the delay of 1 ms, so that a dialog still out of sight at 50 has
            // really let its timer pass.
            bool delayOver = false;
            QTimer::singleShot(30ms, [&] { delayOver = true; });
            WaitUntil([&] { return delayOver; });
            // The window is asked, not the widget: a dialog kept off the screen still counts as a
            // visible widget, which is also why it stays modal.
            EXPECT_EQ(dialog.windowHandle()->isVisible(), appears);
            EXPECT_EQ(QApplication::activeModalWidget(), &dialog);
            job.End();
        });
        job.DoModal();
    }
}

TEST(ProgressDlg, AfterItsDelayItAppearsOverItsOwner)
{
    QWidget owner;
    owner.setGeometry(300, 200, 800, 600);
    owner.show();
    Job_t job{[](Window_t, Stop_t) {}, {.owner = &owner, .delay = 1ms}};
    ModalScript_t script;
    script.Then([&](QWidget& dialog) {
        WaitUntil([&] { return dialog.windowHandle()->isVisible(); });
        // Widget and window are checked separately, because SetOnScreen has to hand the widget's
        // geometry to the window; without that the two could disagree.
        EXPECT_TRUE(owner.frameGeometry().contains(dialog.frameGeometry().center()))
            << dialog.frameGeometry().x() << "," << dialog.frameGeometry().y();
        EXPECT_TRUE(owner.frameGeometry().contains(dialog.windowHandle()->geometry().center()));
        job.End();
    });
    job.DoModal();
}

TEST(ProgressDlg, OneThatEndsBeforeItAppearsLeavesItsOwnerTheKeyboard)
{
    // As after a file dialog, the window that had the keyboard has gone; the desktop gives the keyboard to the owner,
    // but the owner is blocked by the dialog off the screen and no window takes it.
    QWidget owner;
    QWidget chooser;
    owner.show();
    Activate(chooser);
    chooser.hide();
    // With a delay of an hour the dialog is still off the screen when the script ends it, which is
    // the case in which OnDestroy activates the owner.
    Job_t job{[](Window_t, Stop_t) {}, {.owner = &owner, .delay = 1h}};
    ModalScript_t script;
    script.Then([&](QWidget&) { job.End(); });
    job.DoModal();
    // Activation goes through the window system and may arrive after DoModal has returned, hence a
    // wait and not a plain check.
    WaitUntil([&] { return QApplication::activeWindow() == &owner; });
}

TEST(EmbeddedProgressDlg, SwitchesBarsAndTellsItsOwner)
{
    // Writes down what the panel tells it, in order. A word with a bracket would mean that the
    // panel had changed its state before telling, so the expected text at the end checks the
    // timing as well as the order.
    struct Owner_t : QWidget, EmbeddedProgressListener_t {
        // Each word is told before the panel's state changes.
        void OnCancelBlocked() override { heard += panel->IsCancelBlocked() ? "blocked(set) " : "blocked "; }
        void OnCancelAllowed() override { heard += panel->IsCancelBlocked() ? "allowed " : "allowed(clear) "; }
        void OnProgressFinished() override { heard += panel->IsFinished() ? "finished(set) " : "finished "; }
        void OnProgressEnd() override { heard += "end"; }
        std::string heard;
        const EmbeddedProgressDlg_t* panel = nullptr;
    } owner;
    EmbeddedProgressDlg_t panel{"panel", &owner};
    owner.panel = &panel;
    afx::LayOut(owner, panel);
    // Ending a panel that has not been created is a caller's error and must assert.
    EXPECT_THROW(panel.End(), glo::Assert_t);
    panel.Create();
    panel.ShowDialog();
    Activate(owner);

    auto& stripes = Find<IndefiniteProgressCtrl_t>(panel, "activity");
    panel.StartIndefinite();
    const QImage first = stripes.grab().toImage();
    WaitUntil([&] { return stripes.grab().toImage() != first; });
    SavePicture(owner, "indefinite");
    EXPECT_FALSE(Find(panel, "progress").isVisible());

    // One call has to do both: stop the stripes and exchange the indefinite bar for the definite
    // one.
    panel.SetPosition(10);
    EXPECT_FALSE(stripes.isVisible() || stripes.IsRunning());
    EXPECT_TRUE(Find(panel, "progress").isVisible());

    panel.HideCancel();
    panel.ShowCancel();
    panel.ShowFinished();
    panel.End();
    EXPECT_EQ(owner.heard, "blocked allowed finished end");
    EXPECT_TRUE(panel.IsFinished());
}

TEST(IndefiniteProgressCtrl, MovesOnlyOnItsOwnTimer)
{
    IndefiniteProgressCtrl_t stripes{"stripes"};
    stripes.resize(100, 20);
    stripes.show();
    // No event loop runs between this picture and the wait at the end, so the bar's own timer
    // cannot tick in between and blur the comparison.
    const QImage still = stripes.grab().toImage();

    // A timer that the bar did not start, such as one of its style's, leaves the stripes where they are.
    QObject other;
    // Both timers belong to this thread, where Qt gives running timers different ids; the hour
    // keeps this one from firing by itself.
    const int foreign = other.startTimer(1h);
    QTimerEvent tick{foreign};
    QCoreApplication::sendEvent(&stripes, &tick);
    EXPECT_EQ(stripes.grab().toImage(), still);

    WaitUntil([&] { return stripes.grab().toImage() != still; });
}

TEST(IndefiniteProgressCtrl, AStripeIsThirteenPixelsFromThePixelAfterItsStart)
{
    // At offset 0 a stripe starts at 0 and covers the 13 pixels after it, each row one further to the right.
    IndefiniteProgressCtrl_t stripes{"stripes"};
    stripes.resize(100, 20);
    // No event loop has run, so no timer has moved the stripes from offset 0.
    const QImage image = stripes.grab().toImage();
    const QColor highlight = stripes.palette().color(QPalette::Highlight);
    constexpr int Row = 5;
    // In row 5 this looks at columns 5, 6, 18, 19 and 32: the stripe covers 6 to 18, both its
    // neighbours are clear, and 32 lies in a later stripe.
    for (const auto& [column, striped] : {std::pair{Row, false}, std::pair{Row + 1, true}, std::pair{Row + 13, true},
                                          std::pair{Row + 14, false}, std::pair{Row + 27, true}})
        EXPECT_EQ(image.pixelColor(column, Row) == highlight, striped) << column;
}

} // namespace
} // namespace tui
