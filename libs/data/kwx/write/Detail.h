#pragma once

namespace kwx {

/// How much of its items a list gets.
enum class Detail_t {
    Full,
    /// Of an activity's laps only what the schema requires, and of a course only name and laps. The list is sorted,
    /// with the latest activity or the greatest name first.
    Summary,
};

} // namespace kwx
