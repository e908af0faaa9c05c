#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace spo {

/// Every serial port name known: COM1 to COM8, the system's serial devices (/dev/ttyS8 and on, ttyUSB, ttyACM),
/// and the names of the values under the maker's machine key "SerialPortSpecification". Sorted without regard
/// to case in the user's collation; a name met twice keeps the spelling of its first source. Never fails.
std::vector<std::wstring> EnumeratePorts();

/// The user's choice of where to look for serial units. The values are those that the device layer binds once per
/// process from the application's settings (`zdx::SerialSearchSettings_t`); that object lives with the device search,
/// which is above this library, so its caller hands them to the port list here.
struct SearchSettings_t {
    /// "DoSerial": look at serial ports at all.
    bool doSerial = true;
    /// "DoAutoSerial": look at every port, rather than `serialPort` alone.
    bool doAutoSerial = true;
    /// "SerialPort".
    std::wstring serialPort = L"Automatic";
};

/// The ports that the search for serial units tries: none, every port that `EnumeratePorts` lists, or the one named.
std::vector<std::wstring> GetPortsToSearch(const SearchSettings_t& settings);

/// Whether a file of /dev by this name is a serial port that COM1 to COM8 do not name already: a USB adapter
/// (ttyUSB, ttyACM), or ttyS8 and on.
bool IsExtraSerialDevice(std::string_view fileName);

/// The sorted union of two sorted lists; a name in both is spelled as in `list`.
std::vector<std::wstring> MergePorts(const std::vector<std::wstring>& list, std::vector<std::wstring> source);

} // namespace spo
