/*
 * Drives the update dialogs as a user would, against a local update service. A ModalScript_t gets
 * its steps before the call that opens a dialog, because that call does not return until the
 * dialog has closed; each step then acts on the dialog or message box that is open. Checks run in
 * the background, so tests wait with PumpUntil or WaitUntil for the manager to reach a state. The
 * fixture shares one service, one manager and a list of the installers that were started.
 */
#include "afx/testing/ModalScript.h"
#include "afx/testing/User.h"
#include "glo/win/VersionInfo.h"
#include "support/Sandbox.h"
#include "upd/Paths.h"
#include "upd/Registry.h"
#include "upd/SoftwareUpdateManager.h"
#include "upd/testing/UpdateService.h"
#include "upd_pc/AutoSoftwareUpdateDialog.h"
#include "upd_pc/CheckForUpdates.h"
#include "upd_pc/ProxyLoginDialog.h"
#include "upd_pc/SoftwareUpdateChangeDiffsDialog.h"
#include "upd_pc/SoftwareUpdateDownloadDialog.h"

#include <gmock/gmock.h>

#include <QCheckBox>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QSpinBox>

#include <atomic>
#include <chrono>
#include <thread>

namespace upd {
namespace {

using namespace afx::testing;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using testing::MakeProgram;
using testing::MakeResponse;
using testing::MakeUpdate;

// Replaces the installer starter, so that applying an update only records the path instead of
// running a program.
class Dialogs : public ::testing::Test {
protected:
    Dialogs()
    {
        // SetInstallerStarter hands back the starter it replaces, which is kept for the
        // destructor. Returning true reports a successful start; a test that needs a failed one
        // installs a starter that returns false.
        starter_ = SetInstallerStarter([this](const std::wstring& path) {
            started_.push_back(path);
            return true;
        });
    }
    // Puts the first starter back even where a test body has installed another. The fixture's own
    // captures this and must not stay installed after the fixture is gone.
    ~Dialogs() override { SetInstallerStarter(starter_); }

    void OfferNewer()
    {
        service_.Offer({MakeResponse(L"100-A0001-00", {MakeUpdate({3, 7, 0, 0})})});
        service_.ServeInstaller();
    }

    // Returns with the update downloaded. The argument true makes the check go on to the download;
    // with false it stops at a found update.
    void MakeReady()
    {
        OfferNewer();
        manager_.StartManualCheck(true);
        testing::PumpUntil([&] { return manager_.IsUpdateReady(); });
    }

