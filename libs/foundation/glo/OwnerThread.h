#pragma once

#include "glo/Assert.h"

#include <source_location>
#include <thread>

namespace glo {

/// The thread that an object belongs to: the one that made it. `Check` fails an assertion (`Assert_t`) when called
/// from any other thread. The check is made in debug and sanitizer builds only (KORRIMO_CHECK_THREADS); elsewhere
/// the class is empty and costs nothing.
class OwnerThread_t {
public:
#ifdef KORRIMO_CHECK_THREADS
    void Check(std::source_location where = std::source_location::current()) const
    {
        Assert(std::this_thread::get_id() == owner_, where);
    }

private:
    std::thread::id owner_ = std::this_thread::get_id();
#else
    void Check(std::source_location = std::source_location::current()) const {}
#endif
};

} // namespace glo
