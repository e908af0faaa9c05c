/*
 * Reports the process's memory as labelled byte counts, one to a line, from the kernel's status
 * file and the C library's heap statistics.
 */
#include "glo/ProcessMemory.h"

#include "glo/NumberText.h"
#include "glo/Text.h"

#include <cstdint>
#include <fstream>
#include <malloc.h>

namespace glo {
namespace {

constexpr std::uint64_t BytesPerKilobyte = 1024;

// A line "VmRSS:   12 kB" is trimmed to "12" and gives 12,288. If the file or field cannot be read
// the result is empty, and the report leaves that line out.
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

} // namespace

std::wstring DescribeProcessMemory()
{
    std::wstring report;
    const auto add = [&](const std::wstring& label, Optional_t<std::uint64_t> bytes) {
        if (bytes)
            report += L"\n" + label + L": " + ToWString(*bytes);
    };
    add(L"Working Set", ReadStatusBytes("VmRSS:"));
    add(L"Peak Working Set", ReadStatusBytes("VmHWM:"));
    add(L"Mapped Memory", ReadStatusBytes("VmSize:"));

    const auto heap = mallinfo2();
    // Blocks mapped on their own are not part of `arena` or `uordblks`, so both sums add them.
    add(L"Total Heap", heap.arena + heap.hblkhd);
    add(L"Used Heap", heap.uordblks + heap.hblkhd);
    return report + L"\n";
}

} // namespace glo
