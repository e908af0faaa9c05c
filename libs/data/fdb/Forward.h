#pragma once

// The outside forms that model objects are converted from and to, for headers that only name them.
// The KWX elements are in "kwx/ko2/Forward.h".

namespace doc {
class VersionedIstream_t;
class VersionedOstream_t;
} // namespace doc

namespace fit {
class File_t;
struct Message_t;
class MessageParser_t;
} // namespace fit

namespace win {
class DebugServer_t;
}
