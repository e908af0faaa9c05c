/*
 * Collects benchmarks in a registry, runs the ones asked for and judges each by a ratio against
 * its limit. Constructing a Benchmark_t at namespace scope fills the registry before main starts;
 * main then hands the first argument to Run, which lists the names or runs and reports, and gives
 * 1 as soon as one ratio is above its limit. The figures come from wall-clock time, processor time
 * or the peak memory of a forked child. The comparisons lead into TakeTurns, which alternates both
 * sides and takes medians.
 */
#include "harness/Benchmark.h"

#include "support/Application.h"
#include "support/Sandbox.h"

#include <fmt/core.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <malloc.h>
#include <map>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <vector>

namespace bench {
namespace {

struct Entry_t {
    double limit = 0;
    std::function<Result_t()> run;
};

std::map<std::string, Entry_t>& Benchmarks()
{
    // A local static is built at the first call, so a benchmark in another source file can
    // register while the program's globals are still being set up. The map lists and runs the
    // benchmarks in order of name.
    static std::map<std::string, Entry_t> benchmarks;
    return benchmarks;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    // With an even count this is the upper of the two middle values: 1, 2, 3, 4 give 3. The list
    // must not be empty.
    return values[values.size() / 2];
}

double PeakMegabytesOfChild(const Work_t& work)
{
    // The child starts with the pages resident here, so freed heap is handed back first to keep
    // earlier set-up out of its peak.
    malloc_trim(0);
    const pid_t child = fork();
    if (child == 0) {
        work();
        // Leaves without exit handlers or stream flushing, which belong to the parent; output
        // still buffered at the fork could otherwise appear twice.
        _exit(0);
    }
    int status = 0;
    rusage usage{};
    if (child < 0 || wait4(child, &status, 0, &usage) < 0 || status != 0)
        throw std::runtime_error{"The measured process failed"};
    // Linux gives ru_maxrss in kilobytes: 51200 becomes 50.
    return static_cast<double>(usage.ru_maxrss) / 1024;
}

/// The system's load average over the last minute. A figure is reported with the higher of those at its start and end.
double LoadAverage()
{
    double load = 0;
    return getloadavg(&load, 1) == 1 ? load : 0;
}

bool RunAndReport(const std::string& name, const Entry_t& entry)
{
    const double load = LoadAverage();
    const Result_t result = entry.run();
    const double ratio = result.ratio.value_or(result.measured / result.floor);
    fmt::print("{} ratio={:.2f} limit={} measured={:.4g}{} floor={:.4g}{} load={:.1f}\n", name, ratio, entry.limit,
               result.measured, result.unit, result.floor, result.unit, std::max(load, LoadAverage()));
    std::fflush(stdout);
    return ratio <= entry.limit;
}

/// `argument` is "--list", the name of a benchmark, or empty for all of them.
int Run(const std::string& argument)
{
    int status = 0;
    for (const auto& [name, entry] : Benchmarks()) {
        if (argument == "--list")
            fmt::print("{}\n", name);
        else if ((argument.empty() || argument == name) && !RunAndReport(name, entry))
            status = 1;
    }
    return status;
}

} // namespace

Benchmark_t::Benchmark_t(std::string name, double limit, std::function<Result_t()> run)
{
    Benchmarks().emplace(std::move(name), Entry_t{limit, std::move(run)});
}

double Seconds(const Work_t& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

namespace {

double ProcessorClock(clockid_t clock)
{
    timespec now{};
    if (clock_gettime(clock, &now) != 0)
        throw std::runtime_error{"The processor time cannot be read"};
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

} // namespace

double ThreadSeconds(const Work_t& work)
{
    const double start = ProcessorClock(CLOCK_THREAD_CPUTIME_ID);
    work();
    return ProcessorClock(CLOCK_THREAD_CPUTIME_ID) - start;
}

double ProcessSeconds(const Work_t& work)
{
    const double start = ProcessorClock(CLOCK_PROCESS_CPUTIME_ID);
    work();
    return ProcessorClock(CLOCK_PROCESS_CPUTIME_ID) - start;
}

namespace {

/// `runs` turns of both figures; with `warmUp`, after one turn of each that is not counted, which pays for the
/// process's first use of the memory and code that the work needs.
Result_t TakeTurns(const std::function<double()>& measured, const std::function<double()>& floor, int runs, bool warmUp)
{
    if (warmUp) {
        measured();
        floor();
    }
    std::vector<double> measures;
    std::vector<double> floors;
    std::vector<double> ratios;
    for (int run = 0; run < runs; ++run) {
        measures.push_back(measured());
        floors.push_back(floor());
        ratios.push_back(measures.back() / floors.back());
    }
    // The ratio is not the quotient of the two medians: measures 2, 9, 4 against floors 1, 3, 4
    // give ratios 2, 3, 1 and so 2, while the medians 4 and 3 would give 1.33.
    return {.measured = Median(measures), .floor = Median(floors), .ratio = Median(ratios)};
}

} // namespace

Result_t Compare(const std::function<double()>& measured, const std::function<double()>& floor, int runs)
{
    return TakeTurns(measured, floor, runs, /*warmUp=*/true);
}

Result_t CompareTimes(const Work_t& measured, const Work_t& floor, int runs)
{
    return Compare([&] { return Seconds(measured); }, [&] { return Seconds(floor); }, runs);
}

Result_t CompareMemory(const Work_t& measured, const Work_t& floor)
{
    constexpr int Runs = 3;
    // The peak of a child that does nothing is what it inherits from this process; a peak of 80 MB
    // over an idle 30 counts as 50.
    const double idle = PeakMegabytesOfChild([] {});
    Result_t result = TakeTurns([&] { return PeakMegabytesOfChild(measured) - idle; },
                                [&] { return PeakMegabytesOfChild(floor) - idle; }, Runs, /*warmUp=*/false);
    result.unit = "MB";
    return result;
}

Result_t CompareMemoryWith(const Work_t& measured, double floorMegabytes)
{
    constexpr int Runs = 3;
    const double idle = PeakMegabytesOfChild([] {});
    // The floor is the same in each turn, so the ratio varies with the measured side alone. It
    // must not be zero, as it divides.
    Result_t result = TakeTurns([&] { return PeakMegabytesOfChild(measured) - idle; }, [&] { return floorMegabytes; },
                                Runs, /*warmUp=*/false);
    result.unit = "MB";
    return result;
}

} // namespace bench

int main(int argc, char** argv)
{
    support::SandboxFolder(); // Naming it links the sandbox into every benchmark program.
    return support::RunInApplication(argc, argv, [&] { return bench::Run(argc > 1 ? argv[1] : ""); });
}
