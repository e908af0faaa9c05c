#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace win {

/// The processors that this process may use; at least 1.
unsigned GetProcessorCount();

/// Saturates at 4 TiB.
std::uint32_t GetPhysicalMemoryKilobytes();

struct OsVersionInfo_t {
    /// The distribution and the kernel, for people.
    std::wstring description;

    /// The kernel's version.
    unsigned major = 0;
    unsigned minor = 0;
    unsigned build = 0;
};

OsVersionInfo_t GetOsVersionInfo();

/// True when a 32-bit build of the program runs on a 64-bit system.
bool IsWow64();

/// True when the shared library can be loaded. It is unloaded again at once.
bool IsLibraryLoadable(std::wstring_view name);

} // namespace win
