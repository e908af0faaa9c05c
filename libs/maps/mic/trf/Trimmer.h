#pragma once

#include "glo/NonCopyable.h"

#include <cstdint>
#include <string>
#include <vector>

namespace trf {

class Source_t;

/// Told how far a run has come, in percent (0 to 100), with the caller's context. Answering false stops the run
/// with `Abort_t`; an exception of the callback's own passes through.
using ProgressCallback_t = bool (*)(std::uint8_t percent, void* context);

/// Cuts a family's traffic location table down to some of its maps: the points that lie on a kept map, what they
/// refer to, directly or through other kept records, every area of each table that keeps a point, their labels,
/// and a map table of the kept maps. The new file has the layout of the source. One thread at a time; the source
/// must outlive the trimmer.
class Trimmer_t : glo::NonCopyable_t {
public:
    /// A source is open for as long as it lives (its constructor throws for a file that cannot be adopted), so the
    /// trimmer has no unopened handle to refuse.
    explicit Trimmer_t(const Source_t& source) : source_(source) {}

    /// Writes the trimmed table of the maps with these ids to `path`, unless no point lies on them: then no file is
    /// made and `NothingWritten` is true. Ids that the source does not list are passed over. Throws `Assert_t` for
    /// a damaged source or a failed write (a partly written file then stays), `Abort_t` when the callback asks.
    void Trim(const std::wstring& path, const std::vector<std::uint32_t>& mapIds, ProgressCallback_t callback,
              void* context);

    /// Whether the last `Trim` wrote no file.
    bool NothingWritten() const { return nothingWritten_; }

    /// The bytes that a trimmed table of these maps is expected to take: the file's share of the info records whose
    /// home map is kept, with a tenth more. 0 for a source without info records. Throws `Assert_t`.
    std::uint32_t EstimateSize(const std::vector<std::uint32_t>& mapIds) const;

private:
    const Source_t& source_;
    bool nothingWritten_ = false;
};

/// The bytes of the info area whose home map (by the ranges of the map table) is one of these ids or has the id 0.
std::uint32_t EstimateSelectedInfoBytes(const Source_t& source, const std::vector<std::uint32_t>& mapIds);

} // namespace trf
