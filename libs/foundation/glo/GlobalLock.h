#pragma once

#include <mutex>

namespace glo {

/// The one lock for process-wide state that has no better home.
std::recursive_mutex& GetGlobalLock();

} // namespace glo
