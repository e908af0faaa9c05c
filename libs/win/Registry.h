#pragma once

#include "glo/Time.h"
#include "win/RegValue.h"

#include <string>

namespace win {

/// The settings that every program has: in which time zone times are shown, and the debug switches.
struct Registry_t {
    static constexpr std::wstring_view ShowDebugName = L"ShowDebug";

    /// Binds the values below `key`. Unusable stored values are reset or deleted.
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

} // namespace win
