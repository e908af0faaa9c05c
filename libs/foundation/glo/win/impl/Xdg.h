#pragma once

#include <string>
#include <vector>

// The maker's folders below the desktop's base folders, ending with "/". They may not exist.

namespace win::impl {

std::wstring GetUserConfigFolder();
std::wstring GetUserDataFolder();
std::wstring GetUserCacheFolder();

/// The most important first.
std::vector<std::wstring> GetMachineConfigFolders();
std::vector<std::wstring> GetMachineDataFolders();

} // namespace win::impl
