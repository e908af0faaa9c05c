#pragma once

#include "glo/NonCopyable.h"

#include <string>

namespace spo::impl {

/// Where the serial programs of this system leave their lock files ("LCK..ttyS0", holding the owner's process id).
inline constexpr std::string_view LockFolder = "/var/lock";

/// The lock file of a device: its name below /dev, with each further "/" as "_" ("/dev/pts/3" is "LCK..pts_3").
std::string GetLockFilePath(std::string_view devicePath);

/// The id of the living process other than this one that a lock file names, or 0 when there is none: no file, a
/// file that names no process, or one whose process has ended.
int GetLockingProcess(const std::string& lockFile);

/// The id of another process that has the device open, as far as this user may see (the processes of other users
/// keep their files to themselves), or 0.
int FindOtherOpener(const std::string& devicePath);

/// The lock file of a device, taken for this process while it lives when the lock folder lets it: a port whose
/// lock another program holds is never taken. A stale lock, whose process has ended, is removed first.
class PortLock_t : glo::NonCopyable_t {
public:
    /// Raises `CommFileError_t` (EBUSY) naming the process that holds the device's lock.
    explicit PortLock_t(const std::string& devicePath);
    ~PortLock_t();

private:
    std::string path_; ///< Empty unless this process made the lock file.
};

} // namespace spo::impl
