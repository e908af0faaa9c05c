/*
 * Lists the mounted file systems as drives by joining the kernel's mount table with the device
 * tree and udev's label links. `ReadMounts` takes each row, lets `DescribeBlockDevice` judge the
 * device behind it, and then lets the file system's type overrule that. Paths are built below
 * `system`, so another folder can stand in for the root. Failures to read are not reported: they
 * leave fields empty or a type undecided.
 */
#include "glo/win/impl/Mounts.h"

#include "glo/Char.h"
#include "glo/Encoding.h"
#include "glo/NumberText.h"
#include "glo/Text.h"
#include "glo/win/Path.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <map>

namespace win::impl {
namespace {

namespace fs = std::filesystem;

// Types are compared whole, so a variant such as "nfs4" needs an entry of its own beside "nfs".
constexpr std::string_view NetworkTypes[] = {"nfs", "nfs4", "cifs", "smb3", "9p", "ceph", "afs", "fuse.sshfs"};
constexpr std::string_view DiscTypes[] = {"iso9660", "udf"};
constexpr std::string_view MemoryTypes[] = {"tmpfs", "ramfs"};

/// File systems on disks that do not name a block device as their source.
constexpr std::string_view PooledTypes[] = {"zfs", "overlay"};

bool IsOneOf(std::string_view type, const auto& types)
{
    return std::ranges::find(types, type) != std::end(types);
}

// A file that is missing or cannot be read gives an empty text, the same as an empty attribute.
std::string ReadAttribute(const fs::path& file)
{
    std::string line;
    std::getline(std::ifstream{file}, line);
    return glo::Trim(line);
}

/// Undoes escapes of a fixed length: the kernel writes a blank as "\040", udev as "\x20".
std::string Unescape(std::string_view text, std::string_view mark, int base)
{
    constexpr std::size_t EscapeLength = 4;
    std::string plain;
    while (!text.empty()) {
        std::uint8_t byte = 0;
        // The digits must fill the escape right up to its end. For "\040" in base 8, "040" is read
        // as 32, a blank, and four characters are dropped; a mark without its digits is copied one
        // character at a time.
        const bool isEscape = text.starts_with(mark) && text.size() >= EscapeLength &&
                              std::from_chars(text.data() + mark.size(), text.data() + EscapeLength, byte, base).ptr ==
                                  text.data() + EscapeLength;
        plain += isEscape ? static_cast<char>(byte) : text.front();
        text.remove_prefix(isEscape ? EscapeLength : 1);
    }
    return plain;
}

/// By the name of the block device.
std::map<std::string, std::wstring> ReadVolumeNames(const fs::path& system)
{
    std::map<std::string, std::wstring> names;
    std::error_code error;
    // Without the folder, as when no volume has a label, the iterator starts at its end and the
    // map stays empty.
    for (fs::directory_iterator link{system / "dev/disk/by-label", error}, end; link != end; link.increment(error)) {
        // The link is named after the label and points at the device: a target of "../../sdb1"
        // gives the key "sdb1".
        const std::string device = fs::read_symlink(link->path(), error).filename();
        names[device] = glo::FromUtf8(Unescape(link->path().filename().native(), "\\x", 16));
    }
    return names;
}

/// The nearest folder from `device` upwards that has the attribute; empty when there is none.
fs::path FindOwner(fs::path device, const char* attribute)
{
    std::error_code ignored;
    // Stops at the root folder, and at once for the empty path that a failed `canonical` returns.
    for (; device.has_relative_path(); device = device.parent_path()) {
        if (fs::exists(device / attribute, ignored))
            return device;
    }
    return {};
}

void DescribeBlockDevice(const fs::path& system, const std::string& name, Mount_t& mount)
{
    std::error_code ignored;
    // Resolves the class link to the real place in the device tree; only there do the parent
    // folders lead from a partition to its disk and on to the USB device.
    const fs::path device = fs::canonical(system / "sys/class/block" / name, ignored);
    const fs::path disk = FindOwner(device, "removable");
    mount.usbDevice = FindOwner(device, "idVendor");
    mount.isFloppy = name.starts_with("fd");

    // Many GPS units and card readers do not say that they are removable.
    const bool isRemovable =
        !mount.usbDevice.empty() ||
        (!disk.empty() && (ReadAttribute(disk / "removable") == "1" || ReadAttribute(disk / "device/type") == "SD"));
    // The system's own volume counts as fixed even on a USB disk. This reads `mount.root`, so the
    // caller must have set it.
    mount.type = isRemovable && mount.root != L"/" ? DriveType_t::Removable : DriveType_t::Fixed;
}

// A listed file system wins over what the device suggested: an "iso9660" volume becomes a CD ROM
// even if its block device looked fixed. Unlisted ones keep `otherwise`.
DriveType_t GetTypeOfFileSystem(std::string_view fileSystem, DriveType_t otherwise)
{
    if (IsOneOf(fileSystem, NetworkTypes))
        return DriveType_t::Network;
    if (IsOneOf(fileSystem, DiscTypes))
        return DriveType_t::CdRom;
    if (IsOneOf(fileSystem, MemoryTypes))
        return DriveType_t::RamDisk;
    return IsOneOf(fileSystem, PooledTypes) ? DriveType_t::Fixed : otherwise;
}

} // namespace

std::vector<Mount_t> ReadMounts(const fs::path& system)
{
    auto volumeNames = ReadVolumeNames(system);
    std::vector<Mount_t> mounts;
    std::ifstream table{system / "proc/self/mounts"};
    // The first three words of a row are source, folder and type; `getline` swallows the options
    // after them, so that the next row starts clean.
    for (std::string source, folder, fileSystem, rest; std::getline(table >> source >> folder >> fileSystem, rest);) {
        // Unescaping comes before the path conversion: "/media/My\040Card" becomes "/media/My
        // Card/".
        Mount_t mount{.root = WithTrailingSlash(FromSystemPath(Unescape(folder, "\\", 8)))};
        if (source.starts_with("/dev/")) {
            std::error_code ignored;
            // The leading slash is dropped because joining an absolute path would discard
            // `system`. Links are resolved, so a mapped name yields the kernel's own device name,
            // which the class folder and the label map use.
            const std::string name = fs::weakly_canonical(system / source.substr(1), ignored).filename();
            DescribeBlockDevice(system, name, mount);
            // A device without a label gets an empty name, since the lookup adds an empty entry
            // for it.
            mount.volumeName = volumeNames[name];
        }
        mount.type = GetTypeOfFileSystem(fileSystem, mount.type);
        // Rows that neither the device nor the file system could place are no drives and are left
        // out.
        if (mount.type != DriveType_t::Unknown)
            mounts.push_back(std::move(mount));
    }
    return mounts;
}

UsbSpeed_t ReadUsbSpeed(const fs::path& usbDevice)
{
    constexpr double FullSpeedMegabits = 12;
    constexpr double HighSpeedMegabits = 480;
    if (usbDevice.empty())
        return UsbSpeed_t::Unknown;
    // Read as a fraction because low speed is given as "1.5". That yields `Low`, "12" yields
    // `Full`, and "480" or a faster "5000" yields `High`.
    const auto megabits = glo::ParseNumber<double>(ReadAttribute(usbDevice / "speed"));
    if (!megabits)
        return UsbSpeed_t::Unknown;
    if (*megabits >= HighSpeedMegabits)
        return UsbSpeed_t::High;
    return *megabits >= FullSpeedMegabits ? UsbSpeed_t::Full : UsbSpeed_t::Low;
}

std::wstring ReadUsbDeviceId(const fs::path& usbDevice)
{
    const auto read = [&](const char* attribute) { return glo::FromUtf8(ReadAttribute(usbDevice / attribute)); };
    // Only the vendor and product part is put in capitals; the serial number keeps its case. The
    // values "0abc", "12ef" and "a1" give "USB\VID_0ABC&PID_12EF\a1", and a device without a
    // serial number leaves the text ending in the backslash.
    return glo::ToUpper(L"USB\\VID_" + read("idVendor") + L"&PID_" + read("idProduct")) + L"\\" + read("serial");
}

} // namespace win::impl
