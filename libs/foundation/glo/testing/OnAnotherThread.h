#pragma once

#include "glo/Exception.h"

#include <thread>

namespace glo::testing {

/// Runs `action` on a thread of its own and waits for it. True when it failed an assertion there.
inline bool FailsAnAssertionOnAnotherThread(const auto& action)
{
    bool failed = false;
    std::thread{[&] {
        try {
            action();
        } catch (const Assert_t&) {
            failed = true;
        }
    }}.join();
    return failed;
}

} // namespace glo::testing
