#pragma once

#include <cstdint>

namespace fdb {

/// The steps of taking an old account's files into a database, as its progress reports them. The merge itself goes
/// through the first six; the dialogs that run it set the four ends.
enum class MergeAccountPhase_t : std::uint8_t {
    ReadingActivities = 0,
    ReadingCourses = 1,
    ReadingWorkouts = 2,
    WritingActivities = 3,
    WritingCourses = 4,
    WritingWorkouts = 5,
    MergeFailed = 6,
    MergeCompleted = 7,
    ConversionFailed = 8,
    ConversionCompleted = 9,
};

inline constexpr int MergeAccountPhaseCount = 10;

} // namespace fdb
