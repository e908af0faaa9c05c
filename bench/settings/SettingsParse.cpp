#include "glo/win/Registry.h"
#include "harness/Benchmark.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

// Reading a settings file of 100,000 values in one section and as many sections of one value, as a hostile or
// runaway writer leaves, against one of 10,000 of each: the file is read in time in proportion to its length.

namespace {

constexpr int LargeCount = 100'000;
constexpr int SmallCount = 10'000;

std::filesystem::path SettingsFile()
{
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config == nullptr)
        throw std::runtime_error{"XDG_CONFIG_HOME is not set"};
    return std::filesystem::path{config} / "Velmor/settings.conf";
}

/// Writes the file and then reads every value and section name through the settings, as the first look after a
/// change does.
double TimeReading(int count)
{
    std::string text = "[Software\\Velmor\\Korrimo\\Settings]\n";
    for (int number = 0; number < count; ++number)
        text += "V" + std::to_string(number) + "=dword:" + std::to_string(number) + "\n";
    for (int number = 0; number < count; ++number)
        text += "[Software\\Velmor\\Many\\K" + std::to_string(number) + "]\nA=text:x\n";
    const std::filesystem::path path = SettingsFile();
    std::filesystem::create_directories(path.parent_path());
    std::ofstream{path, std::ios::binary | std::ios::trunc} << text;
    return bench::Seconds([&] {
        bench::Keep(win::ApplicationSettingsKey().GetValueNames().size());
        bench::Keep(win::RegKey_t(win::MakerUserKey(), L"Many").GetSubKeyNames().size());
    });
}

const bench::Benchmark_t settingsParse{
    "settings-parse", 15,
    [] { return bench::Compare([] { return TimeReading(LargeCount); }, [] { return TimeReading(SmallCount); }); }};

} // namespace
