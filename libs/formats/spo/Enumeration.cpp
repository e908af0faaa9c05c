/*
 * Builds the list of port names to search by merging three sources: fixed COM names, device files
 * in /dev and value names from the registry. Each merge is a set union under one case-blind order,
 * so the running list has to stay sorted by it from one step to the next. The user's settings then
 * choose between that list, a single name and nothing.
 */
#include "spo/Enumeration.h"

#include "glo/Encoding.h"
#include "glo/NoCase.h"
#include "glo/win/Locale.h"
#include "glo/win/RegKey.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <iterator>

namespace spo {

namespace {

constexpr int FixedPortCount = 8;

glo::NoCaseLess_t Order()
{
    return glo::NoCaseLess_t{win::UserDefaultLcid()};
}

/// Serial devices beyond the fixed names: a ttyS that COMn does not name, and the USB adapters.
std::vector<std::wstring> SystemDevices()
{
    std::vector<std::wstring> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator{"/dev", error}) {
        if (IsExtraSerialDevice(entry.path().filename().string()))
            names.push_back(glo::FromUtf8(entry.path().string()));
    }
    return names;
}

std::vector<std::wstring> SpecifiedPorts()
{
    // A registry failure costs only these extra names: the empty result leaves the ports merged so
    // far as they were.
    try {
        if (!win::HasMakerMachineKey())
            return {};
        const win::RegKey_t maker = win::MakerMachineKey();
        if (!maker.HasSubKey(L"SerialPortSpecification"))
            return {};
        return win::RegKey_t{maker, L"SerialPortSpecification"}.GetValueNames();
    } catch (const win::RegException_t&) {
        return {};
    }
}

} // namespace

bool IsExtraSerialDevice(std::string_view fileName)
{
    if (fileName.starts_with("ttyUSB") || fileName.starts_with("ttyACM"))
        return true;
    if (!fileName.starts_with("ttyS") || fileName.size() == 4)
        return false;
    const std::string_view digits = fileName.substr(4);
    if (!std::ranges::all_of(digits, [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    // A number too large to hold is past COM8 all the same: the listing never fails for a name in /dev.
    unsigned long long number = 0;
    const std::errc error = std::from_chars(digits.data(), digits.data() + digits.size(), number).ec;
    // On overflow from_chars leaves number at 0, so the error needs its own test. ttyS7 gives 7
    // and is left out, being COM8; ttyS8 gives 8 and is kept.
    return error == std::errc::result_out_of_range || number >= FixedPortCount;
}

std::vector<std::wstring> MergePorts(const std::vector<std::wstring>& list, std::vector<std::wstring> source)
{
    const auto order = Order();
    // Only source, a copy, is sorted here; list must arrive in this same order, or the union may
    // miss matches.
    std::ranges::sort(source, order);
    std::vector<std::wstring> merged;
    std::set_union(list.begin(), list.end(), source.begin(), source.end(), std::back_inserter(merged), order);
    return merged;
}

std::vector<std::wstring> EnumeratePorts()
{
    std::vector<std::wstring> ports;
    for (int number = 1; number <= FixedPortCount; ++number)
        ports.push_back(L"COM" + std::to_wstring(number));
    std::ranges::sort(ports, Order());
    ports = MergePorts(ports, SystemDevices());
    ports = MergePorts(ports, SpecifiedPorts());
    return ports;
}

std::vector<std::wstring> GetPortsToSearch(const SearchSettings_t& settings)
{
    // This switch outranks the automatic one: with it off, even a named port is not tried.
    if (!settings.doSerial)
        return {};
    if (settings.doAutoSerial)
        return EnumeratePorts();
    return {settings.serialPort};
}

} // namespace spo
