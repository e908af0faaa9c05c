#include "faults/Programs.h"

#include "glo/Optional.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>

#include <algorithm>
#include <csignal>
#include <deque>
#include <fstream>
#include <functional>
#include <memory>
#include <unistd.h>

namespace faults {
namespace {

namespace fs = std::filesystem;

constexpr int PatienceMilliseconds = 60'000;

QString ProgramPath(const char* name)
{
    return QCoreApplication::applicationDirPath() + "/" + name;
}

QProcessEnvironment Environment(const fs::path& work)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_DATA_HOME", QString::fromStdString((work / "data").string()));
    environment.insert("XDG_CONFIG_HOME", QString::fromStdString((work / "config").string()));
    return environment;
}

QStringList Arguments(const std::vector<std::string>& arguments)
{
    QStringList list;
    for (const std::string& argument : arguments)
        list << QString::fromStdString(argument);
    return list;
}

/// Reads whole lines as they come, until the condition holds for one of them or the process has ended.
bool ReadLinesUntil(QProcess& process, std::vector<std::string>& lines,
                    const std::function<bool(const std::string&)>& wanted)
{
    const QDeadlineTimer deadline{PatienceMilliseconds};
    while (!deadline.hasExpired()) {
        while (process.canReadLine()) {
            lines.push_back(process.readLine().trimmed().toStdString());
            if (wanted(lines.back()))
                return true;
        }
        if (process.state() == QProcess::NotRunning)
            return false;
        process.waitForReadyRead(static_cast<int>(std::min<qint64>(deadline.remainingTime(), 100)));
    }
    return false;
}

bool WaitFor(const std::function<bool()>& condition)
{
    const QDeadlineTimer deadline{PatienceMilliseconds};
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(10);
    }
    return true;
}

/// An X server of the test's own for as long as the test runs, on a display away from the first free ones, which
/// servers that other programs start at the same moment compete for.
class Display_t {
public:
    Display_t()
    {
        constexpr int FirstDisplay = 200;
        constexpr int Displays = 500;
        constexpr int Attempts = 10;
        const int first = FirstDisplay + static_cast<int>(QCoreApplication::applicationPid() % Displays);
        for (int attempt = 0; attempt < Attempts && name_.empty(); ++attempt) {
            const std::string name = ":" + std::to_string(first + attempt);
            server_ = std::make_unique<QProcess>();
            server_->setStandardErrorFile(QProcess::nullDevice());
            // The server writes the number of its display once it takes connections, and ends at once when another
            // holds the display; asking the display whether it answers could reach that other one. Without
            // -noreset it would start afresh whenever its last client leaves, and refuse the next one meanwhile.
            server_->start("Xvfb", {QString::fromStdString(name), "-displayfd", "1", "-noreset", "-nolisten", "tcp",
                                    "-screen", "0", "1280x1024x24"});
            std::vector<std::string> lines;
            if (server_->waitForStarted(PatienceMilliseconds) &&
                ReadLinesUntil(*server_, lines, [](const std::string& line) { return !line.empty(); }) &&
                ":" + lines.back() == name && server_->state() == QProcess::Running)
                name_ = name;
            else
                Stop();
        }
    }

    ~Display_t() { Stop(); }

    /// Empty when no server could start.
    const std::string& GetName() const { return name_; }

private:
    /// Asked to end, so that it takes its lock and socket away.
    void Stop()
    {
        if (!server_)
            return;
        server_->terminate();
        if (!server_->waitForFinished(PatienceMilliseconds))
            server_->kill();
        server_->waitForFinished();
    }

    std::unique_ptr<QProcess> server_;
    std::string name_;
};

const std::string& DisplayName()
{
    static const Display_t display;
    return display.GetName();
}

/// The titles of the windows that show on the display whose titles match the pattern, a line each.
std::string VisibleWindows(const std::string& pattern)
{
    QProcess search;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("DISPLAY", QString::fromStdString(DisplayName()));
    search.setProcessEnvironment(environment);
    search.start("xdotool",
                 {"search", "--onlyvisible", "--name", QString::fromStdString(pattern), "getwindowname", "%@"});
    if (!search.waitForFinished(PatienceMilliseconds) || search.exitCode() != 0)
        return {};
    return search.readAllStandardOutput().toStdString();
}

bool WindowShows(const std::string& title)
{
    return !VisibleWindows("^" + title + "$").empty();
}

/// Every window that shows on the display, a line each with its title and the process that made it, so that a
/// failure tells the started program's windows from any other's.
std::string VisibleWindowsAndOwners(qint64 started)
{
    QProcess search;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("DISPLAY", QString::fromStdString(DisplayName()));
    search.setProcessEnvironment(environment);
    search.start("xdotool", {"search", "--onlyvisible", "--name", "."});
    if (!search.waitForFinished(PatienceMilliseconds))
        return {};
    std::string text;
    for (const QByteArray& id : search.readAllStandardOutput().split('\n')) {
        if (id.trimmed().isEmpty())
            continue;
        QProcess ask;
        ask.setProcessEnvironment(environment);
        ask.start("xdotool", {"getwindowname", QString::fromUtf8(id), "getwindowpid", QString::fromUtf8(id)});
        if (!ask.waitForFinished(PatienceMilliseconds))
            continue;
        const QList<QByteArray> lines = ask.readAllStandardOutput().trimmed().split('\n');
        const std::string pid = lines.size() > 1 ? lines.back().trimmed().toStdString() : "unknown";
        text += lines.front().toStdString() + " (process " + pid +
                (pid == std::to_string(started) ? ", the Korrimo started here" : "") + ") on " + DisplayName() + "\n";
    }
    return text;
}

