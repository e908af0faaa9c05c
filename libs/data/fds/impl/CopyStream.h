#pragma once

#include <cstddef>
#include <cstdint>

#include "fds/users/BeforeCopyChunk.h"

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

} // namespace fds
