#pragma once

#include "glo/NonCopyable.h"

#include <cstdint>
#include <string>
#include <vector>

namespace mpl {
class MapDirectory_t;
}

namespace mdr {

/// Told how far a long pass has come, in percent (0 to 100), with the caller's context. Answering false asks the
/// pass to stop: it then throws `Abort_t`. A callback may also throw an exception of its own, which passes through.
using ProgressCallback_t = bool (*)(std::uint8_t percent, void* context);

/// Cuts a family's search index down to some of its maps: the records of the kept maps, renumbered in the order of
/// the index's map list, under a new header. One trimmer serves one family, for one `Run` or `EstimateSize`; it
/// reads the index through the directory, which must stay open while the trimmer lives, and never changes it.
/// One thread at a time.
class trimmer_t : glo::NonCopyable_t {
public:
    /// Throws `Exception_t` when the directory's index file is not open.
    explicit trimmer_t(mpl::MapDirectory_t& directory);

    /// Writes the trimmed index of the maps with these ids (duplicates are ignored) to the file at `path`, creating
    /// or replacing it, reporting progress through `callback` when one is given. Throws `Exception_t` for bad input
    /// or a failed read or write, `Abort_t` when the callback asks to stop; the partly written file then stays. The
    /// file is a work file of the image build and is written without a sync (`UTL::WriteScratchFile`).
    void Run(const std::wstring& path, const std::vector<std::uint32_t>& mapIds, ProgressCallback_t callback,
             void* context);

    /// The byte size that `Run` would give the trimmed index of these maps, without writing anything. Throws
    /// `Exception_t` as `Run`.
    std::uint32_t EstimateSize(const std::vector<std::uint32_t>& mapIds);

private:
    mpl::MapDirectory_t& directory_;
};

} // namespace mdr
