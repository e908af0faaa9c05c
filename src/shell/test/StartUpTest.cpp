#include "accounts/Database.h"
#include "afx/startup/InstanceChecker.h"
#include "afx/testing/ModalScript.h"
#include "afx/testing/User.h"
#include "fdb/course/CourseEntry.h"
#include "fdb/workout/collection/FitWorkoutData.h"
#include "fdi/files/DatabaseRegistry.h"
#include "fdi/testing/DatabaseTest.h"
#include "fds/Database.h"
#include "fds/users/NewUser.h"
#include "glo/Nonfatal.h"
#include "glo/win/Path.h"
#include "glo/win/VersionInfo.h"
#include "shell/Application.h"
#include "shell/MapProducts.h"
#include "shell/frame/MainFrame.h"
#include "support/FreshProcess.h"
#include "tdb/ProductDir.h"
#include "thr/MessageLoop.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QScopeGuard>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <new>

namespace ko {
namespace {

/// Whether a fault of this kind reaches a handler of the program's, rather than ending the process as it stands.
bool IsHandled(int signal)
{
    struct sigaction current {};
    sigaction(signal, nullptr, &current);
    return (current.sa_flags & SA_SIGINFO) != 0 ? current.sa_sigaction != nullptr : current.sa_handler != SIG_DFL;
}

void StartAndLookAtWhatItInstalled()
{
    // An account with a name, so that start-up leads to no account dialog.
    fds::Database_t::Instance().CreateUser({.name = L"Ann", .profile = {}});

    // Nothing of what start-up installs is there before it, whatever the test's own set-up put in place.
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    for (const int signal : {SIGSEGV, SIGABRT})
        sigaction(signal, &standard, nullptr);
    std::set_new_handler(nullptr);
    glo::SetNonfatalLog({});
    fdb::CourseFileWriter().Set({});
    fdb::WorkoutFileWriter().Set({});

    Application_t application;
    ASSERT_TRUE(application.InitInstance({}));

    // Faults write their report; running out of memory first gives up the reserve; errors that the program
    // survives go to the error log; units that take KWX files get their courses and workouts written.
    EXPECT_TRUE(IsHandled(SIGSEGV));
    EXPECT_TRUE(IsHandled(SIGABRT));
    EXPECT_NE(std::get_new_handler(), nullptr);
    const glo::NonfatalLog_t log = glo::SetNonfatalLog({});
    EXPECT_TRUE(log);
    glo::SetNonfatalLog(log);
    EXPECT_TRUE(fdb::CourseFileWriter().Get());
    EXPECT_TRUE(fdb::WorkoutFileWriter().Get());

    ASSERT_TRUE(MainFrame_t::Exists());
    EXPECT_TRUE(MainFrame_t::Instance().isVisible());
    EXPECT_EQ(MainFrame_t::Instance().windowTitle(), "Ann - Korrimo");

    application.ExitInstance();
    EXPECT_FALSE(MainFrame_t::Exists());
}

/// The scan of the map products waits until the window is up; should the window wait for the scan instead, the
/// scan goes on after a minute, and the window comes after it.
void StartWhileTheProductScanWaits()
{
    using namespace std::chrono_literals;
    fds::Database_t::Instance().CreateUser({.name = L"Ann", .profile = {}});
    std::promise<void> windowUp;
    BeforeProductScan().Set([up = windowUp.get_future().share()] { up.wait_for(60s); });

    Application_t application;
    ASSERT_TRUE(application.InitInstance({}));
    ASSERT_TRUE(MainFrame_t::Exists());
    EXPECT_TRUE(MainFrame_t::Instance().isVisible());
    EXPECT_TRUE(tdb::IsProductScanPending());
    EXPECT_EQ(tdb::ProductDir_t::Find(), nullptr);

    windowUp.set_value();
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while (tdb::IsProductScanPending() && std::chrono::steady_clock::now() < deadline) {
        QCoreApplication::processEvents();
        thr::PumpMessagesUntil(std::chrono::steady_clock::now() + 10ms);
    }
    EXPECT_FALSE(tdb::IsProductScanPending());
    // With none installed, the directory holds the null product.
    ASSERT_NE(tdb::ProductDir_t::Find(), nullptr);
    EXPECT_TRUE(tdb::ProductDir_t::Find()->HasProduct(tdb::GetNullProduct().GetProductId()));
    application.ExitInstance();
}

/// A second start finds the first by the class name of the main window, as the version record gives it.
void GiveWayToAnInstanceOfTheClassName()
{
    const afx::InstanceChecker_t first{win::VersionInfo_t::Get().GetClassNameGuid()};
    ASSERT_FALSE(first.IsAnotherInstanceRunning());
    Application_t application;
    EXPECT_FALSE(application.InitInstance({}));
    EXPECT_FALSE(MainFrame_t::Exists());
}

/// The account files in the folder that the settings name.
int CountAccountFiles()
{
    int count = 0;
    std::error_code none;
    for (const auto& entry : std::filesystem::directory_iterator{win::ToSystemPath(fdi::GetUserDataFolder()), none})
        count += entry.path().extension() == ".krd";
    return count;
}

/// While the account dialog waits the window behind it paints every pane, and what waits for a paint runs.
void LetTheWindowPaint()
{
    QCoreApplication::processEvents();
    MainFrame_t::Instance().repaint();
    QCoreApplication::processEvents();
}

/// A first start, killed while it asks for the first account's name.
void KillWhileTheFirstNameIsAsked()
{
    Application_t::StartWithoutUserFlow().Set([](const auto&) {
        LetTheWindowPaint();
        std::raise(SIGKILL);
        return false;
    });
    Application_t application;
    application.InitInstance({});
    afx::testing::WaitUntil([] { return false; });
}

void StartWithSettingsThatAreAFolder()
{
    namespace fs = std::filesystem;
    fds::Database_t::Instance().CreateUser({.name = L"Ann", .profile = {}});
    const fs::path settings = fs::path{std::getenv("XDG_CONFIG_HOME")} / "Velmor/settings.conf";
    // The folder goes again however the checks end, with the file as it was: the next tests share the sandbox.
    const fs::path kept = fs::path{settings}.replace_extension(".kept");
    fs::rename(settings, kept);
    const auto restore = qScopeGuard([&] {
        fs::remove_all(settings);
        fs::rename(kept, settings);
    });
    fs::create_directories(settings);
    // The defaults name no account; the start goes on without one rather than ask for one.
    const auto flow = Application_t::StartWithoutUserFlow().Set([](const auto&) { return false; });
    afx::testing::ModalScript_t script;
    script.Answer(QMessageBox::Ok);

    Application_t application;
    ASSERT_TRUE(application.InitInstance({}));
    ASSERT_EQ(script.GetMessages().size(), 1u);
    EXPECT_THAT(script.GetMessages()[0],
                ::testing::StartsWith(L"The settings are not read from " + win::FromFilesystemPath(settings) +
                                      L": it is not a file."));
    ASSERT_TRUE(MainFrame_t::Exists());
    EXPECT_TRUE(MainFrame_t::Instance().isVisible());
    application.ExitInstance();
    EXPECT_TRUE(fs::is_directory(settings)) << "the path is left as it is";
    Application_t::StartWithoutUserFlow().Set(flow);
}

/// On an account folder of its own, which the process of the start below makes anew.
using StartUp = fdi::DatabaseTest_t;

TEST_F(StartUp, MakesTheFirstAccountsFileOnlyOnceItIsNamed)
{
    for (const bool named : {false, true}) {
        int filesWhileAsked = -1;
        const auto flow = Application_t::StartWithoutUserFlow().Set([&](const auto&) {
            LetTheWindowPaint();
            filesWhileAsked = CountAccountFiles();
            if (!named)
                return false;
            // As the dialog does once it has the name.
            const std::string guid = fds::Database_t::Instance().CreateUser({.name = L"Ann", .profile = {}});
            Database_t::Instance().OpenUser(guid);
            return true;
        });
        // Any message fails the test: a start after one that was not named has nothing to tell either.
        const afx::testing::ModalScript_t script;
        Application_t application;
        ASSERT_TRUE(application.InitInstance({}));
        ASSERT_TRUE(MainFrame_t::Exists());
        EXPECT_TRUE(MainFrame_t::Instance().isVisible());
        afx::testing::WaitUntil([&] { return filesWhileAsked >= 0; });
        EXPECT_EQ(filesWhileAsked, 0) << "nothing is made while the name is asked for";
        if (named) {
            afx::testing::WaitUntil([] { return MainFrame_t::Instance().windowTitle() == "Ann - Korrimo"; });
            EXPECT_EQ(CountAccountFiles(), 1);
        }
        application.ExitInstance();
        EXPECT_EQ(CountAccountFiles(), named ? 1 : 0);
        Application_t::StartWithoutUserFlow().Set(flow);
        // The program's end closes the account; in this process the next tests start without it.
        Database_t::Instance().CloseUser();
    }
}

TEST_F(StartUp, AStartKilledWhileTheFirstNameIsAskedLeavesNoAccountForTheNextToMiss)
{
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(KillWhileTheFirstNameIsAsked(), testing::KilledBySignal(SIGKILL), "");
    GTEST_FLAG_SET(death_test_style, style);

    // The settings are as the killed start left them, and name the account folder that it had.
    EXPECT_EQ(CountAccountFiles(), 0);
    bool asked = false;
    const auto flow = Application_t::StartWithoutUserFlow().Set([&](const auto&) {
        asked = true;
        return false;
    });
    // Any message fails the test, such as one about an account file that is missing.
    const afx::testing::ModalScript_t script;
    Application_t application;
    ASSERT_TRUE(application.InitInstance({}));
    afx::testing::WaitUntil([&] { return asked; });
    application.ExitInstance();
    EXPECT_EQ(CountAccountFiles(), 0);
    Application_t::StartWithoutUserFlow().Set(flow);
}

TEST_F(StartUp, TheWindowShowsBeforeTheScanOfTheMapProductsEnds)
{
    support::InFreshProcess(StartWhileTheProductScanWaits);
}

TEST_F(StartUp, InstallsWhatTheLibrariesLeaveToTheProgramAndOpensTheWindow)
{
    // The fault handlers are installed once in a process, and a thread of an earlier test may have done so.
    support::InFreshProcess(StartAndLookAtWhatItInstalled);
}

TEST_F(StartUp, GivesWayToAnInstanceThatHoldsTheClassNameOfItsMainWindow)
{
    support::InFreshProcess(GiveWayToAnInstanceOfTheClassName);
}

TEST_F(StartUp, SaysThatTheSettingsAreNoFileAndGoesOnFromTheDefaults)
{
    // Settings whose path holds a folder are told once in a process.
    support::InFreshProcess(StartWithSettingsThatAreAFolder);
}

} // namespace
} // namespace ko
