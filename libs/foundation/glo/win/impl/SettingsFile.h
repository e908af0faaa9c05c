#pragma once

#include "glo/win/impl/SettingsTree.h"

#include <functional>
#include <memory>

namespace win::impl {

/// A tree as it was on disk at one moment. A missing file is an empty tree.
struct Settings_t {
    std::shared_ptr<const SettingsKey_t> root;

    /// Finds what lies in `root`, whose life it shares.
    std::shared_ptr<const TreeIndex_t> index;

    /// The `errno` value when the file is there but could not be read; the tree is then empty.
    int error = 0;

    /// Whether the path holds something other than a file, which is left as it is: the tree is then the defaults
    /// and what this run changed, kept in memory.
    bool inMemory = false;
};

/// These parse a file only when it has changed. A file of the user's that is damaged (see `ParseSettings`) is kept
/// aside as "settings.conf.damaged", or with a number after that, and reads as empty; the machine's reads as empty.
/// Only a regular file is read: a path that holds a folder, a FIFO or a device, itself or through a link, is left as
/// it is and reads as the defaults, which the user's changes then alter in memory only.
/// They build no exception, as building one reads the settings.
Settings_t LoadUserSettings();
Settings_t LoadMachineSettings();

/// Applies a change to the user's tree as it is now, excluding other threads and processes, and saves the
/// result if it differs. Throws `FileError_t`.
void ChangeUserSettings(const std::function<void(SettingsKey_t& root)>& change);

/// Where this process last kept a damaged file aside, once; empty when it did not.
std::wstring TakeKeptAsideSettings();

/// The path of the user's settings when it holds something other than a file, once; empty when it does not.
std::wstring TakeSettingsThatAreNoFile();

/// Whether one of the running program's switches is stored as on. Creates nothing and builds no exception.
bool IsApplicationSwitchOn(std::wstring_view name);

/// The keys from the root to the maker's, and to the running program's settings.
inline constexpr std::wstring_view MakerKeyPath = L"Software\\Velmor";
std::wstring GetApplicationKeyPath();

} // namespace win::impl
