#pragma once

#include "glo/Optional.h"

#include <functional>
#include <string>
#include <string_view>

// Where updates lie on this computer: a folder of the user's own, mode 0700, in the temporary folder. Each function
// creates the folders that are missing, and raises `UpdateFailure_t` when they cannot be had. Any thread may call.
namespace upd {

/// The download folder followed by the name.
std::wstring GetDownloadPath(std::wstring_view name);
/// The product's name with ".exe" and with ".udr".
std::wstring GetApplicationInstallerPath();
std::wstring GetApplicationUpdateFilePath();

/// The folder of the units' updates, with its final "/".
std::wstring GetUnitUpdateFolder();
std::wstring GetUnitUpdateFilePath(std::wstring_view partNumber);
std::wstring GetUnitDownloadPath(std::wstring_view name);

/// The extension of the URL's path, with its dot, when it is letters and digits only; else empty.
std::wstring GetUrlExtension(std::wstring_view url);

/// Never fails; a file that stays makes what follows fail.
void DeleteFileIfPresent(std::wstring_view path);

/// Removes from the download folders what downloads that were killed before their end left there. Only for a start
/// when no other instance runs; a missing folder is not made. Never fails.
void RemoveUnfinishedDownloads();

/// Whether the path names a regular file, not a link, that the user owns.
bool IsOwnRegularFile(std::wstring_view path);

/// Starts the program of a file directly, without a shell or arguments. False when it could not be started.
using InstallerStarter_t = std::function<bool(const std::wstring& path)>;
/// Sets the user's execute permission of a file that `IsOwnRegularFile`, and starts it.
bool StartInstaller(const std::wstring& path);
/// The way `StartInstaller` starts the file once it has checked it. Returns the previous one.
InstallerStarter_t SetInstallerStarter(InstallerStarter_t starter);

} // namespace upd
