/*
 * Copies a stream of known size into a file block by block, stopping early on a cancel or a failed
 * read; committing the file is left to the caller.
 */
#include "fds/impl/CopyStream.h"

#include "bin/istream.h"
#include "thr/CancelRequested.h"
#include "thr/Progress.h"
#include "win/SafeFile.h"

#include <vector>

namespace fds {

bool CopyStream(bin::istream& in, std::uint64_t size, win::SafeFile_t& out, thr::Progress_t& progress,
                const thr::CancelRequested_t& cancel, std::size_t bufferSize)
{
    std::vector<std::uint8_t> buffer(bufferSize);
    std::uint64_t copied = 0;
    while (copied < size) {
        if (cancel.IsCancelRequested())
            return false;
        // Asks for a full buffer whatever remains, so the stream must end at size: 12 bytes for a
        // size of 10 give false.
        const std::size_t count = in.ReadSome(buffer.data(), buffer.size());
        if (count == 0 || in.IsBad())
            return false;
        out.Write(glo::ByteView_t{buffer.data(), count});
        copied += count;
        progress.Advance(static_cast<std::uint32_t>(count));
    }
    return copied == size && !cancel.IsCancelRequested();
}

} // namespace fds
