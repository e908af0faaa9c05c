#include "glo/win/DebugServer.h"
#include "glo/win/Folders.h"
#include "glo/win/Path.h"
#include "glo/win/RegKey.h"
#include "glo/win/RegValue.h"
#include "glo/win/Registry.h"
#include "glo/win/testing/Uncommitted.h"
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
#include <string>
#include <string_view>
#include <vector>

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

TEST(Program, AStartForgetsAHundredThousandStoredColumnsOfAListAndShowsItsWindow)
{
    // Each forgotten column rewrote the whole file, which kept the window from coming for hours. The stored columns
    // do not fit the list, whose columns are far fewer.
    constexpr int Stored = 100'000;
    const UpdateService_t service;
    std::string lines = support::ReadFile(support::SettingsFile());
    for (int number = 0; number < Stored; ++number)
        lines += "[Software\\Velmor\\Korrimo\\Settings\\HistoryList\\" + std::to_string(number) + "]\nWidth=dword:80\n";
    support::WriteFile(SettingsPath().toStdString(), lines);

    QProcess program;
    Start(program);
    EXPECT_TRUE(service.WindowCameUp(0)) << "the window did not come";
    ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
    ASSERT_TRUE(program.waitForFinished(PatienceMilliseconds));
    EXPECT_EQ(program.exitCode(), 0);
    // What the list stores as it closes are its own columns.
    const win::RegKey_t list{win::ApplicationSettingsKey(), L"HistoryList"};
    EXPECT_GT(list.GetSubKeyCount(), 0u);
    EXPECT_LT(list.GetSubKeyCount(), 100u);
    support::ResetSettings();
}

TEST(Program, AStartRemovesWhatAKilledBackupRestoreOrDownloadLeft)
{
    // The temporary files of a backup into the default folder and into one chosen for backups, of a restore into the
    // accounts' folder and of an installer's download, all killed a moment ago, beside files of the user's. In the
    // folder that the user chose, another program keeps files of the same names, which are not ours to remove.
    const std::filesystem::path backups = win::ToFilesystemPath(win::GetMakerAppDataFolder(L"Korrimo") + L"Backups");
    const std::filesystem::path chosen = support::MakeFolder();
    win::RegValue_t<std::wstring>{win::ApplicationSettingsKey(), L"BackupFilePath"}.Set(
        win::FromFilesystemPath(chosen));
    const std::filesystem::path accounts = win::ToFilesystemPath(win::GetMakerAppDataFolder(L"Korrimo") + L"UserData");
    const std::filesystem::path downloads = win::ToFilesystemPath(win::GetTempDirectory() + L"Velmor Software Updates");
    std::filesystem::create_directories(downloads);
    std::filesystem::permissions(downloads, std::filesystem::perms::owner_all);
    const std::vector<std::filesystem::path> left{
        support::WriteFile(backups / ".0badcafe.tmp", std::string(1 << 20, 'x')),
        win::ToFilesystemPath(
            win::testing::LeaveUncommitted(win::FromFilesystemPath(chosen / "Ann_kodatabasebackup.krd"))),
        support::WriteFile(accounts / ".4badcafe.tmp", std::string(1 << 20, 'x')),
        support::WriteFile(downloads / ".1badcafe.tmp", "half an installer")};
    const std::vector<std::filesystem::path> kept{
        support::WriteFile(backups / "Ann_kodatabasebackup.krd.tmp", "the user's"),
        support::WriteFile(chosen / ".deadbeef.tmp", std::string(1 << 20, 'x')),
        support::WriteFile(chosen / ".12345678.tmp-journal", "another program's hot journal")};

    QProcess program;
    Start(program);
    EXPECT_TRUE(WaitFor([&] { return std::ranges::none_of(left, [](const auto& path) { return exists(path); }); }));
    for (const auto& path : left)
        EXPECT_FALSE(std::filesystem::exists(path)) << path;
    for (const auto& path : kept)
        EXPECT_TRUE(std::filesystem::exists(path)) << path;
    ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
    ASSERT_TRUE(program.waitForFinished(PatienceMilliseconds));
    win::ApplicationSettingsKey().DeleteValue(L"BackupFilePath");
}

