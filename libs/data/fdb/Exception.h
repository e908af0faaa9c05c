#pragma once

#include "glo/Exception.h"

namespace fdb {

/// A record of a binary document is cut short, or holds a value that it cannot have. The message says which, and
/// where when the stream still knows its offset.
GLO_EXCEPTION(BadStream_t, glo::Exception_t);

/// The messages of a FIT file do not make a model object. The message says why.
GLO_EXCEPTION(InvalidFitData_t, glo::Exception_t);

/// A file names a sport that we do not know.
GLO_EXCEPTION(UnknownSportType_t, glo::Exception_t);

} // namespace fdb
