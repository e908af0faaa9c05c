#pragma once

#include <cstdint>

namespace fdb {

/// The classes of the history and course trees, numbered by the tag that begins their records. A node's `Write`
/// writes the tag; whoever reads a tree consumes it, to know whose `Read` to call.
enum class NodeType_t : std::uint8_t {
    Folder,
    Week,
    Run,
    Lap,
    MultisportSession,
    MultisportRun,
    MultisportTransition,
    Course,
    CourseLap, ///< Lies inside the record of its course, and is no node of the tree.
    CoursePoint,
};

} // namespace fdb