TEST(Program, SigtermWhileAStartShowsItsMessagesClosesItInOrder)
{
    // A file among the accounts that is none is named in a message before the window is there. Once the start has
    // removed what a killed download left, it answers the signal.
    support::ResetSettings();
    const std::filesystem::path accounts = win::ToFilesystemPath(win::GetMakerAppDataFolder(L"Korrimo") + L"UserData");
    const auto noAccount = support::WriteFile(accounts / "Noise.krd", std::string(8192, '\x5a'));
    const std::filesystem::path downloads = win::ToFilesystemPath(win::GetTempDirectory() + L"Velmor Software Updates");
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
    const std::string log = support::ReadFile(win::ToFilesystemPath(win::DebugServer_t::MakeFilePath({})));
    EXPECT_NE(log.find("Closing on a signal"), std::string::npos);
    EXPECT_EQ(log.find("Thread did not terminate"), std::string::npos) << log;
    support::ResetSettings();
}

/// A value that the programs read from the user's settings: the key below the section, and its name.
struct Setting_t {
    std::string_view key;
    std::string_view name;
    /// Whether the value is a text, which a run of texts leaves out: a text is what such a value means.
    bool isText = false;
};

/// Every value that Korrimo and Hoplin read from the user's file, by the key below their section or the shared one.
/// The serial search stays off, as in every test: with "DoSerial" of another type it would open the machine's ports.
constexpr Setting_t Settings[] = {
    // The platform layer.
    {"", "UseLocalTime"},
    {"", "UserUtcOffset"},
    {"", "UserTimeZoneId", true},
    {"", "ShowDebug"},
    {"", "ShowUsbDebug"},
    {"Drives", "Stick", true},
    // Units and profiles.
    {"", "DistanceUnitsType"},
    {"", "ElevationUnits"},
    {"", "DepthUnits"},
    {"", "AreaUnits"},
    {"", "TemperatureUnits"},
    {"", "WeightUnitsType"},
    {"", "LiquidVolumeUnitsType"},
    {"", "MeasurementSystem"},
    {"Profiles\\CurrentProfile", ""},
    // The main window, its graph and its exports.
    {"", "Last User Account", true},
    {"", "SelectMostRecentActivityInitially"},
    {"", "BackupFilePath", true},
    {"", "PrependDateToBackupFileName"},
    {"", "Left Scale", true},
    {"", "Right Scale", true},
    {"", "Ride Right Scale", true},
    {"", "Inside Scale", true},
    {"", "Inside Right Scale", true},
    {"", "Bottom Scale", true},
    {"", "SmoothData"},
    {"", "ShowZones"},
    {"", "ShowSelector"},
    {"", "Compare Left Scale", true},
    {"", "CompareBottom Scale", true},
    {"", "CompareSmoothData"},
    {"", "CompareShowZones"},
    {"", "CompareShowSelector"},
    {"", "HistoryExportFilter"},
    {"", "WorkoutExportFilter"},
    {"", "CourseExportFilter"},
    {"", "EarthViewer", true},
    {"", "EarthViewerSite", true},
    {"", "KmlIconHost", true},
    {"", "KmlStartIconHost", true},
    {"", "View"},
    {"MainFrame", "Placement"},
    {"MainFrame", "State"},
    // Dialogs and lists.
    {"BackupUserDialog", "Position"},
    {"RestoreUserDialog", "Position"},
    {"History\\0", "Position"},
    {"History\\0", "Format"},
    {"History\\0", "Width"},
    {"History\\0", "Autosize"},
    // Updates.
    {"", "HideBetaDialogVersion", true},
    {"", "AutoCheckForUpdates"},
    {"", "DaysBetweenUpdateChecks"},
    {"", "LastCheckForUpdate"},
    {"", "DesiredCheckForUpdateTime"},
    {"", "AutoCheckForDeviceUpdates"},
    {"", "DaysBetweenDeviceUpdateChecks"},
    {"", "MoreDetails"},
    {"", "DBU"},
    // Units on the wire and their transfers.
    {"", "LastDevice", true},
    {"", "PpdLocation", true},
    {"", "PalmLocation", true},
    {"", "SerialBaudRate", true},
    {"", "TurnOff"},
    {"", "RouteCalcData"},
    {"", "WindowsMobileLocation", true},
    {"", "JavaCsvGenerationEnabled"},
    {"UnscheduledWorkouts", "Intervals"},
    {"CoursesToSend", "Lake loop"},
    {"", "SerialPort", true},
    {"", "DoAutoSerial"},
    {"", "UsbVendorId"},
    {"", "UsbProductIds", true},
    // Waypoints.
    {"Waypoint", "Name", true},
    {"Waypoint", "Symbol"},
    {"Waypoint", "ViaSymbol"},
    {"Waypoint", "Display"},
    {"Waypoint", "User's Options"},
    {"Waypoint", "Waypoint Name Length"},
    {"WaypointCategoryNames", "Category1", true},
    {"WaypointCategoryNames", "Category16", true},
    {"", "GpxMakerSite", true},
    {"", "GeocacheListingSite", true},
    // Accounts.
    {"", "DbBasePath", true},
    {"", "DbInitializedToken", true},
    {"", "LastDatabaseUsed", true},
    {"", "LastDatabaseUsedUser", true},
    {"", "LegacyDBPath", true},
    // The map.
    {"", "Detail"},
    {"", "DrawDetailedMaps"},
    {"", "DemShading"},
    {"", "RenderingQuality"},
    {"", "DisplayServices"},
    {"", "DisplaySectors"},
    {"", "IconSize"},
    {"", "SafetyContourDepth"},
    {"", "MapFont"},
    {"", "DiskTileCacheSize"},
    {"", "MRUProduct"},
    {"Products\\0", "MRUCenter"},
    {"Products\\0", "MRUScale"},
    {"Products\\0", "MRUAngle"},
    {"Products\\0", "UpdateQuery"},
    {"Products\\0", "ProjectionAngle"},
};

