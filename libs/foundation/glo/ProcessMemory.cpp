#include "glo/ProcessMemory.h"

#include "glo/NumberText.h"
#include "glo/Text.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <fstream>
#include <malloc.h>

namespace glo {
namespace {

constexpr std::uint64_t BytesPerKilobyte = 1024;

Optional_t<std::uint64_t> ReadStatusBytes(std::string_view field)
{
    std::ifstream status{"/proc/self/status"};
    for (std::string line; std::getline(status, line);) {
        if (!line.starts_with(field))
            continue;
        if (const auto kilobytes = ParseNumber<std::uint64_t>(Trim(line.substr(field.size()), " \tkB")))
            return *kilobytes * BytesPerKilobyte;
    }
    return {};
}

/// What the mappings of the address space add up to, and the widest gap between two of them.
struct AddressSpace_t {
    std::uint64_t mapped = 0;
    std::uint64_t largestFree = 0;
};

/// From the process's list of mappings, which runs in ascending order of address, walked from address 0 so that the
/// room below the lowest mapping is a free block too. The page that the kernel maps for old system calls lies beyond
/// the user's half of the address space, so it counts neither way.
AddressSpace_t ReadAddressSpace()
{
    AddressSpace_t space;
    std::ifstream maps{"/proc/self/maps"};
    std::uint64_t previousEnd = 0;
    for (std::string line; std::getline(maps, line);) {
        if (line.ends_with("[vsyscall]"))
            continue;
        std::uint64_t start = 0;
        std::uint64_t end = 0;
        const char* const last = line.data() + line.size();
        const auto [dash, startError] = std::from_chars(line.data(), last, start, 16);
        if (startError != std::errc{} || dash == last || *dash != '-' ||
            std::from_chars(dash + 1, last, end, 16).ec != std::errc{} || end < start)
            continue;
        space.mapped += end - start;
        if (start > previousEnd)
            space.largestFree = std::max(space.largestFree, start - previousEnd);
        previousEnd = end;
    }
    return space;
}

} // namespace

// The groups of the report, each where the system answers. The figures are 64-bit: the address space of a 64-bit
// process is far wider than 4 GiB, and figures cut to 32 bits would be wrong. The allocator gives no figure for its
// largest free chunk and the desktop keeps no count of drawing objects per process, so those lines are never written.
std::wstring DescribeProcessMemory()
{
    std::wstring report;
    const auto add = [&](const std::wstring& label, Optional_t<std::uint64_t> bytes) {
        if (bytes)
            report += L"\n" + label + L": " + ToWString(*bytes);
    };
    add(L"Working Set", ReadStatusBytes("VmRSS:"));
    add(L"Peak Working Set", ReadStatusBytes("VmHWM:"));

    if (const AddressSpace_t space = ReadAddressSpace(); space.mapped != 0) {
        add(L"Mapped Memory", space.mapped);
        add(L"Max Free Block", space.largestFree);
    }

    const auto heap = mallinfo2();
    add(L"Total Heap", heap.arena + heap.hblkhd);
    add(L"Used Heap", heap.uordblks + heap.hblkhd);
    return report.empty() ? report : report + L"\n";
}

} // namespace glo
