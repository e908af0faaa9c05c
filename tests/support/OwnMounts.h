#pragma once

#include <cstdint>
#include <filesystem>

// A disk of a given size for a test, in mounts that belong to the test's process alone: nothing of them shows outside
// it, and they go with it, so that a test that ends early leaves no mount behind.
namespace support {

/// Gives this process a mount namespace of its own, as root or through a user namespace. False where the system allows
/// neither. Call it in a process of its own (`InFreshProcess`), since every later test of the process would share it.
bool EnterOwnMounts();

/// Mounts a tmpfs of at most `bytes` over the folder, hiding what it held. False when it cannot.
bool MountSmallDisk(const std::filesystem::path& folder, std::uint64_t bytes);

} // namespace support
