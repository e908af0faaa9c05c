#pragma once

#include "glo/Time.h"
#include "glo/win/RegValue.h"

#include <string>

namespace win {

/// The settings that every program has: in which time zone times are shown, and the debug switches.
struct Registry_t {
    static constexpr std::wstring_view ShowDebugName = L"ShowDebug";

    /// Binds the values below `key`. Unusable stored values are reset or deleted, the ones without a default too: a
    /// bad time zone or debug switch must not keep the program from starting.
    explicit Registry_t(const RegKey_t& key);

    /// The record under `ApplicationSettingsKey`, read on first use.
    static Registry_t& Get();

    bool IsDebugShown() const { return showDebug.Find().GetOr(false); }
    bool IsUsbDebugShown() const { return showUsbDebug.Find().GetOr(false); }

    /// True for the system's time zone, false for `userUtcOffset`.
    RegValue_t<bool> useLocalTime;
    RegValue_t<glo::TimeSpan_t> userUtcOffset;
    RegValue_t<std::wstring> userTimeZoneId;
    RegValue_t<bool> showDebug;
    RegValue_t<bool> showUsbDebug;
};

/// Where this run kept aside the user's settings file, which it could not read, so that the program can tell the user
/// and nothing is lost; empty when it did not. Each file is told once. The settings go on from the defaults.
std::wstring TakeKeptAsideSettings();

/// The path of the user's settings file when it holds something other than a file, such as a folder, a FIFO or a
/// link to a device, once; empty when it does not. The path is left as it is: the settings go on from the defaults,
/// and what the user changes is kept until the program ends.
std::wstring TakeSettingsThatAreNoFile();

} // namespace win
