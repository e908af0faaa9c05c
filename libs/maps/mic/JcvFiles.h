#pragma once

#include "glo/PointerVector.h"
#include "glo/fil/File.h"

namespace zgb {
class Database_t;
}

namespace mic {

/// Opens for reading the junction-view file of each family whose map index lists a selected tile of the store, in
/// ascending family id, and appends it to `files`; junction views go beside a map image, not into it. Throws
/// `fil::FileError_t` for a file that cannot be opened (those opened already stay in `files`), and what
/// `mpl::GetFamilyMapIndex` throws.
void CopyJcvFiles(const zgb::Database_t& store, glo::PointerVector_t<fil::File_t>& files);

} // namespace mic
