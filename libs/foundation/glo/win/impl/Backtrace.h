#pragma once

#include <string_view>

namespace win::impl {

/// Writes the heading and the calling thread's return addresses, a line each.
/// Safe in a signal handler once `PrepareBacktrace` has run.
bool WriteBacktrace(int descriptor, std::string_view heading);

/// Loads the unwinder, which allocates.
void PrepareBacktrace();

} // namespace win::impl
