#pragma once

#include "glo/NonCopyable.h"
#include "mic/mdr/Trimmer.h"

#include <string>

namespace mpl {
class MapDirectory_t;
}

namespace md2 {

/// Builds the secondary index that a unit reads beside a trimmed search index: its map list, cities, states,
/// countries, their street prefixes and the names of points, read from the trimmed index and, for the names it
/// does not carry, from its maps, which the directory finds through the family's map index. One builder serves
/// one `Build`; the directory must stay open while it lives. One thread at a time.
class builder_t : glo::NonCopyable_t {
public:
    /// Throws `mdr::Exception_t` when the directory's index file is not open.
    explicit builder_t(mpl::MapDirectory_t& directory);

    /// Writes the secondary index to the file at `path`, creating or replacing it, reporting progress through
    /// `callback` when one is given. Throws `mdr::Exception_t` when it cannot be built (the caller then leaves it
    /// out of the image), and also, with the text "User Cancellation", when the callback asks to stop. The file is a
    /// work file of the image build and is written without a sync (`UTL::WriteScratchFile`).
    void Build(const std::wstring& path, mdr::ProgressCallback_t callback, void* context);

private:
    mpl::MapDirectory_t& directory_;
};

} // namespace md2
