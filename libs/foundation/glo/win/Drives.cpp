#include "glo/win/Drives.h"

#include "glo/win/Error.h"
#include "glo/win/FileSystem.h"
#include "glo/win/Path.h"
#include "glo/win/RegKey.h"
#include "glo/win/Strings.h"
#include "glo/win/impl/Mounts.h"

#include <sys/stat.h>

namespace win {
namespace {

using impl::Mount_t;

constexpr std::wstring_view ExtraDrivesKey = L"Drives";

/// With links followed, as the kernel names its mount points.
std::wstring ToRealFolder(std::wstring_view path)
{
    std::error_code ignored;
    const auto absolute = std::filesystem::absolute(ToSystemPath(path), ignored);
    return WithTrailingSlash(FromSystemPath(std::filesystem::weakly_canonical(absolute, ignored).native()));
}

std::vector<Mount_t> ListDrives()
{
    std::vector<Mount_t> drives = impl::ReadMounts();
    const RegKey_t shared = SharedSettingsKey();
    if (!shared.HasSubKey(ExtraDrivesKey))
        return drives;

    const RegKey_t extras{shared, ExtraDrivesKey};
    for (const std::wstring& name : extras.GetValueNames()) {
        if (extras.FindValue(name).GetOr({}).type != RegType_t::String)
            continue;
        if (const std::wstring folder = extras.ReadString(name); IsDirectory(folder))
            drives.push_back({.root = ToRealFolder(folder), .type = DriveType_t::Removable});
    }
    return drives;
}

/// The innermost drive around the path. Of two on one folder, the later hides the earlier.
Mount_t FindDrive(std::wstring_view path)
{
    const std::wstring folder = ToRealFolder(path);
    Mount_t found{.root = L"/"};
    for (const Mount_t& drive : ListDrives()) {
        if (folder.starts_with(drive.root) && drive.root.size() >= found.root.size())
            found = drive;
    }
    return found;
}

String_t GetTypeName(DriveType_t type)
{
    switch (type) {
    case DriveType_t::Removable:
        return strings::RemovableMedia;
    case DriveType_t::Fixed:
        return strings::LocalDisk;
    case DriveType_t::Network:
        return strings::NetworkDrive;
    case DriveType_t::CdRom:
        return strings::CdRom;
    case DriveType_t::RamDisk:
        return strings::RamDisk;
    default:
        return strings::Drive;
    }
}

Drives_t LabelDrives(const auto& isWanted)
{
    Drives_t labels;
    for (const Mount_t& drive : ListDrives()) {
        if (!isWanted(drive))
            continue;
        const std::wstring name =
            drive.volumeName.empty() ? ResourceString_t{GetTypeName(drive.type)}.GetText() : drive.volumeName;
        labels[drive.root] = name + L" (" + drive.root + L")";
    }
    return labels;
}

} // namespace

Drives_t GetDrives(DriveType_t type)
{
    return LabelDrives([&](const Mount_t& drive) { return drive.type == type; });
}

Drives_t GetRemovableDrives()
{
    return LabelDrives([](const Mount_t& drive) { return drive.type == DriveType_t::Removable && !drive.isFloppy; });
}

std::wstring GetMountPoint(std::wstring_view path)
{
    return FindDrive(path).root;
}

DriveType_t GetDriveType(std::wstring_view path)
{
    return FindDrive(path).type;
}

std::uint64_t GetStorageDeviceNumber(std::wstring_view path)
{
    struct stat status;
    if (stat(ToSystemPath(path).c_str(), &status) != 0)
        throw FileError_t{path};
    return status.st_dev;
}

std::wstring GetDriveDeviceIds(std::wstring_view path)
{
    const Mount_t drive = FindDrive(path);
    // A file error is a `glo::Exception_t` as callers expect, and it names the path, so that the log says which
    // drive hangs on no USB device.
    if (drive.usbDevice.empty())
        throw FileError_t{path, ENODEV};
    return impl::ReadUsbDeviceId(drive.usbDevice);
}

// The kernel's device tree leads from a drive's block device up to the USB device that holds it, and that device
// knows the speed of its port, so no walk over the hubs and their ports is needed. A removable drive on no USB device
// (a card in a built-in reader, a folder named in the settings) answers `Unknown`, as one that no hub holds.
UsbSpeed_t GetUsbPortStateOfDrive(std::wstring_view path)
{
    const Mount_t drive = FindDrive(path);
    return drive.type == DriveType_t::Removable ? impl::ReadUsbSpeed(drive.usbDevice) : UsbSpeed_t::Unknown;
}

} // namespace win
