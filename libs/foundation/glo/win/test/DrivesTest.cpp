/*
 * Checks how mounts are classified from the kernel's text files, and how a folder named in the
 * settings counts as a removable drive. The first test builds a small imitation of /proc, /sys and
 * /dev in a test folder and passes its root to ReadMounts, so no real device is needed. The second
 * goes through the public functions and the settings of a private configuration folder.
 */
#include "glo/win/Drives.h"

#include "glo/win/RegKey.h"
#include "glo/win/impl/Mounts.h"
#include "glo/win/testing/TestFolder.h"
#include "support/Environment.h"

#include <gmock/gmock.h>

namespace win {
namespace {

namespace fs = std::filesystem;

// Makes the folders above the link first. The target is stored as given: a relative one counts
// from the link's own folder and need not exist, as with the label that points to sdb1.
void Link(const fs::path& link, const fs::path& target)
{
    fs::create_directories(link.parent_path());
    fs::create_symlink(target, link);
}

TEST(Drives, AreToldApartByWhatTheKernelSays)
{
    const testing::TestFolder_t system;
    system.Write("proc/self/mounts", "/dev/sda1 / ext4 rw 0 0\n"
                                     "proc /proc proc rw 0 0\n"
                                     "/dev/sdb1 /media/ann/MY\\040UNIT vfat rw 0 0\n"
                                     "nas:/maps /mnt/maps nfs4 rw 0 0\n");
    system.Write("sys/devices/ata/sda/removable", "0\n");
    system.Write("sys/devices/ata/sda/sda1/partition");
    system.Write("sys/devices/usb/speed", "480\n");
    system.Write("sys/devices/usb/idVendor", "1d6b\n");
    // The disk itself says "0" for removable, so it is the USB device above it that makes the
    // drive removable.
    const std::pair<std::string, std::string> unit[] = {{"idVendor", "12ab"},   {"idProduct", "0003"},
                                                        {"serial", "x77"},      {"speed", "12"},
                                                        {"sdb/removable", "0"}, {"sdb/sdb1/partition", "1"}};
    for (const auto& [attribute, value] : unit)
        system.Write("sys/devices/usb/1-2/" + attribute, value + "\n");
    Link(system.Native("sys/class/block/sda1"), "../../devices/ata/sda/sda1");
    Link(system.Native("sys/class/block/sdb1"), "../../devices/usb/1-2/sdb/sdb1");
    // The label link writes a space as \x20, the mount table as \040. Both must come out as a
    // plain space.
    Link(system.Native("dev/disk/by-label/MY\\x20UNIT"), "../../sdb1");

    const std::vector<impl::Mount_t> mounts = impl::ReadMounts(system.Native());
    // The table has four lines, and the one for proc yields no mount.
    ASSERT_EQ(mounts.size(), 3u);
    EXPECT_EQ(mounts[0].type, DriveType_t::Fixed);
    EXPECT_EQ(impl::ReadUsbSpeed(mounts[0].usbDevice), UsbSpeed_t::Unknown);
    EXPECT_EQ(mounts[1].type, DriveType_t::Removable);
    EXPECT_EQ(mounts[1].root, L"/media/ann/MY UNIT/");
    EXPECT_EQ(mounts[1].volumeName, L"MY UNIT");
    // A speed of 12 Mbit/s is USB full speed. The hub above says 480 and has a vendor of its own,
    // so the search up from the partition must stop at the nearest device.
    EXPECT_EQ(impl::ReadUsbSpeed(mounts[1].usbDevice), UsbSpeed_t::Full);
    EXPECT_EQ(impl::ReadUsbDeviceId(mounts[1].usbDevice), L"USB\\VID_12AB&PID_0003\\x77");
    EXPECT_EQ(mounts[2].type, DriveType_t::Network);
}

TEST(Drives, AFolderNamedInTheSettingsIsRemovableWhileItExists)
{
    const testing::TestFolder_t folder;
    const support::ScopedVariable_t home{"XDG_CONFIG_HOME", folder.Native()};
    const std::wstring root = folder.Path("unit/");
    RegKey_t{SharedSettingsKey(), L"Drives", RegKey_t::Access_t::Create}.WriteString(L"Watch", root);
    EXPECT_FALSE(GetRemovableDrives().contains(root));

    folder.Write("unit/file");
    // The setting is unchanged since the check above. Only the folder has appeared, so its
    // existence is looked up again at each call.
    EXPECT_EQ(GetRemovableDrives()[root], L"Removable Media (" + root + L")");
    EXPECT_EQ(GetMountPoint(root + L"not/yet"), root);
    EXPECT_EQ(GetUsbPortStateOfDrive(root), UsbSpeed_t::Unknown);
    EXPECT_THROW(GetDriveDeviceIds(root), glo::Exception_t);
}

} // namespace
} // namespace win
