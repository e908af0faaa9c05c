#include "fds/impl/CopyStream.h"

#include "glo/bin/istream.h"
#include "glo/win/SafeFile.h"
#include "thr/CancelRequested.h"
#include "thr/Progress.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

namespace fds {
namespace {

/// The blocks in which zeros become holes: a database's pages are as large or larger.
constexpr std::size_t HoleBlockSize = 4096;

std::function<void(std::uint64_t)>& BeforeCopyChunk()
{
    static std::function<void(std::uint64_t)> hook;
    return hook;
}

bool IsZeros(glo::ByteView_t bytes)
{
    return !bytes.empty() && bytes[0] == 0 && std::memcmp(bytes.data(), bytes.data() + 1, bytes.size() - 1) == 0;
}

void WriteRun(win::SafeFile_t& out, glo::ByteView_t run, bool zeros)
{
    if (zeros)
        out.WriteZeros(run.size());
    else
        out.Write(run);
}

/// Writes whole blocks of zeros as holes, so that a sparse file stays sparse.
void WriteKeepingHoles(win::SafeFile_t& out, glo::ByteView_t bytes)
{
    std::size_t start = 0;
    bool zeros = false;
    for (std::size_t at = 0; at < bytes.size(); at += HoleBlockSize) {
        const glo::ByteView_t block = bytes.subspan(at, std::min(HoleBlockSize, bytes.size() - at));
        const bool blockZeros = block.size() == HoleBlockSize && IsZeros(block);
        if (at != start && blockZeros != zeros) {
            WriteRun(out, bytes.subspan(start, at - start), zeros);
            start = at;
        }
        zeros = blockZeros;
    }
    if (start < bytes.size())
        WriteRun(out, bytes.subspan(start), zeros);
}

} // namespace

bool CopyStream(bin::istream& in, std::uint64_t size, win::SafeFile_t& out, thr::Progress_t& progress,
                const thr::CancelRequested_t& cancel, std::size_t bufferSize)
{
    const int shift = thr::GetProgressShift(size);
    std::vector<std::uint8_t> buffer(bufferSize);
    std::uint64_t copied = 0;
    while (copied < size) {
        if (const auto& hook = BeforeCopyChunk())
            hook(copied);
        if (cancel.IsCancelRequested())
            return false;
        const std::size_t count = in.ReadSome(buffer.data(), buffer.size());
        if (count == 0 || in.IsBad())
            return false;
        WriteKeepingHoles(out, glo::ByteView_t{buffer.data(), count});
        progress.Advance(static_cast<std::uint32_t>(((copied + count) >> shift) - (copied >> shift)));
        copied += count;
    }
    return copied == size && !cancel.IsCancelRequested();
}

void SetBeforeCopyChunk(std::function<void(std::uint64_t copied)> hook)
{
    BeforeCopyChunk() = std::move(hook);
}

} // namespace fds
