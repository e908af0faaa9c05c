#pragma once

#include <cstdint>
#include <functional>

namespace fds {

/// For tests: runs on the copying thread before each chunk of an account's backup or restore, ahead of its cancel
/// check, with the bytes copied so far: a test holds a copy there to cancel it, or to end its process, at a point that
/// it knows. Empty unless a test sets it, which it does while no copy runs.
void SetBeforeCopyChunk(std::function<void(std::uint64_t copied)> hook);

} // namespace fds