    // Declared before the manager, so the service exists first and is destroyed last.
    testing::UpdateService_t service_;
    SoftwareUpdateManager_t manager_{MakeProgram()};
    InstallerStarter_t starter_;
    std::vector<std::wstring> started_;
};

TEST_F(Dialogs, TheSettingsStoreTheirDaysAndWhetherToCheckAtAll)
{
    ModalScript_t script;
    script.Then<AutoSoftwareUpdateDialog_t>([](AutoSoftwareUpdateDialog_t& dialog) {
        EXPECT_EQ(Find<QSpinBox>(dialog, "days").value(), 14);
        EXPECT_EQ(TextOf(dialog, "lastCheck"), L"Last Update Check: None");
        SavePicture(dialog, "update-settings");
        // The box refuses the 5, since 45 is beyond its range, and so keeps 4. The 30 typed next
        // is accepted whole.
        Type(dialog, "days", L"45");
        EXPECT_EQ(Find<QSpinBox>(dialog, "days").value(), 4);
        Type(dialog, "days", L"30");
        Click(dialog, "ok");
    });
    AutoSoftwareUpdateDialog_t first{manager_};
    EXPECT_EQ(first.DoModal(), afx::DialogResult_t::Ok);
    EXPECT_EQ(manager_.GetDaysBetweenChecks(), 30u);

    // A second dialog on the same manager must start from the 30 days that the first one stored.
    script.Then<AutoSoftwareUpdateDialog_t>([](AutoSoftwareUpdateDialog_t& dialog) {
        EXPECT_EQ(Find<QSpinBox>(dialog, "days").value(), 30);
        Click(dialog, "autoCheck");
        for (const char* control : {"days", "everyLabel", "daysLabel"})
            EXPECT_FALSE(Find(dialog, control).isEnabled()) << control;
        SavePicture(dialog, "update-settings-off");
        // An emptied field does not block OK while automatic checks are off, and the 30 days
        // stored before survive it.
        Type(dialog, "days", L"");
        Click(dialog, "ok");
    });
    AutoSoftwareUpdateDialog_t second{manager_};
    EXPECT_EQ(second.DoModal(), afx::DialogResult_t::Ok);
    EXPECT_FALSE(manager_.IsAutomaticCheckEnabled());
    EXPECT_EQ(manager_.GetDaysBetweenChecks(), 30u);
}

TEST_F(Dialogs, CheckingNowTellsWhatWasFoundOrWhatWentWrong)
{
    service_.Offer({MakeResponse(L"100-A0001-00", {MakeUpdate({3, 6, 5, 0})})});
    ModalScript_t script;
    // The message box opens over the settings, which stay open after it is answered and need their
    // own click to end.
    script.ThenClick("checkNow").Answer(QMessageBox::Ok).ThenClick("cancel");
    AutoSoftwareUpdateDialog_t dialog{manager_};
    EXPECT_EQ(dialog.DoModal(), afx::DialogResult_t::Cancel);
    EXPECT_THAT(script.GetMessages(), ElementsAre(L"No software updates are available at this time."));

    // The same dialog object is run a second time, now against a service that fails.
    service_.Answer({.status = 500});
    script.ThenClick("checkNow").Answer(QMessageBox::Ok).ThenClick("cancel");
    EXPECT_EQ(dialog.DoModal(), afx::DialogResult_t::Cancel);
    EXPECT_EQ(script.GetMessages().back(), L"Korrimo encountered an error checking for updates.  Problem making update "
                                           L"request via the Internet.  Check your connection status and try again.");
}

TEST_F(Dialogs, ACheckThatCannotReachTheServiceNamesItsAddressInAnOkCancelBox)
{
    // No host is set, so the maker's own is asked, which does not answer here.
    service_.GetServer().Answer("/", {{.fault = net::LoopbackServer_t::Response_t::Fault_t::HangUp}});
    ModalScript_t script;
    script.ThenClick("checkNow")
        .Then<QMessageBox>([](QMessageBox& box) {
            // Exactly two buttons, one of them Cancel.
            EXPECT_EQ(box.buttons().size(), 2);
            EXPECT_NE(box.button(QMessageBox::Cancel), nullptr);
            SavePicture(box, "update-unreachable");
            box.button(QMessageBox::Ok)->click();
        })
        .ThenClick("cancel");
    AutoSoftwareUpdateDialog_t dialog{manager_};
    dialog.DoModal();
    ASSERT_TRUE(manager_.GetLastError());
    EXPECT_EQ(manager_.GetLastError()->GetMessageForUser(),
              L"Error Accessing the Internet.  Check your connection status and try again.\n\nhttp://velmor.example "
              L"could not be reached.");
}

TEST_F(Dialogs, ACheckThatWaitsForAnAnswerShowsItAndACancelEndsIt)
{
    // The service takes the question and never answers.
    service_.Answer({.body = "<Responses", .fault = net::LoopbackServer_t::Response_t::Fault_t::Stall});
    ModalScript_t script;
    script.Then<AutoSoftwareUpdateDialog_t>([&](AutoSoftwareUpdateDialog_t& dialog) {
        EXPECT_FALSE(Find(dialog, "checking").isVisible());
        Click(dialog, "checkNow");
        // The click returns while the check is still running, so the progress controls must be
        // visible already.
        EXPECT_TRUE(Find(dialog, "checking").isVisible());
        EXPECT_TRUE(Find(dialog, "checkingProgress").isVisible());
        EXPECT_FALSE(Find(dialog, "checkNow").isEnabled());
        // Waits until the service has received the query, so that the cancel meets a check that is
        // really waiting for its answer.
        WaitUntil([&] { return !service_.GetQueries().empty(); });
        SavePicture(dialog, "update-settings-checking");
        Click(dialog, "cancelCheck");
        // No wait is needed here: the cancel has taken effect by the time the click returns.
        EXPECT_FALSE(manager_.IsChecking());
        EXPECT_FALSE(Find(dialog, "checking").isVisible());
        EXPECT_TRUE(Find(dialog, "checkNow").isEnabled());
        Click(dialog, "cancel");
    });
    AutoSoftwareUpdateDialog_t dialog{manager_};
    EXPECT_EQ(dialog.DoModal(), afx::DialogResult_t::Cancel);
    EXPECT_THAT(script.GetMessages(), ::testing::IsEmpty()) << "a cancelled check tells nothing";
}

TEST_F(Dialogs, AProxyThatWantsALoginAsksForOneAndACancelEndsTheQuestion)
{
    // The prompt is set for the whole program, so the test clears it again at its end.
    InstallProxyLoginPrompt();
    // "ann:secret"
    service_.GetServer().Handle("/", [](const net::LoopbackServer_t::Request_t& request) {
        const auto login = request.headers.find(L"PROXY-AUTHORIZATION");
        if (login != request.headers.end() && login->second == L"Basic YW5uOnNlY3JldA==")
            return net::LoopbackServer_t::Response_t{};
        // A request without the expected login gets status 407 and a Basic challenge, which leads
        // to the question for a login.
        return net::LoopbackServer_t::Response_t{.status = 407,
                                                 .headers = "Proxy-Authenticate: Basic realm=\"office\"\r\n"};
    });
    OfferNewer();
    ModalScript_t script;
    script.Then<ProxyLoginDialog_t>([](ProxyLoginDialog_t& dialog) {
        EXPECT_THAT(TextOf(dialog, "question"), HasSubstr(L"http://velmor.example"));
        Type(dialog, "proxyUser", L"ann");
        Type(dialog, "proxyPassword", L"secret");
        SavePicture(dialog, "proxy-login");
        Click(dialog, "ok");
    });
    // No dialog is open yet, so WaitUntil has to keep this thread's event loop running; the
    // question that the checking thread posts could not be shown otherwise.
    manager_.StartManualCheck(false);
    WaitUntil([&] { return !manager_.IsChecking(); });
    EXPECT_TRUE(manager_.IsUpdateFound());
    // The typed password must not have reached the settings file.
    EXPECT_EQ(support::ReadFile(support::SettingsFile()).find("secret"), std::string::npos);

    // A check cancelled while the login is asked for ends, and takes the question with it.
    bool closed = false;
    script.Then<ProxyLoginDialog_t>([&](ProxyLoginDialog_t& dialog) {
        // Cancels from within the step, while the question is open. The asking thread looks for a
        // cancel every 50 ms and then posts the closing of the dialog to this thread, so the wait
        // must let posted work run.
        manager_.RequestExit();
        WaitUntil([&] { return !dialog.IsRunning(); });
        closed = true;
    });
    // The login typed for the first check is not reused: this check asks again, and so does the
    // next.
    manager_.StartManualCheck(false);
    // Waiting for the flag proves that the question was shown and closed; a check that ended
    // without asking would leave it false.
    WaitUntil([&] { return closed; });
    EXPECT_FALSE(manager_.IsChecking());

    // One that the user cancels fails as a login that the proxy did not get.
    script.ThenClick("cancel");
    manager_.StartManualCheck(false);
    WaitUntil([&] { return !manager_.IsChecking(); });
    ASSERT_TRUE(manager_.GetLastError());
    EXPECT_EQ(manager_.GetLastError()->kind, ErrorKind_t::ProxyLogin);
    // Removes the prompt, so that later tests do not open a login dialog.
    net::SetPrompts({});
}

TEST_F(Dialogs, AnUpdateFoundNowCanBeDownloadedAtOnce)
{
    OfferNewer();
    ModalScript_t script;
    // The first step acts on the settings, whose check finds the update and opens the question. OK
    // there ends the settings dialog as well, so no further click is scripted.
    script.ThenClick("checkNow").Then<SoftwareUpdateChangeDiffsDialog_t>([](SoftwareUpdateChangeDiffsDialog_t& dialog) {
        EXPECT_EQ(TextOf(dialog, "question"), L"Korrimo version 3.7.0.0 available for download.");
        EXPECT_EQ(TextOf(dialog, "details"), L"Faster maps.\nNew watch faces.");
        EXPECT_EQ(TextOf(dialog, "ok"), L"Download Update Now");
        EXPECT_EQ(TextOf(dialog, "cancel"), L"Later");
        SavePicture(dialog, "update-question");
        Click(dialog, "ok");
    });
    EXPECT_FALSE(RunCheckForUpdatesCommand(manager_));
    // The command itself started this check, with the download, after the settings dialog had
    // closed. It returned false because the main window stays open meanwhile.
    EXPECT_TRUE(manager_.IsChecking());
    testing::PumpUntil([&] { return manager_.IsUpdateReady(); });
    // This path stores no number of days, unlike OK clicked in the settings dialog itself.
    EXPECT_FALSE(manager_.GetDaysBetweenChecks());
}

TEST_F(Dialogs, AReadyUpdateIsInstalledFromTheDownloadDialog)
{
    MakeReady();
    ModalScript_t script;
    // With an update ready the command opens the download dialog and not the settings.
    script.Then<SoftwareUpdateDownloadDialog_t>([](SoftwareUpdateDownloadDialog_t& dialog) {
        EXPECT_EQ(TextOf(dialog, "heading"), L"Korrimo version 3.7.0.0 ready to install.");
        EXPECT_EQ(TextOf(dialog, "ok"), L"Apply Update Now");
        EXPECT_EQ(TextOf(dialog, "other"), L"Later");
        // Nothing is stored yet about the details, which counts as hidden.
        EXPECT_FALSE(Find(dialog, "changes").isVisible());
        const int height = dialog.height();
        SavePicture(dialog, "update-ready");
        Click(dialog, "details");
        EXPECT_TRUE(Find(dialog, "changes").isVisible());
        EXPECT_EQ(TextOf(dialog, "details"), L"Hide Details");
        SavePicture(dialog, "update-ready-details");
        Click(dialog, "details");
        // Showing and hiding the details must bring the dialog back to its first height.
        EXPECT_EQ(dialog.height(), height);
        // The third click leaves the details open, which is the state that the stored setting and
        // the next dialog are checked for.
        Click(dialog, "details");
        Click(dialog, "ok");
    });
    // True asks the main window to close, since the installer was started.
    EXPECT_TRUE(RunCheckForUpdatesCommand(manager_));
    EXPECT_THAT(started_, ElementsAre(GetApplicationInstallerPath()));
    EXPECT_TRUE(Registry_t::Instance().moreDetails.Find().GetOr(false));

    // "Later" keeps a release running; the details are open as they were left.
    script.Then<SoftwareUpdateDownloadDialog_t>([](SoftwareUpdateDownloadDialog_t& dialog) {
        EXPECT_TRUE(Find(dialog, "changes").isVisible());
        Click(dialog, "other");
    });
    // The update is still ready, but in a release putting it off does not close the main window;
    // only a build that is no release would return true here.
    EXPECT_FALSE(RunCheckForUpdatesCommand(manager_));
}

// The parameter is true for a check that the user starts and false for an automatic one; the
// dialog must behave the same for both.
class DownloadDialogFailure : public Dialogs, public ::testing::WithParamInterface<bool> {};

TEST_P(DownloadDialogFailure, FollowsTheCheckAndTellsItsFailure)
{
    // Holds back the service's reply until the dialog has been examined in its checking state. It
    // is atomic because the handler waits on another thread while the test thread sets it.
    std::atomic<bool> answer = false;
    service_.GetServer().Handle(std::string{testing::UpdateService_t::QueryPath}, [&](const auto&) {
        while (!answer)
            std::this_thread::sleep_for(std::chrono::milliseconds{10});
        return net::LoopbackServer_t::Response_t{.status = 500};
    });
    // An automatic check tells nobody of its failure, but the dialog that the user opened on it shows it.
    if (GetParam())
        manager_.StartManualCheck(true);
    else
        manager_.StartAutomaticCheck();
    ModalScript_t script;
    script.Then<SoftwareUpdateDownloadDialog_t>([&](SoftwareUpdateDownloadDialog_t& dialog) {
        EXPECT_EQ(TextOf(dialog, "heading"), L"Checking for Software Upates");
        EXPECT_EQ(TextOf(dialog, "ok"), L"Continue Download");
        EXPECT_EQ(TextOf(dialog, "other"), L"Cancel Download");
        SavePicture(dialog, "update-checking");
        // Lets the service answer with status 500. The open dialog learns of it through
        // CheckFailed, which refreshes it.
        answer = true;
        WaitUntil([&] { return !manager_.IsChecking(); });
        EXPECT_THAT(TextOf(dialog, "heading"),
                    HasSubstr(L"encountered an error checking for updates.  Problem making"));
        EXPECT_EQ(TextOf(dialog, "ok"), L"Close");
        // After a failure the second button is hidden, whereas after a check that found nothing it
        // stays visible but disabled.
        EXPECT_FALSE(Find(dialog, "other").isVisible());
        SavePicture(dialog, "update-failed");
        Click(dialog, "ok");
    });
    // OK with no update ready starts no installer, so the main window stays open.
    EXPECT_FALSE(RunCheckForUpdatesCommand(manager_));

    // With nothing known, the command opens the settings.
    script.ThenClick("cancel");
    EXPECT_FALSE(RunCheckForUpdatesCommand(manager_));
}

INSTANTIATE_TEST_SUITE_P(Dialogs, DownloadDialogFailure, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "OfTheUser" : "Automatic"; });

TEST_F(Dialogs, ACheckWatchedToItsEndThatFindsNothingSaysSo)
{
    std::atomic<bool> answer = false;
    // A response for the product that lists no update at all.
    const std::string nothing = testing::ToText({MakeResponse(L"100-A0001-00")});
    service_.GetServer().Handle(std::string{testing::UpdateService_t::QueryPath}, [&](const auto&) {
        while (!answer)
            std::this_thread::sleep_for(std::chrono::milliseconds{10});
        return net::LoopbackServer_t::Response_t{.body = nothing};
    });
    manager_.StartAutomaticCheck();
    ModalScript_t script;
    script.Then<SoftwareUpdateDownloadDialog_t>([&](SoftwareUpdateDownloadDialog_t& dialog) {
        // Releases the reply only now, so that the dialog is already open and has to follow the
        // check from "checking" to its end.
        answer = true;
        WaitUntil([&] { return !manager_.IsChecking(); });
        EXPECT_EQ(TextOf(dialog, "heading"), L"No software updates are available at this time.");
        EXPECT_EQ(TextOf(dialog, "ok"), L"Close");
        EXPECT_TRUE(Find(dialog, "other").isVisible());
        // The button keeps its place beside "Close", with nothing left to cancel.
        EXPECT_FALSE(Find(dialog, "other").isEnabled());
        SavePicture(dialog, "update-nothing-found");
        Click(dialog, "ok");
    });
    EXPECT_FALSE(RunCheckForUpdatesCommand(manager_));
}

TEST_F(Dialogs, ADownloadCanBeWatchedCancelledAndStartedAgain)
{
    service_.Offer({MakeResponse(L"100-A0001-00",
                                 {MakeUpdate({3, 7, 0, 0}, L"Release", std::wstring{testing::InstallerUrl}, 200)})});
    // The stalled transfer never completes, so the manager stays in the download phase for as long
    // as the test needs it.
    service_.ServeInstaller(
        {.body = std::string(200 * 1024, 'x'), .fault = net::LoopbackServer_t::Response_t::Fault_t::Stall});
    manager_.StartManualCheck(true);
    testing::PumpUntil([&] { return manager_.GetPhase() == net::Phase_t::Downloading; });

    ModalScript_t script;
    script.Then<SoftwareUpdateDownloadDialog_t>([&](SoftwareUpdateDownloadDialog_t& dialog) {
        EXPECT_EQ(TextOf(dialog, "heading"), L"Downloading Korrimo Version 3.7.0.0");
        // The status stays empty until the first progress is reported.
        WaitUntil([&] { return !TextOf(dialog, "status").empty(); });
        EXPECT_THAT(TextOf(dialog, "status"), HasSubstr(L"% complete"));
        SavePicture(dialog, "update-downloading");
        // Without the exit question this button cancels the download through RequestExit before it
        // closes the dialog.
        Click(dialog, "other");
    });
    EXPECT_FALSE(RunCheckForUpdatesCommand(manager_));
    EXPECT_FALSE(manager_.IsChecking());

    // Leaving during a download asks first.
    service_.ServeInstaller(
        {.body = std::string(200 * 1024, 'x'), .fault = net::LoopbackServer_t::Response_t::Fault_t::Stall});
    // A cancelled download does not prevent a new one from being started.
    manager_.StartManualCheck(true);
    testing::PumpUntil([&] { return manager_.GetPhase() == net::Phase_t::Downloading; });
    script.Then<SoftwareUpdateDownloadDialog_t>([](SoftwareUpdateDownloadDialog_t& dialog) {
        EXPECT_THAT(TextOf(dialog, "heading"), HasSubstr(L"Do you really want to exit?"));
        EXPECT_EQ(TextOf(dialog, "other"), L"Exit");
        SavePicture(dialog, "update-exit-question");
        // OK means "Continue Download" here, so the program may not end and the result is false.
        Click(dialog, "ok");
    });
    EXPECT_FALSE(ConfirmExitDuringDownload(manager_));
    // The download still runs after the first answer, so the question is asked again; "Exit" now
    // lets the program end.
    script.ThenClick("other");
    EXPECT_TRUE(ConfirmExitDuringDownload(manager_));
}

TEST_F(Dialogs, ADownloadThatEndsDuringTheExitQuestionCanBeInstalledFromIt)
{
    // Holds back the installer's body, so that the download cannot end before the question is
    // open.
    std::atomic<bool> release = false;
    service_.Offer({MakeResponse(L"100-A0001-00", {MakeUpdate({3, 7, 0, 0})})});
    service_.GetServer().Handle(std::string{testing::InstallerPath}, [&](const auto&) {
        while (!release)
            std::this_thread::sleep_for(std::chrono::milliseconds{10});
        return net::LoopbackServer_t::Response_t{.body = std::string{testing::InstallerBody}};
    });
    // Opens the exit question during a download, lets the download finish behind it and clicks OK,
    // which by then means "Apply Update Now". The caller runs ConfirmExitDuringDownload afterwards
    // to carry out the queued step.
    const auto installFromTheQuestion = [&](ModalScript_t& script) {
        // The first round left this true; without the reset the second download could finish
        // before the question is shown.
        release = false;
        manager_.StartManualCheck(true);
        testing::PumpUntil([&] { return manager_.GetPhase() == net::Phase_t::Downloading; });
        script.Then<SoftwareUpdateDownloadDialog_t>([&](SoftwareUpdateDownloadDialog_t& dialog) {
            release = true;
            // The dialog switches its buttons when the manager reports the update ready, so its
            // label is read only after that.
            WaitUntil([&] { return manager_.IsUpdateReady(); });
            EXPECT_EQ(TextOf(dialog, "ok"), L"Apply Update Now");
            Click(dialog, "ok");
        });
    };

    // The installer runs, and the program ends as the user wanted.
    ModalScript_t script;
    installFromTheQuestion(script);
    // The dialog ended with OK, which by itself would mean staying; the result is true because the
    // installer was launched.
    EXPECT_TRUE(ConfirmExitDuringDownload(manager_));
    EXPECT_THAT(started_, ElementsAre(GetApplicationInstallerPath()));

    // An installer that does not start is told of, and the program ends all the same.
    SetInstallerStarter([](const std::wstring&) { return false; });
    installFromTheQuestion(script);
    // Queued after the dialog's step because the message box opens only once the dialog has been
    // left.
    script.Answer(QMessageBox::Ok);
    EXPECT_TRUE(ConfirmExitDuringDownload(manager_));
    ASSERT_EQ(script.GetMessages().size(), 1u);
    EXPECT_THAT(script.GetMessages()[0], HasSubstr(L"Korrimo will now close."));
}

TEST(CheckForUpdatesMenu, EndsTheMenuWithItsOwnText)
{
    QMenu menu;
    menu.addAction("About");
    QAction& action = AddCheckForUpdatesMenuItem(menu);
    // "About", the separator and the command make three.
    EXPECT_EQ(menu.actions().size(), 3);
    EXPECT_TRUE(menu.actions().at(1)->isSeparator());
    EXPECT_EQ(action.text(), "&Check for Software Updates...");
    // A second call appends another separator and command, this time with the caller's text.
    EXPECT_EQ(AddCheckForUpdatesMenuItem(menu, L"Updates").text(), "Updates");
}

TEST(CancelDownload, IsNotOfferedToABuildThatIsNoRelease)
{
    // The version record is shared by the whole program. The original is kept to be installed
    // again at the end, so that later tests run as a release once more.
    const auto original = win::VersionInfo_t::Get().GetRecord();
    auto record = original;
    record.buildType = L"Beta";
    win::VersionInfo_t::Install(record);
    testing::UpdateService_t service;
    // An answer that never completes keeps the check running while the dialog is examined.
    service.Answer({.body = "<Responses", .fault = net::LoopbackServer_t::Response_t::Fault_t::Stall});
    SoftwareUpdateManager_t manager{MakeProgram({3, 6, 5, 0}, L"Beta")};
    manager.StartManualCheck(true);
    ModalScript_t script;
    script.Then<SoftwareUpdateDownloadDialog_t>([](SoftwareUpdateDownloadDialog_t& dialog) {
        // A build that is no release sees the button but cannot cancel with it.
        EXPECT_FALSE(Find(dialog, "other").isEnabled());
        // OK only closes the dialog and leaves the check running, so the command returns false.
        Click(dialog, "ok");
    });
    EXPECT_FALSE(RunCheckForUpdatesCommand(manager));
    win::VersionInfo_t::Install(original);
}

} // namespace
} // namespace upd
