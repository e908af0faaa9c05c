#pragma once

#include "glo/NonCopyable.h"
#include "glo/ThreadSafety.h"
#include "glo/win/RegKey.h"

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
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
    /// In one pass, however many there are.
    void DeleteSubKeys(std::span<const std::wstring> keyNames);

    /// Takes the keys and values that this tree lacks.
    void FillFrom(const SettingsKey_t& other);

    bool operator==(const SettingsKey_t& other) const = default;
};

/// Finds the values and sub-keys of a tree that no longer changes by their folded names, so that walking every
/// value or key of a large key takes time in proportion to their number, not to its square. A key's names are
/// folded at its first look-up, and only once it has more than a few. It points into the tree, which must outlive
/// it unchanged. Any thread may use it.
class TreeIndex_t : glo::NonCopyable_t {
public:
    /// Null when missing.
    const RegData_t* FindValue(const SettingsKey_t& key, std::wstring_view valueName) const;
    const SettingsKey_t* Find(const SettingsKey_t& key, KeyPath_t path) const;

private:
    struct Names_t {
        std::unordered_map<std::wstring, std::size_t> values;
        std::unordered_map<std::wstring, std::size_t> subKeys;
    };

    const Names_t& NamesOf(const SettingsKey_t& key) const GLO_EXCLUDES(mutex_);

    mutable glo::Mutex_t mutex_;
    mutable std::unordered_map<const SettingsKey_t*, std::unique_ptr<const Names_t>> keys_ GLO_GUARDED_BY(mutex_);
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
