/*
 * Checks the start of the program: one instance per name, and the choice of the language file. Two
 * instances are played by two checkers in one process, a crash by a child process that is killed.
 * The language test writes its files step by step into one folder, so each call finds those of the
 * steps before.
 */
#include "afx/startup/InstanceChecker.h"
#include "afx/startup/Language.h"

#include "afx/Strings.h"
#include "afx/testing/ModalScript.h"
#include "afx/testing/User.h"
#include "glo/Encoding.h"
#include "glo/win/MessageBox.h"
#include "glo/win/Path.h"
#include "glo/win/ResourceModule.h"
#include "glo/win/VersionInfo.h"
#include "support/Environment.h"
#include "support/Sandbox.h"

#include <gmock/gmock.h>

#include <csignal>

namespace afx::testing {
namespace {

TEST(InstanceChecker, ASecondStartRestoresTheFirstInstance)
{
    QWidget mainWindow;
    win::SetMainWindow(&mainWindow);
    mainWindow.showMinimized();
    const InstanceChecker_t first{L"{guid}"};
    // The order of construction decides: the first checker takes the name, the second finds it
    // taken.
    const InstanceChecker_t second{L"{guid}"};
    EXPECT_FALSE(first.IsAnotherInstanceRunning());
    EXPECT_TRUE(second.IsAnotherInstanceRunning());
    EXPECT_FALSE(InstanceChecker_t{L"{other}"}.IsAnotherInstanceRunning());

    second.ActivateOtherInstance();
    // The request reaches the window through the event loop, so the result has to be waited for.
    WaitUntil([&] { return !mainWindow.isMinimized(); });
    // The window is a local variable; the registered pointer must not outlive it.
    win::ForgetMainWindow();
}

TEST(InstanceChecker, ACrashFreesTheName)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto crash = [] {
        const InstanceChecker_t checker{L"{crash}"};
        // SIGKILL cannot be caught, so the checker's destructor never runs and the name must come
        // free without it.
        std::raise(SIGKILL);
    };
    EXPECT_EXIT(crash(), ::testing::KilledBySignal(SIGKILL), "");
    EXPECT_FALSE(InstanceChecker_t{L"{crash}"}.IsAnotherInstanceRunning());
}

TEST(Language, TakesTheClosestFileAndRefusesOneOfAnotherVersion)
{
    const support::ScopedLocale_t german{"de_DE"};
    const auto folder = support::MakeFolder();
    const std::wstring base = win::FromFilesystemPath(folder / "Korrimo");
    // Stands ready before the first call, so a message box there, where no file exists yet, would
    // fail the test.
    ModalScript_t script;
    EXPECT_TRUE(InitLanguageResources(base));

    support::WriteFile(folder / "KorrimoLOC.lang", "FileVersion=9.9.9.9\nLanguage=1036\n");
    // Queued beforehand, since the call below does not return until its message box is closed.
    script.Answer(QMessageBox::Ok);
    EXPECT_FALSE(InitLanguageResources(base));
    EXPECT_THAT(script.GetMessages(),
                ::testing::ElementsAre(L"Incorrect language dll file.  Please reinstall Korrimo."));

    const std::string version = glo::ToUtf8(win::VersionInfo_t::Get().GetFileVersion().ToString());
    support::WriteFile(folder / "KorrimoDEU.lang", "FileVersion=" + version + "\nLanguage=1031\n4142=Abbrechen\n");
    // The refused LOC file is still in the folder; success shows that the DEU file was taken
    // instead.
    EXPECT_TRUE(InitLanguageResources(base));
    EXPECT_EQ(win::ResourceString_t{strings::Cancel}.GetText(), L"Abbrechen");
    win::SetResourceModule();
}

} // namespace
} // namespace afx::testing
