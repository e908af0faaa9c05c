#pragma once

#include "glo/Exception.h"

namespace fit {

GLO_EXCEPTION(Exception_t, glo::CommunicationsError_t);

/// The bytes of a file could not be read, or a file object was used before it had any.
GLO_EXCEPTION(BadStream_t, Exception_t);

} // namespace fit
