#pragma once

#include "glo/Exception.h"

#include <source_location>
#include <string>

namespace thr {

/// A call between threads failed.
GLO_EXCEPTION(Exception_t, glo::Exception_t);

/// The object that was called, or its thread, no longer exists.
GLO_EXCEPTION(AbortThread_t, Exception_t);

inline void Check(bool condition, std::source_location where = std::source_location::current())
{
    if (!condition)
        throw Exception_t{where};
}

/// The message of the exception being handled, whatever its type, for passing a failure to another thread.
std::wstring GetCurrentExceptionMessage();

} // namespace thr
