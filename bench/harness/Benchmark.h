#pragma once

#include <functional>
#include <optional>
#include <string>

/// A benchmark sets one figure against a floor, or a smaller case, measured in the same run, so that its ratio means
/// the same on any machine. It runs in a test sandbox (support/Sandbox.h). Declare one at namespace scope:
///
///     const bench::Benchmark_t decode{"fit-decode", 6, [] {
///         const auto bytes = MakeRide();
///         return bench::CompareTimes([&] { Decode(bytes); }, [&] { bench::Keep(Crc(bytes)); });
///     }};
namespace bench {

using Work_t = std::function<void()>;

inline constexpr int DefaultRuns = 5;

struct Result_t {
    double measured = 0;
    double floor = 0;
    std::string unit = "s";
    /// The figure judged against the limit; measured / floor where it is not given.
    std::optional<double> ratio;
};

/// Registers a benchmark, which fails when measured / floor is above `limit`.
struct Benchmark_t {
    Benchmark_t(std::string name, double limit, std::function<Result_t()> run);
};

/// The wall-clock time of one call.
double Seconds(const Work_t& work);

/// The processor time that the calling thread spends on one call, in seconds. For work that runs on that thread
/// alone: a machine whose cores are all busy shares them out in turns, which stretches the wall-clock time of one
/// turn and not the next, but not the time that the work itself takes.
double ThreadSeconds(const Work_t& work);

/// The processor time that all the threads of the process spend on one call, in seconds: for work that several
/// threads share, which a busy machine stretches in wall-clock time only.
double ProcessSeconds(const Work_t& work);

/// The medians of two figures, taken in turns after a turn of each that is not counted, and the median of the ratios
/// of the turns: each turn's two figures meet the same state of the machine, which the ratio of the medians would mix
/// when the processor's speed changes between turns. For work whose set-up must stay out of the figure.
Result_t Compare(const std::function<double()>& measured, const std::function<double()>& floor, int runs = DefaultRuns);

/// The same of the times of two pieces of work.
Result_t CompareTimes(const Work_t& measured, const Work_t& floor, int runs = DefaultRuns);

/// How far each piece of work raises the peak of resident memory. Each runs in a forked process.
Result_t CompareMemory(const Work_t& measured, const Work_t& floor);

/// The same of one piece of work, in megabytes, against a figure of the caller's, such as the size of its input.
Result_t CompareMemoryWith(const Work_t& measured, double floorMegabytes);

/// Keeps the compiler from optimising a value away.
template <typename T>
void Keep(const T& value)
{
    asm volatile("" : : "g"(&value) : "memory");
}

} // namespace bench