/// What each value holds in one run: a text, a dword, and binary of one byte and of three, which no value has.
constexpr std::string_view Types[] = {"text:7", "dword:7", "hex:01", "hex:010203"};

/// The sections of the two programs and the one that they share.
constexpr std::string_view Sections[] = {"Software\\Velmor\\Korrimo\\Settings", "Software\\Velmor\\Hoplin\\Settings",
                                         "Software\\Velmor\\SharedSettings"};

std::string MakeSettings(std::string_view type)
{
    std::string text;
    for (const std::string_view section : Sections) {
        std::string_view key = "-";
        for (const Setting_t& setting : Settings) {
            if (setting.key != key) {
                key = setting.key;
                text += "[" + std::string{section} + (key.empty() ? "" : "\\") + std::string{key} + "]\n";
                if (key.empty())
                    text += "DoSerial=hex:00\n";
            }
            if (!setting.isText || !type.starts_with("text:"))
                text += std::string{setting.name} + "=" + std::string{type} + "\n";
        }
    }
    return text;
}

/// Starts the program, waits until it has come up, and ends it with SIGTERM, as a user's logout does.
void StartAndEnd(const QString& path, const std::function<bool()>& cameUp, std::string_view type)
{
    QProcess program;
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.start(path, {});
    ASSERT_TRUE(program.waitForStarted(PatienceMilliseconds));
    EXPECT_TRUE(WaitFor([&] { return cameUp() || program.state() == QProcess::NotRunning; }) && cameUp())
        << path.toStdString() << " did not come up with every value as " << type;
    ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
    ASSERT_TRUE(program.waitForFinished(PatienceMilliseconds));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << type;
    EXPECT_EQ(program.exitCode(), 0) << type;
}

TEST(Program, BothProgramsComeUpWhateverTypeEachValueOfTheSettingsHolds)
{
    const QString folder = QCoreApplication::applicationDirPath();
    const std::filesystem::path autostart =
        QStandardPaths::writableLocation(QStandardPaths::ConfigLocation).toStdString() + "/autostart/hoplin.desktop";
    support::WriteFile(
        std::filesystem::path{std::getenv("XDG_CONFIG_DIRS")} / "Velmor/settings.conf",
        "[Software\\Velmor\\Applications\\Hoplin]\nInstallDir=text:" + (folder + "/hoplin").toStdString() + "\n");
    for (const std::string_view type : Types) {
        // Korrimo asks about updates once its window is up, as one that never looked does.
        const UpdateService_t service;
        support::WriteFile(SettingsPath().toStdString(), MakeSettings(type));
        StartAndEnd(
            folder + "/korrimo", [&] { return service.CountQuestions() > 0; }, type);
        // Hoplin writes its autostart entry once it watches for units.
        support::WriteFile(SettingsPath().toStdString(), MakeSettings(type));
        std::filesystem::remove(autostart);
        StartAndEnd(
            folder + "/hoplin", [&] { return std::filesystem::exists(autostart); }, type);
    }
    std::filesystem::remove(std::filesystem::path{std::getenv("XDG_CONFIG_DIRS")} / "Velmor/settings.conf");
    support::ResetSettings();
}

} // namespace