/// The debug log that the programs share, since they share the test's temporary folder; empty before one wrote it.
fs::path DebugLog()
{
    const fs::path folder = fs::temp_directory_path() / ("Velmor-" + std::to_string(geteuid()));
    std::error_code error;
    for (auto entry = fs::recursive_directory_iterator{folder, error}; !error && entry != fs::end(entry);
         entry.increment(error))
        if (entry->path().filename() == "Debug.log")
            return entry->path();
    return {};
}

std::uintmax_t DebugLogSize()
{
    std::error_code error;
    const std::uintmax_t size = fs::file_size(DebugLog(), error);
    return error ? 0 : size;
}

/// The last lines that the log gained after it held `from` bytes.
std::string DebugLogSince(std::uintmax_t from)
{
    constexpr std::size_t Lines = 80;
    const fs::path path = DebugLog();
    std::ifstream log{path};
    if (!log.seekg(static_cast<std::streamoff>(from)))
        return "The program wrote no debug log\n";
    std::deque<std::string> last;
    for (std::string line; std::getline(log, line);) {
        last.push_back(std::move(line));
        if (last.size() > Lines)
            last.pop_front();
    }
    std::string text = "The end of what it logged in " + path.string() + ":\n";
    for (const std::string& line : last)
        text += "  " + line + "\n";
    return text;
}

} // namespace

void WriteFirstSettings(const fs::path& work)
{
    const fs::path file = work / "config" / "Velmor" / "settings.conf";
    fs::create_directories(file.parent_path());
    std::ofstream{file} << "[Software\\Velmor\\Korrimo\\Settings]\nDoSerial=hex:00\nShowDebug=hex:01\n";
}

bool DriverRun_t::Says(const std::string& line) const
{
    return std::ranges::find(lines, line) != lines.end();
}

std::vector<std::string> DriverRun_t::Messages() const
{
    std::vector<std::string> messages;
    for (const std::string& line : lines)
        if (line.starts_with("message "))
            messages.push_back(line.substr(8));
    return messages;
}

namespace {

/// Runs the driver to its end, or kills it when `killNow` says so once it has started its command.
DriverRun_t RunDriverAndKill(const fs::path& work, const std::vector<std::string>& arguments,
                             const std::function<bool(QProcess&, std::vector<std::string>&)>& killNow)
{
    DriverRun_t run;
    QProcess driver;
    driver.setProcessEnvironment(Environment(work));
    driver.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    driver.start(ProgramPath("faults_driver"), Arguments(arguments));
    if (!driver.waitForStarted(PatienceMilliseconds))
        return run;
    const bool started = ReadLinesUntil(driver, run.lines, [](const std::string& line) { return line == "started"; });
    QElapsedTimer clock;
    clock.start();
    if (started && killNow(driver, run.lines)) {
        driver.kill();
        run.killed = true;
    }
    ReadLinesUntil(driver, run.lines, [](const std::string&) { return false; });
    driver.waitForFinished(PatienceMilliseconds);
    run.took = Milliseconds_t{clock.elapsed()};
    if (!run.killed && driver.exitStatus() == QProcess::NormalExit)
        run.exitCode = driver.exitCode();
    return run;
}

} // namespace

DriverRun_t RunDriver(const fs::path& work, const std::vector<std::string>& arguments,
                      const glo::Optional_t<Milliseconds_t>& killAfter)
{
    return RunDriverAndKill(work, arguments, [&](QProcess& driver, std::vector<std::string>&) {
        return killAfter && !driver.waitForFinished(static_cast<int>(killAfter->count()));
    });
}

DriverRun_t RunDriverToItsStop(const fs::path& work, const std::vector<std::string>& arguments)
{
    return RunDriverAndKill(work, arguments, [](QProcess& driver, std::vector<std::string>& lines) {
        return ReadLinesUntil(driver, lines, [](const std::string& line) { return line == "stopped"; });
    });
}

std::string StartAndEndKorrimo(const fs::path& work, const std::string& title)
{
    if (DisplayName().empty())
        return "No X server starts: Xvfb is needed";
    QProcess korrimo;
    QProcessEnvironment environment = Environment(work);
    environment.insert("QT_QPA_PLATFORM", "xcb");
    environment.insert("DISPLAY", QString::fromStdString(DisplayName()));
    korrimo.setProcessEnvironment(environment);
    korrimo.setProcessChannelMode(QProcess::ForwardedChannels);
    const std::uintmax_t logged = DebugLogSize();
    korrimo.start(ProgramPath("korrimo"), {});
    if (!korrimo.waitForStarted(PatienceMilliseconds))
        return "Korrimo does not start";
    // Its window is named after the account once the account is open; a message about a damaged file comes first.
    // Without an event loop, only a wait notices that the process has ended.
    const auto ended = [&] { return korrimo.state() == QProcess::NotRunning || korrimo.waitForFinished(0); };
    if (!WaitFor([&] { return WindowShows(title) || ended(); }))
        return "Korrimo never shows the window of " + title + "; these show:\n" +
               VisibleWindowsAndOwners(korrimo.processId()) + DebugLogSince(logged);
    if (ended())
        return "Korrimo ended by itself, with " + std::to_string(korrimo.exitCode()) + "\n" + DebugLogSince(logged);
    ::kill(static_cast<pid_t>(korrimo.processId()), SIGTERM);
    if (!korrimo.waitForFinished(PatienceMilliseconds))
        return "Korrimo does not end on SIGTERM";
    if (korrimo.exitStatus() != QProcess::NormalExit || korrimo.exitCode() != 0)
        return "Korrimo ended with " + std::to_string(korrimo.exitCode());
    return {};
}

} // namespace faults
