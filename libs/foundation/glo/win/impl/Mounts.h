#pragma once

#include "glo/win/Drives.h"

#include <filesystem>
#include <string>
#include <vector>

namespace win::impl {

/// A mounted file system that holds files, as opposed to the kernel's own views.
struct Mount_t {
    /// With its final "/".
    std::wstring root;
    DriveType_t type = DriveType_t::Unknown;
    bool isFloppy = false;

    /// Empty when the volume has no name.
    std::wstring volumeName;

    /// The kernel's folder for the USB device behind it; empty when there is none.
    std::filesystem::path usbDevice;
};

/// What the kernel says in proc/, sys/ and dev/ below `system`, in the order of mounting.
std::vector<Mount_t> ReadMounts(const std::filesystem::path& system = "/");

UsbSpeed_t ReadUsbSpeed(const std::filesystem::path& usbDevice);
std::wstring ReadUsbDeviceId(const std::filesystem::path& usbDevice);

} // namespace win::impl
