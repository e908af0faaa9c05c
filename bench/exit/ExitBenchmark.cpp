#include "harness/Benchmark.h"
#include "net/testing/LoopbackServer.h"
#include "support/Sandbox.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>

namespace {

constexpr int PatienceMilliseconds = 60'000;
/// After the question to the service, for the program to settle into waiting for the answer, or into having it.
constexpr unsigned long SettleMilliseconds = 500;
constexpr std::string_view QueryPath = "/support/PCSoftwareUpdate.jsp";
constexpr int MemoryRuns = 3;
/// The end takes about a second, which the machine's load sways more than longer work.
constexpr int ExitRuns = 9;

QString ProgramPath()
{
    return QCoreApplication::applicationDirPath() + "/../bin/korrimo";
}

void WaitFor(const std::function<bool()>& condition)
{
    const QDeadlineTimer deadline{PatienceMilliseconds};
    while (!condition()) {
        if (deadline.hasExpired())
            throw std::runtime_error{"the program never came so far"};
        QThread::msleep(10);
    }
}

std::size_t CountQueries(const net::LoopbackServer_t& service)
{
    const auto paths = service.GetRequestedPaths();
    return static_cast<std::size_t>(std::count(paths.begin(), paths.end(), QueryPath));
}

/// Seconds from SIGTERM to the end of the program at its first start, which asks the update service: while the
/// service holds the question without an answer, or once it has answered that there is nothing new.
double SecondsToEnd(net::LoopbackServer_t& service, bool answered)
{
    support::ResetSettings();
    service.Answer(std::string{QueryPath},
                   {answered ? net::LoopbackServer_t::Response_t{.body = "<Responses/>"}
                             : net::LoopbackServer_t::Response_t{
                                   .body = "<Responses", .fault = net::LoopbackServer_t::Response_t::Fault_t::Stall}});
    const std::size_t asked = CountQueries(service);
    QProcess program;
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.start(ProgramPath(), {});
    if (!program.waitForStarted(PatienceMilliseconds))
        throw std::runtime_error{"the program did not start"};
    WaitFor([&] { return CountQueries(service) > asked; });
    QThread::msleep(SettleMilliseconds);

    QElapsedTimer ending;
    ending.start();
    ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
    if (!program.waitForFinished(PatienceMilliseconds))
        throw std::runtime_error{"the program did not end"};
    return static_cast<double>(ending.nsecsElapsed()) / 1e9;
}

/// The peak of the program's resident memory, in megabytes, once the update service has sent its answer to the first
/// check: the document's start, and blanks after it.
double PeakMegabytesAfterAnswer(net::LoopbackServer_t& service, std::uint64_t blanks)
{
    // More than the head of the test address's answer and of the query's together.
    constexpr std::uint64_t AnsweredBytes = 100;
    support::ResetSettings();
    service.Answer(std::string{QueryPath}, {{.body = "<Responses xmlns='urn:none'>", .filler = blanks}});
    const std::uint64_t sent = service.GetBytesSent();
    QProcess program;
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.start(ProgramPath(), {});
    if (!program.waitForStarted(PatienceMilliseconds))
        throw std::runtime_error{"the program did not start"};
    WaitFor([&] { return service.GetBytesSent() > sent + AnsweredBytes; });
    QThread::msleep(SettleMilliseconds);

    std::ifstream status{"/proc/" + std::to_string(program.processId()) + "/status"};
    double peak = 0;
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("VmHWM:"))
            peak = std::stod(line.substr(line.find_first_of("0123456789"))) / 1024;
    ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
    if (!program.waitForFinished(PatienceMilliseconds))
        throw std::runtime_error{"the program did not end"};
    return peak;
}

// The program's memory after an update answer of 2 GB, against its memory after an answer of a few bytes: the answer
// is cut off at its bound.
const bench::Benchmark_t answerMemory{"update-answer-memory", 1.2, [] {
                                          net::LoopbackServer_t service;
                                          service.Answer("/", {{}});
                                          const auto twoGigabytes = std::uint64_t{2} << 30;
                                          bench::Result_t result = bench::Compare(
                                              [&] { return PeakMegabytesAfterAnswer(service, twoGigabytes); },
                                              [&] { return PeakMegabytesAfterAnswer(service, 0); }, MemoryRuns);
                                          result.unit = "MB";
                                          return result;
                                      }};

// The end of the program on SIGTERM while it waits for an update service that never answers, against its end once the
// service has answered: the check does not hold the end up.
const bench::Benchmark_t exitDuringCheck{"exit-during-check", 1.5, [] {
                                             net::LoopbackServer_t service;
                                             service.Answer("/", {{}});
                                             return bench::Compare([&] { return SecondsToEnd(service, false); },
                                                                   [&] { return SecondsToEnd(service, true); },
                                                                   ExitRuns);
                                         }};

} // namespace
