#pragma once

#include "glo/Exception.h"

namespace mdr {

/// A failure of the search-index code; the message says what failed.
GLO_EXCEPTION(Exception_t, glo::Exception_t);

} // namespace mdr
