/*
 * Times a million reads of an integer setting against a million reads of a local variable under a
 * mutex, with one loop serving both.
 */
#include "glo/win/RegValue.h"
#include "harness/Benchmark.h"

#include <mutex>

namespace {

void ReadOften(const auto& read)
{
    for (int i = 0; i < 1'000'000; ++i)
        bench::Keep(read());
}

bench::Result_t CompareWithLockedVariable()
{
    const win::RegValue_t<int> setting{win::ApplicationSettingsKey(), L"Zoom", 7};
    std::mutex mutex;
    int variable = 7;
    bench::Keep(variable);
    const auto readVariable = [&] {
        const std::lock_guard lock{mutex};
        // The value is copied out before the lock is released.
        return variable;
    };
    return bench::CompareTimes([&] { ReadOften([&] { return setting.Get(); }); }, [&] { ReadOften(readVariable); });
}

const bench::Benchmark_t settingsRead{"settings-read", 3, CompareWithLockedVariable};

} // namespace
