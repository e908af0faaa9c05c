#pragma once

#include "glo/win/RegValue.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace pro {

enum class ProfileType_t : std::int32_t { None, First, Second, Third, Fourth };

/// Some settings are kept once for each of four profiles. This says which one is current.
class ProfilePreferences_t {
public:
    explicit ProfilePreferences_t(const win::RegKey_t& settings);

    /// The preferences under `win::ApplicationSettingsKey`, read on first use.
    static ProfilePreferences_t& Instance();

    ProfileType_t GetCurrentProfile() const { return current_.Get(); }

    /// Relative to the settings key. Throws `glo::OutOfRange_t` for anything but the four profiles.
    static std::wstring GetProfileKeyPath(ProfileType_t profile);

    /// The key of such settings: in the current profile if there is one. Created when missing.
    win::RegKey_t OpenKey(std::wstring_view name) const;

private:
    win::RegKey_t settings_;
    win::RegValue_t<ProfileType_t> current_;
};

} // namespace pro
