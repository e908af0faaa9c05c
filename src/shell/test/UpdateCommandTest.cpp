#include "accounts/Database.h"
#include "afx/testing/ModalScript.h"
#include "afx/testing/User.h"
#include "fds/Database.h"
#include "fds/users/NewUser.h"
#include "shell/commands/Ids.h"
#include "shell/commands/UpdateCommands.h"
#include "shell/frame/MainFrame.h"
#include "shell/testing/MainWindow.h"
#include "upd/Paths.h"
#include "upd/Registry.h"
#include "upd/testing/UpdateService.h"
#include "upd_pc/SoftwareUpdateDownloadDialog.h"

#include <gtest/gtest.h>

#include <QApplication>

#include <memory>

namespace ko {
namespace {

using afx::testing::ModalScript_t;

/// The main window on the account of "Ann", with its software updates.
class UpdateCommand : public testing::MainWindowTest_t {
protected:
    UpdateCommand()
    {
        fds::Database_t::Instance().CreateUser({.name = L"Ann", .profile = {}});
        // A release build checks at its first start; these tests start the checks themselves. The service has set
        // the settings of updates as at a first run already.
        upd::Registry_t::Instance().autoCheckForUpdates.Set(false);
        Start();
    }
    ~UpdateCommand() override { Stop(); }

    upd::testing::UpdateService_t service_;
};

TEST_F(UpdateCommand, OffersAnUpdateThatIsReadyAtStartAndAsksBeforeEndingADownload)
{
    const auto starter = upd::SetInstallerStarter([](const std::wstring&) { return true; });
    service_.Offer({upd::testing::MakeResponse(L"100-A0001-00", {upd::testing::MakeUpdate({9, 0, 0, 0})})});
    service_.ServeInstaller();
    upd::SoftwareUpdateManager_t& updates = Frame().GetSoftwareUpdates().GetManager();
    updates.StartManualCheck(true);
    upd::testing::PumpUntil([&] { return updates.IsUpdateReady(); });

    // The next start finds it and offers it at once; "Later" leaves it for the command.
    bool offered = false;
    ModalScript_t script;
    script.Then<upd::SoftwareUpdateDownloadDialog_t>([&](QWidget& dialog) {
        EXPECT_EQ(afx::testing::TextOf(dialog, "heading"), L"Korrimo version 9.0.0.0 ready to install.");
        afx::testing::Click(dialog, "other");
        offered = true;
    });
    Stop();
    Start();
    afx::testing::WaitUntil([&] { return offered; });

    // A download that runs keeps the window open unless the user lets it go.
    service_.Offer({upd::testing::MakeResponse(
        L"100-A0001-00",
        {upd::testing::MakeUpdate({9, 0, 0, 0}, L"Release", std::wstring{upd::testing::InstallerUrl}, 100)})});
    service_.ServeInstaller(
        {.body = std::string(100'000, 'x'), .fault = net::LoopbackServer_t::Response_t::Fault_t::Stall});
    upd::SoftwareUpdateManager_t& again = Frame().GetSoftwareUpdates().GetManager();
    again.StartManualCheck(true);
    upd::testing::PumpUntil([&] { return again.GetPhase() == net::Phase_t::Downloading; });
    bool kept = false;
    script.Then<upd::SoftwareUpdateDownloadDialog_t>([&](QWidget& dialog) {
        EXPECT_EQ(afx::testing::TextOf(dialog, "other"), L"Exit");
        afx::testing::Click(dialog, "ok");
        kept = true;
    });
    Frame().close();
    afx::testing::WaitUntil([&] { return kept && QApplication::activeModalWidget() == nullptr; });
    EXPECT_TRUE(Frame().isVisible());
    script.ThenClick("other");
    Frame().close();
    afx::testing::WaitUntil([&] { return !Frame().isVisible(); });
    upd::SetInstallerStarter(starter);
}

TEST_F(UpdateCommand, ChecksForUpdatesFromTheHelpMenuThroughTheSettings)
{
    ModalScript_t script;
    script.Then([](QWidget& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Software Auto Update");
        afx::testing::Click(dialog, "cancel");
    });
    Run(commands::CheckForUpdates);
    EXPECT_EQ(Frame().GetCommands().Get(commands::CheckForUpdates).text(), "&Check for Software Updates...");
}

} // namespace
} // namespace ko
