#pragma once

#include "glo/win/RegKey.h"
#include "glo/win/RegValue.h"

#include <string>

namespace zdx {

/// Whether, and on which serial ports, the device search looks for units: three values of the application's
/// settings, bound with their defaults. The device-finder lists read "DoSerial" to decide whether a serial finder is
/// made at all, and the serial finder hands all three to the port list, which decides from them which ports it probes.
///
/// Nothing writes the values but the defaults and the repair of a flag stored as a number other than 0 and 1. The
/// process binds them once (`GetSerialSearchSettings`), so an edit of the settings file counts from the next start.
class SerialSearchSettings_t : public win::RegKey_t {
public:
    /// Binds "SerialPort", "DoSerial" and "DoAutoSerial" under `key`, writing the default of each that is missing or
    /// of another type; then rewrites "DoAutoSerial" and then "DoSerial" as true where it is stored as a number other
    /// than 0 and 1. Throws `win::RegException_t` when the settings cannot be written.
    explicit SerialSearchSettings_t(const win::RegKey_t& key);

    /// "SerialPort", default "Automatic": the one port probed while "DoAutoSerial" is off. The text is a port name
    /// like any other here, "Automatic" too.
    const win::ConstRegValue_t<std::wstring>& SerialPort() const { return serialPort_; }
    /// "DoSerial", default true: search serial ports at all.
    const win::ConstRegValue_t<bool>& DoSerial() const { return doSerial_; }
    /// "DoAutoSerial", default true: probe every serial port of the machine rather than "SerialPort" alone.
    const win::ConstRegValue_t<bool>& DoAutoSerial() const { return doAutoSerial_; }

private:
    win::RegValue_t<std::wstring> serialPort_;
    win::RegValue_t<bool> doSerial_;
    win::RegValue_t<bool> doAutoSerial_;
};

/// The process-wide settings under `win::ApplicationSettingsKey`, bound on the first call, from whichever thread
/// makes it; the others wait for it. They last until the process ends.
const SerialSearchSettings_t& GetSerialSearchSettings();

} // namespace zdx
