#pragma once

#include <cstdint>
#include <string>

// A disk that is full while one command runs. Where the process may have a mount namespace of its own (as root, or
// through a user namespace) the folder becomes a small tmpfs that holds a copy of what it held, and the writes fail
// with ENOSPC; otherwise each file may grow only by the room left, and they fail with EFBIG.
namespace faults {

/// Before any thread starts. Without a folder, only the sizes of files are limited. Prints "disk tmpfs" or
/// "disk file-size-limit".
void PrepareFullDisk(const std::string& folder);

/// Leaves `room` bytes for what the command writes: in the folder, or for each file beyond the size of the account's
/// database when the command imports into it.
void FillDisk(std::uint64_t room, const std::string& command);

/// Puts what the small disk holds back into the folder, so that it can be looked at once this process has gone.
/// False when it cannot.
bool KeepFullDiskContents();

} // namespace faults
