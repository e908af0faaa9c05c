#include "glo/win/DebugServer.h"
#include "glo/win/Folders.h"
#include "glo/win/RegKey.h"
#include "glo/win/RegValue.h"
#include "glo/win/Registry.h"
#include "net/testing/LoopbackServer.h"
#include "support/Sandbox.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <functional>

// The program itself, started as the user starts it, in the test's sandbox.
namespace {

constexpr int PatienceMilliseconds = 30'000;
/// A second instance ends within this; a first one runs on.
constexpr int EndsAtOnceMilliseconds = 3'000;
/// How long the program lets a start that a signal asked to end go on towards its window.
constexpr int StartGraceMilliseconds = 30'000;

QString ProgramPath()
{
    return QCoreApplication::applicationDirPath() + "/korrimo";
}

QString SettingsPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/Velmor/settings.conf";
}

bool WaitFor(const std::function<bool()>& condition)
{
    const QDeadlineTimer deadline{PatienceMilliseconds};
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(20);
    }
    return true;
}

/// Settings that the program writes once it owns the instance, and as it closes.
bool SettingsHold(const char* text)
{
    QFile file{SettingsPath()};
    return file.open(QIODevice::ReadOnly) && file.readAll().contains(text);
}

void Start(QProcess& program)
{
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.start(ProgramPath(), {});
    ASSERT_TRUE(program.waitForStarted(PatienceMilliseconds));
}

constexpr std::string_view UpdateQueryPath = "/support/PCSoftwareUpdate.jsp";

/// The update service, which answers that nothing is newer. A start asks it from its loop once it makes its main
/// window, with the account open, so its question tells that the start got that far however long it took. The
/// settings are those of a program that has never looked for updates, which looks at its first start.
class UpdateService_t {
public:
    UpdateService_t()
    {
        support::ResetSettings();
        service_.Answer("/", {{}});
        service_.Answer(std::string{UpdateQueryPath}, {{.body = "<Responses/>"}});
    }

    std::size_t CountQuestions() const
    {
        const auto paths = service_.GetRequestedPaths();
        return static_cast<std::size_t>(std::count(paths.begin(), paths.end(), UpdateQueryPath));
    }

    /// Whether a start asked after `before` questions.
    bool WindowCameUp(std::size_t before) const
    {
        return WaitFor([&] { return CountQuestions() > before; });
    }

    net::LoopbackServer_t& Get() { return service_; }

private:
    net::LoopbackServer_t service_;
};

