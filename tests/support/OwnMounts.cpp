/*
 * Detaches the process's mounts with unshare, falling back to a user namespace that maps the
 * caller to root, so that a tmpfs can then be mounted; EnterOwnMounts has to succeed before
 * MountSmallDisk.
 */
#include "support/OwnMounts.h"

#include <fstream>
#include <sched.h>
#include <string>
#include <sys/mount.h>
#include <unistd.h>

namespace support {

bool EnterOwnMounts()
{
    // Read before unshare, since in a new user namespace both IDs show as the overflow ID until
    // the maps are written.
    const uid_t uid = geteuid();
    const gid_t gid = getegid();
    if (uid != 0 || unshare(CLONE_NEWNS) != 0) {
        if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
            return false;
        // Without privileges, the kernel refuses a write to gid_map until setgroups is denied.
        std::ofstream{"/proc/self/setgroups"} << "deny";
        std::ofstream{"/proc/self/uid_map"} << "0 " << uid << " 1";
        std::ofstream{"/proc/self/gid_map"} << "0 " << gid << " 1";
    }
    // Else a mount here would spread to the namespace that this one was copied from.
    return mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

bool MountSmallDisk(const std::filesystem::path& folder, std::uint64_t bytes)
{
    const std::string options = "size=" + std::to_string(bytes) + ",mode=0700";
    return mount("tmpfs", folder.c_str(), "tmpfs", 0, options.c_str()) == 0;
}

} // namespace support
