#pragma once

namespace fdb {

/// How a read of an old tree file ended. After a problem or a cancel, what was read before it has been kept.
enum class LegacyReadResult_t { Complete = 0, Problem = 1, Cancelled = 2 };

} // namespace fdb
