#pragma once

#include "glo/Exception.h"

namespace adm {

/// The root of the errors of user-data record files. Each says in its message what was wrong, for the log.
GLO_EXCEPTION(Exception_t, glo::Exception_t);

/// A record file that breaks its format: a wrong tag, checksum, field size or count.
GLO_EXCEPTION(InvalidFileFormat_t, Exception_t);

/// A record file of a format version that this program does not read (200 or later).
GLO_EXCEPTION(VersionMismatch_t, Exception_t);

} // namespace adm
