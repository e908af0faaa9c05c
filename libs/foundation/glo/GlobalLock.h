#pragma once

#include <mutex>

namespace glo {

/// The one lock for process-wide state that has no better home. Recursive, so it stays a plain standard lock
/// that the compile-time lock analysis does not follow.
std::recursive_mutex& GetGlobalLock();

} // namespace glo
