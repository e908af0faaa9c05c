#pragma once

#include "glo/Exception.h"

// The failures of the disk-image layer. A failure of the image's bytes says in its message which field, record or
// block was wrong and what was found, for the debug log; callers choose by type what the user reads.
// File-level failures (a missing file, a bad name, a file open where it must not be) are those of `fil/FileError.h`.

namespace dsk {

/// The bytes of an image make no sense: a signature, a geometry, a partition table or a directory record.
GLO_EXCEPTION(BadStream_t, glo::Exception_t);

/// A directory record names a block beyond its partition.
GLO_EXCEPTION(BadImageHeader_t, glo::Exception_t);

/// No room: too few free sectors or blocks, or a count above its 16-bit field.
GLO_EXCEPTION(DiskFull_t, glo::Exception_t);

/// The files need an image above 4 GiB.
GLO_EXCEPTION(ExceededMaxDiskSize_t, glo::Exception_t);

/// The root directory cannot grow and stay one run of blocks from block 0.
GLO_EXCEPTION(RootDirFull_t, glo::Exception_t);

} // namespace dsk
