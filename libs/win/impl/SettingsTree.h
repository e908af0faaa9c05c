#pragma once

#include "win/RegKey.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace win::impl {

using KeyPath_t = std::span<const std::wstring>;

struct SettingsValue_t {
    std::wstring name;
    RegData_t data;

    friend bool operator==(const SettingsValue_t&, const SettingsValue_t&) = default;
};

/// A key with all that lies below it. Names match without regard to case.
struct SettingsKey_t {
    std::wstring name;
    std::vector<SettingsValue_t> values;
    std::vector<SettingsKey_t> subKeys;

    /// Null when missing.
    const SettingsKey_t* Find(KeyPath_t path) const;
    const RegData_t* FindValue(std::wstring_view valueName) const;

    /// Makes the missing keys of the path.
    SettingsKey_t& Create(KeyPath_t path);
    void SetValue(std::wstring_view valueName, RegData_t data);
    void DeleteValue(std::wstring_view valueName);
    void DeleteSubKey(std::wstring_view keyName);

    /// Takes the keys and values that this tree lacks.
    void FillFrom(const SettingsKey_t& other);

    bool operator==(const SettingsKey_t& other) const = default;
};

/// The text form of a tree. "%" and two hexadecimal digits stand for a byte that would be misread.
///
///     [Software\Velmor\Korrimo\Settings]
///     BackupPath=text:/home/ann/Backups
///     UseLocalTime=hex:01
///     UnitId=dword:3300001234
std::string FormatSettings(const SettingsKey_t& root);

/// Past these a file is damaged: no program of ours writes so much.
inline constexpr std::size_t MaxSettingsBytes = std::size_t{16} << 20;
inline constexpr std::size_t MaxSettingsLineBytes = std::size_t{1} << 20;

/// Lines that make no sense are passed over. Empty for a file that is damaged: longer than `MaxSettingsBytes`, or
/// with a line longer than `MaxSettingsLineBytes`. Takes time in proportion to the text.
glo::Optional_t<SettingsKey_t> ParseSettings(std::string_view text);

} // namespace win::impl
