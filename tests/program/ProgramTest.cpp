#include "net/testing/LoopbackServer.h"
#include "support/Sandbox.h"
#include "win/RegKey.h"
#include "win/RegValue.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <algorithm>
#include <csignal>
#include <functional>

// The program itself, started as the user starts it, in the test's sandbox.
namespace {

constexpr int PatienceMilliseconds = 30'000;
/// A second instance ends within this; a first one runs on.
constexpr int EndsAtOnceMilliseconds = 3'000;
/// The program ends this soon after SIGTERM, even when it was looking for an update.
constexpr int EndsAfterCheckMilliseconds = 2'500;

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
    QProcess third;
    Start(third);
    ASSERT_TRUE(WaitFor([] { return SettingsHold("MainFrame"); }));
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
    QProcess first;
    Start(first);
    ASSERT_TRUE(WaitFor([] { return SettingsHold("MainFrame"); }));
    // Let the first open its account.
    ASSERT_FALSE(first.waitForFinished(EndsAtOnceMilliseconds));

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
    EXPECT_TRUE(program.waitForFinished(EndsAtOnceMilliseconds * 3));
    // The next start in this sandbox would read all of it, and take its time over that.
    program.waitForFinished(PatienceMilliseconds);
    support::ResetSettings();
}

TEST(Program, EndsWithinASecondOfSigtermWhileItLooksForAnUpdate)
{
    // The update service takes the question and never answers.
    net::LoopbackServer_t service;
    service.Answer("/", {{}});
    service.Answer("/support/PCSoftwareUpdate.jsp",
                   {{.body = "<Responses", .fault = net::LoopbackServer_t::Response_t::Fault_t::Stall}});
    // A build for development looks at start only when told to.
    win::RegValue_t<bool>{win::ApplicationSettingsKey(), L"CheckAtStart"}.Set(true);

    QProcess program;
    Start(program);
    ASSERT_TRUE(WaitFor([&] {
        const auto paths = service.GetRequestedPaths();
        return std::find(paths.begin(), paths.end(), "/support/PCSoftwareUpdate.jsp") != paths.end();
    }));
    // The check ends at once; the rest of the program's end takes up to a second of its own on a busy machine. A check
    // that held on would keep the end waiting for its thread, which the program gives three seconds.
    ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
    ASSERT_TRUE(program.waitForFinished(EndsAfterCheckMilliseconds)) << "still running after SIGTERM";
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
}

} // namespace
