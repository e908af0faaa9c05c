#pragma once

// The types of other libraries that the profile's conversions name, so that its users compile none of them.

namespace doc {
class VersionedIstream_t;
class VersionedOstream_t;
} // namespace doc

namespace fit {
class File_t;
struct Message_t;
class MessageParser_t;
} // namespace fit

namespace nlf1 {
struct AssessmentData_t;
struct ClientProfile_t;
} // namespace nlf1

namespace xml {
struct Extensions_t;
}
