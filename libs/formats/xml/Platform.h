#pragma once

namespace xml {

/// Starts the parser library, once, from any thread. Only code that calls that library itself needs this.
/// The library is never stopped: compiled schemas live until the process ends.
void EnsurePlatform();

} // namespace xml
