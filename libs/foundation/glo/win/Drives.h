#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

// A drive is a mount point. Each text value of the key "Drives" below `SharedSettingsKey` names one more
// folder that counts as a removable drive while it exists, for devices that the desktop mounts in other ways.

namespace win {

enum class DriveType_t { Unknown = 0, Removable = 2, Fixed, Network, CdRom, RamDisk };

/// From a drive's root, with its final "/", to a label such as "Removable Media (/media/ann/unit/)".
using Drives_t = std::map<std::wstring, std::wstring>;

Drives_t GetDrives(DriveType_t type);

/// Without floppy disks.
Drives_t GetRemovableDrives();

/// The root of the drive that holds the path, which need not exist.
std::wstring GetMountPoint(std::wstring_view path);
DriveType_t GetDriveType(std::wstring_view path);

/// The same for all paths on one volume. Throws `Error_t` for a path that does not exist.
std::uint64_t GetStorageDeviceNumber(std::wstring_view path);

/// The USB device behind the drive of a path, as "USB\VID_1234&PID_5678\serial".
/// Throws `glo::Exception_t` when there is none.
std::wstring GetDriveDeviceIds(std::wstring_view path);

/// `High` stands for anything faster too.
enum class UsbSpeed_t { Low, Full, High, Unknown };

/// `Unknown` unless the path is on a removable drive on USB.
UsbSpeed_t GetUsbPortStateOfDrive(std::wstring_view path);

} // namespace win
