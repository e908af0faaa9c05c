#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace bin {
class istream;
}
namespace thr {
class CancelRequested_t;
class Progress_t;
} // namespace thr
namespace win {
class SafeFile_t;
}

namespace fds {

/// The chunk in which database files are copied; the progress advances, and a cancel is seen, once a chunk.
inline constexpr std::size_t CopyChunkSize = 1'048'576;

/// Copies `size` bytes, and advances the progress by them, shifted by `thr::GetProgressShift`. Blocks of zeros become
/// holes in the copy. False after a cancel, and when the input ends early or fails: a short read is no end.
bool CopyStream(bin::istream& in, std::uint64_t size, win::SafeFile_t& out, thr::Progress_t& progress,
                const thr::CancelRequested_t& cancel, std::size_t bufferSize = CopyChunkSize);

/// For tests: runs on the copying thread before each chunk, ahead of its cancel check, with the bytes copied so far: a
/// test holds a copy there to cancel it at a point that it knows. Empty unless a test sets it, which it does while no
/// copy runs.
void SetBeforeCopyChunk(std::function<void(std::uint64_t copied)> hook);

} // namespace fds
