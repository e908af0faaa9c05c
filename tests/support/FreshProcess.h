#pragma once

#include <functional>

namespace support {

/// Runs `body` in a new process of this test program, which runs only the current test and starts it afresh, for a
/// test of what a process builds or installs once: the tests before it in this process cannot have done so. The
/// checks that fail there are written to the output and fail the test here, as an exception that leaves `body`
/// does. The new process shares the sandbox.
void InFreshProcess(const std::function<void()>& body);

} // namespace support
