#pragma once

#include <string>
#include <vector>

namespace spo {

/// Every serial port name known: COM1 to COM8, the system's serial devices (/dev/ttyS8 and on, ttyUSB, ttyACM),
/// and the names of the values under the maker's machine key "SerialPortSpecification". Sorted without regard
/// to case in the user's collation; a name met twice keeps the spelling of its first source. Never fails.
std::vector<std::wstring> EnumeratePorts();

/// The user's choice of where to look for serial units, under the application's settings. It lives here, beside
/// the port list, rather than with the device search: the port list below decides from it which ports are tried, and
/// the finders of every device library read it through this one definition.
struct SearchSettings_t {
    /// "DoSerial": look at serial ports at all.
    bool doSerial = true;
    /// "DoAutoSerial": look at every port, rather than `serialPort` alone.
    bool doAutoSerial = true;
    /// "SerialPort".
    std::wstring serialPort = L"Automatic";

    /// The stored values, or the defaults where there are none, which are then stored. Read anew by each search
    /// rather than kept from the first: the values are a few lines of the settings file, and a change that the user
    /// makes there counts from the next search on, without a restart.
    static SearchSettings_t Read();
};

/// The ports that the search for serial units tries.
std::vector<std::wstring> GetPortsToSearch(const SearchSettings_t& settings = SearchSettings_t::Read());

/// The sorted union of two sorted lists; a name in both is spelled as in `list`.
std::vector<std::wstring> MergePorts(const std::vector<std::wstring>& list, std::vector<std::wstring> source);

} // namespace spo
