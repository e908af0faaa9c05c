#pragma once

namespace fdb {

/// How a read of an old tree file ended. After a problem or a cancel, what was read before it has been kept.
/// The earlier program's readers told this only to the debug log; returning it as well lets a caller, and a test, tell
/// a tree read in part from a whole one without reading the log.
enum class LegacyReadResult_t { Complete = 0, Problem = 1, Cancelled = 2 };

} // namespace fdb
