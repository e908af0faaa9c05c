#include "hoplin/Application.h"

#include "afx/startup/InstanceChecker.h"

#include "afx/testing/ModalScript.h"
#include "afx/testing/User.h"
#include "err/FatalDialog.h"
#include "glo/win/MessageBox.h"
#include "glo/win/Path.h"
#include "glo/win/ResourceModule.h"
#include "hoplin/MainDialog.h"
#include "hoplin/Settings.h"
#include "hoplin/Version.h"
#include "hoplin/test/Fixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QProcess>
#include <QTimer>

#include <csignal>
#include <filesystem>

namespace app {
namespace {

using ::testing::ElementsAre;

TEST(LanguageFile, MustBeOfTheLaunchersVersion)
{
    InstallVersion();
    std::vector<std::wstring> messages;
    const auto previous = win::SetMessageBoxHandler([&](const win::MessageBox_t& box) {
        messages.push_back(box.text);
        return win::Answer_t::Ok;
    });
    const std::filesystem::path folder = support::MakeFolder();
    EXPECT_FALSE(LoadLanguageFile(folder));
    support::WriteFile(folder / "Hoplin_LANG.dll", "FileVersion=2.3.0.0\nLanguage=1033\n");
    EXPECT_FALSE(LoadLanguageFile(folder));
    EXPECT_THAT(messages, ElementsAre(L"Incorrect or missing language dll file. Please reinstall Hoplin_LANG.dll.",
                                      L"Incorrect or missing language dll file. Please reinstall Hoplin_LANG.dll."));
    support::WriteFile(folder / "Hoplin_LANG.dll", "FileVersion=2.3.1.0\nLanguage=1033\n");
    EXPECT_TRUE(LoadLanguageFile(folder));
    win::SetResourceModule();
    win::SetMessageBoxHandler(previous);
}

TEST(Provenance, RefusesAReleaseThatTheBuildersOfReleasesDidNotMake)
{
    auto record = MakeVersionRecord();
    for (const auto& [buildType, builder, refused] :
         {std::tuple{L"Release", L"SQA", false}, std::tuple{L"Release", L"sqa", false},
          std::tuple{L"Release", L"Ann", true}, std::tuple{L"Beta", L"Ann", false}}) {
        record.buildType = buildType;
        record.builder = builder;
        win::VersionInfo_t::Install(record);
        if (refused)
            EXPECT_THROW(CheckProvenance(), glo::Assert_t) << builder;
        else
            EXPECT_NO_THROW(CheckProvenance()) << builder;
    }
    InstallVersion();
}

/// Units that cannot even be listed.
class BrokenUnits_t final : public UnitSourceIntf_t {
public:
    Units_t EnumerateUnits() override { throw glo::Exception_t{L"The bus is gone."}; }
    void Watch(Listener_t) override {}
};

TEST(Start, ReportsAFailureToListTheUnitsAndEnds)
{
    InstallVersion();
    testing::WriteMachineSettings("");
    BrokenUnits_t units;
    afx::testing::ModalScript_t script;
    std::wstring shown;
    script.Then([&](QWidget& dialog) {
        shown = afx::testing::TextOf(dialog, "information");
        dynamic_cast<QDialog&>(dialog).reject();
    });
    EXPECT_EQ(RunLauncher(units), EXIT_FAILURE);
    EXPECT_THAT(shown, ::testing::HasSubstr(L"The bus is gone."));
    err::GetDialog() = nullptr;
    win::SetResourceModule();
}

/// No unit connected, and none arriving.
class NoUnits_t final : public UnitSourceIntf_t {
public:
    Units_t EnumerateUnits() override { return {}; }
    void Watch(Listener_t) override {}
};

TEST(Start, ASecondStartShowsTheHiddenWindowOfTheFirst)
{
    // Not the first start, and no tray: the window stays hidden, and nothing on the desktop leads back to it.
    InstallVersion();
    testing::WriteMachineSettings("");
    support::WriteFile(win::ToSystemPath(GetAutostartPath()), MakeAutostartEntry(L"/usr/bin/hoplin"));
    NoUnits_t units;
    bool hiddenFirst = false;
    bool shownThen = false;
    QTimer::singleShot(0, [&] {
        MainDialog_t* window = nullptr;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* dialog = dynamic_cast<MainDialog_t*>(widget))
                window = dialog;
        if (window) {
            hiddenFirst = !window->isVisible();
            afx::InstanceChecker_t{std::wstring{ClassNameGuid}}.ActivateOtherInstance();
            afx::testing::WaitUntil([&] { return window->isVisible(); });
            shownThen = window->isVisible();
            EXPECT_THAT(afx::testing::TextOf(*window, "connectHint"), ::testing::Not(::testing::IsEmpty()));
        }
        QApplication::exit(EXIT_SUCCESS);
    });
    EXPECT_EQ(RunLauncher(units), EXIT_SUCCESS);
    EXPECT_TRUE(hiddenFirst);
    EXPECT_TRUE(shownThen);
    win::SetResourceModule();
}

/// The launcher as a program of its own.
constexpr int PatienceMilliseconds = 30'000;

class Program : public ::testing::Test {
protected:
    Program() { testing::WriteMachineSettings(testing::Application("Hoplin", HOPLIN_PROGRAM, {})); }

    static void StartAndWait(QProcess& process)
    {
        process.setProcessChannelMode(QProcess::ForwardedChannels);
        process.start(HOPLIN_PROGRAM, {});
        ASSERT_TRUE(process.waitForStarted());
    }
};

TEST_F(Program, RunsOnceAndEndsInOrderOnTermination)
{
    // Once it is watching, it writes its autostart entry.
    const std::filesystem::path entry = win::ToFilesystemPath(GetAutostartPath());
    std::filesystem::remove(entry);
    QProcess first;
    StartAndWait(first);
    for (const QDeadlineTimer patience{PatienceMilliseconds};
         !std::filesystem::exists(entry) && !patience.hasExpired();)
        first.waitForFinished(50);
    ASSERT_TRUE(std::filesystem::exists(entry));
    ASSERT_EQ(first.state(), QProcess::Running);

    // A second start hands over to the first and ends; one that ran on would never end. How soon is a matter of the
    // machine's load.
    QProcess second;
    StartAndWait(second);
    ASSERT_TRUE(second.waitForFinished(PatienceMilliseconds));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(first.state(), QProcess::Running);

    ::kill(static_cast<pid_t>(first.processId()), SIGTERM);
    ASSERT_TRUE(first.waitForFinished(PatienceMilliseconds));
    EXPECT_EQ(first.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(first.exitCode(), 0);
    EXPECT_TRUE(IsAutostartOn());
}

} // namespace
} // namespace app