TEST(Program, ASecondStartEndsAtOnceAndAStartAfterACrashRunsAndClosesOnSigterm)
{
    QProcess first;
    Start(first);
    ASSERT_TRUE(WaitFor([] { return SettingsHold("MainFrame"); }));

    QProcess second;
    Start(second);
    ASSERT_TRUE(second.waitForFinished(PatienceMilliseconds));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(first.state(), QProcess::Running);

    // A crash leaves no window to close, and no instance behind.
    first.kill();
    ASSERT_TRUE(first.waitForFinished(PatienceMilliseconds));
    ASSERT_FALSE(SettingsHold("Placement"));

    // The next start takes the instance, and writes its settings anew.
    support::ResetSettings();
    const UpdateService_t service;
    QProcess third;
    Start(third);
    ASSERT_TRUE(WaitFor([] { return SettingsHold("MainFrame"); }));
    ASSERT_TRUE(service.WindowCameUp(0)) << "the start after the crash never showed its window";
    EXPECT_FALSE(third.waitForFinished(EndsAtOnceMilliseconds)) << "the start after the crash ended";
    ::kill(static_cast<pid_t>(third.processId()), SIGTERM);
    ASSERT_TRUE(third.waitForFinished(PatienceMilliseconds));
    EXPECT_EQ(third.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(third.exitCode(), 0);
    // Closing in order stored where the window was.
    EXPECT_TRUE(SettingsHold("Placement"));
}

TEST(Program, ASecondStartWithATemporaryFolderOfItsOwnHandsOverToTheFirstOnTheSameAccount)
{
    // The first has opened its account once its window is up.
    const UpdateService_t service;
    QProcess first;
    Start(first);
    ASSERT_TRUE(service.WindowCameUp(0));

    QProcess second;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const QString elsewhere = QString::fromStdString(support::MakeFolder().string());
    environment.insert("TMPDIR", elsewhere);
    second.setProcessEnvironment(environment);
    Start(second);
    ASSERT_TRUE(second.waitForFinished(PatienceMilliseconds)) << "two copies ran on one account";
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(first.state(), QProcess::Running);

    ::kill(static_cast<pid_t>(first.processId()), SIGTERM);
    ASSERT_TRUE(first.waitForFinished(PatienceMilliseconds));
}

TEST(Program, SigtermEndsAStartThatAHugeSettingsFileHolds)
{
    // Before the window shows; without a handler of ours, or with one that waits for the window, this hung.
    support::ResetSettings();
    std::string lines = support::ReadFile(support::SettingsFile()); // which ends in the program's own settings
    for (int number = 0; number < 200'000; ++number)
        lines += "V" + std::to_string(number) + "=dword:1\n";
    support::WriteFile(SettingsPath().toStdString(), lines);
    QProcess program;
    Start(program);
    QThread::msleep(200);
    ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
    // A start held up in the file ends at the latest when its grace is over, however loaded the machine.
    EXPECT_TRUE(program.waitForFinished(StartGraceMilliseconds + PatienceMilliseconds));
    // The next start in this sandbox would read all of it, and take its time over that.
    program.waitForFinished(PatienceMilliseconds);
    support::ResetSettings();
}

TEST(Program, AStartRemovesWhatAKilledBackupAndAKilledDownloadLeft)
{
    // The temporary files of a backup and of an installer's download that were killed a moment ago, beside files of the
    // user's.
    const std::filesystem::path backups{win::GetMakerAppDataFolder(L"Korrimo") + L"Backups"};
    const std::filesystem::path downloads{win::GetTempDirectory() + L"Velmor Software Updates"};
    std::filesystem::create_directories(downloads);
    std::filesystem::permissions(downloads, std::filesystem::perms::owner_all);
    const auto backupLeft = support::WriteFile(backups / ".0badcafe.tmp", std::string(1 << 20, 'x'));
    const auto downloadLeft = support::WriteFile(downloads / ".1badcafe.tmp", "half an installer");
    const auto kept = support::WriteFile(backups / "Ann_kodatabasebackup.krd.tmp", "the user's");

    QProcess program;
    Start(program);
    EXPECT_TRUE(
        WaitFor([&] { return !std::filesystem::exists(backupLeft) && !std::filesystem::exists(downloadLeft); }));
    EXPECT_TRUE(std::filesystem::exists(kept));
    ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
    ASSERT_TRUE(program.waitForFinished(PatienceMilliseconds));
}

TEST(Program, SigtermWhileAStartShowsItsMessagesClosesItInOrder)
{
    // A file among the accounts that is none is named in a message before the window is there. Once the start has
    // removed what a killed download left, it answers the signal.
    support::ResetSettings();
    const std::filesystem::path accounts{win::GetMakerAppDataFolder(L"Korrimo") + L"UserData"};
    const auto noAccount = support::WriteFile(accounts / "Noise.krd", std::string(8192, '\x5a'));
    const std::filesystem::path downloads{win::GetTempDirectory() + L"Velmor Software Updates"};
    std::filesystem::create_directories(downloads);
    std::filesystem::permissions(downloads, std::filesystem::perms::owner_all);
    const auto downloadLeft = support::WriteFile(downloads / ".2badcafe.tmp", "half an installer");

    QProcess program;
    Start(program);
    ASSERT_TRUE(WaitFor([&] { return !std::filesystem::exists(downloadLeft); }));
    ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
    ASSERT_TRUE(program.waitForFinished(PatienceMilliseconds));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << "the start ended by the signal, not by its window";
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_TRUE(SettingsHold("Placement"));
    EXPECT_TRUE(std::filesystem::exists(noAccount));
    std::filesystem::remove(noAccount);
}

TEST(Program, EndsOnSigtermWithoutWaitingForAnUpdateCheck)
{
    // The update service takes the question and never answers.
    UpdateService_t service;
    service.Get().Answer(std::string{UpdateQueryPath},
                         {{.body = "<Responses", .fault = net::LoopbackServer_t::Response_t::Fault_t::Stall}});

    win::RegValue_t<bool>{win::ApplicationSettingsKey(), win::Registry_t::ShowDebugName}.Set(true);

    QProcess program;
    Start(program);
    ASSERT_TRUE(service.WindowCameUp(0));
    // A check that held on would keep the end waiting for its thread until the program gives up on it, which the
    // debug log tells. How soon the program ends is a matter of the machine's load, and of the benchmark.
    ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
    ASSERT_TRUE(program.waitForFinished(PatienceMilliseconds)) << "still running after SIGTERM";
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    const std::string log = support::ReadFile(win::DebugServer_t::MakeFilePath({}));
    EXPECT_NE(log.find("Closing on a signal"), std::string::npos);
    EXPECT_EQ(log.find("Thread did not terminate"), std::string::npos) << log;
    support::ResetSettings();
}

} // namespace
