#pragma once

#include "glo/win/RegValue.h"

#include <string>

namespace zdx {

/// The device choices that the program remembers between runs, under the application's settings. Missing values
/// are written with their defaults when the record is first made.
struct DeviceSettings_t {
    explicit DeviceSettings_t(const win::RegKey_t& key);

    static DeviceSettings_t& Instance();

    /// The description of the device last confirmed in the device chooser.
    win::RegValue_t<std::wstring> lastDevice;
    win::RegValue_t<std::wstring> ppdLocation;
    win::RegValue_t<std::wstring> palmLocation;
    /// One of "115200", "57600", "38400", "19200", "9600", or empty.
    win::RegValue_t<std::wstring> serialBaudRate;
    /// "Turn off GPS after each transfer".
    win::RegValue_t<bool> turnOff;
    /// Whether map images sent to devices keep their route-calculation data.
    win::RegValue_t<bool> routeCalcData;
    win::RegValue_t<std::wstring> windowsMobileLocation;
};

} // namespace zdx
