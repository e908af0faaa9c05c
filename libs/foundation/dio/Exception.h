#pragma once

#include "glo/Exception.h"

#include <source_location>

namespace dio {

/// A call to the user interface failed.
GLO_EXCEPTION(Exception_t, glo::Exception_t);

/// The window, or its thread, no longer exists.
GLO_EXCEPTION(WindowsError_t, Exception_t);

inline void Check(bool condition, std::source_location where = std::source_location::current())
{
    if (!condition)
        throw Exception_t{where};
}

} // namespace dio
